// Drawing through the PC-9801 back end, plane by plane, and presenting its
// three planes; the same work as bench_gr does on the PC/AT's VGA.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/font16.h"
#include "machine/pc98/gvram.h"
#include "platform/font.h"
#include "platform/gr.h"

namespace {

void open_screen() {
    gv_reset();
    font16_set_path("");
    font_build_rotated();
    gr_open();
}

#include "gr_draw_bench.h"

void BM_PlanesToRgb32(benchmark::State& state) {
    open_screen();
    std::vector<uint32_t> out(640 * 400);
    for (auto _ : state) {
        gv_to_rgb32(out.data(), 640);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlanesToRgb32);

}  // namespace

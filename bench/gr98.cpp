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

void BM_FullScreenFill(benchmark::State& state) {
    open_screen();
    uint8_t c = 0;
    for (auto _ : state) gr_fill_box(0, 0, scr_max_x, scr_max_y, ++c & 7, 0);
    state.SetItemsProcessed(state.iterations() * 640 * 400);
}
BENCHMARK(BM_FullScreenFill);

void BM_ClearScreen(benchmark::State& state) {
    open_screen();
    for (auto _ : state) gr_clear_screen();
}
BENCHMARK(BM_ClearScreen);

void BM_ThousandLines(benchmark::State& state) {
    open_screen();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            gr_line(static_cast<int16_t>(i % 640), 20, static_cast<int16_t>(639 - i % 640), 399,
                    static_cast<uint8_t>(i & 15), ROP_XOR, static_cast<int16_t>(i & 1));
}
BENCHMARK(BM_ThousandLines);

void BM_ThousandTextCells(benchmark::State& state) {
    open_screen();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            gr_char8(static_cast<int16_t>((i % 78) * 8 + 3), static_cast<int16_t>(20 + (i / 78) * 10),
                     static_cast<uint8_t>(33 + i % 94), ROP_SET);
}
BENCHMARK(BM_ThousandTextCells);

void BM_SaveRestore200x100(benchmark::State& state) {
    open_screen();
    std::vector<uint8_t> buf(gr_save_bytes(100, 100, 299, 199));
    for (auto _ : state) {
        gr_save_area(100, 100, 299, 199, buf.data());
        gr_restore_area(100, 100, buf.data());
    }
}
BENCHMARK(BM_SaveRestore200x100);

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

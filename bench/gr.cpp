// Drawing through the emulated adapter, and presenting its planes.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/font16.h"
#include "machine/pcat/vga.h"
#include "platform/font.h"
#include "platform/gr.h"

namespace {

// The benchmarks in the header included below call this before their timed loops, so each starts
// from a reset adapter whatever ran before it.
void open_screen() {
    vga_reset();
    svga_requested = false;
    font16_set_path("");
    font_build_rotated();
    gr_open();
}

#include "gr_draw_bench.h"

void BM_PlanesToRgb32(benchmark::State& state) {
    vga_reset();
    vga_bios_set_mode(static_cast<uint8_t>(state.range(0)));
    // Sized only after the mode is set, because width and height are read from the adapter and
    // differ between the two modes run.
    std::vector<uint32_t> out(static_cast<std::size_t>(vga_width() * vga_height()));
    for (auto _ : state) {
        vga_to_rgb32(out.data(), static_cast<std::size_t>(vga_width()));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlanesToRgb32)->Arg(VGA_MODE_640)->Arg(VGA_MODE_800);

void BM_PlanesToIndex8(benchmark::State& state) {
    vga_reset();
    vga_bios_set_mode(VGA_MODE_640);
    // One byte for each pixel of the 640 mode set above; a change of mode needs a new size here
    // and in the call.
    std::vector<uint8_t> out(640 * 480);
    for (auto _ : state) {
        vga_to_index8(out.data(), 640);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlanesToIndex8);

}  // namespace

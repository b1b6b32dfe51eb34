// Cost of one poll of the input readers: the editor's loops poll without
// pause, so an empty poll (keyboard BIOS and mouse driver asked, nothing
// there) must stay cheap; and playing back a macro event by event.
#include <benchmark/benchmark.h>

#include <string>

#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/mouse_driver.h"
#include "base/arena.h"
#include "platform/input.h"

namespace {

void BM_EmptyPoll(benchmark::State& state) {
    host_clear_hooks();
    kbd_clear();
    mdrv_set_installed(true);
    mouse_open();
    for (auto _ : state) {
        InputEvent ev{};
        benchmark::DoNotOptimize(in_read_event(ev));
    }
}
BENCHMARK(BM_EmptyPoll);

void BM_KeyAndMouseStep(benchmark::State& state) {
    host_clear_hooks();
    kbd_clear();
    mouse_open();
    for (auto _ : state) {
        kbd_push('a', 0x1E);
        InputEvent ev{};
        benchmark::DoNotOptimize(in_read_event(ev));
        mdrv_add_pixels(8, 0);
        benchmark::DoNotOptimize(in_read_event(ev));
    }
}
BENCHMARK(BM_KeyAndMouseStep);

void BM_MacroPlayback80(benchmark::State& state) {
    host_clear_hooks();
    kbd_clear();
    arena_init();
    macro_set_storage(arena_alloc);
    macro_clear_all();
    macro_define(0, std::string(80, 'X').c_str());
    for (auto _ : state) {
        macro_start(0);
        InputEvent ev{};
        while (macro_playback_depth() > 0) benchmark::DoNotOptimize(in_read_event(ev));
    }
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_MacroPlayback80);

}  // namespace

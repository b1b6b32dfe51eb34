// Cost of drawing the sheet: redraw_all of a full store (63000 bytes of
// wires, buses, labels and starter-library parts spread over the largest
// sheet) at each zoom, with the window in the middle of the sheet, and one
// step of a move preview of 20 selected records (drawn once to show and once
// to remove, as every cursor step of a block move does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "full_sheet.h"
#include "base/settings.h"
#include "library/library.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

bool setup_sheet() {
    static bool placed = false;
    if (!bench_full_sheet()) return false;
    if (!placed) cursor_to(1500, 1000);
    placed = true;
    return true;
}

void set_zoom(int z) {
    while (zoom_index < z) zoom_out();
    while (zoom_index > z) zoom_in();
}

void BM_RedrawAll(benchmark::State& state) {
    if (!setup_sheet()) {
        state.SkipWithError("TTL.LIB not found beside the benchmark");
        return;
    }
    set_zoom(int(state.range(0)));
    for (auto _ : state) redraw_all();
    state.counters["records"] = store_count;
    state.counters["bytes"] = store_used;
}
BENCHMARK(BM_RedrawAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PreviewStep20(benchmark::State& state) {
    if (!setup_sheet()) {
        state.SkipWithError("TTL.LIB not found beside the benchmark");
        return;
    }
    set_zoom(0);
    redraw_all();
    // The first 20 records that touch the window, as a selection to move.
    ClipRect win;
    view_window(win);
    std::array<std::array<uint8_t, SIZE_RECORD_MAX>, 20> sel{};
    int n = 0;
    StoreWalk w;
    while (uint8_t* r = store_walk_next(w)) {
        if (n == 20) break;
        const int x = rec_x(r), y = rec_y(r);
        if (x < win.left || x > win.right || y < win.top || y > win.bottom) continue;
        std::copy_n(r, record_size(r), sel[size_t(n)].begin());
        sel[size_t(n)][REC_FLAGS] |= F_SEL1 | F_SEL2;
        ++n;
    }
    int16_t dx = 0;
    for (auto _ : state) {
        dx = int16_t(dx == 40 ? 0 : dx + 10);
        for (int i = 0; i < n; ++i) draw_record(sel[size_t(i)].data(), dx, 10, DRAW_PREVIEW);
        for (int i = 0; i < n; ++i) draw_record(sel[size_t(i)].data(), dx, 10, DRAW_PREVIEW);
    }
    state.counters["selected"] = n;
}
BENCHMARK(BM_PreviewStep20)->Unit(benchmark::kMicrosecond);

}  // namespace

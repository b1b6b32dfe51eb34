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

#include "../tests/support/module_reset.h"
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

// The starter libraries are compiled beside the programs in <build>/bin.
std::string bin_dir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.find_last_of('/'));
}

uint32_t lcg = 12345;
int rnd(int n) {
    lcg = lcg * 1103515245u + 12345u;
    return int((lcg >> 8) % uint32_t(n));
}

void add_line(uint8_t type, int x, int y, int x2, int y2) {
    uint8_t r[SIZE_LINE] = {};
    r[REC_TYPE] = type;
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    wr16(r + LINE_X2, x2);
    wr16(r + LINE_Y2, y2);
    store_append(r);
}

bool add_record(int kind, int slot, int parts) {
    const int x = 10 * (2 + rnd(295)), y = 10 * (2 + rnd(195));
    const uint16_t before = store_used;
    switch (kind) {
    case 0: add_line(OBJ_WIRE, x, y, x + 10 * (1 + rnd(20)), y); break;
    case 1: add_line(OBJ_WIRE, x, y, x, y + 10 * (1 + rnd(20))); break;
    case 2: add_line(OBJ_BUS, x, y, x + 10 * (1 + rnd(30)), y); break;
    case 3: {
        uint8_t r[SIZE_LABEL] = {};
        r[REC_TYPE] = OBJ_LABEL;
        r[REC_FLAGS] = rnd(4) == 0 ? F_VERT : 0;
        wr16(r + REC_X, x);
        wr16(r + REC_Y, y);
        char text[12];
        to_counted((std::snprintf(text, sizeof text, "N%d", rnd(10000)), text), r + LABEL_TEXT);
        store_append(r);
        break;
    }
    default: {
        uint8_t r[SIZE_PART] = {};
        r[REC_TYPE] = OBJ_PART;
        wr16(r + REC_X, x + 100);
        wr16(r + REC_Y, y + 100);
        wr16(r + PART_SLOT, slot);
        wr16(r + PART_NUMBER, rnd(parts));
        r[PART_ORIENT] = uint8_t(rnd(8));
        to_counted("74LS00", r + PART_VALUE);
        wr16(r + PART_VALUE_DX, PART_VALUE_DX_DEFAULT);
        wr16(r + PART_VALUE_DY, PART_VALUE_DY_DEFAULT);
        to_counted("U1", r + PART_REF);
        wr16(r + PART_REF_DX, PART_REF_DX_DEFAULT);
        wr16(r + PART_REF_DY, PART_REF_DY_DEFAULT);
        store_append(r);
        break;
    }
    }
    return store_used != before;
}

bool setup_sheet() {
    static bool ready = false, ok = false;
    if (ready) return ok;
    ready = true;
    editor_modules_reset();
    LIB_PRINT_INH = true;
    const std::string lib = bin_dir() + "/TTL.LIB";
    if (library_load(lib.c_str(), 1) != 0) return false;
    const int parts = library_part_count(0);
    gr_open();
    SHEET = 4;
    view_init();
    // Parts one time in eight, the rest wires, buses and labels, until the
    // store refuses.
    for (int misses = 0; misses < 50;) {
        const int kind = rnd(8) < 1 ? 4 : rnd(4);
        if (!add_record(kind, 0, parts)) ++misses;
    }
    cursor_to(1500, 1000);
    ok = true;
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

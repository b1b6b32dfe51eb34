// Cost of the Edit menu's block operations on full stores: selecting a
// rectangle, one cursor step of a placing preview (removed and drawn again)
// for 500 selected objects below and above the detailed-preview limit,
// placing a Copy of half the store, preparing a drag whose block is crossed
// by 200 wires with junctions on them, and Undo(del) of a block Delete of
// 1000 objects with the redraw that follows it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/support/module_reset.h"
#include "base/settings.h"
#include "edit/edit_drag.h"
#include "edit/edit_select.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

void add(uint8_t type, int x, int y, int x2 = 0, int y2 = 0) {
    uint8_t r[SIZE_LABEL] = {};
    r[REC_TYPE] = type;
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    if (type == OBJ_LABEL) to_counted("DATA12", r + LABEL_TEXT);
    if (is_line_record(r)) {
        wr16(r + LINE_X2, x2);
        wr16(r + LINE_Y2, y2);
    }
    store_append(r);
}

void open_screen() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    editor_modules_reset();
    gr_open();
    SHEET = 4;  // 3000 x 2000
    view_init();
    edit_list_open();
}

// Wires, junctions and labels spread over the sheet until the store is full.
void fill_store() {
    open_screen();
    store_clear();
    for (int i = 0;; ++i) {
        const int x = 10 * ((i * 37) % 290 + 1), y = 10 * ((i * 53) % 190 + 1);
        const uint16_t before = store_used;
        switch (i % 3) {
        case 0: add(OBJ_WIRE, x, y, x + 50, y); break;
        case 1: add(OBJ_JUNCTION, x, y); break;
        default: add(OBJ_LABEL, x, y); break;
        }
        if (store_used == before) break;
    }
}

void BM_SelectInRectFullStore(benchmark::State& state) {
    fill_store();
    const ClipRect half{0, 0, 1500, 2000};
    int16_t n = 0;
    for (auto _ : state) {
        n = select_in_rect(half);
        edit_clear_marks();
    }
    state.counters["records"] = store_count;
    state.counters["selected"] = n;
}
BENCHMARK(BM_SelectInRectFullStore)->Unit(benchmark::kMicrosecond);

// 500 objects (wires, junctions, labels) in the window's block.
void BM_PreviewStep500(benchmark::State& state) {
    open_screen();
    store_clear();
    for (int i = 0; i < 500; ++i) {
        const int x = 20 + 10 * (i % 25), y = 30 + 10 * (i / 25);
        switch (i % 3) {
        case 0: add(OBJ_WIRE, x, y, x + 30, y); break;
        case 1: add(OBJ_JUNCTION, x, y); break;
        default: add(OBJ_LABEL, x, y); break;
        }
    }
    cursor_to(300, 300);
    redraw_all();
    const ClipRect block{10, 20, 300, 240};
    select_in_rect(block);
    // Range 0: detailed preview (limit above the count); 1: outline only.
    const bool outline = state.range(0) == 1;
    int16_t dx = 0;
    for (auto _ : state) {
        edit_preview(outline ? &block : nullptr, dx, 10);
        dx = int16_t(dx == 40 ? 0 : dx + 10);
        edit_preview(outline ? &block : nullptr, dx, 10);
    }
    edit_clear_marks();
    state.counters["selected"] = edit_sel_count;
}
BENCHMARK(BM_PreviewStep500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CopyHalfAFullStore(benchmark::State& state) {
    // A full store with every other record taken out, all of it selected:
    // one copy fills the store again. The copies are dropped after each
    // placement.
    fill_store();
    StoreWalk w;
    int i = 0;
    while (uint8_t* r = store_walk_next(w))
        if (i++ % 2) r[REC_FLAGS] |= F_DELETED;
    store_compact();
    select_in_rect(ClipRect{0, 0, 3000, 2000});
    const uint16_t used = store_used, count = store_count;
    bool whole = false;
    for (auto _ : state) {
        whole = edit_append_copy(10, 10);
        store_used = used;
        store_count = count;
    }
    edit_clear_marks();
    state.counters["copied_bytes"] = edit_sel_bytes;
    state.counters["whole"] = whole;
}
BENCHMARK(BM_CopyHalfAFullStore)->Unit(benchmark::kMicrosecond);

void BM_DragPrepare200Crossings(benchmark::State& state) {
    fill_store();
    // Make room for the crossing wires and their pieces.
    StoreWalk w;
    int i = 0;
    while (uint8_t* r = store_walk_next(w))
        if (i++ % 4 == 0) r[REC_FLAGS] |= F_DELETED;
    store_compact();
    // 200 vertical wires crossing the block's band, each with a junction in
    // the block and one beyond it on either side.
    for (int k = 0; k < 200; ++k) {
        const int x = 1005 + 5 * k;  // off the grid: the filler never meets them
        add(OBJ_WIRE, x, 400, x, 1600);
        add(OBJ_JUNCTION, x, 1000);
        add(OBJ_JUNCTION, x, 700);
        add(OBJ_JUNCTION, x, 1300);
    }
    const ClipRect block{1000, 900, 2100, 1100};
    std::vector<uint8_t> saved(store_buffer, store_buffer + store_used);
    const uint16_t used = store_used, count = store_count;
    int16_t r = 0;
    for (auto _ : state) {
        r = drag_prepare(block);
        state.PauseTiming();
        std::memcpy(store_buffer, saved.data(), saved.size());
        store_used = used;
        store_count = count;
        state.ResumeTiming();
    }
    state.counters["records"] = count;
    state.counters["ok"] = r == 0;
}
BENCHMARK(BM_DragPrepare200Crossings)->Unit(benchmark::kMicrosecond);

void BM_UndoDelete1000(benchmark::State& state) {
    fill_store();
    cursor_to(1500, 1000);
    const ClipRect sheet{0, 0, 3000, 2000};
    for (auto _ : state) {
        state.PauseTiming();
        // A block Delete of the first 1000 records of the store.
        edit_sel_count = 0;
        StoreWalk w;
        while (uint8_t* r = store_walk_next(w)) {
            if (edit_sel_count == 1000) break;
            if (edit_in_rect(r, sheet, false)) {
                edit_list_put(edit_sel_count++, r);
                r[REC_FLAGS] |= F_DELETED;
            }
        }
        edit_undo_count = edit_sel_count;
        state.ResumeTiming();
        edit_undo_delete();
        redraw_all();
    }
    state.counters["restored"] = edit_sel_count;
}
BENCHMARK(BM_UndoDelete1000)->Unit(benchmark::kMillisecond);

}  // namespace

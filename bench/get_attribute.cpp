// Costs of Get and Attribute that grow with the libraries and the drawing:
// looking a typed name up over 16 full libraries (the name found only in
// the library searched last), collecting the Attribute targets at one point
// of a full store, and one cursor step of the Get preview (removed and drawn
// again one grid step on) of a 40 x 40-dot gate turned three times and
// mirrored, at each zoom; the same for a body of 40 x 40 grid units without
// a pattern and with 40 named pins on every side.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "../tests/support/module_reset.h"
#include "bin_dir.h"
#include "big_library.h"
#include "base/settings.h"
#include "edit/attribute.h"
#include "edit/get.h"
#include "library/library.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

void BM_GetLookupLastOf16Libraries(benchmark::State& state) {
    library_clear_all();
    // Added libraries are searched newest first: the first one loaded is
    // the last searched, and only it has the OTHER names.
    const std::vector<uint8_t> other = bench_big_library("OTHER");
    const std::vector<uint8_t> big = bench_big_library("PART");
    library_load_bytes(other.data(), other.size(), "OTHER", 1);
    for (int i = 1; i < LIBRARY_SLOTS; ++i) library_load_bytes(big.data(), big.size(), "BIG", 1);
    int16_t slot = 0, index = 0;
    for (auto _ : state) {
        char name[GET_NAME_MAX + 1] = "other1023";  // typed in small letters
        benchmark::DoNotOptimize(library_find_part(name, &slot, &index));
    }
    if (slot != 0) state.SkipWithError("the name was not found in the last library");
    library_clear_all();
}
BENCHMARK(BM_GetLookupLastOf16Libraries);

uint32_t lcg = 4711;
int rnd(int n) {
    lcg = lcg * 1103515245u + 12345u;
    return int((lcg >> 8) % uint32_t(n));
}

// The screen open, TTL.LIB in slot 0, and a store filled to the limit with
// labels, tags and parts over the largest sheet, three of them at (1500,
// 1000).
bool setup() {
    static bool ready = false, ok = false;
    if (ready) return ok;
    ready = true;
    editor_modules_reset();
    const std::string lib = bin_dir() + "/TTL.LIB";
    if (library_load(lib.c_str(), 1) != 0) return false;
    gr_open();
    SHEET = 4;
    view_init();
    const int parts = library_part_count(0);
    // Three targets at the point the search looks at, which still has to
    // walk the whole store since fewer than ten are there.
    cursor_to(1500, 1000);
    uint8_t part[SIZE_PART];
    get_build_part(0, 0, part);
    wr16(part + REC_X, 1510);
    wr16(part + REC_Y, 1010);
    store_append(part);
    uint8_t label[SIZE_LABEL] = {OBJ_LABEL};
    wr16(label + REC_X, 1490);
    wr16(label + REC_Y, 1005);
    to_counted("CLK", label + LABEL_TEXT);
    store_append(label);
    label[REC_TYPE] = OBJ_TAG;
    wr16(label + REC_Y, 1000);
    store_append(label);
    for (int misses = 0; misses < 50;) {
        const int x = 10 * (2 + rnd(295)), y = 10 * (2 + rnd(195));
        uint8_t r[SIZE_PART] = {};
        const int kind = rnd(4);
        if (kind < 2) {
            r[REC_TYPE] = kind == 0 ? OBJ_LABEL : OBJ_TAG;
            wr16(r + REC_X, x);
            wr16(r + REC_Y, y);
            to_counted("NET12", r + LABEL_TEXT);
        } else {
            cursor_x = int16_t(x);
            cursor_y = int16_t(y);
            get_build_part(0, rnd(parts), r);
            r[PART_ORIENT] = uint8_t(rnd(8));
        }
        if (!store_append(r)) ++misses;
    }
    ok = true;
    return true;
}

void BM_AttrTargetsInFullStore(benchmark::State& state) {
    if (!setup()) {
        state.SkipWithError("TTL.LIB not found beside the benchmark");
        return;
    }
    uint16_t found[ATTR_TARGETS_MAX];
    int n = 0;
    for (auto _ : state) {
        n = attr_find_targets(1500, 1000, found, ATTR_TARGETS_MAX);
        benchmark::DoNotOptimize(found);
    }
    state.counters["records"] = store_count;
    state.counters["targets"] = n;
}
BENCHMARK(BM_AttrTargetsInFullStore)->Unit(benchmark::kMicrosecond);

void BM_GetPreviewStepTurnedMirrored(benchmark::State& state) {
    if (!setup()) {
        state.SkipWithError("TTL.LIB not found beside the benchmark");
        return;
    }
    while (zoom_index < state.range(0)) zoom_out();
    while (zoom_index > state.range(0)) zoom_in();
    char name[] = "74LS00";
    int16_t slot = 0, index = 0;
    if (library_find_part(name, &slot, &index) != 0) {
        state.SkipWithError("74LS00 not in TTL.LIB");
        return;
    }
    cursor_to(view_left + 200, view_top + 200);
    uint8_t rec[SIZE_PART];
    get_build_part(slot, index, rec);
    rec[PART_ORIENT] = PART_ORIENT_TURNS | PART_ORIENT_MIRROR;
    draw_part(rec, DRAW_PREVIEW);
    int step = 0;
    for (auto _ : state) {
        draw_part(rec, DRAW_PREVIEW);
        step = (step + 1) % 8;
        wr16(rec + REC_X, cursor_x + 10 * step);
        draw_part(rec, DRAW_PREVIEW);
    }
}
BENCHMARK(BM_GetPreviewStepTurnedMirrored)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One part of 40 x 40 units, 160 pins with names and numbers, in a slot of
// its own after TTL.LIB.
int big_part_slot() {
    static int slot = -2;
    if (slot != -2) return slot;
    slot = -1;
    fixture::Part p;
    p.names = {"BIG40"};
    p.x = 40;
    p.y = 40;
    for (int side = 0; side < 4; ++side)
        for (int pos = 1; pos <= 40; ++pos)
            p.pins.push_back({fixture::pin_word(side, pos, pos % 3 == 0 ? PINW_TYPE_N : 0),
                              numbered("D", pos), {uint16_t(side * 40 + pos)}});
    const std::vector<uint8_t> lib = fixture::build({}, {p});
    if (library_load_bytes(lib.data(), lib.size(), "BIG40", 1) == 0) slot = library_count() - 1;
    return slot;
}

void BM_GetPreviewStep40x40Units(benchmark::State& state) {
    if (!setup() || big_part_slot() < 0) {
        state.SkipWithError("libraries not loaded");
        return;
    }
    while (zoom_index < state.range(0)) zoom_out();
    while (zoom_index > state.range(0)) zoom_in();
    cursor_to(view_left + 450, view_top + 420);
    uint8_t rec[SIZE_PART];
    get_build_part(big_part_slot(), 0, rec);
    rec[PART_ORIENT] = PART_ORIENT_TURNS | PART_ORIENT_MIRROR;
    draw_part(rec, DRAW_PREVIEW);
    int step = 0;
    for (auto _ : state) {
        draw_part(rec, DRAW_PREVIEW);
        step = (step + 1) % 8;
        wr16(rec + REC_X, cursor_x + 10 * step);
        draw_part(rec, DRAW_PREVIEW);
    }
}
BENCHMARK(BM_GetPreviewStep40x40Units)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of the Place menu's wire and bus runs, driven through the real
// command loops by keys typed into the emulated keyboard: one rubber-band
// step (remove both legs' previews, move the cursor, draw them again) over a
// full store at zoom 0 and 2, and placing 1000 wires one after another.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "../tests/support/module_reset.h"
#include "base/settings.h"
#include "edit/place.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "model/store.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

uint32_t lcg = 4711;
int rnd(int n) {
    lcg = lcg * 1103515245u + 12345u;
    return int((lcg >> 8) % uint32_t(n));
}

void open_sheet() {
    editor_modules_reset();
    gr_open();
    SHEET = 4;
    cursor_forget();
    view_init();
}

// Wires, buses and labels over the whole largest sheet until the store is
// full.
void fill_store() {
    lcg = 4711;
    while (store_used + SIZE_LABEL <= STORE_LIMIT) {
        uint8_t r[SIZE_LABEL] = {};
        const int x = 10 * (2 + rnd(295)), y = 10 * (2 + rnd(195));
        const int kind = rnd(3);
        r[REC_TYPE] = kind == 0 ? OBJ_WIRE : kind == 1 ? OBJ_BUS : OBJ_LABEL;
        wr16(r + REC_X, x);
        wr16(r + REC_Y, y);
        if (kind == 2) {
            char text[12];
            std::snprintf(text, sizeof text, "N%d", rnd(10000));
            to_counted(text, r + LABEL_TEXT);
        } else {
            const bool across = rnd(2) != 0;
            const int len = 10 * (1 + rnd(20));
            wr16(r + LINE_X2, across ? x + len : x);
            wr16(r + LINE_Y2, across ? y : y + len);
        }
        store_append(r);
    }
}

void set_zoom(int z) {
    while (zoom_index < z) zoom_out();
    while (zoom_index > z) zoom_in();
}

void type(KbdKey k, uint8_t shift = 0) {
    KbdPair p{};
    kbd_key_pair(k, shift, &p);
    kbd_set_shift(shift);
    kbd_push(p.ch, p.scan);
}

void type_char(char c) {
    KbdPair p{};
    kbd_char_pair(c, 0, &p);
    kbd_set_shift(0);
    kbd_push(p.ch, p.scan);
}

// ---- one rubber-band step ---------------------------------------------------------
// The run begins untimed; then every key the run asks for is one timed step,
// right and left in turn, and Shift+Escape ends the run when the benchmark
// has enough.
benchmark::State* band_state = nullptr;
int band_keys = 0;

void band_feed(HostPoll) {
    if (kbd_count() > 0) return;
    if (band_keys++ == 0) {
        type_char('B');
        return;
    }
    if (band_state->KeepRunning())
        type(band_keys % 2 ? KK_RIGHT : KK_LEFT);
    else
        type(KK_ESC, KBD_LSHIFT);
}

void BM_RubberBandStep(benchmark::State& state) {
    open_sheet();
    fill_store();
    cursor_to(1500, 1000);
    set_zoom(int(state.range(0)));
    redraw_all();
    cursor_show();
    band_state = &state;
    band_keys = 0;
    HostHooks h;
    h.poll_keyboard = band_feed;
    host_set_hooks(h);
    kbd_clear();
    place_line_command(OBJ_BUS);
    host_clear_hooks();
    state.counters["records"] = store_count;
    state.counters["bytes"] = store_used;
}
BENCHMARK(BM_RubberBandStep)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- 1000 wires -------------------------------------------------------------------------
struct Key {
    KbdKey key;
    char ch;
};
std::vector<Key> wire_keys;
size_t wire_next = 0;

void wire_feed(HostPoll) {
    if (kbd_count() > 0) return;
    const Key k = wire_next < wire_keys.size() ? wire_keys[wire_next++] : Key{KK_ESC, 0};
    if (k.ch)
        type_char(k.ch);
    else
        type(k.key);
}

void BM_Place1000Wires(benchmark::State& state) {
    open_sheet();
    redraw_all();
    cursor_show();
    // A square run, one wire per confirmation: right, down, left, up.
    wire_keys = {{KK_NONE, 'W'}, {KK_NONE, 'B'}};
    const KbdKey turns[4] = {KK_RIGHT, KK_DOWN, KK_LEFT, KK_UP};
    for (int i = 0; i < 1000; ++i) {
        wire_keys.push_back({turns[i % 4], 0});
        wire_keys.push_back({KK_ENTER, 0});
    }
    wire_keys.push_back({KK_ESC, 0});
    wire_keys.push_back({KK_ESC, 0});
    HostHooks h;
    h.poll_keyboard = wire_feed;
    host_set_hooks(h);
    for (auto _ : state) {
        state.PauseTiming();
        store_clear();
        wire_next = 0;
        kbd_clear();
        state.ResumeTiming();
        place_menu();
        if (store_count != 1000) state.SkipWithError("the run did not record 1000 wires");
    }
    host_clear_hooks();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Place1000Wires)->Unit(benchmark::kMillisecond);

}  // namespace

// Types arbitrary keys and mouse motion into the Place menu over a drawing,
// one command after another: wire and bus runs, junctions, entries, dash
// lines, tags, labels and comments (Shift JIS bytes included). After every
// command the store must still be walkable record by record to exactly its
// used size, every line it holds must have two different ends, every scratch
// piece must be back, and the result must be one the menu documents.
//
// Input: byte 0 chooses the zoom (bits 0..1) and whether the store starts
// a few bytes short of full (bit 2), so that refusals are met too; then one
// byte per key or mouse action. Bytes F0h..FFh move the mouse or press and
// release its buttons; other bytes pick a named key (with Shift on odd
// values) or are a character code of their own. After the last byte
// Shift+Escape is typed, which ends every loop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "edit/place.h"
#include "machine/host_hooks.h"
#include "base/arena.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/mouse_driver.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "view/draw.h"
#include "view/view.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 8> NAMED = {KK_ENTER, KK_ESC, KK_BS,    KK_UP,
                                         KK_DOWN,  KK_LEFT, KK_RIGHT, KK_SPACE};
constexpr std::uint8_t MOUSE_FIRST = 0xF0;

KbdPair raw_char(std::uint8_t b) { return KbdPair{b, 0}; }

void check(bool ok) {
    if (!ok) std::abort();
}

// Mouse bytes act on the driver and type no key; the program then reads
// the mouse because the keyboard is empty.
void feed(HostPoll why) {
    if (kbd_count() > 0) return;
    FuzzKeys& k = fuzz_keys;
    if (k.left > 0 && *k.next >= MOUSE_FIRST) {
        const int op = *k.next++ - MOUSE_FIRST;
        --k.left;
        static constexpr int DX[8] = {8, -8, 0, 0, 8, -8, 24, -24};
        static constexpr int DY[8] = {0, 0, 8, -8, 8, 8, 16, -16};
        if (op < 8) {
            mdrv_add_pixels(DX[op], DY[op]);
        } else {
            const std::uint16_t button = (op & 2) ? MDRV_RIGHT : MDRV_LEFT;
            const std::uint16_t b = mdrv_buttons();
            mdrv_set_buttons(static_cast<std::uint16_t>((op & 1) ? b & ~button : b | button));
        }
        return;
    }
    fuzz_keys_feed(why);
}

void add(const std::uint8_t* rec) { store_append(rec); }

// A few objects where the cursor starts, under every preview.
void load_drawing(bool near_full) {
    store_clear();
    const std::uint8_t wire[SIZE_LINE] = {OBJ_WIRE, 0, 0x2C, 0x01, 0xE6, 0, 0x90, 0x01, 0xE6, 0};
    const std::uint8_t bus[SIZE_LINE] = {OBJ_BUS, 0, 0x4A, 0x01, 0xC8, 0, 0x4A, 0x01, 0x04, 0x01};
    const std::uint8_t junction[SIZE_JUNCTION] = {OBJ_JUNCTION, 0, 0x4A, 0x01, 0xE6, 0};
    std::uint8_t tag[SIZE_TAG] = {OBJ_TAG, 2, 0x54, 0x01, 0xF0, 0, 2, 'D', '7'};
    add(wire);
    add(bus);
    add(junction);
    add(tag);
    if (near_full)
        while (store_used + SIZE_JUNCTION <= STORE_LIMIT - 8) add(junction);
}

// The store is walkable to exactly store_used, and what was placed in it
// keeps the append rules.
void check_store() {
    std::uint32_t offset = 0;
    for (std::uint16_t i = 0; i < store_count; ++i) {
        const std::uint8_t* r = store_buffer + offset;
        const std::uint16_t n = record_size(r);
        check(n > 0);
        offset += n;
        check(offset <= store_used);
        if (is_line_record(r)) check(rec_x(r) != rec_x2(r) || rec_y(r) != rec_y2(r));
        if (rec_type(r) == OBJ_TAG || rec_type(r) == OBJ_LABEL) check(r[LABEL_TEXT] <= LABEL_TYPED_MAX);
        if (rec_type(r) == OBJ_COMMENT) check(n == SIZE_COMMENT_BASE + r[CMT_TEXT] && n <= SIZE_COMMENT_MAX);
    }
    check(offset == store_used);
    check(store_used <= STORE_LIMIT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz_keys_begin(data + 1, size - 1, NAMED, raw_char);
    HostHooks h = host_hooks();
    h.poll_keyboard = feed;
    host_set_hooks(h);
    emulated_screen_reset();
    mdrv_set_installed(true);
    mouse_open();
    cursor_forget();
    view_init();
    zoom_index = static_cast<std::int16_t>((data[0] & 3) % ZOOM_LEVELS);
    view_fit();
    view_clip();
    load_drawing((data[0] & 4) != 0);
    redraw_all();
    cursor_show();

    while (fuzz_keys.left > 0) {
        const int r = place_menu();
        check(r == 0 || r == -1 || r == -2);
        check(arena_depth() == 0);
        check_store();
    }

    gr_close();
    host_clear_hooks();
    kbd_clear();
    store_clear();
    return 0;
}

// Arbitrary keys and mouse actions on the PC-9801 back end's readers:
// PC-9801 key codes with any shift state, bytes from the direct console
// input, both mouse driver dialects, macros started from the keyboard, and
// double-byte entry with and without a piece for the bottom rows. Every
// event must be well formed, the mouse must stay on the 640 x 400 screen,
// the playback stack within its size, and double-byte entry must give the
// bottom rows back as they were.
//
// Input: one byte choosing the mode (bit 0: text reader, bit 1: Microsoft
// dialect, bit 2: double-byte entry, bit 3: no piece for the rows), then
// actions of three bytes: op, a, b.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/arena.h"
#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "machine/mouse_driver.h"
#include "machine/pc98/gvram.h"
#include "machine/pc98/keyboard98.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "../tests/support/module_reset.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::uint8_t* next = nullptr;
std::size_t left = 0;
int dry = 0;

// One action; false when the input is used up.
bool act() {
    if (left < 3) return false;
    std::uint8_t op = next[0], a = next[1], b = next[2];
    next += 3;
    left -= 3;
    switch (op % 4) {
    case 0: {   // a key with the modifiers in the low bits of op
        std::uint8_t shift = static_cast<std::uint8_t>((op >> 2) & (KBD_LSHIFT | KBD_CTRL | KBD_ALT));
        kb98_set_shift(shift);
        kb98_push(a, b);
        break;
    }
    case 1: mdrv_add_pixels(static_cast<std::int8_t>(a), static_cast<std::int8_t>(b)); break;
    case 2: mdrv_set_buttons(a & 3); break;
    default: {  // a named key through the keyboard's own table
        KbdPair p{};
        if (kb98_key_pair(static_cast<KbdKey>(a % (KK_VF5 + 1)), 0, &p)) kb98_push(p.ch, p.scan);
        break;
    }
    }
    return true;
}

void feed(HostPoll) {
    while (kb98_count() == 0) {
        if (act()) continue;
        // Used up: Shift+Escape ends double-byte entry; a loop that keeps
        // asking is a hang.
        if (++dry > 1000) std::abort();
        kb98_set_shift(KBD_LSHIFT);
        kb98_push(0x1B, 0x00);
        return;
    }
}

void check_event(const InputEvent& ev, int flags) {
    check(flags == ev.flags || flags == 0);
    check(!((ev.flags & EV_KEY) && (ev.flags & EV_MOVE)));
    if (ev.flags & EV_MOVE) check(ev.dx != 0 || ev.dy != 0);
    check(macro_playback_depth() <= PLAYBACK_MAX);
    MouseState m = mdrv_read();
    check(m.x >= 0 && m.x <= 639 && m.y >= 0 && m.y <= 399);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::uint8_t mode = data[0];
    editor_modules_reset();
    gv_reset();
    kb98_clear();
    mdrv_set_installed(true);
    mdrv_set_buttons(0);
    clock_set_virtual(true);
    next = data + 1;
    left = size - 1;
    dry = 0;
    HostHooks h;
    h.poll_keyboard = feed;
    h.has_terminal = [] { return false; };
    host_set_hooks(h);
    macro_define(0, "AB#N");
    macro_define(MACRO_FIRST_FKEY, "X#WY#E");
    macro_define(MACRO_FIRST_FKEY + 1, "#U#C#L");
    gr_open();
    mouse_set_dialect((mode & 2) ? MOUSE_DIALECT_MICROSOFT : MOUSE_DIALECT_NEC_DRIVER);
    mouse_open();

    if (mode & 4) {
        gr_fill_box(0, 360, 639, 399, 5, 0);
        std::vector<std::uint8_t> before(640 * 400), after(640 * 400);
        if (mode & 8) arena_alloc(static_cast<uint16_t>(arena_free_bytes() - 5000));
        int depth = arena_depth();
        gv_to_index8(before.data(), 640);
        char buf[64] = "";
        int r = kanji_input(0, 2, 63, buf);
        check(r == 0 || r == -1 || r == -2);
        check(arena_depth() == depth);
        check(!gv_text_on());
        gv_to_index8(after.data(), 640);
        for (std::size_t i = 380 * 640; i < after.size(); ++i) check(after[i] == before[i]);
    } else {
        int (*reader)(InputEvent&) = (mode & 1) ? in_read_text_event : in_read_event;
        while (left >= 3 || kb98_count() > 0) {
            InputEvent ev{};
            int f = reader(ev);
            check_event(ev, f);
            if (left < 3 && kb98_count() == 0) break;
        }
    }
    gr_close();
    host_clear_hooks();
    return 0;
}

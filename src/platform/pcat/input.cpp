// Input readers of the PC/AT back end: keyboard BIOS pairs and mouse driver
// positions turned into InputEvents, with key macros played back first.
#include "machine/clock.h"
#include "machine/mouse_driver.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/pcat/speaker.h"
#include "platform/input.h"
#include "platform/input_common.h"

namespace {

// Either Shift key gives the same EV_SHIFT. The state is that of the moment of the call, not one
// stored with a key press.
std::uint8_t modifier_flags() {
    std::uint8_t s = kbd_shift_state();
    std::uint8_t f = 0;
    if (s & (KBD_LSHIFT | KBD_RSHIFT)) f |= EV_SHIFT;
    if (s & KBD_CTRL) f |= EV_CTRL;
    return f;
}

InMouse read_mouse() {
    MouseState ms = mdrv_read();
    return InMouse{(ms.buttons & MDRV_LEFT) != 0, (ms.buttons & MDRV_RIGHT) != 0, ms.x, ms.y};
}

// Never blocks: kbd_read_key is reached only once a key is known to be waiting, so with no key the
// readers go on to the mouse.
bool take_key(KbdPair* p) {
    if (!kbd_key_waiting(p)) return false;
    *p = kbd_read_key();
    return true;
}

}  // namespace

int in_read_event(InputEvent& ev) {
    bool waiting = false;
    // A true answer means ev is already complete; a waiting key is left for a later call.
    if (in_begin_read(ev, &waiting, modifier_flags)) return ev.flags;

    KbdPair p{};
    if (take_key(&p)) {
        std::uint8_t c = p.ch;
        if (c != 0xE0 && c != 0) return in_main_char(ev, c, waiting, EV_ABANDON);
        std::uint8_t scan = p.scan;
        // F1..F10 are scan codes 3Bh..44h, so F3 (3Dh) starts slot MACRO_FIRST_FKEY + 2.
        // macro_start only stacks the events; later reads deliver them.
        if (scan >= 0x3B && scan <= 0x44) {
            macro_start(scan - 0x3B + MACRO_FIRST_FKEY);
            return ev.flags;
        }
        switch (scan) {  // Ctrl+arrows move like arrows; Ctrl shows in the flags
            case 0x73: scan = 0x4B; break;
            case 0x74: scan = 0x4D; break;
            case 0x8D: scan = 0x48; break;
            case 0x91: scan = 0x50; break;
            default: break;
        }
        switch (scan) {
            case 0x48: return in_key_step(ev, 0, -1);
            case 0x50: return in_key_step(ev, 0, 1);
            case 0x4B: return in_key_step(ev, -1, 0);
            case 0x4D: return in_key_step(ev, 1, 0);
            // The key has already been taken, so an unknown one is dropped and the modifier flags
            // are cleared with it.
            default: ev = InputEvent{}; return 0;
        }
    }
    return in_main_mouse(ev, waiting, EV_ABANDON, read_mouse);
}

int in_read_text_event(InputEvent& ev) {
    bool waiting = false;
    if (in_begin_read(ev, &waiting, modifier_flags)) return ev.flags;

    KbdPair p{};
    if (take_key(&p)) {
        std::uint8_t c = p.ch;
        // E0h with a scan code is an extended key and is ignored; with scan code 0 it is a
        // character and goes on as text.
        if (c == 0 || (c == 0xE0 && p.scan != 0)) return ev.flags;
        return in_text_char(ev, c, waiting);
    }

    return in_text_mouse(ev, waiting, EV_ABANDON, read_mouse);
}

void in_beep() {
    if (in_beep_muted()) return;
    spk_tone_on(1200);
    clock_delay_ms(50);
    spk_tone_off();
}

int mouse_open() {
    // Marked closed first, so a failed reset leaves it that way.
    in_mouse_opened(false);
    if (mdrv_reset() == 0) return 1;
    mdrv_set_x_range(0, 639);
    mdrv_set_y_range(0, 399);
    mdrv_hide();
    mdrv_set_ratio(8, 8);
    mdrv_set_position(MOUSE_PARK_X, MOUSE_PARK_Y);
    in_mouse_opened(true);
    return 0;
}

// The PC/AT's mouse driver has one dialect.
void mouse_set_dialect(int dialect) { (void)dialect; }

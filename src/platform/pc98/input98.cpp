// Input readers of the PC-9801 back end: keyboard BIOS pairs with PC-9801
// key codes, DOS direct console input for text fields, and the mouse driver
// in the dialect the configuration chose.
#include "machine/clock.h"
#include "machine/mouse_driver.h"
#include "machine/pc98/buzzer.h"
#include "machine/pc98/keyboard98.h"
#include "machine/pc98/nec_mouse.h"
#include "platform/input.h"
#include "platform/input_common.h"

namespace {

int dialect = MOUSE_DIALECT_NEC_DRIVER;

// The PC-9801 marks an Escape that abandons a waiting macro with bit 01h
// alone (the keyboard in text fields still reads as Shift+Escape).
constexpr std::uint8_t ABANDON = 0x01;

std::uint8_t modifier_flags() {
    std::uint8_t s = kb98_shift_state();
    std::uint8_t f = 0;
    if (s & KB98_SHIFT) f |= EV_SHIFT;
    if (s & KB98_CTRL) f |= EV_CTRL;
    return f;
}

InMouse read_mouse() {
    if (dialect == MOUSE_DIALECT_MICROSOFT) {
        NecMouseRead r = nmouse_read_ms();
        return InMouse{(r.bx & MDRV_LEFT) != 0, (r.bx & MDRV_RIGHT) != 0, r.cx, r.dx};
    }
    NecMouseRead r = nmouse_read_nec();
    return InMouse{r.ax != 0, r.bx != 0, r.cx, r.dx};
}

}  // namespace

int in_read_event(InputEvent& ev) {
    bool waiting = false;
    if (in_begin_read(ev, &waiting, modifier_flags)) return ev.flags;

    if (kb98_key_waiting(nullptr)) {
        KbdPair p = kb98_read_key();
        std::uint8_t c = p.ch;
        if (c != 0xE0 && c != 0) return in_main_char(ev, c, waiting, ABANDON);
        std::uint8_t code = p.scan;
        if (code >= KB98_CODE_F1 && code <= KB98_CODE_F10) {
            macro_start(code - KB98_CODE_F1 + MACRO_FIRST_FKEY);
            return ev.flags;
        }
        // No separate Ctrl+cursor codes: Ctrl shows in the shift state only.
        switch (code) {
            case KB98_CODE_UP: return in_key_step(ev, 0, -1);
            case KB98_CODE_DOWN: return in_key_step(ev, 0, 1);
            case KB98_CODE_LEFT: return in_key_step(ev, -1, 0);
            case KB98_CODE_RIGHT: return in_key_step(ev, 1, 0);
            default: ev = InputEvent{}; return 0;
        }
    }
    return in_main_mouse(ev, waiting, ABANDON, read_mouse);
}

int in_read_text_event(InputEvent& ev) {
    bool waiting = false;
    if (in_begin_read(ev, &waiting, modifier_flags)) return ev.flags;

    std::uint8_t c = kb98_dos_direct_input();
    if (c != 0) return in_text_char(ev, c, waiting);

    return in_text_mouse(ev, waiting, ABANDON, read_mouse);
}

void in_beep() {
    if (in_beep_muted()) return;
    buz_on();    // INT 18h AH=17h
    clock_delay_ms(50);
    buz_off();   // AH=18h
}

int mouse_open() {
    in_mouse_opened(false);
    if (nmouse_reset() == 0) return 1;
    if (dialect == MOUSE_DIALECT_MICROSOFT) {
        mdrv_set_x_range(0, 639);   // functions 7 and 8
        mdrv_set_y_range(0, 399);
    } else {
        nmouse_set_x_range_nec(0, 639);   // functions 10h and 11h
        nmouse_set_y_range_nec(0, 399);
    }
    mdrv_hide();
    mdrv_set_ratio(8, 8);
    mdrv_set_position(MOUSE_PARK_X, MOUSE_PARK_Y);
    in_mouse_opened(true);
    return 0;
}

void mouse_set_dialect(int d) {
    dialect = d == MOUSE_DIALECT_MICROSOFT ? MOUSE_DIALECT_MICROSOFT : MOUSE_DIALECT_NEC_DRIVER;
}

// Input readers of the PC/AT back end: keyboard BIOS pairs and mouse driver
// positions turned into InputEvents, with key macros played back first.
#include <algorithm>

#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/pcat/mouse_driver.h"
#include "machine/pcat/speaker.h"
#include "platform/input.h"
#include "platform/macro_playback.h"

namespace {

bool mouse_present = false;
int mouse_speed = MOUSE_SPEED_DEFAULT;
bool prev_left = false;
bool prev_right = false;

constexpr std::uint8_t KEY_BS = 0x08;
constexpr std::uint8_t KEY_ENTER = 0x0D;
constexpr std::uint8_t KEY_ESC = 0x1B;

// Step 1 of both readers: a macro event, if one is due. Returns true when ev
// holds it; *waiting tells that a wait step is on top and real input is read.
bool take_playback(InputEvent& ev, bool* waiting) {
    *waiting = false;
    if (playback_empty()) return false;
    ev = playback_top();
    if (ev.flags != EV_WAIT) {
        playback_pop();
        return true;
    }
    *waiting = true;
    return false;
}

std::uint8_t modifier_flags() {
    std::uint8_t s = kbd_shift_state();
    std::uint8_t f = 0;
    if (s & (KBD_LSHIFT | KBD_RSHIFT)) f |= EV_SHIFT;
    if (s & KBD_CTRL) f |= EV_CTRL;
    return f;
}

// The start both readers share: a due macro event (true: deliver ev as it
// is), else ev cleared with the modifiers held now.
bool begin_read(InputEvent& ev, bool* waiting) {
    if (take_playback(ev, waiting)) return true;
    ev = InputEvent{};
    ev.flags = modifier_flags();
    return false;
}

bool take_key(KbdPair* p) {
    if (!kbd_key_waiting(p)) return false;
    *p = kbd_read_key();
    return true;
}

int key_event(InputEvent& ev, std::uint8_t c) {
    ev.flags |= EV_KEY;
    ev.key = c;
    return ev.flags;
}

// Left button = Enter, right button = Escape, each on its press only. A
// press counts even when the button was let go again before this read (a
// quick click or a touchpad tap): the driver counts presses between reads.
// Returns true when a key event was made.
bool mouse_buttons(InputEvent& ev, const MouseState& ms, bool waiting) {
    bool left = ms.buttons & MDRV_LEFT;
    bool right = ms.buttons & MDRV_RIGHT;
    bool left_pressed = mdrv_press_data(0).count > 0 || (left && !prev_left);
    bool right_pressed = mdrv_press_data(1).count > 0 || (right && !prev_right);
    bool made = false;
    if (left_pressed && !right) {
        key_event(ev, KEY_ENTER);
        if (waiting) playback_pop();
        made = true;
    } else if (!left && right_pressed) {
        key_event(ev, KEY_ESC);
        if (waiting) {
            playback_clear();
            ev.flags |= EV_ABANDON;
        }
        made = true;
    }
    prev_left = left;
    prev_right = right;
    return made;
}

std::int8_t clamp_step(int v) { return static_cast<std::int8_t>(std::clamp(v, -128, 127)); }

}  // namespace

int in_read_event(InputEvent& ev) {
    bool waiting = false;
    if (begin_read(ev, &waiting)) return ev.flags;
    bool ctrl = ev.flags & EV_CTRL;

    KbdPair p{};
    if (take_key(&p)) {
        std::uint8_t c = p.ch;
        if (c != 0xE0 && c != 0) {
            if (c >= 0x7F || (c >= 0x1C && c <= 0x1F)) return ev.flags;
            if (c >= 0x20) return key_event(ev, c);
            if ((c == KEY_ENTER || c == KEY_BS) && !ctrl) {
                if (c == KEY_ENTER && waiting) playback_pop();
                return key_event(ev, c);
            }
            if (c == KEY_ESC) {
                key_event(ev, c);
                if (waiting) {
                    playback_clear();
                    ev.flags |= EV_ABANDON;
                }
                return ev.flags;
            }
            macro_start(c - 1);  // Ctrl+A..Ctrl+Z, Tab (Ctrl+I) among them
            return ev.flags;
        }
        std::uint8_t scan = p.scan;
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
            case 0x48: ev.dy = -1; break;
            case 0x50: ev.dy = 1; break;
            case 0x4B: ev.dx = -1; break;
            case 0x4D: ev.dx = 1; break;
            default: ev = InputEvent{}; return 0;
        }
        ev.flags |= EV_MOVE;
        return ev.flags;
    }

    if (!mouse_present) {
        ev = InputEvent{};
        return 0;
    }
    MouseState ms = mdrv_read();
    if (mouse_buttons(ev, ms, waiting)) return ev.flags;

    // Motion is measured from the parking position; whole steps are taken
    // and the remainder is left with the driver, so slow motion adds up.
    int ox = ms.x - MOUSE_PARK_X;
    int oy = ms.y - MOUSE_PARK_Y;
    int sx = ox / mouse_speed;
    int sy = oy / mouse_speed;
    if (sx == 0 && sy == 0) return ev.flags;
    ev.flags |= EV_MOVE;
    mdrv_set_position(static_cast<std::int16_t>(MOUSE_PARK_X + ox % mouse_speed),
                      static_cast<std::int16_t>(MOUSE_PARK_Y + oy % mouse_speed));
    ev.dx = clamp_step(sx);
    ev.dy = clamp_step(sy);
    return ev.flags;
}

int in_read_text_event(InputEvent& ev) {
    bool waiting = false;
    if (begin_read(ev, &waiting)) return ev.flags;
    bool ctrl = ev.flags & EV_CTRL;

    KbdPair p{};
    if (take_key(&p)) {
        std::uint8_t c = p.ch;
        if (c == 0 || (c == 0xE0 && p.scan != 0)) return ev.flags;
        if (c >= 0x01 && c <= 0x1A && ctrl) {
            macro_start(c - 1);
            return ev.flags;
        }
        key_event(ev, c);
        if (waiting && c == KEY_ENTER) playback_pop();
        if (waiting && c == KEY_ESC) {
            // Abandoning a macro from a text field reads as Shift+Escape.
            playback_clear();
            ev.flags |= EV_SHIFT;
        }
        return ev.flags;
    }

    if (!mouse_present) {
        ev = InputEvent{};
        return 0;
    }
    MouseState ms = mdrv_read();
    mouse_buttons(ev, ms, waiting);
    return ev.flags;
}

void in_beep() {
    if (in_beep_muted()) return;
    spk_tone_on(1200);
    clock_delay_ms(50);
    spk_tone_off();
}

int mouse_open() {
    mouse_present = false;
    if (mdrv_reset() == 0) return 1;
    mdrv_set_x_range(0, 639);
    mdrv_set_y_range(0, 399);
    mdrv_hide();
    mdrv_set_ratio(8, 8);
    mdrv_set_position(MOUSE_PARK_X, MOUSE_PARK_Y);
    prev_left = prev_right = false;
    mouse_present = true;
    return 0;
}

void mouse_set_speed(int divisor) {
    mouse_speed = std::clamp(divisor, MOUSE_SPEED_MIN, MOUSE_SPEED_MAX);
}

int mouse_get_speed() { return mouse_speed; }
bool mouse_is_present() { return mouse_present; }

bool in_quit_requested() { return host_take_quit_request(); }

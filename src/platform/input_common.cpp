/*
 * Turns macro steps, key characters and mouse readings into InputEvent values for the back ends'
 * two readers. A read starts with in_begin_read: a due macro event ends it there, otherwise ev
 * holds the modifier flags and the key or mouse functions add to it. The waiting flag from that
 * call has to be passed on to them, since Enter then resumes the paused macro and Escape discards
 * it. Macros started here go on the playback stack and come out through later reads. The mouse
 * functions also share the presence flag, the speed and the previous button states.
 */
#include "platform/input_common.h"

#include <algorithm>

#include "machine/host_hooks.h"
#include "machine/mouse_driver.h"
#include "platform/macro_playback.h"

namespace {

bool mouse_present = false;
int mouse_speed = MOUSE_SPEED_DEFAULT;
bool prev_left = false;
bool prev_right = false;

// A plain cast would wrap: 200 steps right would turn into 56 steps left.
std::int8_t clamp_step(int v) { return static_cast<std::int8_t>(std::clamp(v, -128, 127)); }

bool buttons_as_keys(InputEvent& ev, bool left, bool right, bool waiting, std::uint8_t abandon) {
    // A press counts even when the button was let go again before this read
    // (a quick click or a touchpad tap): the driver counts presses between
    // reads.
    bool left_pressed = mdrv_press_data(0).count > 0 || (left && !prev_left);
    // The driver's count is asked for first in both tests, so it is read on each call whatever the
    // button state is.
    bool right_pressed = mdrv_press_data(1).count > 0 || (right && !prev_right);
    bool made = false;
    // Each button counts only while the other is up, so holding both makes no event. If both were
    // clicked and released between two reads, Enter wins.
    if (left_pressed && !right) {
        in_key_event(ev, IN_KEY_ENTER);
        if (waiting) playback_pop();
        made = true;
    } else if (!left && right_pressed) {
        in_key_event(ev, IN_KEY_ESC);
        if (waiting) {
            playback_clear();
            ev.flags |= abandon;
        }
        made = true;
    }
    // Stored even when no event was made, so a button held down over several reads is not taken
    // for a new press.
    prev_left = left;
    prev_right = right;
    return made;
}

int motion_as_steps(InputEvent& ev, int x, int y) {
    // Whole steps are taken and the remainder is left with the driver, so
    // slow motion adds up.
    int ox = x - MOUSE_PARK_X;
    int oy = y - MOUSE_PARK_Y;
    // Division and remainder both round towards zero, so left and right behave alike. At speed 8
    // an offset of 19 gives 2 steps and leaves 3, and -19 gives -2 and leaves -3.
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

}  // namespace

// A wait step stays on the stack while real input is read; the Enter or Escape handling removes it
// later. A macro event replaces ev completely, without the live modifiers.
bool in_begin_read(InputEvent& ev, bool* waiting, std::uint8_t (*modifiers)()) {
    *waiting = false;
    if (!playback_empty()) {
        InputEvent top = playback_top();
        if (top.flags != EV_WAIT) {
            playback_pop();
            ev = top;
            return true;
        }
        *waiting = true;
    }
    ev = InputEvent{};
    ev.flags = modifiers();
    return false;
}

int in_key_event(InputEvent& ev, std::uint8_t c) {
    ev.flags |= EV_KEY;
    ev.key = c;
    return ev.flags;
}

int in_main_char(InputEvent& ev, std::uint8_t c, bool waiting, std::uint8_t abandon) {
    bool ctrl = ev.flags & EV_CTRL;
    // These codes make no key, but the modifier flags are still returned, so the result can be
    // nonzero without EV_KEY.
    if (c >= 0x7F || (c >= 0x1C && c <= 0x1F)) return ev.flags;
    if (c >= 0x20) return in_key_event(ev, c);
    // Ctrl+H and Ctrl+M share their codes with Backspace and Enter; the Ctrl flag tells them apart
    // and sends them on to slots 7 and 12.
    if ((c == IN_KEY_ENTER || c == IN_KEY_BS) && !ctrl) {
        if (c == IN_KEY_ENTER && waiting) playback_pop();
        return in_key_event(ev, c);
    }
    if (c == IN_KEY_ESC) {
        in_key_event(ev, c);
        if (waiting) {
            playback_clear();
            ev.flags |= abandon;
        }
        return ev.flags;
    }
    // With Escape handled above, c is at most 1Ah, which gives slots 0 to 25. The caller must keep
    // 0 away, as it would give slot -1.
    macro_start(c - 1);  // Ctrl+A..Ctrl+Z, Tab (Ctrl+I) among them
    return ev.flags;
}

// Without Ctrl the codes 01h to 1Ah stay keys, so Tab and Enter reach the text field. An Enter
// that ends a wait step is also delivered as a key.
int in_text_char(InputEvent& ev, std::uint8_t c, bool waiting) {
    if (c >= 0x01 && c <= 0x1A && (ev.flags & EV_CTRL)) {
        macro_start(c - 1);
        return ev.flags;
    }
    in_key_event(ev, c);
    if (waiting && c == IN_KEY_ENTER) playback_pop();
    if (waiting && c == IN_KEY_ESC) {
        // Abandoning a macro from a text field reads as Shift+Escape.
        playback_clear();
        ev.flags |= EV_SHIFT;
    }
    return ev.flags;
}

int in_main_mouse(InputEvent& ev, bool waiting, std::uint8_t abandon, InMouse (*read)()) {
    if (!mouse_present) {
        ev = InputEvent{};
        return 0;
    }
    InMouse m = read();
    // A button event returns before the motion is looked at, so key and movement do not mix; the
    // offset stays with the driver for a later read.
    if (buttons_as_keys(ev, m.left, m.right, waiting, abandon)) return ev.flags;
    return motion_as_steps(ev, m.x, m.y);
}

int in_text_mouse(InputEvent& ev, bool waiting, std::uint8_t abandon, InMouse (*read)()) {
    if (!mouse_present) {
        ev = InputEvent{};
        return 0;
    }
    InMouse m = read();
    buttons_as_keys(ev, m.left, m.right, waiting, abandon);
    return ev.flags;
}

int in_key_step(InputEvent& ev, int dx, int dy) {
    ev.dx = static_cast<std::int8_t>(dx);
    ev.dy = static_cast<std::int8_t>(dy);
    ev.flags |= EV_MOVE;
    return ev.flags;
}

void in_mouse_opened(bool present) {
    mouse_present = present;
    prev_left = prev_right = false;
}

void mouse_set_speed(int divisor) {
    // The lower bound also keeps the divisions in motion_as_steps away from zero.
    mouse_speed = std::clamp(divisor, MOUSE_SPEED_MIN, MOUSE_SPEED_MAX);
}

int mouse_get_speed() { return mouse_speed; }
bool mouse_is_present() { return mouse_present; }

bool in_quit_requested() { return host_take_quit_request(); }

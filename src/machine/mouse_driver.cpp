/*
 * Holds the state of one mouse in a single struct, fed by the host's motion and button calls and
 * read back by the program's driver calls. Motion, a set position and a new range all end in
 * clamp_position, so the pointer stays inside the current range. Button changes are also logged
 * per button, and the press and release queries use up those counts.
 */
#include "machine/mouse_driver.h"

#include <algorithm>
#include <array>

#include "machine/host_hooks.h"

namespace {

struct Driver {
    bool installed = true;
    int x = 320, y = 240;
    int xmin = 0, xmax = 639, ymin = 0, ymax = 479;
    int ratio_h = 8, ratio_v = 16;  // mickeys per 8 pixels
    // Mickeys times 8 not yet worth a whole pixel, so that slow motion is
    // not lost.
    int frac_x = 0, frac_y = 0;
    std::uint16_t buttons = 0;
    // Per button (left, right, middle): presses and releases since the last
    // AX=5 / AX=6 call for it, and where the last of each happened.
    struct Edges {
        std::uint16_t count = 0;
        int x = 0, y = 0;
    };
    std::array<Edges, 3> presses{}, releases{};
    int hide_count = 1;  // the pointer shows when this reaches 0
    int reads = 0;
};
Driver drv;

void clamp_position() {
    drv.x = std::clamp(drv.x, drv.xmin, drv.xmax);
    drv.y = std::clamp(drv.y, drv.ymin, drv.ymax);
}

// Bounds may come in either order: 600 and 100 give 100..600. std::clamp needs lo <= hi, so this
// ordering must stay.
void set_range(int& lo, int& hi, int a, int b) {
    lo = std::min(a, b);
    hi = std::max(a, b);
}

}  // namespace

std::uint16_t mdrv_reset() {
    if (!drv.installed) return 0;
    bool keep_installed = drv.installed;
    int reads = drv.reads;
    // Held buttons are forgotten too, so one still down counts as a new press at the next
    // mdrv_set_buttons.
    drv = Driver{};
    drv.installed = keep_installed;
    drv.reads = reads;
    return 0xFFFF;
}

void mdrv_hide() { ++drv.hide_count; }

MouseState mdrv_read() {
    // Runs first, so that motion or buttons the host delivers in the hook are part of this
    // reading.
    if (host_hooks().before_mouse_read) host_hooks().before_mouse_read();
    ++drv.reads;
    return MouseState{drv.buttons, static_cast<std::int16_t>(drv.x),
                      static_cast<std::int16_t>(drv.y)};
}

namespace {

MouseButtonData take_edges(std::array<Driver::Edges, 3>& table, int button) {
    MouseButtonData d{drv.buttons, 0, 0, 0};
    if (button < 0 || button >= static_cast<int>(table.size())) return d;
    Driver::Edges& e = table[static_cast<std::size_t>(button)];
    d.count = e.count;
    d.x = static_cast<std::int16_t>(e.x);
    d.y = static_cast<std::int16_t>(e.y);
    // Only the count is cleared; the place of the last edge stays for later calls.
    e.count = 0;
    return d;
}

}  // namespace

MouseButtonData mdrv_press_data(int button) { return take_edges(drv.presses, button); }
MouseButtonData mdrv_release_data(int button) { return take_edges(drv.releases, button); }

void mdrv_set_position(std::int16_t x, std::int16_t y) {
    drv.x = x;
    drv.y = y;
    clamp_position();
}

void mdrv_set_x_range(std::int16_t min, std::int16_t max) {
    set_range(drv.xmin, drv.xmax, min, max);
    clamp_position();
}

void mdrv_set_y_range(std::int16_t min, std::int16_t max) {
    set_range(drv.ymin, drv.ymax, min, max);
    clamp_position();
}

void mdrv_set_ratio(std::int16_t h, std::int16_t v) {
    // At least 1, as mdrv_add_mickeys divides by it.
    drv.ratio_h = std::max<int>(1, h);
    drv.ratio_v = std::max<int>(1, v);
    drv.frac_x = drv.frac_y = 0;
}

void mdrv_set_installed(bool installed) { drv.installed = installed; }

void mdrv_add_mickeys(int mx, int my) {
    // pixels = mickeys * 8 / ratio; the remainder is carried to the next call.
    drv.frac_x += mx * 8;
    drv.frac_y += my * 8;
    // Division truncates toward zero, so both directions behave alike. With ratio_v 16, 3 mickeys
    // make 24: one pixel, 8 left over; 1 more makes 16: another pixel, nothing left.
    int px = drv.frac_x / drv.ratio_h;
    int py = drv.frac_y / drv.ratio_v;
    drv.frac_x -= px * drv.ratio_h;
    drv.frac_y -= py * drv.ratio_v;
    drv.x += px;
    drv.y += py;
    clamp_position();
}

void mdrv_add_pixels(int dx, int dy) {
    drv.x += dx;
    drv.y += dy;
    clamp_position();
}

void mdrv_set_buttons(std::uint16_t buttons) {
    buttons &= 0x07;
    for (std::size_t b = 0; b < drv.presses.size(); ++b) {
        std::uint16_t bit = static_cast<std::uint16_t>(1u << b);
        if ((buttons & bit) == (drv.buttons & bit)) continue;
        Driver::Edges& e = (buttons & bit) ? drv.presses[b] : drv.releases[b];
        // Stops at 65535 instead of wrapping to 0.
        if (e.count < 0xFFFF) ++e.count;
        e.x = drv.x;
        e.y = drv.y;
    }
    drv.buttons = buttons;
}
std::uint16_t mdrv_buttons() { return drv.buttons; }
bool mdrv_pointer_visible() { return drv.hide_count == 0; }
int mdrv_reads() { return drv.reads; }

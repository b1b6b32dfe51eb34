#include "machine/mouse_driver.h"

#include <algorithm>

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
    int hide_count = 1;  // the pointer shows when this reaches 0
    int reads = 0;
};
Driver drv;

void clamp_position() {
    drv.x = std::clamp(drv.x, drv.xmin, drv.xmax);
    drv.y = std::clamp(drv.y, drv.ymin, drv.ymax);
}

void set_range(int& lo, int& hi, int a, int b) {
    lo = std::min(a, b);
    hi = std::max(a, b);
}

}  // namespace

std::uint16_t mdrv_reset() {
    if (!drv.installed) return 0;
    bool keep_installed = drv.installed;
    int reads = drv.reads;
    drv = Driver{};
    drv.installed = keep_installed;
    drv.reads = reads;
    return 0xFFFF;
}

void mdrv_show() {
    if (drv.hide_count > 0) --drv.hide_count;
}
void mdrv_hide() { ++drv.hide_count; }

MouseState mdrv_read() {
    if (host_hooks().before_mouse_read) host_hooks().before_mouse_read();
    ++drv.reads;
    return MouseState{drv.buttons, static_cast<std::int16_t>(drv.x),
                      static_cast<std::int16_t>(drv.y)};
}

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
    drv.ratio_h = std::max<int>(1, h);
    drv.ratio_v = std::max<int>(1, v);
    drv.frac_x = drv.frac_y = 0;
}

void mdrv_set_installed(bool installed) { drv.installed = installed; }
bool mdrv_installed() { return drv.installed; }

void mdrv_add_mickeys(int mx, int my) {
    // pixels = mickeys * 8 / ratio; the remainder is carried to the next call.
    drv.frac_x += mx * 8;
    drv.frac_y += my * 8;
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

void mdrv_set_buttons(std::uint16_t buttons) { drv.buttons = buttons & 0x07; }
std::uint16_t mdrv_buttons() { return drv.buttons; }
bool mdrv_pointer_visible() { return drv.hide_count == 0; }
int mdrv_reads() { return drv.reads; }

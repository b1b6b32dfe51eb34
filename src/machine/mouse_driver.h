// Mouse driver of the emulated machines (the INT 33h calls the program uses).
//
// Both machines run the same driver state; the PC-9801's NEC driver answers
// some calls in its own dialect (machine/pc98/nec_mouse.h) on top of it.
//
// The driver keeps an absolute position in its own pixels, clamped to the
// ranges set by the program, and the button state. The hosts feed it motion
// in mickeys (converted to pixels by the mickey ratio, fractions kept) and
// button changes. Every press and release is counted, with its position,
// so that a click pressed and released between two reads is not lost.
// Before each position read the host may act (a headless
// script's mouse tokens take effect then; host_hooks.h).
#pragma once

#include <cstdint>

#include "machine/machine_io.h"


struct MouseState {
    std::uint16_t buttons;  // MDRV_* bits (BX)
    std::int16_t x;         // CX
    std::int16_t y;         // DX
};

// What AX=5 (button press data) and AX=6 (button release data) return: the
// button state now, how many presses (releases) of the button came since
// the last such call for it, and where the last one happened.
struct MouseButtonData {
    std::uint16_t buttons;  // AX: MDRV_* bits now
    std::uint16_t count;    // BX: since the last call for this button, then reset
    std::int16_t x;         // CX: position of the last press (release)
    std::int16_t y;         // DX
};

// --- program side (INT 33h) ---
// AX=0: 0xFFFF when a driver is installed (then position centred, ranges
// 0..639 / 0..479, ratio 8/16, pointer hidden), 0 when none.
std::uint16_t mdrv_reset();
void mdrv_hide();                                    // AX=2
MouseState mdrv_read();                              // AX=3
// AX=5 / AX=6, BX = button 0 (left), 1 (right), 2 (middle).
MouseButtonData mdrv_press_data(int button);
MouseButtonData mdrv_release_data(int button);
void mdrv_set_position(std::int16_t x, std::int16_t y);      // AX=4, clamped
void mdrv_set_x_range(std::int16_t min, std::int16_t max);   // AX=7
void mdrv_set_y_range(std::int16_t min, std::int16_t max);   // AX=8
// AX=0Fh: mickeys per 8 pixels, horizontally and vertically (1..32767).
void mdrv_set_ratio(std::int16_t h, std::int16_t v);

// --- host and test side ---
void mdrv_set_installed(bool installed);   // a machine without a mouse: false
void mdrv_add_mickeys(int mx, int my);     // raw motion from the device
void mdrv_add_pixels(int dx, int dy);      // motion already in driver pixels
void mdrv_set_buttons(std::uint16_t buttons);
std::uint16_t mdrv_buttons();
bool mdrv_pointer_visible();
int mdrv_reads();                           // AX=3 calls so far

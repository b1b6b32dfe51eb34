// The PC-9801's mouse driver in its two dialects.
//
// Both answer the INT 33h calls of the shared driver (machine/mouse_driver.h)
// over one state; they differ in the button report of function 3 and in the
// numbers of the range functions:
//   Microsoft-compatible (MOUSE.COM): BX bit 0 left, bit 1 right; ranges by
//     functions 7 (horizontal) and 8 (vertical);
//   NEC driver (MOUSE.SYS): AX != 0 while left is pressed, BX != 0 while
//     right is pressed; ranges by functions 10h and 11h.
// A reset places the pointer in the middle of the 640 x 400 screen.
#pragma once

#include <cstdint>

struct NecMouseRead {
    std::uint16_t ax;   // NEC: left button; Microsoft: 0FFFFh (unused)
    std::uint16_t bx;   // NEC: right button; Microsoft: button bits
    std::int16_t cx;    // x
    std::int16_t dx;    // y
};

// AX=0: 0FFFFh when a driver is installed, 0 when none.
std::uint16_t nmouse_reset();
// AX=3 in the NEC dialect and in the Microsoft one.
NecMouseRead nmouse_read_nec();
NecMouseRead nmouse_read_ms();
// AX=10h / AX=11h: the NEC dialect's range functions.
void nmouse_set_x_range_nec(std::int16_t min, std::int16_t max);
void nmouse_set_y_range_nec(std::int16_t min, std::int16_t max);

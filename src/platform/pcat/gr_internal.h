// Shared by the PC/AT graphics back end files (gr_*.cpp): the device state
// and the Graphics Controller programmes. Not for use outside them.
#pragma once

#include <cstdint>

#include "machine/pcat/vga.h"
#include "platform/gr.h"

extern ClipRect gr_clip;
extern uint8_t gr_colour;       // current colour (text)
extern uint8_t gr_background;   // colour of the erase operations

// Graphics Controller port word: index in the low byte, value in the high.
inline void gr_gc(uint8_t index, uint8_t value) {
    vga_out16(VGA_PORT_GC, static_cast<uint16_t>(index | value << 8));
}

// Write mode 3 with set/reset: each byte written is the mask of pixels that
// receive the colour through the raster operation.
inline void gr_colour_programme(uint8_t colour, uint16_t rop) {
    gr_gc(5, 3);                                   // Mode: write mode 3, read mode 0
    gr_gc(1, 0x0F);                                // Enable Set/Reset: all planes
    gr_gc(0, colour & 0x0F);                       // Set/Reset: the colour
    vga_out16(VGA_PORT_GC, static_cast<uint16_t>(rop | 0x03));  // Function Select
    gr_gc(8, 0xFF);                                // Bit Mask: all bits
}

// The read loads the latches with the old pixels, which the unmasked bits
// and the exclusive-or need.
inline void gr_put_mask(uint16_t offset, uint8_t mask) {
    (void)vga_read(offset);
    vga_write(offset, mask);
}

inline uint16_t gr_offset(int x, int y) {
    return static_cast<uint16_t>(y * scr_row_bytes + (x >> 3));
}

// gr_put_bits without the null check, on plain ints.
void gr_put_bits_raw(int x, int y, const uint8_t* rows, int width, int height, uint8_t colour,
                     uint16_t rop);

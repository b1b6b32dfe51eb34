// What the shared drawing code (gr_draw.cpp, gr_text.cpp, gr_state.cpp)
// needs from a machine's graphics back end: the device state and two
// primitives. A colour programme chooses the colour and the raster
// operation for the writes that follow; a masked write then gives the 1-bits
// of the mask that colour at one byte offset of the screen and leaves the
// other dots as they are. The PC/AT back end programs the VGA's write mode
// 3; the PC-9801 back end works plane by plane. Included only by the
// platform's own files.
#pragma once

#include <cstdint>

#include "platform/gr.h"

extern ClipRect gr_clip;
extern uint8_t gr_colour;       // current colour (text)
extern uint8_t gr_background;   // colour of the erase operations

void gr_colour_programme(uint8_t colour, uint16_t rop);
void gr_put_mask(uint16_t offset, uint8_t mask);

inline uint16_t gr_offset(int x, int y) {
    return static_cast<uint16_t>(y * scr_row_bytes + (x >> 3));
}

// gr_put_bits without the null check, on plain ints.
void gr_put_bits_raw(int x, int y, const uint8_t* rows, int width, int height, uint8_t colour,
                     uint16_t rop);

// Copies byte columns col .. col + cols - 1 of row from_y to row to_y in
// every plane (gr_move_rows, shared, walks the rows in a safe order).
void gr_copy_row(int col, int cols, int from_y, int to_y);

// Each back end's geometry at gr_open.
void gr_set_geometry(int16_t width, int16_t height);

// What the shared drawing code (gr_draw.cpp, gr_text.cpp, gr_state.cpp)
// needs from a machine's graphics back end: the device state and two
// primitives. A colour programme chooses the colour and the raster
// operation for the writes that follow; a masked write then gives the 1-bits
// of the mask that colour at one byte offset of the screen and leaves the
// other dots as they are. The PC/AT back end programs the VGA's write mode
// 3; the PC-9801 back end works plane by plane. Included only by the
// platform's own files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gr.h"

extern ClipRect gr_clip;
extern uint8_t gr_colour;       // current colour (text)
extern uint8_t gr_background;   // colour of the erase operations

void gr_colour_programme(uint8_t colour, uint16_t rop);
void gr_put_mask(uint32_t offset, uint8_t mask);

// Byte offset of the dot's byte column: below 64 KB on a screen, anything
// on a canvas (gr_canvas_begin).
inline uint32_t gr_offset(int x, int y) {
    return static_cast<uint32_t>(y * scr_row_bytes + (x >> 3));
}

// The canvas drawn on instead of the screen, nullptr when none is open. Each
// back end's two primitives and its whole-screen operations hand over to it
// while it is open.
extern uint8_t* gr_canvas;
void gr_canvas_programme(uint8_t colour, uint16_t rop);
void gr_canvas_put_mask(uint32_t offset, uint8_t mask);
void gr_canvas_clear();
// Byte columns col .. col + cols - 1 of rows y .. y + rows - 1 set to colour.
void gr_canvas_fill(int col, int cols, int y, int rows, uint8_t colour);

// gr_put_bits without the null check, on plain ints.
void gr_put_bits_raw(int x, int y, const uint8_t* rows, int width, int height, uint8_t colour,
                     uint16_t rop);

// Copies byte columns col .. col + cols - 1 of row from_y to row to_y in
// every plane (gr_move_rows, shared, walks the rows in a safe order).
void gr_copy_row(int col, int cols, int from_y, int to_y);

// Planes a saved area holds on this machine (each back end defines it).
extern const int gr_saved_planes;

// A saved area's block: byte columns col .. col + cols - 1 of rows y ..
// y + rows - 1, and where its plane data is.
struct SavedBlock {
    int col, cols, y, rows;
};
// gr_save_area's checks, shared: orders the corners; false when the
// rectangle is not wholly on the screen or its saved area does not fit
// buffer_bytes. Otherwise writes the header and gives the block.
bool gr_save_begin(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer,
                   std::size_t buffer_bytes, SavedBlock& block);
// gr_restore_area's checks: the block a saved area covers with its top-left
// at (x rounded down to a byte, y); false when it would not lie wholly on
// the screen.
bool gr_restore_begin(int16_t x, int16_t y, const uint8_t* buffer, SavedBlock& block);

// Each back end's geometry at gr_open.
void gr_set_geometry(int16_t width, int16_t height);

// The built-in full-size figures of the drawing code, for the print bands,
// which draw the same figures in ink: the junction square, the entry
// diagonals, the pin end marks, and the pin-number text.
#pragma once

#include <cstdint>

// Bit images (header and rows) at full size.
const uint8_t* draw_junction_image();              // 5 x 5, placed at (x - 2, y - 2)
const uint8_t* draw_entry_image(int kind);         // 10 x 10, kind 0..3
// The end mark of a pin with style bits type (PIN_TYPE_N and/or PIN_TYPE_C)
// on body side 0..3 (left, top, right, bottom) at zoom 0 or 1.
const uint8_t* draw_pin_mark(uint8_t type, int zoom, int side);

// The symbol image of a part for a zoom index, turned by the orientation's
// quarter turns and mirrored when its mirror bit is set, written into piece
// (DRAW_SYMBOL_BYTES, a scratch piece). False when the part has no image or
// the turned image would not fit.
bool draw_turned_symbol(int slot, int index, int zoom, uint8_t orient, uint8_t* piece);

// Pin number as a counted string ("A12": an optional letter from bits
// 10..14 of the word, then bits 0..8 in decimal); out holds 8 bytes.
void draw_pin_number_text(uint16_t word, uint8_t* out);

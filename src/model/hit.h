// Hit tests: how a record of the store lies against a rectangle in sheet
// coordinates, optionally marking it selected. Drawing asks them whether an
// object is visible in the window (mask 0), the Edit menu selects an area
// with them (mask = the result bit its command needs), and the Attribute
// menu finds the objects under the cursor (a one-point rectangle, mask 0).
//
// Every test returns result bits (0: certainly outside):
//
//   bit  junction  entry/label/comment      line                 tag           part
//   1    inside    not rejected             not rejected         not rejected  not rejected
//   2    inside    entry: an end inside;    an end inside, or a  wholly inside body wholly inside
//                  label/comment: with 1    straight line across
//   4    inside    both test points inside  both ends inside     wholly inside pin rect not wholly inside
//   8    inside    never                    an end inside        wholly inside pin rect wholly inside
//
// "Not rejected": the test points do not all lie beyond one and the same
// side. When the result shares a bit with the mask, F_SEL1 is set (and for a
// line F_SEL1/F_SEL2 for the ends that count as selected). Flags are only set
// here, never cleared; a mask of 0 never changes the record.
#pragma once

#include <cstdint>

#include "platform/gr.h"

int16_t hit_junction(uint8_t* rec, const ClipRect& r, uint8_t mask);
int16_t hit_entry(uint8_t* rec, const ClipRect& r, uint8_t mask);
int16_t hit_line(uint8_t* rec, const ClipRect& r, uint8_t mask);  // bus, wire, dash line
int16_t hit_label(uint8_t* rec, const ClipRect& r, uint8_t mask);
int16_t hit_comment(uint8_t* rec, const ClipRect& r, uint8_t mask);  // type 16
int16_t hit_tag(uint8_t* rec, const ClipRect& r, uint8_t mask);
int16_t hit_part(uint8_t* rec, const ClipRect& r, uint8_t mask);  // uses the stored rectangles

// Dispatches on the record type to the test above; 0 for types without one
// (old comments, file headers).
int16_t hit_record(uint8_t* rec, const ClipRect& r, uint8_t mask);

// 1 when the box of a small (8 x 8) text at (x, y) may touch r, else 0.
// Horizontal text spans (x, y)-(x + 8n, y - 8), vertical (x, y)-(x - 8, y + 8n).
int16_t hit_text_box(int16_t x, int16_t y, const uint8_t* counted, bool vertical,
                     const ClipRect& r);

// Width in dots of a tag's frame for a text of n characters (n above 12 is
// treated as 12).
int16_t tag_width(int n);

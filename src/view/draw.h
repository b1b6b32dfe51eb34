// Drawing object records into the view window: one routine per record type,
// each in one of three modes (erase, draw, XOR preview in COL_MOVE), the two
// text sizes, the shifted copy used for move previews, the block outline and
// the full redraw of the sheet. Called by the view (scroll and zoom), every
// editing command (new objects, previews, erasing), the file menu (after a
// load) and the option menus (after a colour or display change). Callers
// hide the graphic cursor around any drawing.
//
// Every routine first rejects objects that do not touch the window with the
// hit tests' rectangle test, before converting any coordinate.
#pragma once

#include <cstdint>

struct ClipRect;

// Drawing modes. Any other value draws nothing.
constexpr int DRAW_ERASE = 0;    // colour 0, ROP_SET
constexpr int DRAW_NORMAL = 1;   // the object's colour key, ROP_SET
constexpr int DRAW_PREVIEW = 2;  // COL_MOVE, ROP_XOR: drawn twice leaves no trace

// The scratch piece that holds one turned and mirrored part symbol.
constexpr uint16_t DRAW_SYMBOL_BYTES = 8000;

void draw_junction(const uint8_t* rec, int mode);
void draw_entry(const uint8_t* rec, int mode);
void draw_bus(const uint8_t* rec, int mode);
void draw_wire(const uint8_t* rec, int mode);
void draw_dashline(const uint8_t* rec, int mode);
void draw_label(const uint8_t* rec, int mode);
void draw_tag(const uint8_t* rec, int mode);
void draw_old_comment(const uint8_t* rec, int mode);
void draw_part(const uint8_t* rec, int mode);
void draw_comment(const uint8_t* rec, int mode);

// Texts at sheet point (x, y), given as counted strings. colour is used in
// DRAW_NORMAL. Small: 8x8 cells, anchored lower-left (horizontal) or
// upper-right reading bottom to top (vertical). Large: 8x16 and 16x16 cells,
// horizontal, anchored lower-left. At zoom 1 and 2 a text is a bar.
void draw_text_small(int x, int y, const uint8_t* text, int colour, bool vertical, int mode);
void draw_text_large(int x, int y, const uint8_t* text, int colour, int mode);

// Draws one record by its type. With an offset, a work copy is drawn with
// the offset added to its selected points (F_SEL1 the first, F_SEL2 the
// second end of a line), so a half-selected line shows stretched. Deleted
// records and records longer than 256 bytes are not drawn.
void draw_record(const uint8_t* rec, int mode);
void draw_record(const uint8_t* rec, int16_t dx, int16_t dy, int mode);

// XOR outline in COL_MOVE between the screen images of r's corners (sheet
// dots); nothing when both corners are one point.
void draw_xor_box(const ClipRect& r);

// Clears the sheet area of the screen, draws grid and frame, then every live
// record in store order.
void redraw_all();

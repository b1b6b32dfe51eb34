// Graphics device: the only module that touches the display.
//
// A small immediate-mode interface on a 16-colour bitmap screen: pixels,
// lines (solid or dashed), boxes, byte-column fills, 1-bit rasters painted in
// a colour, 8x8 text (upright and rotated), 16-dot Shift JIS text, saving a
// screen rectangle and restoring it, moving a block of rows. Everything goes
// straight into video memory. The view, the menus, the option screens and
// the print preview call it; each machine back end (src/platform/pcat,
// src/platform/pc98) implements it. The bit-image transforms and the two
// clipping functions are pure and are also used by the hit tests and the
// print bands.
//
// Coordinates are signed 16-bit screen pixels, origin top-left; rectangles
// include both bounds. Colours are palette indexes (low four bits used).
// "Clipped" operations draw only inside the current clip rectangle;
// "screen-bounded" ones ignore it and do nothing unless the whole rectangle
// lies on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

struct ClipRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// Raster operations: the Data Rotate / Function Select value in the high
// byte of the Graphics Controller port word.
constexpr uint16_t ROP_SET = 0;
constexpr uint16_t ROP_XOR = 0x1800;

// Screen geometry, set by gr_open: 639/479/80 or 799/599/100 (PC/AT),
// 639/399/80 (PC-9801).
extern int16_t scr_max_x;
extern int16_t scr_max_y;
extern int16_t scr_row_bytes;

// 800x600 wanted (SVGA_800X600 and the display options set it; gr_open
// clears it when the adapter refuses the mode and sets svga_failed; the
// PC-9801 has no such mode, so there it is always refused).
extern bool svga_requested;
extern bool svga_failed;

// Region code of a point against a rectangle: 1 left of it, 4 right of it,
// 2 above, 8 below; 0 inside.
int16_t clip_outcode(int16_t x, int16_t y, const ClipRect& r);
// Cohen-Sutherland: 1 and the end points moved onto the rectangle when part
// of the segment is visible, 0 when none is.
int16_t clip_line(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, const ClipRect& r);

void gr_open();
void gr_close();

// A canvas: a picture in memory drawn on in place of the screen, as large as
// a picture of the sheet needs (up to 32767 x 32767 dots). Between
// gr_canvas_begin and gr_canvas_end every drawing call lands in pixels
// instead of video memory, exactly as it would on a screen of that size:
// 4 bits a dot holding the colour number the screen's planes would hold
// (the low three bits on a machine with three planes), the left dot of a
// pair in the high half of a byte, row y starting at pixels + y *
// gr_canvas_pitch(width). The geometry (scr_max_x, scr_max_y, scr_row_bytes)
// and the clip are the canvas's meanwhile; gr_canvas_end puts the screen's
// back. Saved areas and row moves are refused on a canvas (a save returns
// -1; a restore or a move does nothing). Only the two raster operations
// the program draws with, ROP_SET and ROP_XOR, are known to it.
std::size_t gr_canvas_pitch(int16_t width);
void gr_canvas_begin(uint8_t* pixels, int16_t width, int16_t height);
void gr_canvas_end();
void gr_clear_screen();
void gr_reset_clip();
// Clamps what it is given to the screen (right >= left, bottom >= top).
void gr_set_clip(const ClipRect& r);
void gr_get_clip(ClipRect& r);
inline ClipRect gr_get_clip() {
    ClipRect r{};
    gr_get_clip(r);
    return r;
}
void gr_set_color(uint8_t colour);   // current colour for text (initially 15)
uint8_t gr_get_color();

// Clipped; 1 when anything was drawn, 0 when it lay outside the clip.
int16_t gr_pixel(int16_t x, int16_t y, uint8_t colour, uint16_t rop);
int16_t gr_hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour, uint16_t rop);
int16_t gr_vline(int16_t x, int16_t y1, int16_t y2, uint8_t colour, uint16_t rop);
// dashed != 0: 2 (or 1) on, then alternating runs of 3 (or 2) off and on.
int16_t gr_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t rop,
                int16_t dashed);
// Outline; an XOR box drawn twice leaves the screen as it was.
int16_t gr_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t rop);
// Screen-bounded; fills whole 8-pixel byte columns. xor_flag 0 = set.
void gr_fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                 int16_t xor_flag);

// Paints the 1-bits of rows of (width + 7) / 8 bytes with top-left at (x, y).
// Clipped exactly in y and to whole byte columns in x. nullptr beeps.
void gr_put_bits(int16_t x, int16_t y, const uint8_t* rows, int16_t width, int16_t height,
                 uint8_t colour, uint16_t rop);
// The same for a bit image (header + rows); widths above 2040 draw nothing.
void gr_put_image(int16_t x, int16_t y, const uint8_t* image, uint8_t colour, uint16_t rop);

// Saved area: 16-bit width (a multiple of 8), 16-bit height, plane count
// (4 on the PC/AT, 3 on the PC-9801), 0, then each plane's rows of width / 8 bytes.
// Screen-bounded; buffer_bytes is the size of the buffer. Returns 0 when
// saved, -1 with the buffer untouched when the rectangle is not wholly on
// the screen or its saved area (gr_save_bytes) does not fit the buffer.
int16_t gr_save_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer,
                     std::size_t buffer_bytes);
void gr_restore_area(int16_t x, int16_t y, const uint8_t* buffer);
// Bytes a saved area of this rectangle needs: 6 + planes x rows x byte
// columns (four planes on the PC/AT, three on the PC-9801).
std::size_t gr_save_bytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Moves byte columns x1/8..x2/8 of rows y1..y2 so the top row lands on new_y
// and clears the uncovered strip to colour 0. Not clipped.
void gr_move_rows(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t new_y);

// Room for the system's Japanese input front end during double-byte text
// entry. On a machine whose front end writes its conversion line over the
// bottom of the screen, the entry takes gr_ime_piece_bytes() bytes of
// scratch memory (0: the machine needs none) and hands them to gr_ime_begin,
// which saves the rows there, clears them and shows the text screen;
// gr_ime_end puts them back. Without a piece (nullptr: none could be had)
// the rows are left as they are, neither saved nor restored.
uint16_t gr_ime_piece_bytes();
void gr_ime_begin(uint8_t* piece);
void gr_ime_end(const uint8_t* piece);
// Hides the text screen (what the input front end left there), before the
// main menu's Escape redraws the sheet. Nothing on a machine without one.
void gr_text_screen_off();

// 8x8 text in the current colour. A cell is 8 wide and 9 high: row y is the
// overline row (bit 7 of the code draws it), rows y+1..y+8 the glyph.
void gr_char8(int16_t x, int16_t y, uint8_t code, uint16_t rop);
void gr_char8_vert(int16_t x, int16_t y, uint8_t code, uint16_t rop);
void gr_text8(int16_t x, int16_t y, const char* text, uint16_t rop);
void gr_ptext8(int16_t x, int16_t y, const uint8_t* counted, uint16_t rop);
// Reads bottom to top; the last character sits at y.
void gr_ptext8_vert(int16_t x, int16_t y, const uint8_t* counted, uint16_t rop);
void gr_erase8(int16_t x, int16_t y);

// 16-dot text in the current colour, clipped like bit images.
void gr_char16(int16_t x, int16_t y, uint8_t code, uint16_t rop);
void gr_kanji16(int16_t x, int16_t y, uint16_t code, uint16_t rop);
void gr_text16(int16_t x, int16_t y, const char* text, uint16_t rop);
void gr_ptext16(int16_t x, int16_t y, const uint8_t* counted, uint16_t rop);
void gr_erase16(int16_t x, int16_t y);

// Bit images: 16-bit width, 16-bit height (little-endian), then rows of
// (width + 7) / 8 bytes, leftmost pixel in bit 80h, 1 = ink.
constexpr std::size_t IMG_HEADER_BYTES = 4;
constexpr std::size_t img_row_bytes(uint16_t width) { return (width + 7u) / 8u; }
constexpr std::size_t img_bytes(uint16_t width, uint16_t height) {
    return IMG_HEADER_BYTES + img_row_bytes(width) * height;
}
inline uint16_t img_width(const uint8_t* image) {
    return static_cast<uint16_t>(image[0] | (image[1] << 8));
}
inline uint16_t img_height(const uint8_t* image) {
    return static_cast<uint16_t>(image[2] | (image[3] << 8));
}
inline void img_set_header(uint8_t* image, uint16_t width, uint16_t height) {
    image[0] = static_cast<uint8_t>(width);
    image[1] = static_cast<uint8_t>(width >> 8);
    image[2] = static_cast<uint8_t>(height);
    image[3] = static_cast<uint8_t>(height >> 8);
}
// Pixel of an image (1 = ink); no bounds check, callers stay inside.
inline bool img_get_pixel(const uint8_t* image, int x, int y) {
    const uint8_t* row = image + IMG_HEADER_BYTES + img_row_bytes(img_width(image)) * y;
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

// Transforms; the destination receives header and rows. Copy, mirror and the
// half turn keep the size; the quarter turns swap width and height
// (destination: img_bytes(height, width)). Mirror handles widths to 2048
// (a wider image comes out blank). Source and destination must not overlap,
// except for img_copy and img_mirror, which may work in place.
void img_copy(const uint8_t* src, uint8_t* dst);
void img_mirror(const uint8_t* src, uint8_t* dst);
void img_rotate90(const uint8_t* src, uint8_t* dst);    // clockwise
void img_rotate180(const uint8_t* src, uint8_t* dst);
void img_rotate270(const uint8_t* src, uint8_t* dst);   // counter-clockwise

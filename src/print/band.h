// The print band rasteriser: the sheet as a 1-bit raster at one dot per
// sheet dot, drawn piece by piece (a fill) into a band buffer of under
// 64 KB, because the largest sheet would need far more. Each fill clears the
// buffer and draws the sheet frame and every object clipped to the piece,
// with primitives of its own that OR ink into the buffer; characters that a
// band edge cuts are drawn in part, so text crossing a fill boundary comes
// out whole. It knows nothing of printers or files: the printer jobs and the
// bit-image export (print_out.h, bid_out.h) take their rows from it.
//
// Buffer: PB_BUFFER_BYTES from the caller; one bit per dot, 1 = ink, the
// leftmost dot of a row in bit 80h of its first byte. Band coordinates:
// (0, 0) is the first dot at pb_origin; dot (x, y) is byte
// pb_origin + y * pb_row_bytes + floor(x / 8), bit 80h >> (x mod 8).
//
// Landscape (printing across the paper, bit-image export): a fill holds the
// whole sheet width and pb_strips * 24 rows from pb_band_top; the origin is
// 24 rows into the buffer, so what is drawn at y down to -23 lands in front
// of it. Portrait (the sheet turned on the paper): a fill holds the whole
// sheet height and pb_strips * 24 columns from pb_band_left; the origin is
// 3 bytes into the buffer, so x down to -23 lands in the last bytes of the
// row above, which lie beyond the clip's right edge and are never printed.
// The layout table's clip keeps every write inside the buffer.
#pragma once

#include <cstdint>

#include "platform/gr.h"

constexpr uint16_t PB_BUFFER_BYTES = 65520;
constexpr uint16_t PB_CLEAR_BYTES = 64000;
constexpr int PB_STRIP_ROWS = 24;  // one pass of the 24-pin head

// One row of the layout table; clip values are band coordinates.
struct PbLayout {
    int16_t row_bytes;
    int16_t clip_left, clip_top, clip_right, clip_bottom;
    int16_t strips;  // 24-dot strips used per fill
};
// The table row for an orientation and a sheet size index 0..4.
const PbLayout& pb_layout_for(bool portrait, int sheet_index);

// ---- band state (the job's) ----
extern uint8_t* pb_buffer;     // set by the caller before pb_set_layout
extern uint8_t* pb_origin;     // band (0, 0)
extern int16_t pb_row_bytes;
extern int16_t pb_strips;
extern ClipRect pb_clip;       // callers shorten bottom / right for the last fill
extern int16_t pb_band_top;    // landscape: sheet y of band row 0
extern int16_t pb_band_left;   // portrait: sheet x of band column 0

// Band top and left 0; row bytes, clip and strips from the table for the
// current sheet size; the origin from the row bytes.
void pb_set_layout(bool portrait);
// Clears the buffer and draws the frame (unless PRINT_NO_FRAME) and every
// live object for the current band offset.
void pb_render_fill();

// The printed figures of the sheet, as calls in sheet coordinates: what a
// fill ORs into the band, and what the vector export turns into paths and
// placed bitmaps. colour names the screen colour of what follows (the
// band has no colour). Texts are anchored as records hold them (pb_text,
// pb_text16); char8 is one 8 x 8 cell at its top-left (the zone marks).
// line returns 1 when the line was visible, which decides the zone marks.
struct PbSink {
    virtual ~PbSink() = default;
    virtual void begin_record(const uint8_t* /*rec*/) {}
    virtual void colour(uint8_t /*colour*/) {}
    virtual int line(int x1, int y1, int x2, int y2, int dashed) = 0;
    virtual void box(int x1, int y1, int x2, int y2) = 0;
    virtual void image(int x, int y, const uint8_t* image) = 0;
    virtual void char8(int x, int y, uint8_t code) = 0;
    virtual void text(int x, int y, const uint8_t* counted, bool vertical) = 0;
    virtual void text16(int x, int y, const uint8_t* counted) = 0;
    // True when a w x h image at (x, y) would not be drawn at all.
    virtual bool outside(int /*x*/, int /*y*/, int /*w*/, int /*h*/) { return false; }
    // A part's symbol, turned by orient, at (x, y): a sink that keeps the
    // symbols it was given may draw one again from what it kept and answer
    // true, and the symbol is then not turned; otherwise it is turned and
    // handed to symbol, which by default draws it as any image.
    virtual bool known_symbol(int /*slot*/, int /*index*/, uint8_t /*orient*/, int /*x*/, int /*y*/) { return false; }
    virtual void symbol(int /*slot*/, int /*index*/, uint8_t /*orient*/, int x, int y, const uint8_t* image) {
        this->image(x, y, image);
    }
};
// Frame (unless PRINT_NO_FRAME), then every live record in store order.
void pb_draw_sheet(PbSink& sink);

// The whole sheet as a landscape print at normal size sees it: selects the
// landscape layout and renders fill after fill, handing every sheet row
// from the top, (sheet_max_x + 7) / 8 bytes, to put. Stops at the first
// non-zero result of put and returns it; 0 when every row was taken. The
// band buffer (pb_buffer) must be allocated.
int pb_sheet_rows(int (*put)(void* context, const uint8_t* row, int bytes), void* context);

// ---- primitives, in band coordinates, clipped to pb_clip, OR-ing ink ----
// The line primitives return 1 when something was visible, else 0.
int16_t pb_line(int x1, int y1, int x2, int y2, int dashed);
int16_t pb_hline(int x1, int x2, int y);
int16_t pb_vline(int x, int y1, int y2);
int16_t pb_box(int x1, int y1, int x2, int y2);
// The 9-row cell of gr_char8 (overline row, 8 glyph rows), rows outside the
// clip left out; skipped whole when it does not fit between clip left and
// right.
void pb_char8(int x, int y, uint8_t code);
// The rotated cell of gr_char8_vert: columns x - 1 .. x + 6, 8 rows, the
// overline bar at column x - 2.
void pb_char8_vert(int x, int y, uint8_t code);
// Rows of (width + 7) / 8 bytes: exact rows, whole byte columns.
void pb_put_bits(int x, int y, const uint8_t* rows, int width, int height);
// A bit image; widths above 2040 draw nothing, nullptr beeps.
void pb_put_image(int x, int y, const uint8_t* image);
void pb_char16(int x, int y, uint8_t code);
void pb_kanji16(int x, int y, uint16_t code);
void pb_ptext8(int x, int y, const uint8_t* counted);
// From the last character up: reads bottom to top, its last character at y.
void pb_ptext8_vert(int x, int y, const uint8_t* counted);
void pb_ptext16(int x, int y, const uint8_t* counted);

// Anchored texts in sheet coordinates, as records hold them: small text
// lower-left at (x, y) (vertical: upper-right, reading upwards), large text
// lower-left. Nothing for an empty string.
void pb_text(int x, int y, const uint8_t* counted, bool vertical);
void pb_text16(int x, int y, const uint8_t* counted);

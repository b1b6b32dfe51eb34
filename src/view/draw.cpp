// Drawing of every record type in the three modes, texts, move previews and
// the full redraw.
#include "view/draw.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/settings.h"
#include "model/hit.h"
#include "model/store.h"
#include "library/library.h"
#include "platform/gr.h"
#include "view/draw_images.h"
#include "view/draw_util.h"
#include "view/view.h"

namespace {

// ---- built-in images --------------------------------------------------------
// Bit images: width, height (little-endian), then the rows.
template <size_t N>
constexpr std::array<uint8_t, N + 4> image(uint8_t w, uint8_t h, const std::array<uint8_t, N>& rows) {
    // The array starts zeroed, so the high bytes of width and height stay 0 and sizes up to 255
    // fit. N must be the height times the bytes in a row: 5 for a 5 x 5 image with one byte per
    // row, 20 for 10 x 10 with two.
    std::array<uint8_t, N + 4> a{};
    a[0] = w;
    a[2] = h;
    for (size_t i = 0; i < N; ++i) a[i + 4] = rows[i];
    return a;
}

constexpr auto JUNCTION_5 = image<5>(5, 5, {0xF8, 0xF8, 0xF8, 0xF8, 0xF8});
constexpr auto JUNCTION_3 = image<3>(3, 3, {0xE0, 0xE0, 0xE0});

// Entries at zoom 0, 10 x 10, by kind.
constexpr std::array<std::array<uint8_t, 24>, 4> ENTRY_10 = {{
    image<20>(10, 10, {0x00, 0xC0, 0x01, 0xC0, 0x03, 0x80, 0x07, 0x00, 0x0E, 0x00,
                       0x1C, 0x00, 0x38, 0x00, 0x70, 0x00, 0xE0, 0x00, 0xC0, 0x00}),
    image<20>(10, 10, {0xC0, 0x00, 0xE0, 0x00, 0x70, 0x00, 0x38, 0x00, 0x1C, 0x00,
                       0x0E, 0x00, 0x07, 0x00, 0x03, 0x80, 0x01, 0xC0, 0x00, 0xC0}),
    image<20>(10, 10, {0x00, 0x40, 0x00, 0x80, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00,
                       0x08, 0x00, 0x10, 0x00, 0x20, 0x00, 0x40, 0x00, 0x80, 0x00}),
    image<20>(10, 10, {0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00,
                       0x04, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x40}),
}};
constexpr std::array<std::array<uint8_t, 9>, 4> ENTRY_5 = {{
    image<5>(5, 5, {0x18, 0x38, 0x70, 0xE0, 0xC0}),
    image<5>(5, 5, {0xC0, 0xE0, 0x70, 0x38, 0x18}),
    image<5>(5, 5, {0x08, 0x10, 0x20, 0x40, 0x80}),
    image<5>(5, 5, {0x80, 0x40, 0x20, 0x10, 0x08}),
}};
// Indexed by direction alone, unlike the larger sets: at this size wire and bus entries share a
// figure and differ just in colour.
constexpr std::array<std::array<uint8_t, 6>, 2> ENTRY_2 = {{
    image<2>(2, 2, {0x40, 0x80}),
    image<2>(2, 2, {0x80, 0x40}),
}};

void text_bar_h(int16_t x1, int16_t x2, int16_t y_first, int rows, const DrawPen& pen) {
    for (int i = 0; i < rows; ++i) gr_hline(x1, x2, int16_t(y_first + i), pen.colour, pen.rop);
}

void text_bar_v(int16_t y1, int16_t y2, int16_t x_first, int cols, const DrawPen& pen) {
    for (int i = 0; i < cols; ++i) gr_vline(int16_t(x_first + i), y1, y2, pen.colour, pen.rop);
}

// Both ends of a line record on screen; false when the line is not visible
// or both ends fall on one pixel.
bool line_ends(const uint8_t* rec, ScreenPoint& a, ScreenPoint& b) {
    // When this test fails a and b are not set, so callers must stop on false. A line that shrinks
    // to one pixel is left out in all modes alike, so erasing and previewing match drawing.
    if (hit_line(draw_probe(rec), draw_window(), 0) == 0) return false;
    a = to_screen(rec_x(rec), rec_y(rec));
    b = to_screen(rec_x2(rec), rec_y2(rec));
    return a.x != b.x || a.y != b.y;
}

// Holds the sum inside 16 bits. Without the clamp, 32767 + 1 would wrap to -32768 and throw that
// end of the stroke to the far side of the screen.
int16_t shifted(int v, int d) { return int16_t(std::clamp(v + d, -32768, 32767)); }

// A line through two screen points, optionally shifted by (dx, dy) pixels
// for the outer strokes of a thick bus.
void plain_line(const ScreenPoint& a, const ScreenPoint& b, const DrawPen& pen, int dx = 0, int dy = 0) {
    const int16_t x1 = shifted(a.x, dx), y1 = shifted(a.y, dy);
    const int16_t x2 = shifted(b.x, dx), y2 = shifted(b.y, dy);
    if (y1 == y2)
        gr_hline(x1, x2, y1, pen.colour, pen.rop);
    else if (x1 == x2)
        gr_vline(x1, y1, y2, pen.colour, pen.rop);
    else
        gr_line(x1, y1, x2, y2, pen.colour, pen.rop, 0);
}

}  // namespace

const uint8_t* draw_junction_image() { return JUNCTION_5.data(); }
// The mask lets a caller pass a whole flags value; the other bits are dropped before the table is
// indexed.
const uint8_t* draw_entry_image(int kind) { return ENTRY_10[size_t(kind & F_KIND)].data(); }

// ---- record routines ------------------------------------------------------------

void draw_junction(const uint8_t* rec, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, COL_WIRE, pen)) return;
    if (hit_junction(draw_probe(rec), draw_window(), 0) == 0) return;
    ScreenPoint p = to_screen(rec_x(rec), rec_y(rec));
    switch (zoom_index) {
    // The offset centres the square on the point: five pixels from p.x - 2 to p.x + 2, and in the
    // next case three from p.x - 1 to p.x + 1.
    case 0: gr_put_image(int16_t(p.x - 2), int16_t(p.y - 2), JUNCTION_5.data(), pen.colour, pen.rop); break;
    case 1: gr_put_image(int16_t(p.x - 1), int16_t(p.y - 1), JUNCTION_3.data(), pen.colour, pen.rop); break;
    default:
        // JUNCTION_ON matters at the smallest scale alone; the two larger zooms show junctions
        // whatever its value.
        if (JUNCTION_ON) gr_pixel(p.x, p.y, pen.colour, pen.rop);
        break;
    }
}

void draw_entry(const uint8_t* rec, int mode) {
    const int kind = rec_flags(rec) & F_KIND;
    DrawPen pen;
    if (!draw_pen(mode, (kind & F_ENTRY_WIRE) ? COL_WIRE : COL_BUS, pen)) return;
    if (hit_entry(draw_probe(rec), draw_window(), 0) == 0) return;
    ScreenPoint p = to_screen(rec_x(rec), rec_y(rec));
    // The anchor is a lower corner of the figure. At zoom 0 a left entry covers p.x - 10 to p.x -
    // 1 and any other p.x to p.x + 9, both in the ten rows above p.y. The offsets shrink with the
    // image at the other zooms.
    const bool left = (kind & F_ENTRY_LEFT) != 0;
    switch (zoom_index) {
    case 0:
        gr_put_image(int16_t(left ? p.x - 10 : p.x), int16_t(p.y - 10), ENTRY_10[kind].data(),
                     pen.colour, pen.rop);
        break;
    case 1:
        gr_put_image(int16_t(left ? p.x - 5 : p.x), int16_t(p.y - 5), ENTRY_5[kind].data(),
                     pen.colour, pen.rop);
        break;
    default:
        gr_put_image(int16_t(left ? p.x - 1 : p.x), int16_t(p.y - 1), ENTRY_2[left ? 1 : 0].data(),
                     pen.colour, pen.rop);
        break;
    }
}

void draw_wire(const uint8_t* rec, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, COL_WIRE, pen)) return;
    ScreenPoint a, b;
    if (!line_ends(rec, a, b)) return;
    plain_line(a, b, pen);
}

void draw_dashline(const uint8_t* rec, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, COL_DLINE, pen)) return;
    ScreenPoint a, b;
    if (!line_ends(rec, a, b)) return;
    // plain_line would pick gr_hline or gr_vline for straight runs, and those calls carry no line
    // style. So dash lines at any angle go through gr_line, with 1 as the last argument where
    // solid lines pass 0.
    gr_line(a.x, a.y, b.x, b.y, pen.colour, pen.rop, 1);
}

void draw_bus(const uint8_t* rec, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, COL_BUS, pen)) return;
    ScreenPoint a, b;
    if (!line_ends(rec, a, b)) return;
    plain_line(a, b, pen);
    // At the smallest scale a bus stays one pixel wide, so just its colour sets it apart from a
    // wire.
    if (zoom_index == 2) return;
    // Three pixels thick: two copies beside the line, across its main direction.
    int ax = a.x - b.x, ay = a.y - b.y;
    if (ax < 0) ax = -ax;
    if (ay < 0) ay = -ay;
    // From (0, 0) to (30, 10), ax is 30 and ay is 10, so the copies lie one pixel above and below.
    // Shifted along its own direction instead, a horizontal bus would fall back onto itself, and
    // with ROP_XOR the overlap would cancel out. An exact diagonal takes the sideways shift.
    if (ay < ax) {
        plain_line(a, b, pen, 0, 1);
        plain_line(a, b, pen, 0, -1);
    } else {
        plain_line(a, b, pen, 1, 0);
        plain_line(a, b, pen, -1, 0);
    }
}

void draw_label(const uint8_t* rec, int mode) {
    // Room for the count byte and the longest text, the same limit that draw_field_text is given.
    // The visibility test is left to draw_text_small.
    uint8_t text[1 + LABEL_TEXT_MAX];
    draw_text_small(rec_x(rec), rec_y(rec), draw_field_text(rec + LABEL_TEXT, LABEL_TEXT_MAX, text),
                    COL_LABEL, (rec_flags(rec) & F_VERT) != 0, mode);
}

void draw_tag(const uint8_t* rec, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, COL_PART, pen)) return;
    if (hit_tag(draw_probe(rec), draw_window(), 0) == 0) return;
    const int x = rec_x(rec), y = rec_y(rec);
    uint8_t buf[1 + LABEL_TEXT_MAX];
    const uint8_t* text = draw_field_text(rec + TAG_TEXT, LABEL_TEXT_MAX, buf);
    const int w = tag_width(text[0]);
    // The lower-left anchor at y + 5 puts the top of the text at y - 5, level with the outline's
    // top edge. The text appears at full size alone; smaller zooms show just a box.
    if (zoom_index == 0) draw_text_small(x + 8, y + 5, text, COL_PART, false, mode);

    // p1 is the lower-left corner and p2 the upper-right, as y grows downwards. m is the row
    // halfway between them, where the pointed ends have their tips.
    const ScreenPoint p1 = to_screen(x, y + 5), p2 = to_screen(x + w, y - 5);
    const int16_t m = int16_t((p1.y + p2.y) / 2);
    const int shape = rec_flags(rec) & F_KIND;
    const uint8_t c = pen.colour;
    const uint16_t rop = pen.rop;
    if (zoom_index != 0 || shape == 0) {
        gr_box(p1.x, p1.y, p2.x, p2.y, c, rop);
        return;
    }
    // Shape 1 has a point on the left, 2 on the right and 3 on both sides.
    const bool left_point = (shape & 1) != 0, right_point = (shape & 2) != 0;
    // The top and bottom edges stop five pixels short of a pointed end to leave room for its
    // slanted strokes. With shape 2 and corners at x = 100 and 160 they run from 100 to 155, and
    // the slants meet at 160.
    const int16_t hx1 = int16_t(left_point ? p1.x + 5 : p1.x);
    const int16_t hx2 = int16_t(right_point ? p2.x - 5 : p2.x);
    gr_hline(hx1, hx2, p1.y, c, rop);
    gr_hline(hx1, hx2, p2.y, c, rop);
    if (left_point) {
        gr_line(p1.x, m, int16_t(p1.x + 5), p1.y, c, rop, 0);
        gr_line(p1.x, m, int16_t(p1.x + 5), p2.y, c, rop, 0);
    } else {
        gr_vline(p1.x, p1.y, p2.y, c, rop);
    }
    if (right_point) {
        gr_line(p2.x, m, int16_t(p2.x - 5), p1.y, c, rop, 0);
        gr_line(p2.x, m, int16_t(p2.x - 5), p2.y, c, rop, 0);
    } else {
        gr_vline(p2.x, p1.y, p2.y, c, rop);
    }
}

void draw_old_comment(const uint8_t* rec, int mode) {
    // The text of an old comment is at most 31 characters in its 38 bytes; a
    // longer length byte would read past the record.
    uint8_t text[1 + OLDC_TEXT_MAX];
    draw_text_small(rec_x(rec), rec_y(rec), draw_field_text(rec + OLDC_TEXT, OLDC_TEXT_MAX, text),
                    COL_COMMENT, false, mode);
}

void draw_comment(const uint8_t* rec, int mode) {
    // The counted text must end inside the record's own length.
    const int len = rd16(rec + CMT_LENGTH);
    // Unlike the other text records, this one is drawn straight from the record without a bounded
    // copy, so this test is what limits the read. A count of 20 needs a length of at least
    // CMT_TEXT + 21.
    if (len < SIZE_COMMENT_BASE || CMT_TEXT + 1 + rec[CMT_TEXT] > len) return;
    // Any font value other than CMT_FONT_LARGE falls back to the small text.
    if (rec[CMT_FONT] == CMT_FONT_LARGE)
        draw_text_large(rec_x(rec), rec_y(rec), rec + CMT_TEXT, COL_COMMENT, mode);
    else
        draw_text_small(rec_x(rec), rec_y(rec), rec + CMT_TEXT, COL_COMMENT, false, mode);
}

// ---- texts ------------------------------------------------------------------------

void draw_text_small(int x, int y, const uint8_t* text, int colour, bool vertical, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, uint8_t(colour), pen)) return;
    const int n = text[0];
    if (n == 0) return;
    if (hit_text_box(int16_t(x), int16_t(y), text, vertical, draw_window()) == 0) return;
    const ScreenPoint p = to_screen(x, y);
    switch (zoom_index) {
    case 0:
        // The text calls take no colour argument, so it has to be set first.
        gr_set_color(pen.colour);
        if (vertical)
            gr_ptext8_vert(int16_t(p.x - 8), p.y, text, pen.rop);
        else
            gr_ptext8(p.x, int16_t(p.y - 10), text, pen.rop);
        break;
    case 1:
        if (vertical)
            text_bar_v(p.y, int16_t(p.y + 4 * n), int16_t(p.x - 4), 4, pen);
        else
            text_bar_h(p.x, int16_t(p.x + 4 * n), int16_t(p.y - 4), 4, pen);
        break;
    default:
        if (vertical)
            text_bar_v(p.y, int16_t(p.y + 8 * n / 5), int16_t(p.x - 1), 1, pen);
        else
            text_bar_h(p.x, int16_t(p.x + 8 * n / 5), int16_t(p.y - 1), 1, pen);
        break;
    }
}

void draw_text_large(int x, int y, const uint8_t* text, int colour, int mode) {
    DrawPen pen;
    if (!draw_pen(mode, uint8_t(colour), pen)) return;
    const int n = text[0];
    if (n == 0) return;
    // The box of a large text is 16 dots high: its upper half stays visible
    // when the lower-left anchor is already below the window.
    const ClipRect w = draw_window();
    // The outcodes belong to opposite corners of the box. A bit set in both means the whole box
    // lies beyond one edge of the window. With the window's bottom at 100 and y = 105, the upper
    // corner is at 89, so the codes share no bottom bit and the text is drawn.
    const int c1 = clip_outcode(int16_t(x), int16_t(y), w);
    const int c2 = clip_outcode(int16_t(x + 8 * n), int16_t(y - 16), w);
    if (c1 & c2) return;
    const ScreenPoint p = to_screen(x, y);
    switch (zoom_index) {
    case 0:
        gr_set_color(pen.colour);
        gr_ptext16(p.x, int16_t(p.y - 16), text, pen.rop);
        break;
    case 1: text_bar_h(p.x, int16_t(p.x + 4 * n), int16_t(p.y - 5), 8, pen); break;
    default: text_bar_h(p.x, int16_t(p.x + 8 * n / 5), int16_t(p.y - 3), 1, pen); break;
    }
}

// ---- previews, outline, full redraw -----------------------------------------------------

namespace {

// Each routine makes its own visibility test, so any record can be passed. A type not listed draws
// nothing.
void dispatch(const uint8_t* rec, int mode) {
    switch (rec_type(rec)) {
    case OBJ_JUNCTION: draw_junction(rec, mode); break;
    case OBJ_ENTRY: draw_entry(rec, mode); break;
    case OBJ_BUS: draw_bus(rec, mode); break;
    case OBJ_WIRE: draw_wire(rec, mode); break;
    case OBJ_DASHLINE: draw_dashline(rec, mode); break;
    case OBJ_LABEL: draw_label(rec, mode); break;
    case OBJ_TAG: draw_tag(rec, mode); break;
    case OBJ_OLD_COMMENT: draw_old_comment(rec, mode); break;
    case OBJ_PART: draw_part(rec, mode); break;
    case OBJ_COMMENT: draw_comment(rec, mode); break;
    default: break;
    }
}

// Works on a local copy, so a preview can move points without touching the caller's record.
void draw_copy(const uint8_t* rec, bool shifted, int16_t dx, int16_t dy, int mode) {
    if (rec_deleted(rec)) return;
    const uint16_t n = record_size(rec);
    // The size must be known and fit the work buffer before the copy is made.
    if (n == 0 || n > SIZE_RECORD_MAX) return;
    uint8_t work[SIZE_RECORD_MAX];
    std::memcpy(work, rec, n);
    if (shifted) {
        // A wire from (100, 50) to (200, 50) with just F_SEL2 set and an offset of (20, 10) is
        // drawn from (100, 50) to (220, 60). With neither flag set the record is drawn where it
        // is.
        if (work[REC_FLAGS] & F_SEL1) {
            wr16(work + REC_X, rec_x(work) + dx);
            wr16(work + REC_Y, rec_y(work) + dy);
        }
        // Only line records have a second end; in other types this write would overwrite whatever
        // they keep at those offsets.
        if ((work[REC_FLAGS] & F_SEL2) && is_line_record(work)) {
            wr16(work + LINE_X2, rec_x2(work) + dx);
            wr16(work + LINE_Y2, rec_y2(work) + dy);
        }
    }
    // Must follow the shift, so that part_extent sees the coordinates about to be drawn. A part
    // for which it returns non-zero is left out.
    if (rec_type(work) == OBJ_PART && part_extent(work) != 0) return;
    dispatch(work, mode);
}

}  // namespace

void draw_record(const uint8_t* rec, int mode) { draw_copy(rec, false, 0, 0, mode); }

void draw_record(const uint8_t* rec, int16_t dx, int16_t dy, int mode) {
    draw_copy(rec, true, dx, dy, mode);
}

void draw_xor_box(const ClipRect& r) {
    // The comparison is in sheet dots, so a box with no width but some height is still drawn. To
    // remove an outline, call this again with the same rectangle before the zoom or view position
    // changes.
    if (r.left == r.right && r.top == r.bottom) return;
    const ScreenPoint a = to_screen(r.left, r.top), b = to_screen(r.right, r.bottom);
    gr_box(a.x, a.y, b.x, b.y, COL_MOVE, ROP_XOR);
}

void redraw_all() {
    // Starts at VIEW_TOP_ROW, so the menu rows above it are kept.
    gr_fill_box(0, VIEW_TOP_ROW, scr_max_x, scr_max_y, 0, 0);
    draw_grid();
    draw_frame();
    // Normal drawing sets pixels, so records must come after the grid and frame, and a later
    // record covers an earlier one where they cross. Nothing is shifted here, so the stored
    // records are drawn directly, without draw_copy.
    store_for_each([](const uint8_t* rec) { dispatch(rec, DRAW_NORMAL); });
}

// The band buffer's layout, its OR-ing primitives and one fill of the sheet.
#include "print/band.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <climits>
#include <memory>
#include <new>
#include <utility>

#include "base/settings.h"
#include "library/libformat.h"
#include "library/library.h"
#include "machine/dos_chars.h"
#include "base/arena.h"
#include "model/hit.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/line_walk.h"
#include "view/draw.h"
#include "view/draw_images.h"
#include "view/draw_util.h"
#include "view/view.h"

uint8_t* pb_buffer = nullptr;
uint8_t* pb_origin = nullptr;
int16_t pb_row_bytes = 0;
int16_t pb_strips = 0;
ClipRect pb_clip{};
int16_t pb_band_top = 0;
int16_t pb_band_left = 0;

namespace {

// For every landscape row, row bytes x (clip bottom + 1 + 24) stays within
// the cleared 64000 bytes (203 x 315 = 63945 for the 1600 x 1200 sheet); for
// every portrait row, 3 + row bytes x (clip bottom + 1) does. The clip
// leaves a margin beyond the strips used, so a character that a fill
// boundary cuts is still drawn whole on each side of it.
constexpr std::array<PbLayout, SHEET_COUNT> LANDSCAPE = {{
    {90, 0, -23, 639, 415, 17},
    {128, 0, -23, 999, 470, 18},
    {203, 0, -23, 1599, 290, 11},
    {256, 0, -23, 1999, 215, 8},
    {380, 0, -23, 2999, 140, 5},
}};
constexpr std::array<PbLayout, SHEET_COUNT> PORTRAIT = {{
    {90, -23, 0, 690, 399, 27},
    {80, -23, 0, 600, 749, 24},
    {50, -23, 0, 370, 1199, 14},
    {35, -23, 0, 250, 1499, 10},
    {28, -23, 0, 200, 1999, 8},
}};

constexpr int PUT_BITS_MAX_WIDTH = 2040;

inline uint8_t* row_at(int y) { return pb_origin + static_cast<std::ptrdiff_t>(y) * pb_row_bytes; }

// One dot; the caller has clipped it.
inline void dot(int x, int y) { row_at(y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); }

// Eight dots of a glyph row from x on, across two bytes.
inline void or_row(int x, int y, uint8_t bits) {
    if (!bits) return;
    uint8_t* p = row_at(y) + (x >> 3);
    const int s = x & 7;
    p[0] |= static_cast<uint8_t>(bits >> s);
    if (s) p[1] |= static_cast<uint8_t>(bits << (8 - s));
}

inline int16_t sat16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Sheet to band coordinates.
inline int bx(int x) { return x - pb_band_left; }
inline int by(int y) { return y - pb_band_top; }

}  // namespace

const PbLayout& pb_layout_for(bool portrait, int sheet_index) {
    const int i = std::clamp(sheet_index, 0, SHEET_COUNT - 1);
    return portrait ? PORTRAIT[size_t(i)] : LANDSCAPE[size_t(i)];
}

void pb_set_layout(bool portrait) {
    const PbLayout& l = pb_layout_for(portrait, SHEET);
    pb_band_top = 0;
    pb_band_left = 0;
    pb_row_bytes = l.row_bytes;
    pb_strips = l.strips;
    pb_clip = {l.clip_left, l.clip_top, l.clip_right, l.clip_bottom};
    pb_origin = pb_buffer + (portrait ? 3 : PB_STRIP_ROWS * l.row_bytes);
}

// ---- primitives ----------------------------------------------------------------

// The dots are those of the whole line inside the clip, rather than those of
// the line stepped again from where the clip cuts it: a line crossing the
// boundary between two fills then runs on without a jog, and a dashed one
// without its pattern starting afresh.
int16_t pb_line(int x1, int y1, int x2, int y2, int dashed) {
    const int16_t ax = sat16(x1), ay = sat16(y1), cx = sat16(x2), cy = sat16(y2);
    int16_t vx1 = ax, vy1 = ay, vx2 = cx, vy2 = cy;
    if (!clip_line(vx1, vy1, vx2, vy2, pb_clip)) return 0;
    line_walk_inside(ax, ay, cx, cy, dashed != 0, pb_clip, [](int x, int y) { dot(x, y); });
    return 1;
}

int16_t pb_hline(int x1, int x2, int y) { return pb_line(x1, y, x2, y, 0); }

int16_t pb_vline(int x, int y1, int y2) { return pb_line(x, y1, x, y2, 0); }

int16_t pb_box(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int16_t r = pb_hline(x1, x2, y1);
    if (y1 != y2) r = int16_t(r | pb_hline(x1, x2, y2));
    r = int16_t(r | pb_vline(x1, y1, y2));
    if (x1 != x2) r = int16_t(r | pb_vline(x2, y1, y2));
    return r;
}

namespace {

// The rows first..last of a cell of `rows` rows at y that lie inside the
// clip; false when none does.
bool cell_rows(int y, int rows, int& first, int& last) {
    first = 0;
    last = rows - 1;
    if (y < pb_clip.top) {
        first = pb_clip.top - y;
        if (first > rows - 1) return false;
    }
    if (y + rows - 1 > pb_clip.bottom) {
        last = pb_clip.bottom - y;
        if (last < 0) return false;
    }
    return true;
}

}  // namespace

void pb_char8(int x, int y, uint8_t code) {
    if (x < pb_clip.left || x > pb_clip.right - 8) return;
    int first, last;
    if (!cell_rows(y, 9, first, last)) return;
    const uint8_t* glyph = &font8_table[size_t((code & 0x7F) * 8)];
    for (int r = first; r <= last; ++r) {
        const uint8_t bits = r == 0 ? ((code & 0x80) ? 0xFF : 0) : glyph[r - 1];
        or_row(x, y + r, bits);
    }
}

void pb_char8_vert(int x, int y, uint8_t code) {
    if (x - 2 < pb_clip.left || x - 1 > pb_clip.right - 8) return;
    int first, last;
    if (!cell_rows(y, 8, first, last)) return;
    const uint8_t* glyph = &font8_rotated[size_t((code & 0x7F) * 8)];
    for (int r = first; r <= last; ++r) {
        // The overline of upright text becomes a bar on the left.
        if (code & 0x80) dot(x - 2, y + r);
        or_row(x - 1, y + r, glyph[r]);
    }
}

void pb_put_bits(int x, int y, const uint8_t* rows, int width, int height) {
    if (!rows) {
        in_beep();
        return;
    }
    if (width <= 0 || height <= 0 || width > PUT_BITS_MAX_WIDTH) return;
    if (x > pb_clip.right || x + width - 1 < pb_clip.left || y > pb_clip.bottom ||
        y + height - 1 < pb_clip.top)
        return;
    const int shift = x & 7;
    const int first = x >> 3;
    const int last = (x + width - 1) >> 3;
    // Whole byte columns: the dots of a partly visible byte are all drawn,
    // which the layouts leave room for beyond each clip edge.
    const int col_lo = std::max(first, pb_clip.left >> 3);
    const int col_hi = std::min(last, pb_clip.right >> 3);
    const int row_lo = std::max(y, int(pb_clip.top));
    const int row_hi = std::min(y + height - 1, int(pb_clip.bottom));
    const int src_bytes = (width + 7) / 8;
    // Bits beyond the width are 0 in a well-formed raster; masking them keeps
    // a careless one from inking past its right edge.
    const uint8_t tail = static_cast<uint8_t>(0xFF << ((8 - (width & 7)) & 7));
    for (int r = row_lo; r <= row_hi; ++r) {
        const uint8_t* src = rows + static_cast<std::size_t>(r - y) * src_bytes;
        uint8_t* dst = row_at(r);
        for (int i = 0; i < src_bytes; ++i) {
            uint8_t b = src[i];
            if (i == src_bytes - 1) b &= tail;
            if (!b) continue;
            const int c = first + i;
            if (c >= col_lo && c <= col_hi) dst[c] |= static_cast<uint8_t>(b >> shift);
            if (shift && c + 1 >= col_lo && c + 1 <= col_hi)
                dst[c + 1] |= static_cast<uint8_t>(b << (8 - shift));
        }
    }
}

void pb_put_image(int x, int y, const uint8_t* image) {
    if (!image) {
        in_beep();
        return;
    }
    const int w = img_width(image), h = img_height(image);
    if (w > PUT_BITS_MAX_WIDTH) return;
    pb_put_bits(x, y, image + IMG_HEADER_BYTES, w, h);
}

void pb_char16(int x, int y, uint8_t code) {
    std::array<uint8_t, 16> glyph{};
    font_get_char16(code, glyph.data());
    pb_put_bits(x, y, glyph.data(), 8, 16);
}

void pb_kanji16(int x, int y, uint16_t code) {
    std::array<uint8_t, 32> glyph{};
    font_get_kanji16(code, glyph.data());
    pb_put_bits(x, y, glyph.data(), 16, 16);
}

// The walks stop once the position has passed the clip: no later character
// could be drawn.
void pb_ptext8(int x, int y, const uint8_t* counted) {
    if (!counted) return;
    for (int i = 0; i < counted[0] && x <= pb_clip.right; ++i, x += 8) pb_char8(x, y, counted[1 + i]);
}

void pb_ptext8_vert(int x, int y, const uint8_t* counted) {
    if (!counted) return;
    for (int i = counted[0] - 1; i >= 0 && y <= pb_clip.bottom; --i, y += 8)
        pb_char8_vert(x, y, counted[1 + i]);
}

void pb_ptext16(int x, int y, const uint8_t* counted) {
    if (!counted) return;
    const int n = counted[0];
    // A lead byte with no trail byte left in the string ends the walk.
    for (int i = 0; i < n && x <= pb_clip.right;) {
        const uint8_t c = counted[1 + i++];
        if (sjis_lead(c)) {
            if (i >= n) return;
            pb_kanji16(x, y, static_cast<uint16_t>(c << 8 | counted[1 + i++]));
            x += 16;
        } else {
            pb_char16(x, y, c);
            x += 8;
        }
    }
}

void pb_text(int x, int y, const uint8_t* counted, bool vertical) {
    if (!counted || counted[0] == 0) return;
    if (vertical) pb_ptext8_vert(bx(x) - 8, by(y), counted);
    else pb_ptext8(bx(x), by(y) - 10, counted);
}

void pb_text16(int x, int y, const uint8_t* counted) {
    if (!counted || counted[0] == 0) return;
    pb_ptext16(bx(x), by(y) - 16, counted);
}

// ---- the figures of the sheet ---------------------------------------------------

namespace {

// Puts the figures into the band: sheet coordinates translated to the band.
struct BandSink final : PbSink {
    int line(int x1, int y1, int x2, int y2, int dashed) override {
        return pb_line(bx(x1), by(y1), bx(x2), by(y2), dashed);
    }
    void box(int x1, int y1, int x2, int y2) override { pb_box(bx(x1), by(y1), bx(x2), by(y2)); }
    void image(int x, int y, const uint8_t* image) override { pb_put_image(bx(x), by(y), image); }
    void char8(int x, int y, uint8_t code) override { pb_char8(bx(x), by(y), code); }
    void text(int x, int y, const uint8_t* counted, bool vertical) override {
        pb_text(x, y, counted, vertical);
    }
    void text16(int x, int y, const uint8_t* counted) override { pb_text16(x, y, counted); }
    bool outside(int x, int y, int w, int h) override {
        x = bx(x);
        y = by(y);
        return x > pb_clip.right || x + w - 1 < pb_clip.left || y > pb_clip.bottom ||
               y + h - 1 < pb_clip.top;
    }
};

void frame(PbSink& s) {
    const int w = sheet_max_x, h = sheet_max_y;
    s.colour(COL_FRAME);
    const int top = s.line(0, 0, w, 0, 0) & s.line(10, 10, w - 9, 10, 0);
    const int bottom = s.line(0, h, w, h, 0) & s.line(10, h - 9, w - 9, h - 9, 0);
    const int left = s.line(0, 0, 0, h, 0) & s.line(10, 10, 10, h - 9, 0);
    const int right = s.line(w, 0, w, h, 0) & s.line(w - 9, 10, w - 9, h - 9, 0);
    int k = 0;
    for (int x = 90; x < w - 10; x += 200, ++k) {
        const uint8_t c = uint8_t('A' + k);
        if (top) s.char8(x, 0, c);
        if (bottom) s.char8(x, h - 10, c);
    }
    k = 0;
    for (int y = 90; y < h - 10; y += 200, ++k) {
        const uint8_t c = uint8_t('0' + (k + 1) % 10);
        if (left) s.char8(2, y, c);
        if (right) s.char8(w - 8, y, c);
    }
}

void line_record(PbSink& s, const uint8_t* rec, int dashed) {
    const int x = rec_x(rec), y = rec_y(rec), x2 = rec_x2(rec), y2 = rec_y2(rec);
    if (x == x2 && y == y2) return;
    s.line(x, y, x2, y2, dashed);
}

void bus(PbSink& s, const uint8_t* rec) {
    const int x = rec_x(rec), y = rec_y(rec), x2 = rec_x2(rec), y2 = rec_y2(rec);
    if (y == y2) {
        for (int d : {0, 1, -1}) s.line(x, y + d, x2, y2 + d, 0);
    } else if (x == x2) {
        for (int d : {0, 1, -1}) s.line(x + d, y, x2 + d, y2, 0);
    } else if (std::abs(y2 - y) < std::abs(x2 - x)) {
        for (int d : {0, -1, 1}) s.line(x, y + d, x2, y2 + d, 0);
    } else {
        for (int d : {0, -1, 1}) s.line(x + d, y, x2 + d, y2, 0);
    }
}

void tag(PbSink& s, const uint8_t* rec) {
    const int x = rec_x(rec), y = rec_y(rec);
    uint8_t buf[1 + LABEL_TEXT_MAX];
    const uint8_t* text = draw_field_text(rec + TAG_TEXT, LABEL_TEXT_MAX, buf);
    s.colour(COL_PART);
    s.text(x + 8, y + 5, text, false);
    const int w = tag_width(text[0]);
    const int shape = rec_flags(rec) & F_KIND;
    if (shape == 0) {
        s.box(x, y - 5, x + w, y + 5);
        return;
    }
    const bool left_point = (shape & 1) != 0, right_point = (shape & 2) != 0;
    const int hx1 = left_point ? x + 5 : x, hx2 = right_point ? x + w - 5 : x + w;
    s.line(hx1, y - 5, hx2, y - 5, 0);
    s.line(hx1, y + 5, hx2, y + 5, 0);
    if (left_point) {
        s.line(x, y, x + 5, y - 5, 0);
        s.line(x, y, x + 5, y + 5, 0);
    } else {
        s.line(x, y - 5, x, y + 5, 0);
    }
    if (right_point) {
        s.line(x + w, y, x + w - 5, y - 5, 0);
        s.line(x + w, y, x + w - 5, y + 5, 0);
    } else {
        s.line(x + w, y - 5, x + w, y + 5, 0);
    }
}

void comment(PbSink& s, const uint8_t* rec) {
    // The counted text must end inside the record's own length.
    const int len = rd16(rec + CMT_LENGTH);
    if (len < SIZE_COMMENT_BASE || CMT_TEXT + 1 + rec[CMT_TEXT] > len) return;
    s.colour(COL_COMMENT);
    if (rec[CMT_FONT] == CMT_FONT_LARGE) s.text16(rec_x(rec), rec_y(rec), rec + CMT_TEXT);
    else s.text(rec_x(rec), rec_y(rec), rec + CMT_TEXT, false);
}

void pin(PbSink& s, const uint8_t* e) {
    const uint8_t type = e[PIN_TAB_TYPE];
    const int side = e[PIN_TAB_DIR] & 3;
    const int px = rd16s(e + PIN_TAB_X), py = rd16s(e + PIN_TAB_Y);
    s.colour(COL_PART);
    if ((type & (PIN_TYPE_N | PIN_TYPE_C)) == 0) {
        static constexpr int sdx[4] = {10, 0, -10, 0}, sdy[4] = {0, 10, 0, -10};
        s.line(px, py, px + sdx[side], py + sdy[side], 0);
    } else {
        // The stub end of the mark touches the pin end; a clock reaches 14
        // dots into the body side, a bubble alone 10.
        const int b = (type & PIN_TYPE_C) ? 14 : 10;
        static constexpr int ax[4] = {0, 3, 0, 3}, ay[4] = {3, 0, 3, 0};
        int mx = px - ax[side], my = py - ay[side];
        if (side == 2) mx = px - b;
        if (side == 3) my = py - b;
        s.image(mx, my, draw_pin_mark(type, 0, side));
    }
    const bool vertical = (side & 1) != 0;
    if (const uint8_t* name = pin_entry_name(e)) {
        const int v = 8 * name[0];
        static constexpr int nx[4] = {15, 5, -14, 5}, ny[4] = {5, 14, 5, -15};
        int x = px + nx[side], y = py + ny[side];
        if (side == 2) x -= v;
        if (side == 3) y -= v;
        s.colour(COL_PVAL);
        s.text(x, y, name, vertical);
    }
    const uint16_t word = rd16(e + PIN_TAB_NUMBER);
    if (lib_pnum_hidden(word)) return;
    uint8_t num[8];
    draw_pin_number_text(word, num);
    const int v = 8 * num[0];
    // One dot closer to the pin end than on screen, where the gap is 8.
    const int g = (type & PIN_TYPE_S) ? 1 : 7;
    int x = px, y = py;
    switch (side) {
    case 0: x = px - g - v + 11; break;
    case 1: y = py - g - v + 10; break;
    case 2: x = px + g - 9; break;
    default: y = py + g - 10; break;
    }
    s.colour(COL_PNUM);
    s.text(x, y, num, vertical);
}

// True when the turned symbol image of a part, placed at sheet (x, y), lies
// wholly outside what the sink draws: turning it can then be skipped.
bool symbol_outside(PbSink& s, int slot, int index, uint8_t orient, int x, int y) {
    const uint8_t* src = part_image(slot, index, 0);
    if (!src) return true;
    int w = img_width(src), h = img_height(src);
    if (orient & 1) std::swap(w, h);
    return s.outside(x, y, w, h);
}

void part(PbSink& s, const uint8_t* rec) {
    const int slot = rd16(rec + PART_SLOT), index = rd16(rec + PART_NUMBER);
    PartDef def;
    if (part_definition(slot, index, &def) != 0) return;
    const uint8_t orient = rec[PART_ORIENT];
    int w = def.x, h = def.y;
    if (orient & 1) std::swap(w, h);
    const int x = rec_x(rec), y = rec_y(rec);

    uint8_t text[1 + PART_VALUE_MAX];
    s.colour(COL_VAL);
    s.text(x + rd16s(rec + PART_VALUE_DX), y + rd16s(rec + PART_VALUE_DY),
           draw_field_text(rec + PART_VALUE, PART_VALUE_MAX, text), false);
    s.colour(COL_NUM);
    s.text(x + rd16s(rec + PART_REF_DX), y + rd16s(rec + PART_REF_DY),
           draw_field_text(rec + PART_REF, PART_REF_MAX, text), false);

    const int left = x - LIB_GRID * w, top = y - LIB_GRID * h;
    s.colour(COL_PART);
    if (def.pattern == LIB_NO_PATTERN) {
        s.box(left, top, x, y);
    } else if (!symbol_outside(s, slot, index, orient, left, top) && !s.known_symbol(slot, index, orient, left, top)) {
        // Turning the image costs far more than the test; an image outside
        // this fill would be clipped away whole anyway.
        if (uint8_t* piece = arena_alloc(DRAW_SYMBOL_BYTES)) {
            if (draw_turned_symbol(slot, index, 0, orient, piece)) s.symbol(slot, index, orient, left, top, piece);
            arena_release();
        }
    }

    if (def.pin_rows == 0) return;
    const int n = part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table);
    for (int i = 0; i < n; ++i) pin(s, pin_table + i * PIN_ENTRY_SIZE);
}

void record(PbSink& s, const uint8_t* rec) {
    switch (rec_type(rec)) {
    case OBJ_JUNCTION:
        s.colour(COL_WIRE);
        s.image(rec_x(rec) - 2, rec_y(rec) - 2, draw_junction_image());
        break;
    case OBJ_ENTRY: {
        const int kind = rec_flags(rec) & F_KIND;
        const int x = (kind & F_ENTRY_LEFT) ? rec_x(rec) - 10 : rec_x(rec);
        s.colour((kind & F_ENTRY_WIRE) ? COL_WIRE : COL_BUS);
        s.image(x, rec_y(rec) - 10, draw_entry_image(kind));
        break;
    }
    case OBJ_WIRE:
        s.colour(COL_WIRE);
        line_record(s, rec, 0);
        break;
    case OBJ_BUS:
        s.colour(COL_BUS);
        bus(s, rec);
        break;
    case OBJ_DASHLINE:
        s.colour(COL_DLINE);
        line_record(s, rec, 1);
        break;
    case OBJ_LABEL: {
        uint8_t text[1 + LABEL_TEXT_MAX];
        s.colour(COL_LABEL);
        s.text(rec_x(rec), rec_y(rec), draw_field_text(rec + LABEL_TEXT, LABEL_TEXT_MAX, text),
               (rec_flags(rec) & F_VERT) != 0);
        break;
    }
    case OBJ_TAG: tag(s, rec); break;
    case OBJ_COMMENT: comment(s, rec); break;
    case OBJ_PART: part(s, rec); break;
    default: break;  // old comments (type 7) and anything else are not printed
    }
}

}  // namespace

void pb_draw_sheet(PbSink& sink) {
    if (!PRINT_NO_FRAME) frame(sink);
    store_for_each([&sink](const uint8_t* rec) {
        sink.begin_record(rec);
        record(sink, rec);
    });
}

void pb_render_fill() {
    std::memset(pb_buffer, 0, PB_CLEAR_BYTES);
    BandSink sink;
    pb_draw_sheet(sink);
}

namespace {

// The sheet rows a record's figure may touch, found by walking it without
// drawing; the whole-sheet walk below then gives each fill only the records
// that reach into its rows, instead of every record to every fill.
struct RowSpan {
    int16_t top, bottom;
};

struct SpanSink final : PbSink {
    int top = 0, bottom = -1;
    void reset() {
        top = INT16_MAX;
        bottom = INT16_MIN;
    }
    void rows(int a, int b) {
        top = std::min({top, a, b});
        bottom = std::max({bottom, a, b});
    }
    int line(int, int y1, int, int y2, int) override {
        rows(y1, y2);
        return 1;
    }
    void box(int, int y1, int, int y2) override { rows(y1, y2); }
    void image(int, int y, const uint8_t* image) override {
        if (image) rows(y, y + img_height(image) - 1);
    }
    void char8(int, int y, uint8_t) override { rows(y, y + 8); }
    void text(int, int y, const uint8_t* counted, bool vertical) override {
        if (!counted || counted[0] == 0) return;
        if (vertical) rows(y, y + 8 * counted[0] - 1);
        else rows(y - 10, y - 2);
    }
    void text16(int, int y, const uint8_t* counted) override {
        if (counted && counted[0]) rows(y - 16, y - 1);
    }
    // The symbol's rows, without turning it.
    bool outside(int, int y, int, int h) override {
        rows(y, y + h - 1);
        return true;
    }
};

void render_fill_of(const RowSpan* spans) {
    std::memset(pb_buffer, 0, PB_CLEAR_BYTES);
    BandSink sink;
    if (!PRINT_NO_FRAME) frame(sink);
    const int top = pb_band_top + pb_clip.top, bottom = pb_band_top + pb_clip.bottom;
    std::size_t i = 0;
    store_for_each([&](const uint8_t* rec) {
        const RowSpan& r = spans[i++];
        if (r.bottom < top || r.top > bottom) return;
        record(sink, rec);
    });
}

}  // namespace

int pb_sheet_rows(int (*put)(void* context, const uint8_t* row, int bytes), void* context) {
    // Without room for the spans every fill takes every record, as a print does.
    std::unique_ptr<RowSpan[]> spans(new (std::nothrow) RowSpan[std::max<std::size_t>(1, store_count)]);
    if (spans) {
        SpanSink span;
        std::size_t i = 0;
        store_for_each([&](const uint8_t* rec) {
            span.reset();
            record(span, rec);
            spans[i++] = {sat16(span.top), sat16(span.bottom)};
        });
    }
    pb_set_layout(false);
    const int row = (sheet_max_x + 7) / 8;
    while (pb_band_top < sheet_max_y) {
        if (pb_band_top + pb_strips * PB_STRIP_ROWS > sheet_max_y)
            pb_clip.bottom = int16_t(sheet_max_y - pb_band_top);
        if (spans) render_fill_of(spans.get());
        else pb_render_fill();
        const uint8_t* p = pb_origin;
        for (int i = 0; i < pb_strips * PB_STRIP_ROWS && pb_band_top <= sheet_max_y; ++i) {
            if (int r = put(context, p, row); r != 0) return r;
            p += pb_row_bytes;
            pb_band_top = int16_t(pb_band_top + 1);
        }
    }
    return 0;
}

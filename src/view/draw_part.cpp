// Drawing a placed part: the symbol image of the current zoom turned and
// mirrored in a scratch piece (or the bare body box), its value and
// reference texts, and its pins with end marks, names and numbers.
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "library/libformat.h"
#include "library/library.h"
#include "base/arena.h"
#include "model/hit.h"
#include "model/store.h"
#include "view/draw_images.h"
#include "view/draw_util.h"

namespace {

// Pin end marks for a pin on the left of the body (stub pointing left),
// by style (bubble, clock, both) and zoom 0 / 1. Two bytes per row at zoom 0,
// one at zoom 1.
struct MarkRows {
    uint8_t width;
    uint8_t height;
    std::array<uint8_t, 14> rows;
};

constexpr MarkRows MARK_LEFT[3][2] = {
    {{11, 7, {0x03, 0x80, 0x04, 0x40, 0x08, 0x20, 0xF8, 0x20, 0x08, 0x20, 0x04, 0x40, 0x03, 0x80}},
     {6, 3, {0x1C, 0xF4, 0x1C}}},
    {{15, 7, {0x00, 0x30, 0x00, 0x28, 0x00, 0x24, 0xFF, 0xE2, 0x00, 0x24, 0x00, 0x28, 0x00, 0x30}},
     {8, 3, {0x06, 0xFD, 0x06}}},
    {{15, 7, {0x03, 0xB0, 0x04, 0x68, 0x08, 0x24, 0xF8, 0x22, 0x08, 0x24, 0x04, 0x68, 0x03, 0xB0}},
     {8, 3, {0x1E, 0xF5, 0x1E}}},
};

// The marks as bit images for all four sides, made once from the left-side
// rows: right is the mirror, top the clockwise quarter turn (the stub end,
// the image's left column, comes to the top), bottom the other quarter turn.
constexpr size_t MARK_BYTES = 4 + 2 * 15;
uint8_t marks[3][2][4][MARK_BYTES];
bool marks_ready = false;

void build_marks() {
    for (int s = 0; s < 3; ++s) {
        for (int z = 0; z < 2; ++z) {
            const MarkRows& m = MARK_LEFT[s][z];
            uint8_t* left = marks[s][z][0];
            img_set_header(left, m.width, m.height);
            std::copy_n(m.rows.begin(), img_row_bytes(m.width) * m.height, left + IMG_HEADER_BYTES);
            img_rotate90(left, marks[s][z][1]);
            img_mirror(left, marks[s][z][2]);
            img_rotate270(left, marks[s][z][3]);
        }
    }
    marks_ready = true;
}

int mark_style(uint8_t type) {
    const bool bubble = type & PIN_TYPE_N, clock = type & PIN_TYPE_C;
    return bubble && clock ? 2 : clock ? 1 : 0;
}

// The turned (and mirrored) symbol in a scratch piece, drawn and released at
// once. Without a piece the symbol is left out; texts and pins still follow.
void draw_symbol(int slot, int index, uint8_t orient, int16_t sx, int16_t sy, const DrawPen& pen) {
    if (!part_image(slot, index, zoom_index)) return;
    uint8_t* piece = arena_alloc(DRAW_SYMBOL_BYTES);
    if (!piece) return;
    if (draw_turned_symbol(slot, index, zoom_index, orient, piece))
        gr_put_image(sx, sy, piece, pen.colour, pen.rop);
    arena_release();
}

}  // namespace

bool draw_turned_symbol(int slot, int index, int zoom, uint8_t orient, uint8_t* piece) {
    const uint8_t* src = part_image(slot, index, zoom);
    if (!src) return false;
    const int turns = orient & PART_ORIENT_TURNS;
    const uint16_t w = img_width(src), h = img_height(src);
    const size_t need = (turns & 1) ? img_bytes(h, w) : img_bytes(w, h);
    if (need > DRAW_SYMBOL_BYTES) return false;
    switch (turns) {
    case 0: img_copy(src, piece); break;
    case 1: img_rotate90(src, piece); break;
    case 2: img_rotate180(src, piece); break;
    default: img_rotate270(src, piece); break;
    }
    if (orient & PART_ORIENT_MIRROR) img_mirror(piece, piece);
    return true;
}

void draw_pin_number_text(uint16_t word, uint8_t* out) {
    out[0] = uint8_t(lib_pnum_text(word, reinterpret_cast<char*>(out + 1)));
}

const uint8_t* draw_pin_mark(uint8_t type, int zoom, int side) {
    if (!marks_ready) build_marks();
    return marks[mark_style(type)][zoom != 0 ? 1 : 0][side & 3];
}

namespace {

void draw_pin(const uint8_t* e, const DrawPen& pen, int mode) {
    const uint8_t type = e[PIN_TAB_TYPE];
    const int side = e[PIN_TAB_DIR] & 3;
    const int px = rd16s(e + PIN_TAB_X), py = rd16s(e + PIN_TAB_Y);
    const ScreenPoint q = to_screen(px, py);

    if ((type & (PIN_TYPE_N | PIN_TYPE_C)) && zoom_index != 2) {
        const int style = mark_style(type);
        const int a = zoom_index == 0 ? 3 : 1;
        const int b = zoom_index == 0 ? (style == 0 ? 10 : 14) : (style == 0 ? 5 : 7);
        static constexpr int dx_a[4] = {0, 1, 0, 1}, dy_a[4] = {1, 0, 1, 0};
        int mx = q.x - a * dx_a[side], my = q.y - a * dy_a[side];
        if (side == 2) mx = q.x - b;
        if (side == 3) my = q.y - b;
        gr_put_image(int16_t(mx), int16_t(my), draw_pin_mark(type, zoom_index, side), pen.colour, pen.rop);
    } else {
        static constexpr int sdx[4] = {10, 0, -10, 0}, sdy[4] = {0, 10, 0, -10};
        const ScreenPoint r = to_screen(px + sdx[side], py + sdy[side]);
        if (side & 1)
            gr_vline(q.x, q.y, r.y, pen.colour, pen.rop);
        else
            gr_hline(q.x, r.x, q.y, pen.colour, pen.rop);
    }
    if (zoom_index != 0) return;

    const bool vertical = (side & 1) != 0;
    if (const uint8_t* name = pin_entry_name(e)) {
        const int k = name[0];
        static constexpr int nx[4] = {15, 5, -14, 5}, ny[4] = {5, 14, 5, -15};
        int x = px + nx[side], y = py + ny[side];
        if (side == 2) x -= 8 * k;
        if (side == 3) y -= 8 * k;
        draw_text_small(x, y, name, COL_PVAL, vertical, mode);
    }
    const uint16_t word = rd16(e + PIN_TAB_NUMBER);
    if (lib_pnum_hidden(word)) return;
    uint8_t num[8];
    draw_pin_number_text(word, num);
    const int k = num[0];
    const int v = (type & PIN_TYPE_S) ? 1 : 8;
    int x = px, y = py;
    switch (side) {
    case 0: x = px - v - 8 * k + 11; break;
    case 1: y = py - v - 8 * k + 10; break;
    case 2: x = px + v - 9; break;
    default: y = py + v - 10; break;
    }
    draw_text_small(x, y, num, COL_PNUM, vertical, mode);
}

}  // namespace

void draw_part(const uint8_t* rec, int mode) {
    const int slot = rd16(rec + PART_SLOT), index = rd16(rec + PART_NUMBER);
    PartDef def;
    if (part_definition(slot, index, &def) != 0) return;

    DrawPen body, outline;
    if (!draw_pen(mode, COL_PART, body)) return;
    outline = body;
    if (mode == DRAW_NORMAL) outline.colour = COL_VISIBLE_BODY;
    if (mode == DRAW_PREVIEW) {
        outline.colour = COL_VISIBLE_BODY;
    } else if (hit_part(draw_probe(rec), draw_window(), 0) == 0) {
        return;
    }

    const uint8_t orient = rec[PART_ORIENT];
    int w = def.x, h = def.y;
    if (orient & 1) std::swap(w, h);
    const int x = rec_x(rec), y = rec_y(rec);
    const ScreenPoint tl = to_screen(x - LIB_GRID * w, y - LIB_GRID * h);
    const ScreenPoint br = to_screen(x, y);

    if (def.pattern == LIB_NO_PATTERN) {
        gr_box(tl.x, tl.y, br.x, br.y, body.colour, body.rop);
    } else {
        if (VISIBLE_BODY) gr_box(tl.x, tl.y, br.x, br.y, outline.colour, outline.rop);
        draw_symbol(slot, index, orient, tl.x, tl.y, body);
    }

    uint8_t text[1 + PART_VALUE_MAX];
    draw_text_small(x + rd16s(rec + PART_VALUE_DX), y + rd16s(rec + PART_VALUE_DY),
                    draw_field_text(rec + PART_VALUE, PART_VALUE_MAX, text), COL_VAL, false, mode);
    draw_text_small(x + rd16s(rec + PART_REF_DX), y + rd16s(rec + PART_REF_DY),
                    draw_field_text(rec + PART_REF, PART_REF_MAX, text), COL_NUM, false, mode);

    if (def.pin_rows == 0) return;
    const int n = part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table);
    for (int i = 0; i < n; ++i) draw_pin(pin_table + i * PIN_ENTRY_SIZE, body, mode);
}

// Hit tests of records against a rectangle, built on the region codes of the
// graphics device's clipping.
#include "model/hit.h"

#include "model/store.h"

namespace {

// Region-code bits of clip_outcode.
constexpr int OUT_LEFT = 1;
constexpr int OUT_TOP = 2;
constexpr int OUT_RIGHT = 4;
constexpr int OUT_BOTTOM = 8;

// Test points are computed in full int arithmetic and pinned to the 16-bit
// range, so an object near the edge of the coordinate space stays on the side
// where it is instead of wrapping round to the other one.
int16_t pin16(int v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

int code(int x, int y, const ClipRect& r) { return clip_outcode(pin16(x), pin16(y), r); }

constexpr int16_t kTagWidths[13] = {20, 20, 30, 40, 50, 60, 70, 80, 80, 90, 100, 110, 120};

void mark(uint8_t* rec, int16_t result, uint8_t mask, uint8_t bits) {
    if (result & mask) rec[REC_FLAGS] = uint8_t(rec[REC_FLAGS] | bits);
}

// Labels and comments: a text box from (x, y) to (x2, y2); 3 unless rejected,
// 7 when both points are inside.
int16_t text_box_result(int x, int y, int x2, int y2, const ClipRect& r) {
    int c1 = code(x, y, r), c2 = code(x2, y2, r);
    if (c1 & c2) return 0;
    return (c1 == 0 && c2 == 0) ? 7 : 3;
}

}  // namespace

int16_t tag_width(int n) {
    if (n < 0) n = 0;
    if (n > 12) n = 12;
    return kTagWidths[n];
}

int16_t hit_junction(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    if (code(rec_x(rec), rec_y(rec), r) != 0) return 0;
    mark(rec, 15, mask, F_SEL1);
    return 15;
}

int16_t hit_entry(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    int x = rec_x(rec), y = rec_y(rec);
    int ux = (rec[REC_FLAGS] & F_ENTRY_LEFT) ? x - 10 : x + 10;
    int c1 = code(x, y, r), c2 = code(ux, y - 10, r);
    if (c1 & c2) return 0;
    int16_t res = 1;
    if (c1 == 0 || c2 == 0) res |= 2;
    if (c1 == 0 && c2 == 0) res |= 4;
    mark(rec, res, mask, F_SEL1);
    return res;
}

int16_t hit_line(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    int c1 = code(rec_x(rec), rec_y(rec), r);
    int c2 = code(rec_x2(rec), rec_y2(rec), r);
    if (c1 & c2) return 0;
    int16_t res = 1;
    uint8_t sel = 0;
    if (c1 == 0) {
        res |= 2 | 8;
        sel |= F_SEL1;
    }
    if (c2 == 0) {
        res |= 2 | 8;
        sel |= F_SEL2;
        if (c1 == 0) res |= 4;
    }
    if (c1 != 0 && c2 != 0) {
        // Both ends outside but not beyond one side: a straight line whose
        // first end lies within the rectangle's band must cross it. Slanted
        // lines are left at 1 (no finer test).
        uint8_t f = rec[REC_FLAGS];
        bool across = ((f & F_HORIZ) && !(c1 & (OUT_TOP | OUT_BOTTOM))) ||
                      ((f & F_VERT) && !(c1 & (OUT_LEFT | OUT_RIGHT)));
        if (across) {
            res |= 2;
            sel = F_SEL1 | F_SEL2;
        }
    }
    mark(rec, res, mask, sel);
    return res;
}

int16_t hit_label(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    int x = rec_x(rec), y = rec_y(rec);
    int n = rec[LABEL_TEXT];
    int16_t res = (rec[REC_FLAGS] & F_VERT) ? text_box_result(x, y, x - 8, y + 8 * n, r)
                                            : text_box_result(x, y, x + 8 * n, y - 8, r);
    mark(rec, res, mask, F_SEL1);
    return res;
}

int16_t hit_comment(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    int x = rec_x(rec), y = rec_y(rec);
    int n = rec[CMT_TEXT];
    int h = rec[CMT_FONT] == CMT_FONT_LARGE ? 16 : 8;
    int16_t res = text_box_result(x, y, x + 8 * n, y - h, r);
    mark(rec, res, mask, F_SEL1);
    return res;
}

int16_t hit_tag(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    int x = rec_x(rec), y = rec_y(rec);
    int w = tag_width(rec[TAG_TEXT]);
    int c1 = code(x, y + 5, r), c2 = code(x + w, y - 5, r);
    if (c1 & c2) return 0;
    int16_t res = (c1 == 0 && c2 == 0) ? 15 : 1;
    mark(rec, res, mask, F_SEL1);
    return res;
}

int16_t hit_part(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    int b1 = code(rd16s(rec + PART_BODY_L), rd16s(rec + PART_BODY_T), r);
    int b2 = code(rd16s(rec + PART_BODY_R), rd16s(rec + PART_BODY_B), r);
    if (b1 & b2) return 0;
    int16_t res = 1;
    if (b1 == 0 && b2 == 0) res |= 2;
    int p1 = code(rd16s(rec + PART_PIN_L), rd16s(rec + PART_PIN_T), r);
    int p2 = code(rd16s(rec + PART_PIN_R), rd16s(rec + PART_PIN_B), r);
    if (p1 != 0 || p2 != 0)
        res |= 4;
    else
        res |= 8;
    mark(rec, res, mask, F_SEL1);
    return res;
}

int16_t hit_record(uint8_t* rec, const ClipRect& r, uint8_t mask) {
    switch (rec[REC_TYPE]) {
        case OBJ_JUNCTION: return hit_junction(rec, r, mask);
        case OBJ_ENTRY: return hit_entry(rec, r, mask);
        case OBJ_BUS:
        case OBJ_WIRE:
        case OBJ_DASHLINE: return hit_line(rec, r, mask);
        case OBJ_LABEL: return hit_label(rec, r, mask);
        case OBJ_TAG: return hit_tag(rec, r, mask);
        case OBJ_PART: return hit_part(rec, r, mask);
        case OBJ_COMMENT: return hit_comment(rec, r, mask);
        default: return 0;
    }
}

int16_t hit_text_box(int16_t x, int16_t y, const uint8_t* counted, bool vertical,
                     const ClipRect& r) {
    int n = counted[0];
    int c1 = code(x, y, r);
    int c2 = vertical ? code(x - 8, y + 8 * n, r) : code(x + 8 * n, y - 8, r);
    return (c1 & c2) ? 0 : 1;
}

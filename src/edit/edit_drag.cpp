// Drag preparation: marking pass, wire cutting at the block and at the pins
// of the parts it cuts, and the undoing of a preparation the store could not
// hold.
#include "edit/edit_drag.h"

#include <algorithm>
#include <array>

#include "edit/edit_select.h"
#include "library/library.h"
#include "machine/result_codes.h"
#include "model/hit.h"
#include "model/store.h"

namespace {

// Wires cut by this preparation are remembered from the top of the pointer
// list downwards, below which the junctions grow upwards. Both are distinct
// records of the store, which holds fewer records than the list has entries,
// so the two never meet.
uint16_t cut_count = 0;

void remember_cut(const uint8_t* wire) {
    ++cut_count;
    edit_list_put(uint16_t(EDIT_LIST_ENTRIES - cut_count), wire);
}

struct Axis {
    bool horizontal;
    int16_t cross;  // y of a horizontal wire, x of a vertical one
};

int16_t along(const uint8_t* j, const Axis& a) { return a.horizontal ? rec_x(j) : rec_y(j); }
int16_t across(const uint8_t* j, const Axis& a) { return a.horizontal ? rec_y(j) : rec_x(j); }

uint8_t* append_piece(const Axis& a, int16_t lo, int16_t hi, bool sel_lo, bool sel_hi) {
    std::array<uint8_t, SIZE_LINE> w{};
    w[REC_TYPE] = OBJ_WIRE;
    if (a.horizontal) {
        wr16(&w[REC_X], lo);
        wr16(&w[REC_Y], a.cross);
        wr16(&w[LINE_X2], hi);
        wr16(&w[LINE_Y2], a.cross);
    } else {
        wr16(&w[REC_X], a.cross);
        wr16(&w[REC_Y], lo);
        wr16(&w[LINE_X2], a.cross);
        wr16(&w[LINE_Y2], hi);
    }
    uint8_t* p = store_append(w.data());
    if (!p) return nullptr;
    if (sel_lo) p[REC_FLAGS] |= F_SEL1;
    if (sel_hi) p[REC_FLAGS] |= F_SEL2;
    return p;
}

// Cuts one straight wire against the range [r1, r2] of its axis. Returns
// 0 (also when nothing lies in the range) or -109.
int16_t cut_one(uint8_t* wire, int16_t r1, int16_t r2, uint16_t junctions) {
    const Axis a{(rec_flags(wire) & F_HORIZ) != 0,
                 (rec_flags(wire) & F_HORIZ) ? rec_y(wire) : rec_x(wire)};
    const int16_t first = a.horizontal ? rec_x(wire) : rec_y(wire);
    const int16_t second = a.horizontal ? rec_x2(wire) : rec_y2(wire);
    const bool first_low = first <= second;
    const int16_t lo = first_low ? first : second, hi = first_low ? second : first;
    const uint8_t f = rec_flags(wire);
    const bool lo_marked = (f & (first_low ? F_SEL1 : F_SEL2)) != 0;
    const bool hi_marked = (f & (first_low ? F_SEL2 : F_SEL1)) != 0;

    int16_t p1 = lo, p4 = hi, p2 = 0, p3 = 0;
    bool inside = false;
    if (lo >= r1 && lo <= r2) {
        p2 = p3 = lo;
        inside = true;
    } else if (hi >= r1 && hi <= r2) {
        p2 = p3 = hi;
        inside = true;
    }
    for (uint16_t i = 0; i < junctions; ++i) {
        const uint8_t* j = edit_list_at(i);
        if (rec_deleted(j) || across(j, a) != a.cross) continue;
        const int16_t g = along(j, a);
        if (g < lo || g > hi) continue;
        if (g < r1) {
            p1 = std::max(p1, g);
        } else if (g <= r2) {
            if (!inside) {
                p2 = p3 = g;
                inside = true;
            } else {
                p2 = std::min(p2, g);
                p3 = std::max(p3, g);
            }
        } else if (g < p4) {
            p4 = g;
        }
    }
    if (!inside) return 0;

    wire[REC_FLAGS] |= F_DELETED;
    compaction_pending = true;
    remember_cut(wire);
    struct Piece {
        int16_t from, to;
        bool sel_lo, sel_hi;
    };
    const Piece pieces[5] = {
        {lo, p1, lo_marked, false},
        {p1, p2, p1 == lo && lo_marked, true},
        {p2, p3, true, true},
        {p3, p4, true, p4 == hi && hi_marked},
        {p4, hi, false, hi_marked},
    };
    for (const Piece& p : pieces) {
        if (p.from == p.to) continue;
        if (!append_piece(a, p.from, p.to, p.sel_lo, p.sel_hi)) return RESULT_STORE_REFUSED;
    }
    return 0;
}

// Puts the drawing back as it was before the preparation began.
void undo_prepare(uint16_t used, uint16_t count, bool pending) {
    for (uint16_t i = 0; i < cut_count; ++i) {
        uint8_t* w = edit_list_at(uint16_t(EDIT_LIST_ENTRIES - 1 - i));
        // Pieces cut again lie beyond the old end and go with it.
        if (w < store_buffer + used) w[REC_FLAGS] &= uint8_t(~F_DELETED);
    }
    store_used = used;
    store_count = count;
    compaction_pending = pending;
    edit_clear_marks();
    edit_sel_count = 0;
    edit_sel_bytes = 0;
}

}  // namespace

int16_t cut_wires(const ClipRect& r, uint16_t junctions) {
    StoreWalk w;
    while (uint8_t* rec = store_walk_next(w)) {
        if (rec_type(rec) != OBJ_WIRE) continue;
        const int16_t res = hit_line(rec, r, 8);
        if (!(rec_flags(rec) & (F_HORIZ | F_VERT))) continue;
        // Both ends inside: the wire moves whole. Neither end inside and not
        // across: it stays.
        if ((res & 4) || !(res & (8 | 2))) continue;
        const bool horizontal = (rec_flags(rec) & F_HORIZ) != 0;
        const int16_t r1 = horizontal ? r.left : r.top;
        const int16_t r2 = horizontal ? r.right : r.bottom;
        if (cut_one(rec, r1, r2, junctions) != 0) return RESULT_STORE_REFUSED;
    }
    return 0;
}

int16_t drag_prepare(const ClipRect& b) {
    const uint16_t used = store_used, count = store_count;
    const bool pending = compaction_pending;
    edit_sel_count = 0;
    edit_sel_bytes = 0;
    edit_undo_count = 0;
    cut_count = 0;

    std::array<uint8_t*, DRAG_CUT_PARTS> cut_parts{};
    int n_cut_parts = 0;
    uint16_t junctions = 0;

    StoreWalk w;
    while (uint8_t* rec = store_walk_next(w)) {
        switch (rec_type(rec)) {
        case OBJ_JUNCTION:
            edit_list_put(junctions++, rec);
            hit_junction(rec, b, 1);
            break;
        case OBJ_ENTRY: hit_entry(rec, b, 2); break;
        case OBJ_BUS:
        case OBJ_DASHLINE: hit_line(rec, b, 8); break;
        case OBJ_LABEL: hit_label(rec, b, 1); break;
        case OBJ_COMMENT: hit_comment(rec, b, 1); break;
        case OBJ_TAG: {
            const int16_t res = hit_tag(rec, b, 1);
            if ((res & 1) && !(res & 2) && n_cut_parts < DRAG_CUT_PARTS)
                cut_parts[size_t(n_cut_parts++)] = rec;
            break;
        }
        case OBJ_PART: {
            const int16_t res = hit_part(rec, b, 1);
            if ((res & 1) && (res & 4) && n_cut_parts < DRAG_CUT_PARTS)
                cut_parts[size_t(n_cut_parts++)] = rec;
            break;
        }
        default: break;
        }
    }

    if (cut_wires(b, junctions) != 0) {
        undo_prepare(used, count, pending);
        return RESULT_STORE_REFUSED;
    }

    for (int k = 0; k < n_cut_parts; ++k) {
        const uint8_t* rec = cut_parts[size_t(k)];
        // A tag's two ends stand for pins: its point and the far side of
        // its frame.
        std::array<int16_t, 4> tag_ends{};
        const bool tag = rec_type(rec) == OBJ_TAG;
        int n = 2;
        if (tag) {
            tag_ends = {rec_x(rec), rec_y(rec), int16_t(rec_x(rec) + tag_width(rec[TAG_TEXT])),
                        rec_y(rec)};
        } else {
            n = std::max<int>(0, part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table));
        }
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
            const int16_t qx = tag ? tag_ends[size_t(2 * i)] : rd16s(e + PIN_TAB_X);
            const int16_t qy = tag ? tag_ends[size_t(2 * i + 1)] : rd16s(e + PIN_TAB_Y);
            if (clip_outcode(qx, qy, b) == 0) continue;
            for (uint16_t j = 0; j < junctions; ++j) {
                uint8_t* jr = edit_list_at(j);
                if (rec_x(jr) == qx && rec_y(jr) == qy) jr[REC_FLAGS] |= F_SEL1;
            }
            if (cut_wires(ClipRect{qx, qy, qx, qy}, junctions) != 0) {
                undo_prepare(used, count, pending);
                return RESULT_STORE_REFUSED;
            }
        }
    }
    return 0;
}

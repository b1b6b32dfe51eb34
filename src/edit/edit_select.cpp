// The edit pointer list, block selection and moving a selection's points.
#include "edit/edit_select.h"

#include <cstdlib>

#include "library/library.h"
#include "machine/result_codes.h"
#include "model/hit.h"
#include "model/store.h"
#include "view/draw.h"

// Keeps one heap array of record offsets through which block operations reach records in the
// store. A selection is filled either by marking what lies in a rectangle or by gathering records
// already marked; moving, previewing and copying then walk the first edit_sel_count entries. Undo
// reads the same array from entry 0 under its own count, so a later selection overwrites its
// entries. The list must be open before anything is stored or read through it.
uint16_t edit_sel_count = 0;
uint32_t edit_sel_bytes = 0;
uint16_t edit_undo_count = 0;
bool edit_list_refuse_next = false;

namespace {

// Byte offsets of records in store_buffer.
uint32_t* edit_list = nullptr;

// The hit-test result bit that makes a record of this type selected; 0 for
// types no block operation takes.
uint8_t select_bit(uint8_t type) {
    switch (type) {
    case OBJ_JUNCTION: return 1;  // any bit: the point is inside
    case OBJ_ENTRY: return 2;     // an end inside
    case OBJ_BUS:
    case OBJ_WIRE:
    case OBJ_DASHLINE: return 2;  // an end inside, or straight and across
    case OBJ_LABEL:
    case OBJ_COMMENT:
    case OBJ_TAG:
    case OBJ_PART: return 1;      // not wholly outside
    default: return 0;
    }
}

// Adding as unsigned lets negative shifts wrap correctly: 10 plus -3 is 10 + 65533 = 65543, stored
// as 7.
void add16(uint8_t* p, int16_t d) { wr16(p, uint16_t(rd16(p) + uint16_t(d))); }

}  // namespace

int16_t edit_list_open() {
    edit_sel_count = 0;
    edit_sel_bytes = 0;
    edit_undo_count = 0;
    if (edit_list) return 0;
    // Tested after the open-list return, so a requested refusal waits for a call that would really
    // allocate, and then applies once.
    if (edit_list_refuse_next) {
        edit_list_refuse_next = false;
        return RESULT_NO_MEMORY;
    }
    edit_list = static_cast<uint32_t*>(std::malloc(EDIT_LIST_BYTES));
    return edit_list ? 0 : RESULT_NO_MEMORY;
}

void edit_list_close() {
    std::free(edit_list);
    edit_list = nullptr;
    edit_sel_count = 0;
    edit_sel_bytes = 0;
    edit_undo_count = 0;
}

bool edit_list_is_open() { return edit_list != nullptr; }

uint8_t* edit_list_at(uint16_t i) { return store_buffer + edit_list[i]; }

void edit_list_put(uint16_t i, const uint8_t* rec) {
    edit_list[i] = uint32_t(rec - store_buffer);
}

bool edit_in_rect(uint8_t* rec, const ClipRect& r, bool mark) {
    const uint8_t bit = select_bit(rec_type(rec));
    if (!bit) return false;
    if (!(hit_record(rec, r, mark ? bit : 0) & bit)) return false;
    // Both ends are marked even if only one is inside; with a single mark edit_apply_offset would
    // stretch the line instead of moving it.
    if (mark && is_line_record(rec)) rec[REC_FLAGS] |= F_SEL1 | F_SEL2;
    return true;
}

int16_t select_in_rect(const ClipRect& r) {
    edit_sel_count = 0;
    edit_sel_bytes = 0;
    StoreWalk w;
    while (uint8_t* rec = store_walk_next(w)) {
        if (!edit_in_rect(rec, r, true)) continue;
        // The list holds more entries than the store can hold records.
        edit_list_put(edit_sel_count++, rec);
        edit_sel_bytes += record_size(rec);
    }
    return int16_t(edit_sel_count);
}

int16_t edit_gather_marked() {
    edit_sel_count = 0;
    edit_sel_bytes = 0;
    StoreWalk w;
    while (uint8_t* rec = store_walk_next(w)) {
        // Either mark is enough, so a line with one marked end is listed and its other end stays
        // put when the offset is applied.
        if (!(rec_flags(rec) & (F_SEL1 | F_SEL2))) continue;
        edit_list_put(edit_sel_count++, rec);
        edit_sel_bytes += record_size(rec);
    }
    return int16_t(edit_sel_count);
}

void edit_clear_marks() {
    uint16_t off = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        uint8_t* rec = store_buffer + off;
        uint16_t n = record_size(rec);
        // A zero size would keep the walk on the same record, and one reaching past store_used
        // would lead outside the stored data, so both end it.
        if (n == 0 || uint32_t(off) + n > store_used) break;
        rec[REC_FLAGS] &= uint8_t(~(F_SEL1 | F_SEL2));
        off = uint16_t(off + n);
    }
}

void edit_apply_offset(int16_t dx, int16_t dy) {
    for (uint16_t i = 0; i < edit_sel_count; ++i) {
        uint8_t* rec = edit_list_at(i);
        const uint8_t f = rec_flags(rec);
        if (f & F_SEL1) {
            add16(rec + REC_X, dx);
            add16(rec + REC_Y, dy);
        }
        if (is_line_record(rec)) {
            if (f & F_SEL2) {
                add16(rec + LINE_X2, dx);
                add16(rec + LINE_Y2, dy);
            }
            // Only the orientation bits are dropped; the selection marks survive the move until
            // edit_clear_marks.
            uint8_t nf = uint8_t(rec_flags(rec) & ~(F_HORIZ | F_VERT));
            // With only the second end of (10,20)-(30,20) marked, a shift of (-20,0) makes the
            // ends meet and deletes the line, while (-20,5) gives (10,20)-(10,25), now vertical.
            if (rec_x(rec) == rec_x2(rec) && rec_y(rec) == rec_y2(rec)) {
                nf |= F_DELETED;
                compaction_pending = true;
            } else if (rec_x(rec) == rec_x2(rec)) {
                nf |= F_VERT;
            } else if (rec_y(rec) == rec_y2(rec)) {
                nf |= F_HORIZ;
            }
            rec[REC_FLAGS] = nf;
        } else if (rec_type(rec) == OBJ_PART) {
            part_extent(rec);
        }
    }
}

void edit_preview(const ClipRect* outline, int16_t dx, int16_t dy) {
    if (outline) {
        draw_xor_box(ClipRect{int16_t(outline->left + dx), int16_t(outline->top + dy),
                              int16_t(outline->right + dx), int16_t(outline->bottom + dy)});
        return;
    }
    for (uint16_t i = 0; i < edit_sel_count; ++i) draw_record(edit_list_at(i), dx, dy, DRAW_PREVIEW);
}

// On false, the copies appended before the refusal remain in the store.
bool edit_append_copy(int16_t dx, int16_t dy) {
    for (uint16_t i = 0; i < edit_sel_count; ++i)
        if (!store_append(edit_list_at(i), dx, dy)) return false;
    return true;
}

void edit_undo_delete() {
    for (uint16_t i = 0; i < edit_undo_count; ++i) {
        uint8_t* rec = edit_list_at(i);
        rec[REC_FLAGS] &= uint8_t(~F_DELETED);
    }
    // With the count at zero, a repeated call changes nothing.
    edit_undo_count = 0;
}

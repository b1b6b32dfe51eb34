// The Edit menu's selection machinery: the edit pointer list, marking and
// gathering the records in a rectangle, clearing the marks, and moving the
// marked points of a selection. Used by the Edit menu's commands, by the
// drag preparation (which keeps its junction list in the same pointer list)
// and by trimming (which asks the same question of every record without
// marking it).
//
// The pointer list is taken from the heap for one visit of the Edit menu.
// It holds record positions in the store, which stay valid because nothing
// moves records while a command runs (only store_compact does, and the
// commands that compact do it before they select).
#pragma once

#include <cstdint>

#include "platform/gr.h"

constexpr uint16_t EDIT_LIST_BYTES = 45000;
constexpr uint16_t EDIT_LIST_ENTRIES = EDIT_LIST_BYTES / 4;  // 4 bytes per address

// The list's three uses never overlap: the selection (or the junctions of a
// drag being prepared), and the records the last Delete marked.
extern uint16_t edit_sel_count;
extern uint32_t edit_sel_bytes;   // sum of the selected records' sizes (Copy)
extern uint16_t edit_undo_count;

// Takes the list from the heap: 0, or -101 when there is no room. Opening
// an open list only empties the counts.
int16_t edit_list_open();
void edit_list_close();
bool edit_list_is_open();

// Entry i of the list (i below EDIT_LIST_ENTRIES) and storing one.
uint8_t* edit_list_at(uint16_t i);
void edit_list_put(uint16_t i, const uint8_t* rec);

// Whether a live record counts as lying in r for block operations (by type:
// junction point inside; entry an end inside; line an end inside or a
// straight line across; label, comment, tag, part not wholly outside).
// With mark set the hit test marks it F_SEL1 as it answers; a line then gets
// F_SEL1 and F_SEL2 both, so that it moves whole. Types without a rule
// (old comments, headers) never count.
bool edit_in_rect(uint8_t* rec, const ClipRect& r, bool mark);

// Marks every live record that lies in r and gathers them in store order
// into the list, with their total size; returns how many.
int16_t select_in_rect(const ClipRect& r);

// Gathers every live record carrying F_SEL1 or F_SEL2; returns how many.
int16_t edit_gather_marked();

// Clears F_SEL1 and F_SEL2 on every record of the store, deleted ones
// included (an undone Delete must not bring marks back).
void edit_clear_marks();

// Move and dRag: adds (dx, dy) to the marked points of every listed record.
// Lines get fresh orientation flags and are deleted when both ends meet;
// parts get their rectangles again.
void edit_apply_offset(int16_t dx, int16_t dy);

// Draws the selection shifted by (dx, dy) in preview mode (exclusive-or, so
// drawing it again removes it): each listed record with its marked points
// moved, or, when outline is given, only that rectangle shifted (a large
// block). The caller hides the graphic cursor.
void edit_preview(const ClipRect* outline, int16_t dx, int16_t dy);

// Copy: appends every listed record moved by (dx, dy), in list order,
// stopping at the first one the store refuses. True when all were added.
bool edit_append_copy(int16_t dx, int16_t dy);

// Undo(del): the records of the undo list are live again; the count is 0.
void edit_undo_delete();

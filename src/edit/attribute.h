// Attribute: editing the objects under the sheet cursor that carry a text
// or a look of their own (labels, tags, comments, placed parts). The
// command collects up to ten of them in store order and opens the editor of
// the first; "Other_object" steps to the next, cycling, until the user
// leaves. Called by the main menu.
#pragma once

#include <cstdint>

constexpr int ATTR_TARGETS_MAX = 10;
// The target list's scratch piece: one 4-byte slot per target.
constexpr uint16_t ATTR_TARGET_BYTES = 4 * ATTR_TARGETS_MAX;

// The Attribute command. Returns 0, or the last editor's negative result
// (-1 Escape or the object deleted, -2 Shift+Escape). Deleted objects are
// compacted away when it ends.
int attribute_menu();

// Store offsets of the live records at sheet point (x, y) that Attribute
// edits, in store order, at most max (up to ATTR_TARGETS_MAX): labels and
// comments whose text box holds the point, tags whose frame and parts whose
// body holds it. Returns how many were found.
int attr_find_targets(int16_t x, int16_t y, uint16_t* offsets, int max);

// Pieces shared by the Place commands (place.cpp, place_text.cpp); not used
// outside src/edit.
#pragma once

#include <cstdint>

#include "model/store.h"
#include "platform/input.h"

// Draws rec by its type in preview mode with the arrow hidden: the first call
// shows the preview, the second removes it.
void place_preview(const uint8_t* rec);

// A movement event while the record rec follows the cursor: the preview is
// removed, the cursor moves (it may scroll the window), the point at x_field
// (the x word, the y word after it) takes the new cursor position and the
// record is previewed there. A line's second end is LINE_X2.
void place_follow(uint8_t* rec, const InputEvent& ev, int x_field = REC_X);

// Appends rec and draws the copy in its own colour, then refreshes the
// free-space line. When the store has no room for it nothing is drawn, the
// editor beeps and a running macro is abandoned; the caller then goes on
// exactly as after a placement, so that the same keys lead to the same
// screens whether or not there was room. Call with the arrow hidden and the
// preview removed. Returns the copy in the store, or nullptr.
uint8_t* place_store(const uint8_t* rec);

// Confirms the previewed rec: the preview goes and place_store records and
// draws it; the arrow is shown afterwards. Returns what place_store returns.
uint8_t* place_confirm(const uint8_t* rec);

// Waits for the next key while rec follows the cursor (place_follow with
// x_field). Escape removes the preview and gives -1, or -2 with Shift; any
// other key comes back, a letter in upper case.
int place_next_key(uint8_t* rec, int x_field = REC_X);

// Writes the common record header.
void place_header(uint8_t* rec, uint8_t type, uint8_t flags, int x, int y);

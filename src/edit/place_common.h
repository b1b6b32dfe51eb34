// Pieces shared by the Place commands (place.cpp, place_text.cpp); not used
// outside src/edit.
#pragma once

#include <cstdint>

#include "platform/input.h"

// Draws rec by its type in preview mode with the arrow hidden: the first call
// shows the preview, the second removes it.
void place_preview(const uint8_t* rec);

// A movement event while the record rec follows the cursor: the preview is
// removed, the cursor moves (it may scroll the window), the record takes the
// new cursor position and is previewed there.
void place_follow(uint8_t* rec, const InputEvent& ev);

// Appends rec and draws the copy in its own colour, then refreshes the
// free-space line. When the store has no room for it nothing is drawn, the
// editor beeps and a running macro is abandoned (the caller carries on with
// the object unplaced). Call with the arrow hidden and the preview removed.
// Returns the copy in the store, or nullptr.
uint8_t* place_store(const uint8_t* rec);

// Writes the common record header.
void place_header(uint8_t* rec, uint8_t type, uint8_t flags, int x, int y);

// Get: taking a part from the loaded libraries and placing copies of it.
// The user types a part's name (looked up without regard to case, added
// libraries newest first, then the configured ones in order) or picks a
// library and then a part from pop-up lists; the part then hangs on the
// sheet cursor as an exclusive-or preview that Rotate and Mirror turn, and
// every Place records one part at the cursor. Called by the main menu.
#pragma once

#include <cstdint>

// The longest part name the prompt takes.
constexpr int GET_NAME_MAX = 16;

// The Get command. 0 at once when no library is loaded; -1 when the name
// prompt is left with Escape; -2 when Shift+Escape ends the command in the
// prompt, a list or while placing. The free-space line is refreshed on the
// way out.
int get_command();

// Fills rec (SIZE_PART bytes) with the part record Get places for part
// index of slot: at the sheet cursor, unturned, device 0, the value text
// the part's name (cut to 15), the reference text its REF string (cut to 7;
// "-" gives none), default text offsets, every unused byte zero. Returns 0,
// or -1 leaving rec cleared when the slot or index is bad.
int16_t get_build_part(int slot, int index, uint8_t* rec);

// The placing loop for part index of slot: the preview follows the cursor,
// P places (once per position), R turns a quarter clockwise, M mirrors;
// Enter offers the three as a list. Returns -1 (Escape) or -2 (Shift+Escape).
int place_part(int slot, int index);

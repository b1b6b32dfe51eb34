// The Edit menu of the main menu: Block, Copy, Move, dRag, Delete,
// Undo(del), eXport and Import, working on the objects in a block spanned
// with the sheet cursor or, without one, on those under the cursor point.
// Deleted objects stay in the store, marked, until the menu is left, which
// is what lets Undo(del) bring back the last Delete.
#pragma once

constexpr int EDIT_ITEMS = 8;
constexpr const char* EDIT_HOTKEYS = "BCMRDUXI";
constexpr const char* EDIT_COPY_FULL = "***** Too much data to COPY. *****";

// Runs the menu until Escape (-1) or Shift+Escape (-2; also when a command
// unwound with -2). -101 (after a beep) when the pointer list cannot be
// taken. On leaving, the store is compacted when records were deleted.
int edit_menu();

// Called, when set, each time a command has ended and the menu waits again:
// the moment at which no record may carry a selection mark. For checks from
// tests and fuzzing.
extern void (*edit_command_done)();

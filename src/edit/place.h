// The Place menu and its commands: wires and buses drawn as an L-shaped
// rubber band of two legs, junctions and bus entries placed at the cursor,
// dash lines at any angle, and the three text objects (tag, label, comment).
// Called by the main menu for "Place"; the commands are also reachable one by
// one for tests and the fuzz target.
//
// Every command follows the menu protocol: 0 for a normal end, -1 after
// Escape (one level up), -2 after Shift+Escape (straight back to the main
// menu). Previews follow the sheet cursor, drawn and removed by exclusive-or,
// so an abandoned command leaves the sheet as it found it. Each confirmation
// appends one record; when the store refuses it for want of room, nothing is
// drawn, the editor beeps and a running key macro is stopped.
#pragma once

#include <cstdint>

// Runs one command chosen with "WBJEDTLC" (or from the list) and returns its
// result; Escape in the menu itself returns 0.
int place_menu();

// Wire (OBJ_WIRE) or bus (OBJ_BUS) runs, until Escape in the ready state.
int place_line_command(uint8_t type);
int place_junction();
int place_entry();
int place_dashline();

// Text objects: a prompt, then one placing loop per text, until an empty
// text or Escape at the prompt.
int place_tag();
int place_label();
int place_comment();

// The Option menu of the main menu and its commands: the sheet size list,
// trimming, the mouse speed, the three option screens (Display, Printer,
// File) that change settings for the rest of the run, and the Library
// option that adds and removes libraries while the drawing is empty.
// Nothing changed here is written back to KW.CFG.
//
// An option screen is a framed window at the left edge under the menu bar,
// one 10-pixel row per setting, saved from and restored to the screen
// through one OPTION_SAVE_BYTES piece of the scratch arena. The window is
// laid out tight so that the widest one (the Printer option: eight rows of
// a 22-character label and "ON OFF") fits that piece: x 0..231 (29 byte
// columns), y 20..103 (84 rows), 6 + 4 x 84 x 29 = 9750 bytes. Its double
// frame lies on the window's own edge (x 0, 1 and 230, 231; y 20, 21 and
// 102, 103), labels start at x 4, row i at y 22 + 10 i, values right after
// the label.
#pragma once

#include <cstdint>

constexpr uint16_t OPTION_SAVE_BYTES = 10000;

// Runs the Option menu: one command, then back to the main menu. Returns 0.
int option_menu();

// Shows the mouse speed divisor and changes it with vertical movement;
// Enter keeps the shown value, Escape the old one. Returns 1.
int mouse_speed_screen();

// The option screens: 0 never (there is no confirm key), -1 Escape, -2
// Shift+Escape, -101 no room in the scratch arena (nothing changes).
int display_option_screen();
int printer_option_screen();
int file_option_screen();

// Add / Remove of libraries: -1 Escape, -2 Shift+Escape.
int library_option_menu();

// Asks for a library file name (wildcards choose from a list) and loads it
// into the next slot. Returns 0 or a negative code; a load that fails shows
// "%d Read error. \"%s\"." and waits for a key.
int add_library();

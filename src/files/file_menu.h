// The editor's File menu and the helpers other menus share with it: the
// current file name, the unsaved-data question and the wildcard file chooser
// (also used by Edit > Import and Option > Library > Add).
//
// The main loop calls file_menu for the hotkey F; start-up calls file_load
// with the name given on the command line.
#pragma once

#include <string>

// Runs the File menu. Returns 1 when the user confirmed Quit, 0 when a
// command ran, -1 on Escape, -2 on Shift+Escape.
int file_menu();

// Loads a drawing. name == nullptr asks for a name (pre-filled "*.KW2").
// A drawing read from a recovery file (".$KW") counts as unsaved.
// Returns 0 or a negative code.
int file_load(const char* name);

// Asks for a name (the current one, or "NONAME") and saves the drawing.
int file_save();

// Asks "Current data not saved. Save?" when the drawing holds unsaved
// records. 0 lets the caller go on; -1 / -2 cancel; else the save's code.
int check_unsaved();

// Resolves a name holding "?" or "*": lists the matching files (sorted by
// name, at most 256, names over 28 characters left out) and lets the user
// choose. On 0, name holds the typed drive and directory joined to the
// chosen file name. -1 when nothing matches or on Escape, -2 on
// Shift+Escape, -101 when the scratch arena has no room for the list.
int choose_file(std::string& name);

// What File > Quit does (also used when the window is closed): asks about
// unsaved data, then "Quit OK?". Returns 1 when the program should end,
// 0 when the user said No, -1 / -2 on Escape / Shift+Escape.
int file_quit();

// Runs the user's shell on the terminal and redraws the screen afterwards.
void shell_escape();

// The current file name ("" when the drawing has none).
const std::string& file_current_name();
void file_set_current_name(const std::string& name);

// Ending at once with unsaved data (Ctrl+C, SIGTERM, SIGHUP, the window's
// display gone): writes the drawing to a recovery file beside the current
// file, its extension ".$KW" ("NONAME.$KW" in the current directory when
// the drawing has no name), and names it on the console after cause.
// Nothing when nothing is unsaved.
void file_save_recovery(const char* cause);

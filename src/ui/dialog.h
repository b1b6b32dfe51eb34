// Dialogs in the menu area: the yes/no question, messages that wait for a
// key or go away by themselves, one-line text entry (single-byte, Shift JIS,
// numeric), start-up errors on the console, and the error log "KW2.$ER".
// Used by every command, the data-file and library code, and start-up.
// Results: -1 Escape (or No where stated), -2 Shift+Escape.
#pragma once

#include <cstdint>
#include <string>

// Menu bar with the question as title and "No", "Yes" (hotkeys "NY").
// Y returns 0, N returns 1, Escape -1, Shift+Escape -2.
int ask_yes_no(const char* question);

// Prompts and messages stay inside x 0..511. fit_text gives text as it
// fits in the given number of 8-dot cells: a longer text loses the start
// of its quoted name (the first to the last '"'), marked with "...", or
// else its own start. The error log keeps the whole text.
std::string fit_text(const char* text, int chars);

// Message in the item row followed by "Hit any key."; beeps, logs, waits for
// a key or mouse button and returns that event's flags.
int hit_any_key(const char* message);

// Message in the item row for ERROR_DISPLAY_TIME ms; beeps and logs.
void flash_message(const char* message);

// Batch runs with nobody at the screen (the export): while a sink is set,
// hit_any_key and flash_message hand their message to it (and to the error
// log) instead of showing it, and neither waits. nullptr shows them again.
void ui_set_message_sink(void (*sink)(const char* message));

// "ERROR:%d  %s" on the standard error stream (before graphics).
void console_error(int code, const char* message);

// Text-entry modes callers set around an entry: every letter upper case
// (file names), only the digits '0'..'9' (numeric entry).
extern bool text_upper_mode;
extern bool text_digits_mode;

// The dialogs as the program starts: both text-entry modes off, messages
// shown on the screen (no sink), no error log open.
void ui_reset();

// Single-byte line editor at (x, y) for at most max_len (1..64) characters;
// buffer holds max_len + 1 bytes. 0 = Enter (buffer holds the text), -1/-2 =
// Escape (buffer restored). max_len above 64, or a buffer already longer
// than max_len, returns 0 at once.
int text_input(int x, int y, int max_len, char* buffer);

// The same editor in a field of width (4..64) cells for a text of up to
// max_len (at least width) characters; a longer text is shown by its end
// after "...". Used where a text may be longer than its field (file names).
int text_input_field(int x, int y, int width, int max_len, char* buffer);

// The same with the 16-dot font for text that may hold Shift JIS pairs;
// max_bytes counts bytes (buffer holds max_bytes + 1).
int kanji_input(int x, int y, int max_bytes, char* buffer);

// The file-name question of Load, Save, Bid_out and Add_library: the title
// in the menu bar, "filename? " in the item row and a 40-character field
// holding text at first; a longer text is shown by its end and may be
// edited up to its own length. 0 with text replaced by what was typed, or
// -1 / -2.
int ask_file_name(const char* title, std::string& text);

// Edits a non-negative decimal number in place within min..max; asks again
// (with a beep) for a number outside the range. 0 stored, -1/-2 unchanged.
int number_input(int x, int y, int16_t& value, int min, int max);

// Error log, active only with ERROR_LOG. log_open creates "KW2.$ER" in the
// current directory: 0, or -103 (logging turned off, a line on stderr).
int log_open();
void log_line(const char* text);
void log_close();
bool log_is_open();

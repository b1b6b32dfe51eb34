// DOS text console: messages and single keys before the graphics screen
// opens (start-up messages, "Continue? (y/n)", "Hit any key.") and the
// terminal hand-over for the shell escape.
//
// Output goes to the standard output (con_error to the standard error).
// con_read_key waits for one key: in a window it comes from the terminal the
// program was started from (raw, unechoed); when the standard input is not a
// terminal it returns 'n', which counts as "n" and as a key press; a headless
// run takes the next key of its script; keys queued with con_push_key (tests)
// come first. Around a shell the SDL window is hidden and shown again.
#pragma once

#include <cstdio>
#include <string>

void con_write(const char* text);
// Where con_write goes: the standard output unless set (nullptr sets it
// back). A tool whose standard output carries its result sends the
// console's lines to the standard error.
void con_set_output(std::FILE* f);
void con_error(const char* text);
// Blocks for one key; returns its character code (0..255).
int con_read_key();
// Tests: queue a key for con_read_key.
void con_push_key(int ch);
void con_clear_keys();

// True when the standard input is a terminal a shell could use (never in a
// headless run).
bool con_is_terminal();
// Before running a shell on the terminal: hide the window, restore the
// terminal and drop bytes typed on it before. After: show the window again
// and drop keys typed meanwhile.
void con_suspend_for_shell();
void con_resume_after_shell();
// Host side: how the machine's keyboard buffer is emptied after a shell (the
// host sets it with the machine it presents; nothing is emptied without).
void con_set_keyboard_flush(void (*flush)());

// Host side: one key from the terminal on the standard input, read raw and
// unechoed; 'n' when the standard input is not a terminal or is closed.
int con_read_terminal_key();

// DOS text console: messages and single keys before the graphics screen
// opens (start-up messages, "Continue? (y/n)", "Hit any key.") and the
// terminal hand-over for the shell escape.
//
// Output goes to the standard output (con_error to the standard error) and,
// as on DOS, to the machine's text screen (through what the host set with
// con_set_screen), so a window shows what the console printed. con_read_key waits for one key: in
// a window it comes from the window's keyboard or from the terminal the
// program was started from (raw, unechoed); a headless run takes the next
// key of its script; keys queued with con_push_key (tests) come first; with
// no host, 'n'. Around a shell the SDL window is hidden and shown again.
// The hosts end a line left open when the program ends (con_end_line).
#pragma once

#include <string>

void con_write(const char* text);
void con_error(const char* text);
// Ends a last line left open (at exit, so that the shell's prompt starts on
// a line of its own).
void con_end_line();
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
// Host side: the machine's teletype output for the console's characters
// (a line end comes as CR, LF); nothing is shown without.
void con_set_screen(void (*put)(unsigned char ch));

// Host side: the terminal on the standard input, raw and unechoed, for the
// length of a console question. con_terminal_begin is false (and changes
// nothing) when the standard input is not a terminal; con_terminal_poll
// gives a key (Enter as CR), -1 when none came within timeout_ms or a
// signal arrived, -2 when the terminal is gone (closed, or never raw);
// con_terminal_end restores the terminal (also when it was never changed).
bool con_terminal_begin();
int con_terminal_poll(int timeout_ms);
void con_terminal_end();

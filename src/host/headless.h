// The headless host: no window; input from a script (script.h), virtual
// time, beeps counted (and logged with --beep-log), screenshots as PNG files.
//
// Keys enter the keyboard buffer one at a time, only when the buffer is empty
// and the program looks at the keyboard; a mouse token acts on the next mouse
// read; "shot" acts when the program next looks for input. When the script is
// exhausted and the program waits for input again, the run ends with
// HEADLESS_EXHAUSTED after the final screenshot.
#pragma once

#include <string>
#include <vector>

#include "host/script.h"

constexpr int HEADLESS_EXHAUSTED = 3;

// Installs the headless hooks with the parsed script. final_shot (may be
// empty) is written when the run ends, whichever way it ends.
void headless_start(std::vector<ScriptItem> items, const std::string& final_shot);
// Appends one line "MS HZ" per beep (the virtual time in milliseconds when
// the tone started and its frequency) to the file at path, from the next
// headless_start on. 0, or -1 when the file cannot be opened.
int headless_beep_log(const std::string& path);
// Ends the run: writes the final screenshot; returns status for the caller
// to exit with, or 1 when status was 0 but a screenshot could not be written.
int headless_finish(int status);
// Script items not yet taken, and screenshots that could not be written.
std::size_t headless_remaining();
int headless_shot_failures();
// Called, when set, as the script runs out with the program waiting,
// before the run ends there; a soak run checks the editor's state in it.
void headless_on_exhausted(void (*fn)());
// Called, when set, where the run would end because the script ran out:
// fn installs the hooks of a host that goes on from there (the web page
// hands a played script over to its user), and the program goes on
// waiting for input through them.
void headless_continue_with(void (*fn)());

// The web page host (the editor compiled with Emscripten): shows the
// emulated screen on the page's canvas, at the largest whole scale the page
// holds, turns the browser's keys into BIOS pairs by the window's rule
// (keymap.h), mouse motion into mickeys while the canvas holds the pointer
// (a click takes it, F12 or Escape gives it back), plays the speaker's tone
// through Web Audio, offers every file the program writes whole (a saved
// drawing, an exported block, a bit image) as a download, turns a finished
// print job into PNG pages with the virtual printer's interpreter and offers
// them too, and asks before the tab is closed with unsaved data. Files the
// user picks or drops on the page are put in the program's directory.
//
// The program runs in the page's own thread: when it waits for input, the
// host unwinds to the browser (Asyncify) and comes back at the next event,
// or after a short while when the program is polling with a timer running;
// an idle editor waits for the browser's events and costs nothing.
//
// A scripted run (the page's ?script=NAME) plays a headless script with the
// headless host's rules and virtual time, then says on the page that the
// script has run out and hands the editor to the user.
#pragma once

#include <string>
#include <vector>

#include "host/script.h"

struct WebOptions {
    std::string program = "kwat";   // the page's title in capitals
    bool scripted = false;
    std::vector<ScriptItem> script;
};

// Installs the hooks and the page's event handlers. 0.
int web_start(const WebOptions& options);
// Shows on the page that the program has ended; returns status.
int web_finish(int status);

// Entry point of the editor. The host (SDL window or headless run) sets up
// the emulated machine, removes its own "--" options from the command line
// and calls kw_main with what remains; the value returned is the process's
// exit status (0 after Quit, 255 when start-up fails).
#pragma once

int kw_main(int argc, char** argv);

// Called, when set, each time a main-menu command has returned (and once
// before the first key is read), with no command in progress: a soak run
// checks the store there.
extern void (*kw_command_done)();

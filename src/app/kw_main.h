// Entry point of the editor. The host (SDL window or headless run) sets up
// the emulated machine, removes its own "--" options from the command line
// and calls kw_main with what remains; the value returned is the process's
// exit status (0 after Quit, 255 when start-up fails).
#pragma once

int kw_main(int argc, char** argv);

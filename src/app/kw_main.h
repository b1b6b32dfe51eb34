// Entry point of the editor. The host (SDL window or headless run) sets up
// the emulated machine, removes its own "--" options from the command line
// and calls kw_main with what remains; the value returned is the process's
// exit status (0 after Quit, 255 when start-up fails).
#pragma once

int kw_main(int argc, char** argv);

// The start-up steps before KW.CFG is read, shared by the editor and the
// batch export, and the one place that says what a fresh start finds:
// default settings (and the mouse speed they give, 640 x 480 wanted, no
// refusal of 800 x 600 seen), the built-in 8x8 font, an empty unmodified
// store with the reference counter at 0, the view's first state with no
// arrow on the screen, the dialogs' first state (no error log open), no
// Edit pointer list, no current file name, the scratch arena (-101 with
// "Memory allocation error." on the console when it cannot be had), empty
// library slots and key macros kept in the arena, the beep muted by NOBEEP.
int kw_start_modules();

// Called, when set, each time a main-menu command has returned (and once
// before the first key is read), with no command in progress: a soak run
// checks the store there.
extern void (*kw_command_done)();

struct ExportRequest;
// The batch export (kwat --export): starts as the editor does, without the
// banner and the mouse, loads each drawing and writes its picture. Messages
// go to the standard error stream. 0 when every picture was written, 1
// when any drawing or picture failed, 2 for a target that cannot name
// several pictures.
int kw_export(int argc, char** argv, const ExportRequest& request);

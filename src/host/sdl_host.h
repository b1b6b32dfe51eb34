// The SDL2 window host: shows the emulated screen in the default VGA palette
// at an integer scale, turns keys into BIOS pairs, text input into Shift JIS
// characters, mouse motion into mickeys (relative mode while the window has
// focus; F12 releases and takes back the mouse), plays the speaker's tone,
// presents only when video memory changed, and sleeps on its event queue
// while the program polls an empty keyboard, so an idle program uses almost
// no CPU. Closing the window raises a quit request (host_hooks.h).
#pragma once

#include <string>

struct SdlOptions {
    int scale = 0;            // 0: the largest that fits the display
    std::string final_shot;   // written from the window's pixels at the end
};

// Opens the window and installs the hooks. 0, or -1 (message on stderr)
// when no window can be opened.
int sdl_start(const SdlOptions& options);
// Writes the final screenshot, closes the window; returns status, or 1 when
// the screenshot could not be written and status was 0.
int sdl_finish(int status);
// The window's scale now (tests).
int sdl_scale();

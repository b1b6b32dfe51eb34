// The SDL2 window host: shows the emulated screen in the machine's palette
// at the largest whole scale the (resizable) window holds, centred on black,
// turns keys into BIOS pairs, text input into Shift JIS characters, mouse
// motion into mickeys (relative mode while the window has focus; F12
// releases and takes back the mouse, and the title says which), plays the
// speaker's tone (the sound device is looked for once), presents only when
// video memory changed, and sleeps on its event queue while the program
// polls an empty keyboard, so an idle program uses almost no CPU. Console
// questions are answered from the window or the terminal. Closing the
// window raises a quit request (host_hooks.h); a termination signal is
// acted on at the next poll.
#pragma once

#include <string>

struct SdlOptions {
    int scale = 0;            // 0: the largest that fits the display
    std::string final_shot;   // written from the window's pixels at the end
    std::string program = "kwat";  // in messages; the window's title in capitals
};

// Opens the window and installs the hooks. 0, or -1 (message on stderr)
// when no window can be opened.
int sdl_start(const SdlOptions& options);
// Writes the final screenshot, closes the window; returns status, or 1 when
// the screenshot could not be written and status was 0.
int sdl_finish(int status);

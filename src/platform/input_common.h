// The parts of the input readers every back end shares: macro playback at
// the start of a read, the classification of a key's character, the mouse
// buttons as Enter and Escape, and mouse motion as cursor steps. Each back
// end reads its own keyboard BIOS and mouse driver dialect and hands the
// results here. Included only by the platform's own files.
#pragma once

#include <cstdint>

#include "platform/input.h"

constexpr std::uint8_t IN_KEY_BS = 0x08;
constexpr std::uint8_t IN_KEY_ENTER = 0x0D;
constexpr std::uint8_t IN_KEY_ESC = 0x1B;

// The start of both readers: a due macro event (true: deliver ev as it is),
// else ev cleared with the EV_SHIFT / EV_CTRL modifiers that modifiers()
// reads from the keyboard. The keyboard is not looked at while a macro
// event is due, so that typed input waits until the macro needs it.
// *waiting tells that a wait step is on top and real input is read.
bool in_begin_read(InputEvent& ev, bool* waiting, std::uint8_t (*modifiers)());
int in_key_event(InputEvent& ev, std::uint8_t c);

// The main reader's handling of a key character other than 00h and E0h
// (which go to the back end's key-code step). abandon: the flags an Escape
// that stops a waiting macro adds (here and for the mouse's right button).
int in_main_char(InputEvent& ev, std::uint8_t c, bool waiting, std::uint8_t abandon);
// The text reader's handling of a key character: Ctrl+letter starts a
// macro, any other byte is a key.
int in_text_char(InputEvent& ev, std::uint8_t c, bool waiting);

// The mouse as a back end reads it in its driver's dialect.
struct InMouse {
    bool left, right;
    int x, y;
};
// The mouse step of the main reader: 0 without a mouse, else Enter or
// Escape from the buttons (left = Enter, right = Escape, each on its
// press), or cursor steps from the motion away from the parking position
// in whole steps of the mouse speed (the remainder stays with the driver).
int in_main_mouse(InputEvent& ev, bool waiting, std::uint8_t abandon, InMouse (*read)());
// The mouse step of the text reader: the buttons only.
int in_text_mouse(InputEvent& ev, bool waiting, std::uint8_t abandon, InMouse (*read)());
// A cursor key's step.
int in_key_step(InputEvent& ev, int dx, int dy);

// mouse_open's result, shared by the back ends.
void in_mouse_opened(bool present);

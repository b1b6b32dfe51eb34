// Key codes and the blocking event wait shared by the menu toolkit, the
// dialogs and the menu loops built on them.
#pragma once

#include <cstdint>

#include "machine/dos_chars.h"
#include "platform/input.h"

constexpr uint8_t KEY_BACKSPACE = 0x08;
constexpr uint8_t KEY_ENTER = 0x0D;
constexpr uint8_t KEY_ESCAPE = 0x1B;
constexpr uint8_t KEY_BLOCK = 0x7F;  // the solid block glyph (caret, title marks)

// Hotkeys are taken in either case: the ASCII capital of a key code, any
// other code unchanged.
inline int ui_upper(int c) { return ascii_upper(c); }

// Polls in_read_event until it reports a key or a movement; returns the
// event's flags.
int ui_wait_event(InputEvent& ev);
// Polls until a key comes, moving the sheet cursor on every movement event
// meanwhile, as a menu does while it waits; returns the key event's flags.
int ui_wait_menu_key(InputEvent& ev);
// The same with the text-entry reader (keys only).
int ui_wait_text_event(InputEvent& ev);

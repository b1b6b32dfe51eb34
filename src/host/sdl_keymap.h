// SDL keyboard events to enhanced-keyboard BIOS pairs and shift state.
//
// Printable characters arrive as SDL text input (layout and input method
// applied) and are typed as characters; key-down events give the keys that
// produce no text (Enter, Escape, arrows, function keys ...) and printable
// keys pressed with Ctrl or Alt, which produce control codes or Alt codes.
#pragma once

#include <SDL.h>

#include "machine/machine_io.h"

// KBD_* shift-state bits for an SDL modifier state.
std::uint8_t sdl_shift_state(Uint16 mod);
// The pair for a key-down event, or false when the key is typed through text
// input (or gives nothing on a PC keyboard).
bool sdl_key_pair(SDL_Keycode key, Uint16 mod, KbdPair* out);
// Whether text input events should be typed now: not while Ctrl or Alt is
// held (the key-down event gives those keys).
bool sdl_text_allowed(Uint16 mod);

// SDL keyboard events to enhanced-keyboard BIOS pairs and shift state, by
// the window hosts' rule (keymap.h).
#pragma once

#include <SDL.h>

#include "machine/machine_io.h"

// KBD_* shift-state bits for an SDL modifier state.
std::uint8_t sdl_shift_state(Uint16 mod);
// The window hosts' modifier bits (KM_*) for an SDL modifier state.
unsigned sdl_key_mods(Uint16 mod);
// The pair for a key-down event, or false when the key is typed through text
// input (or gives nothing on a PC keyboard).
bool sdl_key_pair(SDL_Keycode key, Uint16 mod, KbdPair* out);
// Whether text input events should be typed now: not while Ctrl or Alt is
// held (the key-down event gives those keys).
bool sdl_text_allowed(Uint16 mod);

// Keyboard BIOS of the emulated PC/AT (the INT 16h enhanced-keyboard calls).
//
// The platform back end reads keys here exactly as on the real machine: the
// shift state byte, "key waiting" and "read key", each key a (character,
// scan code) pair, with character E0h for the grey cursor keys. The hosts
// (SDL window, headless script) and tests type into the buffer with kbd_push
// and set the shift state with kbd_set_shift; kbd_key_pair gives the pair an
// enhanced keyboard produces for a key and modifier combination, so both
// hosts and tests share one table. When the buffer is empty and the program
// looks at the keyboard, the host is asked to supply input (host_hooks.h).
#pragma once

#include <cstdint>

#include "machine/keys.h"

// The BIOS ring holds 16 words, one always free.
constexpr int KBD_BUFFER_KEYS = 15;

// --- program side (INT 16h) ---
// AH=12h: shift state.
std::uint8_t kbd_shift_state();
// AH=11h: true and the pair when a key is waiting (left in the buffer).
bool kbd_key_waiting(KbdPair* pair);
// AH=10h: waits for a key and removes it from the buffer.
KbdPair kbd_read_key();

// --- host and test side ---
// False when the buffer is full (the real BIOS beeps and drops the key).
bool kbd_push(std::uint8_t ch, std::uint8_t scan);
void kbd_set_shift(std::uint8_t state);
void kbd_clear();          // empties the buffer and releases all modifiers
int kbd_count();           // keys in the buffer

// The pair an enhanced keyboard delivers for key with the modifiers in
// shift (KBD_* bits). False when that combination delivers nothing (the
// PC-9801's own keys among them).
bool kbd_key_pair(KbdKey key, std::uint8_t shift, KbdPair* out);
// The pair for a printable ASCII character 20h..7Eh typed on a US layout,
// with Ctrl applied when shift has KBD_CTRL (C-a gives 01h) and Alt giving
// character 0. False for other characters.
bool kbd_char_pair(char c, std::uint8_t shift, KbdPair* out);
// Whether typing c on a US layout needs Shift (upper case, "!", "*" ...).
bool kbd_char_needs_shift(char c);

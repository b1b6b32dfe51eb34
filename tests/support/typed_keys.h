// Typing keys into the emulated keyboard from in-process tests. A queue of
// keys is fed through the host's keyboard poll, one key each time the
// program finds the keyboard empty, each with its own shift state, so the
// real dialogs and menus answer exactly as if a user typed. A queued "peek"
// runs a check at the moment the program asks for its next key, i.e. after
// everything typed before it was handled. When the queue runs dry,
// Shift+Escape is typed so that any loop under test ends; the test can ask
// whether that happened.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "machine/pcat/keyboard_bios.h"

struct TypedKey {
    KbdPair pair{};
    uint8_t shift = 0;
    std::function<void()> check;
};

// A printable character (Shift held where the character needs it).
TypedKey key_char(char c, uint8_t shift = 0);
TypedKey key(KbdKey k, uint8_t shift = 0);
// A text typed one character at a time.
std::vector<TypedKey> keys_text(const std::string& s);
TypedKey peek(std::function<void()> check);
inline TypedKey enter() { return key(KK_ENTER); }
inline TypedKey esc() { return key(KK_ESC); }
inline TypedKey shift_esc() { return key(KK_ESC, KBD_LSHIFT); }

// Empties the queue and installs the feeder as the host's keyboard poll.
// With dry_limit above 0 the test program aborts once the program asked for
// that many keys past the end of the queue (it would otherwise never end).
void typed_keys_install(int dry_limit = 0);
// Removes the feeder and empties the queue.
void typed_keys_remove();
void typed_keys_add(std::initializer_list<TypedKey> keys);
void typed_keys_add(const std::vector<TypedKey>& keys);
int typed_keys_left();
bool typed_keys_ran_dry();

// The common start of an in-process run of the editor's screen: default
// settings, virtual time, a fresh scratch arena, no macros, the built-in
// font, and the graphics screen open. The keyboard's feeder is the caller's.
void emulated_screen_reset();
// The same with the keyboard fed by the queue above.
void emulated_screen_open(int dry_limit = 0);
void emulated_screen_close();

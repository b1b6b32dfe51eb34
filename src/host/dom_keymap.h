// A browser's key events (KeyboardEvent.code, the key cap, and .key, what
// it types) as the window hosts' keys (keymap.h), for the web page.
#pragma once

#include <string>

#include "host/keymap.h"

// The key cap of a key press. The keypad's digits are cursor keys unless
// the browser types a digit with them (Num Lock on): *num_lock says which.
HostKey dom_host_key(const std::string& code, const std::string& key, bool* num_lock);
// The text a key press types, when it types any: key when it is one
// character (UTF-8), else "" (Enter, F1, Shift, "Dead" ...).
std::string dom_key_text(const std::string& key);

// UTF-8 text to Shift JIS bytes (code page 932) for the hosts: an input
// method's text in the SDL window and the quoted texts of a headless script
// both reach the program as Shift JIS, one keyboard character per byte.
#pragma once

#include <string>

// Converts utf8 to Shift JIS into out. Returns 0, or -1 when a character has
// no Shift JIS form (out then holds the bytes converted before it).
int sjis_from_utf8(const std::string& utf8, std::string& out);

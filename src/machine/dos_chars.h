// The character rules of DOS that every layer shares. Upper case is ASCII
// only, as DOS upper-cases file names and the program its hotkeys, fields
// and configuration words: a byte above 7Fh is never changed. Shift JIS
// text (Japanese DOS) is read two bytes at a time where a lead byte comes,
// by the ranges of the DOS double-byte table; the byte after a lead byte is
// never a character of its own, even when it looks like "\" or a letter.
#pragma once

#include <cstdint>

constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr int ascii_upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Shift JIS lead byte: 81h..9Fh, E0h..FCh.
constexpr bool sjis_lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A byte that may follow a lead byte: 40h..FCh except 7Fh.
constexpr bool sjis_trail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

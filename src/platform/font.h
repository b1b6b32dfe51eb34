// Text fonts: the small 8x8 glyph table, its rotated copy and the 16-dot
// glyph fetch.
//
// The 8x8 table (128 codes, one byte per row from the top, bit 80h leftmost,
// 1 = ink) is built into the program; the configuration reader may replace
// codes 33..126 from a font file (font_load_file), and start-up builds the
// copy turned a quarter counter-clockwise for vertical text
// (font_build_rotated). The graphics device and the print bands draw from
// both tables. 16-dot glyphs (8x16 single-byte, 16x16 Shift JIS) come from
// the machine's font service when it is present; otherwise single-byte
// glyphs are the adapter's 8x14 ROM glyphs two rows down and double-byte
// ones are solid blocks. font_open/font_close are called by gr_open/gr_close.
#pragma once

#include <array>
#include <cstdint>

constexpr int FONT8_GLYPHS = 128;
constexpr int FONT8_BYTES = FONT8_GLYPHS * 8;
// A font file supplies codes 33..126: 94 glyphs of 8 bytes.
constexpr int FONT_FILE_FIRST = 33;
constexpr int FONT_FILE_BYTES = 752;

// Glyph of code c: bytes c * 8 .. c * 8 + 7.
extern std::array<uint8_t, FONT8_BYTES> font8_table;
// Row j has bit (80h >> k) set when upright row k has bit (01h << j) set.
extern std::array<uint8_t, FONT8_BYTES> font8_rotated;

// 0 = loaded, 1 = failed ("Can not open" / "Read error font file." on the
// standard error stream).
int16_t font_load_file(const char* path);
void font_build_rotated();
// Puts the built-in glyphs back (start-up and tests).
void font_reset_table();

// Detects the glyph source; true afterwards when the font service is used.
void font_open();
void font_close();
bool font_service_present();

// 16 bytes, one per row. Code 127 is always the solid block.
int16_t font_get_char16(uint8_t code, uint8_t* glyph16);
// 32 bytes, two per row (left byte first); code = lead * 256 + trail.
int16_t font_get_kanji16(uint16_t code, uint8_t* glyph32);

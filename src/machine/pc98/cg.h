// Character generator of the emulated PC-9801 (INT 18h AH=14h and AH=1Bh).
//
// The character generator holds the 8 x 16 single-byte characters and the
// 16 x 16 JIS X 0208 characters the text screen shows. In code-access mode
// the text screen draws from it; in dot-access mode a program reads patterns
// for its own drawing (the editor switches to dot access while its graphics
// screen is open). Here its patterns come from the 16-dot font file of the
// machine (machine/font16.h): JIS codes are turned back into Shift JIS for
// it. Without a font file every pattern reads blank.
#pragma once

#include <cstdint>

constexpr std::uint16_t CG_ANK_ROW = 0x2900;       // 2900h + code: codes 00h..7Fh
constexpr std::uint16_t CG_KANA_ROW = 0x2A00;      // 2A00h + (code AND 7Fh): codes 80h..FFh
constexpr int CG_PATTERN_BUFFER = 34;              // two size bytes, then 32 pattern bytes

// AH=1Bh: AL=01h dot access, AL=00h code access.
void cg_set_access(std::uint8_t al);
bool cg_dot_access();

// AH=14h: the pattern of a JIS code. The two size bytes come first (width
// and height in units of 8 dots: 01h 02h for 8 x 16, 02h 02h for 16 x 16),
// then 16 bytes (one per row) or 32 (two per row, left byte first). A code
// the generator does not hold gives a 16 x 16 blank.
void cg_read_pattern(std::uint16_t jis, std::uint8_t* buffer34);

// Host and test side.
void cg_reset();          // power-on: code access

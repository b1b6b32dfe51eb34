// The machine's 16-dot font service (the DOS/V font read routines).
//
// Present when a Unifont hex file can be read (by default
// /usr/share/unifont/unifont_jp.hex; the host option --font16 PATH names
// another). A single-byte code is shown as its JIS X 0201 character (ASCII
// with yen at 5Ch and overline at 7Eh, half-width katakana at A1h..DFh); a
// double-byte Shift JIS code is turned into Unicode through iconv (CP932).
// font_open (src/platform/pcat/font*.cpp) asks for the two read routines the
// way INT 15h AX=5000h hands out their far addresses, and calls them.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* FONT16_DEFAULT_PATH = "/usr/share/unifont/unifont_jp.hex";

// A read routine: fills the caller's buffer (16 bytes for 8x16, 32 bytes for
// 16x16) and returns 0, or 1 when the font has no glyph (buffer blanked).
using Font16Routine = int16_t (*)(uint16_t code, uint8_t* buffer);

// Host option --font16; an empty path turns the service off. The file is
// read again at the next query.
void font16_set_path(const std::string& path);

// INT 15h AX=5000h: bh = 1 double-byte, 0 single-byte; dx = width << 8 |
// height (1010h or 0810h). Returns AH: 0 and the routine, or 86h (no
// service / unsupported size) with routine set to nullptr.
uint8_t font16_query(uint8_t bh, uint16_t dx, Font16Routine& routine);

// The Unicode character the service shows for a code: a single byte through
// JIS X 0201, a Shift JIS pair (lead byte in the high byte) through CP932;
// 0 for none.
uint32_t font16_unicode(uint16_t code);

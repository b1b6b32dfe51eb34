/*
 * Turns a JIS code into a font request and fills the caller's buffer with size bytes and pattern.
 * The access mode is only recorded here; cg_read_pattern works the same in either mode.
 */
#include "machine/pc98/cg.h"

#include <cstring>

#include "machine/font16.h"

namespace {

bool dot_access = false;

// JIS X 0208 row and cell (21h..7Eh each) as the Shift JIS pair CP932
// gives the same character.
std::uint16_t jis_to_sjis(std::uint16_t jis) {
    // Two JIS rows share one lead byte, odd rows taking the lower trail bytes. 3021h: lead 18h +
    // 70h = 88h, row even, trail 21h + 7Eh = 9Fh, giving 889Fh.
    unsigned j1 = jis >> 8, j2 = jis & 0xFF;
    unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned s2 = (j1 & 1) ? j2 + (j2 < 0x60 ? 0x1F : 0x20) : j2 + 0x7E;
    return static_cast<std::uint16_t>(s1 << 8 | s2);
}

bool read_with(std::uint8_t bh, std::uint16_t dx, std::uint16_t code, std::uint8_t* out) {
    Font16Routine r = nullptr;
    if (font16_query(bh, dx, r) != 0 || !r) return false;
    r(code, out);
    return true;
}

}  // namespace

void cg_set_access(std::uint8_t al) { dot_access = al == 0x01; }
bool cg_dot_access() { return dot_access; }
void cg_reset() { dot_access = false; }

void cg_read_pattern(std::uint16_t jis, std::uint8_t* buffer) {
    // Cleared first, so a code out of range or without a font routine leaves a blank pattern.
    std::memset(buffer, 0, CG_PATTERN_BUFFER);
    std::uint8_t* pattern = buffer + 2;
    unsigned row = jis & 0xFF00, cell = jis & 0xFF;
    if ((row == CG_ANK_ROW || row == CG_KANA_ROW) && cell < 0x80) {
        buffer[0] = 0x01;
        buffer[1] = 0x02;
        std::uint16_t code = static_cast<std::uint16_t>(row == CG_KANA_ROW ? cell | 0x80 : cell);
        read_with(0, 0x0810, code, pattern);
        return;
    }
    buffer[0] = 0x02;
    buffer[1] = 0x02;
    unsigned j1 = jis >> 8;
    if (j1 < 0x21 || j1 > 0x7E || cell < 0x21 || cell > 0x7E) return;
    read_with(1, 0x1010, jis_to_sjis(jis), pattern);
}

// The 16-dot glyphs of the PC-9801: read from the character generator in
// dot-access mode (INT 18h AH=14h), which the machine always has.
#include <array>
#include <cstring>

#include "machine/pc98/cg.h"
#include "platform/font.h"

namespace {

// Shift JIS (lead 81h..9Fh or E0h..EFh, trail 40h..7Eh or 80h..FCh) as the
// JIS X 0208 code the character generator is addressed by; 0 for any other
// code.
uint16_t sjis_to_jis(uint16_t code) {
    unsigned lead = code >> 8, trail = code & 0xFF;
    bool lead_ok = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    bool trail_ok = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
    if (!lead_ok || !trail_ok) return 0;
    unsigned j1 = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) * 2;
    unsigned j2;
    if (trail >= 0x9F) {
        j2 = trail - 0x7E;
    } else {
        j1 -= 1;
        j2 = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    return static_cast<uint16_t>(j1 << 8 | j2);
}

}  // namespace

void font_open() { cg_set_access(0x01); }    // AH=1Bh AL=01h: dot access
void font_close() { cg_set_access(0x00); }   // code access again

bool font_service_present() { return true; }

int16_t font_get_char16(uint8_t code, uint8_t* glyph16) {
    if (code == 127) {
        std::memset(glyph16, 0xFF, 16);   // the block that erases a 16-dot cell
        return 0;
    }
    std::array<uint8_t, CG_PATTERN_BUFFER> work{};
    uint16_t jis = static_cast<uint16_t>(code < 0x80 ? CG_ANK_ROW + code : CG_KANA_ROW + (code & 0x7F));
    cg_read_pattern(jis, work.data());
    std::memcpy(glyph16, work.data() + 2, 16);
    return 0;
}

int16_t font_get_kanji16(uint16_t code, uint8_t* glyph32) {
    std::array<uint8_t, CG_PATTERN_BUFFER> work{};
    cg_read_pattern(sjis_to_jis(code), work.data());
    std::memcpy(glyph32, work.data() + 2, 32);
    return 0;
}

// The 16-dot glyph source of the PC/AT: the machine's font service
// when it offers both read routines, else the adapter's 8x14 ROM font and
// solid blocks.
#include <cstring>

#include "machine/font16.h"
#include "machine/pcat/vga.h"
#include "platform/font.h"

namespace {

bool service_present = false;
Font16Routine read_16x16 = nullptr;   // double-byte routine (INT 15h BX=0100h)
Font16Routine read_8x16 = nullptr;    // single-byte routine (INT 15h BX=0000h)
const uint8_t* rom_font14 = nullptr;  // INT 10h AX=1130h BH=02h

}  // namespace

void font_open() {
    read_16x16 = read_8x16 = nullptr;
    service_present = font16_query(1, 0x1010, read_16x16) == 0 &&
                      font16_query(0, 0x0810, read_8x16) == 0;
    if (!service_present) rom_font14 = vga_bios_font14();
}

void font_close() {}

bool font_service_present() { return service_present; }

int16_t font_get_char16(uint8_t code, uint8_t* glyph16) {
    if (code == 127) {
        std::memset(glyph16, 0xFF, 16);   // the block that erases a 16-dot cell
        return 0;
    }
    if (service_present) return read_8x16(code, glyph16);
    if (!rom_font14) rom_font14 = vga_bios_font14();
    // The 14-row glyph stands two rows below the top of the 16-row cell.
    std::memset(glyph16, 0, 2);
    std::memcpy(glyph16 + 2, rom_font14 + code * 14, 14);
    return 0;
}

int16_t font_get_kanji16(uint16_t code, uint8_t* glyph32) {
    if (service_present) return read_16x16(code, glyph32);
    std::memset(glyph32, 0xFF, 32);
    return 0;
}

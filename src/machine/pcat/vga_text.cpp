// The adapter's 80 x 25 text screen: what the BIOS teletype call writes,
// drawn in 8 x 16 cells with the 8 x 14 ROM font (a blank row above and
// below each glyph), attribute 07h (light grey on black).
#include <algorithm>

#include "machine/pcat/vga.h"
#include "machine/pcat/vga_internal.h"
#include "machine/teletype.h"

extern const std::array<uint8_t, 256 * 14> vga_font14_table;

namespace {

constexpr uint16_t TEXT_ATTR = 0x07;
constexpr uint16_t BLANK = TEXT_ATTR << 8 | ' ';
constexpr int CELL_H = 16;
constexpr int GLYPH_TOP = 1;

void scroll_up() {
    auto& t = vga.text;
    std::copy(t.begin() + VGA_TEXT_COLUMNS, t.end(), t.begin());
    std::fill(t.end() - VGA_TEXT_COLUMNS, t.end(), BLANK);
}

}  // namespace

void vga_text_clear() {
    vga.text.fill(BLANK);
    vga.text_col = vga.text_row = 0;
}

void vga_bios_teletype(uint8_t ch) {
    if (vga.mode != VGA_MODE_TEXT) return;
    teletype_write(
        vga.text_col, vga.text_row, VGA_TEXT_COLUMNS, VGA_TEXT_ROWS, ch,
        [](int col, int row, uint8_t c) {
            vga.text[static_cast<std::size_t>(row * VGA_TEXT_COLUMNS + col)] =
                static_cast<uint16_t>(TEXT_ATTR << 8 | c);
        },
        scroll_up);
    ++vga.changes;
}

uint8_t vga_text_char(int column, int row) {
    if (column < 0 || row < 0 || column >= VGA_TEXT_COLUMNS || row >= VGA_TEXT_ROWS) return 0;
    return static_cast<uint8_t>(vga.text[static_cast<std::size_t>(row * VGA_TEXT_COLUMNS + column)] & 0xFF);
}

uint8_t vga_text_pixel(int x, int y) {
    uint16_t cell = vga.text[static_cast<std::size_t>((y / CELL_H) * VGA_TEXT_COLUMNS + x / 8)];
    uint8_t attr = static_cast<uint8_t>(cell >> 8);
    int row = y % CELL_H - GLYPH_TOP;
    bool ink = row >= 0 && row < 14 &&
               (vga_font14_table[static_cast<std::size_t>((cell & 0xFF) * 14 + row)] & (0x80 >> (x & 7)));
    return ink ? (attr & 0x0F) : (attr >> 4);
}

// Reading 8x8 text back from a screen, shared by the in-process tests (the
// emulated VGA) and the whole-run tests (screenshots): a cell matches a
// character when its ink is exactly the glyph, in one colour, on colour 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/font.h"

// Ink colour of the cell whose overline row is y when it shows exactly the
// glyph of c, -2 for a glyph without ink over an empty cell, else -1.
// pixel(x, y) gives the colour index of a screen pixel.
template <typename Pixel>
int glyph_cell_colour(const Pixel& pixel, int x, int y, uint8_t c) {
    int colour = -1;
    bool any = false;
    for (int r = 0; r < 8; ++r) {
        const uint8_t bits = font8_table[static_cast<std::size_t>(c & 0x7F) * 8 + static_cast<std::size_t>(r)];
        for (int b = 0; b < 8; ++b) {
            const int p = pixel(x + b, y + 1 + r);
            if (!(bits & (0x80 >> b))) {
                if (p != 0) return -1;
                continue;
            }
            any = true;
            if (colour < 0) colour = p;
            if (p != colour) return -1;
        }
    }
    return any ? colour : -2;
}

// True when s is written at (x, y) in colour; a blank needs an empty cell.
template <typename Pixel>
bool glyph_text_at(const Pixel& pixel, int x, int y, const std::string& s, int colour) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int c = glyph_cell_colour(pixel, x + 8 * static_cast<int>(i), y, static_cast<uint8_t>(s[i]));
        if (s[i] == ' ' ? c != -2 : c != colour) return false;
    }
    return true;
}

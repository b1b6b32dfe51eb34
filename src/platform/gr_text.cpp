// Graphics device, shared by the back ends: 8x8 text (upright and rotated)
// and 16-dot text, drawn as masked byte writes (gr_backend.h).
#include <array>

#include "platform/font.h"
#include "machine/dos_chars.h"
#include "platform/gr.h"
#include "platform/gr_backend.h"

namespace {

// One glyph row pre-shifted into a 16-bit word across two screen bytes.
inline void put_row(int x, int y, uint8_t bits) {
    if (!bits) return;
    int shift = x & 7;
    uint16_t word = static_cast<uint16_t>(bits << (8 - shift));
    const uint32_t off = gr_offset(x, y);
    gr_put_mask(off, static_cast<uint8_t>(word >> 8));
    if (word & 0xFF) gr_put_mask(off + 1, static_cast<uint8_t>(word));
}

void char8(int x, int y, uint8_t code, uint8_t colour, uint16_t rop) {
    if (x < gr_clip.left || x > gr_clip.right - 8 || y < gr_clip.top || y > gr_clip.bottom - 9)
        return;
    const uint8_t* glyph = &font8_table[static_cast<std::size_t>((code & 0x7F) * 8)];
    gr_colour_programme(colour, rop);
    if (code & 0x80) put_row(x, y, 0xFF);   // overline
    for (int r = 0; r < 8; ++r) put_row(x, y + 1 + r, glyph[r]);
}

// The two string forms a text call walks: NUL-terminated, and counted (the
// first byte is the length). Each hands out one byte per call and says when
// the string has ended, so a walk never reads past it.
struct CStringReader {
    const char* p;
    bool operator()(uint8_t& c) {
        c = static_cast<uint8_t>(*p);
        if (!c) return false;
        ++p;
        return true;
    }
};

struct CountedReader {
    const uint8_t* p;
    int left;
    explicit CountedReader(const uint8_t* counted) : p(counted + 1), left(counted[0]) {}
    bool operator()(uint8_t& c) {
        if (left <= 0) return false;
        --left;
        c = *p++;
        return true;
    }
};

// Stops once x passes the clip's right edge: no later character could be
// drawn, and the position cannot wrap round onto the screen again.
template <typename Next>
void text8(int x, int y, uint16_t rop, Next next) {
    uint8_t c;
    while (next(c) && x <= gr_clip.right) {
        char8(x, y, c, gr_colour, rop);
        x += 8;
    }
}

}  // namespace

void gr_char8(int16_t x, int16_t y, uint8_t code, uint16_t rop) {
    char8(x, y, code, gr_colour, rop);
}

void gr_char8_vert(int16_t x, int16_t y, uint8_t code, uint16_t rop) {
    if (x - 2 < gr_clip.left || x - 1 > gr_clip.right - 8 || y < gr_clip.top ||
        y > gr_clip.bottom - 8)
        return;
    const uint8_t* glyph = &font8_rotated[static_cast<std::size_t>((code & 0x7F) * 8)];
    gr_colour_programme(gr_colour, rop);
    for (int r = 0; r < 8; ++r) {
        // The overline of upright text becomes a bar on the left.
        if (code & 0x80)
            gr_put_mask(gr_offset(x - 2, y + r), static_cast<uint8_t>(0x80 >> ((x - 2) & 7)));
        put_row(x - 1, y + r, glyph[r]);
    }
}

void gr_text8(int16_t x, int16_t y, const char* text, uint16_t rop) {
    if (text) text8(x, y, rop, CStringReader{text});
}

void gr_ptext8(int16_t x, int16_t y, const uint8_t* counted, uint16_t rop) {
    if (counted) text8(x, y, rop, CountedReader(counted));
}

void gr_ptext8_vert(int16_t x, int16_t y, const uint8_t* counted, uint16_t rop) {
    if (!counted) return;
    int n = counted[0];
    for (int i = n - 1, yy = y; i >= 0 && yy <= gr_clip.bottom; --i, yy += 8)
        gr_char8_vert(x, static_cast<int16_t>(yy), counted[1 + i], rop);
}

void gr_erase8(int16_t x, int16_t y) { char8(x, y, 127, gr_background, ROP_SET); }

void gr_char16(int16_t x, int16_t y, uint8_t code, uint16_t rop) {
    std::array<uint8_t, 16> glyph{};
    font_get_char16(code, glyph.data());
    gr_put_bits_raw(x, y, glyph.data(), 8, 16, gr_colour, rop);
}

void gr_kanji16(int16_t x, int16_t y, uint16_t code, uint16_t rop) {
    std::array<uint8_t, 32> glyph{};
    font_get_kanji16(code, glyph.data());
    gr_put_bits_raw(x, y, glyph.data(), 16, 16, gr_colour, rop);
}

namespace {

// A lead byte with no trail byte left in the string draws nothing and ends
// the walk.
template <typename Next>
void text16(int x, int y, uint16_t rop, Next next) {
    uint8_t c;
    while (next(c) && x <= gr_clip.right) {
        if (sjis_lead(c)) {
            uint8_t trail;
            if (!next(trail)) return;
            gr_kanji16(static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<uint16_t>(c << 8 | trail), rop);
            x += 16;
        } else {
            gr_char16(static_cast<int16_t>(x), static_cast<int16_t>(y), c, rop);
            x += 8;
        }
    }
}

}  // namespace

void gr_text16(int16_t x, int16_t y, const char* text, uint16_t rop) {
    if (text) text16(x, y, rop, CStringReader{text});
}

void gr_ptext16(int16_t x, int16_t y, const uint8_t* counted, uint16_t rop) {
    if (counted) text16(x, y, rop, CountedReader(counted));
}

void gr_erase16(int16_t x, int16_t y) {
    std::array<uint8_t, 16> glyph{};
    font_get_char16(127, glyph.data());
    gr_put_bits_raw(x, y, glyph.data(), 8, 16, gr_background, ROP_SET);
}

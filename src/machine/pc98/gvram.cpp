/*
 * Keeps the PC-9801's three bit planes, text cells and display switches in one Display and
 * composes them into pixels on demand. Program-side calls alter that state and bump a change
 * counter; nothing is drawn until a host asks. gv_to_index8 builds colour numbers from the planes
 * and lays text ink on top, gv_to_rgb32 maps that result through the palette, and gv_pixel works
 * out a single dot by the same rules. The three must agree, so a change to how text or planes
 * combine belongs in both gv_pixel and gv_to_index8.
 */
#include "machine/pc98/gvram.h"

#include "machine/pc98/cg.h"
#include "machine/teletype.h"

#include <algorithm>
#include <cstring>

namespace {

struct Display {
    std::array<std::uint8_t, GV_PLANE_BYTES> blue{}, green{}, red{};
    std::array<std::uint8_t, GV_TEXT_COLS * GV_TEXT_ROWS> text{};
    bool graphics_on = false;
    bool text_on = true;
    std::uint8_t area = 0;
    std::uint8_t mode = 0;
    std::uint8_t mode2 = 0xFF;
    int cursor_col = 0, cursor_row = 0;
};

Display display;
// Kept outside Display so that gv_reset does not rewind it: a host comparing counts still sees a
// reset as a change.
std::uint32_t changes = 0;

std::uint8_t* plane(std::uint16_t segment) {
    switch (segment) {
        case GV_SEG_BLUE: return display.blue.data();
        case GV_SEG_GREEN: return display.green.data();
        case GV_SEG_RED: return display.red.data();
        default: return nullptr;
    }
}

constexpr std::uint8_t TEXT_INK = 7;

// The 16 pattern rows of a text cell's character, from the character
// generator.
void cell_pattern(std::uint8_t ch, std::uint8_t* rows16) {
    // The buffer has room for the 16 x 16 answer, since a code the generator lacks comes back as a
    // full 34-byte blank. Code 41h asks for 2941h, code B1h for 2A31h.
    std::array<std::uint8_t, CG_PATTERN_BUFFER> buf{};
    cg_read_pattern(static_cast<std::uint16_t>(ch < 0x80 ? CG_ANK_ROW + ch : CG_KANA_ROW + (ch & 0x7F)),
                    buf.data());
    // Skips the two size bytes. For a 16 x 16 blank these 16 bytes are zero too, so the cell shows
    // nothing.
    std::copy(buf.begin() + 2, buf.begin() + 18, rows16);
}

// Lays the characters of text row r over the 16 rows of colour numbers
// they cover (640 per row, pitch apart).
void overlay_text_row(int r, std::uint8_t* out, std::size_t pitch) {
    for (int c = 0; c < GV_TEXT_COLS; ++c) {
        std::uint8_t ch = display.text[static_cast<std::size_t>(r * GV_TEXT_COLS + c)];
        // 0 is what the cells hold before the first gv_reset or text clear, so it counts as blank
        // like a space.
        if (ch == 0x20 || ch == 0) continue;
        std::array<std::uint8_t, 16> rows{};
        cell_pattern(ch, rows.data());
        for (int y = 0; y < 16; ++y) {
            std::uint8_t* px = out + static_cast<std::size_t>(r * 16 + y) * pitch + static_cast<std::size_t>(c * 8);
            for (int k = 0; k < 8; ++k)
                if (rows[static_cast<std::size_t>(y)] & (0x80 >> k)) px[k] = TEXT_INK;
        }
    }
}

}  // namespace

// Indexed by blue 1, green 2, red 4, so 5 is blue plus red. Its constant initialiser is in place
// before any dynamic one runs, which pc98_machine.cpp relies on when it copies the table at
// start-up.
const std::array<GvRgb, 8> gv_palette = {{
    {0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
}};

std::uint8_t gv_read(std::uint16_t segment, std::uint16_t offset) {
    std::uint8_t* p = plane(segment);
    return p && offset < GV_PLANE_BYTES ? p[offset] : 0;
}

void gv_write(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    std::uint8_t* p = plane(segment);
    // A dropped write leaves the counter alone; an accepted one counts even if the byte stays the
    // same.
    if (!p || offset >= GV_PLANE_BYTES) return;
    p[offset] = value;
    ++changes;
}

void gv_out8(std::uint16_t port, std::uint8_t value) {
    if (port == GV_PORT_MODE) display.mode = value;
    else if (port == GV_PORT_MODE2) display.mode2 = value;
    else return;
    ++changes;
}

void gv_bios_text_start() {
    display.text_on = true;
    ++changes;
}
void gv_bios_text_stop() {
    display.text_on = false;
    ++changes;
}
void gv_bios_text_clear() {
    display.text.fill(0x20);
    ++changes;
}
// Not counted as a change, because the cursor is never drawn.
void gv_bios_text_cursor(int col, int row) {
    display.cursor_col = col;
    display.cursor_row = row;
}
void gv_bios_teletype(std::uint8_t ch) {
    teletype_write(
        display.cursor_col, display.cursor_row, GV_TEXT_COLS, GV_TEXT_ROWS, ch,
        [](int col, int row, std::uint8_t c) {
            display.text[static_cast<std::size_t>(row * GV_TEXT_COLS + col)] = c;
        },
        [] {
            // Scrolls up one row. The ranges overlap, which a forward copy allows because the
            // destination starts first.
            std::copy(display.text.begin() + GV_TEXT_COLS, display.text.end(), display.text.begin());
            std::fill(display.text.end() - GV_TEXT_COLS, display.text.end(), std::uint8_t{0x20});
        });
    ++changes;
}

std::uint8_t gv_text_char(int col, int row) {
    if (col < 0 || row < 0 || col >= GV_TEXT_COLS || row >= GV_TEXT_ROWS) return 0;
    return display.text[static_cast<std::size_t>(row * GV_TEXT_COLS + col)];
}

void gv_bios_graphics_start() {
    display.graphics_on = true;
    ++changes;
}
void gv_bios_graphics_stop() {
    display.graphics_on = false;
    ++changes;
}
void gv_bios_display_area(std::uint8_t ch) {
    display.area = ch;
    ++changes;
}

void gv_reset() {
    display = Display{};
    display.text.fill(0x20);
    ++changes;
}

bool gv_graphics_on() { return display.graphics_on; }
bool gv_text_on() { return display.text_on; }
std::uint8_t gv_display_area() { return display.area; }
std::uint8_t gv_mode_port() { return display.mode; }
std::uint8_t gv_mode2_port() { return display.mode2; }
int gv_text_cursor_col() { return display.cursor_col; }
int gv_text_cursor_row() { return display.cursor_row; }
std::uint8_t gv_plane_byte(std::uint16_t segment, std::uint16_t offset) {
    return gv_read(segment, offset);
}
std::uint32_t gv_change_count() { return changes; }

// Text ink wins over graphics. Dot (10, 17) lies in text cell 81 (row 1, column 1); without ink
// there it is bit 5 of plane byte 1361.
std::uint8_t gv_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= GV_WIDTH || y >= GV_HEIGHT) return 0;
    if (display.text_on) {
        std::uint8_t ch = display.text[static_cast<std::size_t>((y / 16) * GV_TEXT_COLS + x / 8)];
        if (ch != 0x20 && ch != 0) {
            std::array<std::uint8_t, 16> rows{};
            cell_pattern(ch, rows.data());
            if (rows[static_cast<std::size_t>(y % 16)] & (0x80 >> (x & 7))) return TEXT_INK;
        }
    }
    if (!display.graphics_on) return 0;
    std::size_t off = static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x >> 3);
    int bit = 7 - (x & 7);
    return static_cast<std::uint8_t>(((display.blue[off] >> bit) & 1) | ((display.green[off] >> bit) & 1) << 1 |
                                     ((display.red[off] >> bit) & 1) << 2);
}

namespace {

// Each bit of a plane byte spread to one byte per dot (leftmost dot in the
// lowest byte), so that a row of eight dots is three table look-ups.
constexpr std::array<std::uint64_t, 256> build_spread() {
    // For example 81h becomes 0100000000000001h: the leftmost dot in byte 0, the rightmost in byte
    // 7.
    std::array<std::uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (0x80u >> k)) t[b] |= std::uint64_t{1} << (8 * k);
    return t;
}
constexpr std::array<std::uint64_t, 256> spread = build_spread();

}  // namespace

void gv_to_index8(std::uint8_t* out, std::size_t pitch) {
    for (int y = 0; y < GV_HEIGHT; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * pitch;
        if (!display.graphics_on) {
            std::memset(row, 0, GV_WIDTH);
            continue;
        }
        std::size_t off = static_cast<std::size_t>(y) * 80;
        for (int c = 0; c < 80; ++c, ++off) {
            // Each spread byte is 0 or 1, so shifting by 1 or 2 stays within its byte and the
            // eight colour numbers never mix.
            std::uint64_t v = spread[display.blue[off]] | spread[display.green[off]] << 1 | spread[display.red[off]] << 2;
            for (int k = 0; k < 8; ++k) row[c * 8 + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }
    // Must follow the planes, as ink overwrites their dots; it also runs over the zeroed rows
    // while graphics are off.
    if (display.text_on)
        for (int r = 0; r < GV_TEXT_ROWS; ++r) overlay_text_row(r, out, pitch);
}

void gv_to_rgb32(std::uint32_t* out, std::size_t pitch_pixels) {
    std::array<std::uint32_t, 8> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint32_t>(gv_palette[i].r) << 16 |
                 static_cast<std::uint32_t>(gv_palette[i].g) << 8 | gv_palette[i].b;
    // Static to keep 256000 bytes off the stack; every call shares it, so calls must not overlap.
    static std::array<std::uint8_t, GV_WIDTH * GV_HEIGHT> idx;
    gv_to_index8(idx.data(), GV_WIDTH);
    for (int y = 0; y < GV_HEIGHT; ++y) {
        std::uint32_t* row = out + static_cast<std::size_t>(y) * pitch_pixels;
        const std::uint8_t* in = idx.data() + static_cast<std::size_t>(y) * GV_WIDTH;
        for (int x = 0; x < GV_WIDTH; ++x) row[x] = rgb[in[x]];
    }
}

// The emulated adapter on its own: write modes, function, masks, latches,
// read map, mode sets and the host-side conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "machine/pcat/vga.h"

namespace {

void gc(uint8_t index, uint8_t value) { vga_out16(VGA_PORT_GC, static_cast<uint16_t>(index | value << 8)); }
void map_mask(uint8_t planes) { vga_out16(VGA_PORT_SEQ, static_cast<uint16_t>(0x02 | planes << 8)); }
std::array<uint8_t, 4> planes(uint16_t off) {
    return {vga_plane_byte(0, off), vga_plane_byte(1, off), vga_plane_byte(2, off),
            vga_plane_byte(3, off)};
}

class VgaTest : public ::testing::Test {
protected:
    void SetUp() override {
        vga_set_svga_allowed(true);
        vga_reset();
        vga_bios_set_mode(VGA_MODE_640);
    }
};

TEST_F(VgaTest, WriteMode0SpreadsCpuByteUnderMapMaskAndSetReset) {
    map_mask(0x05);                 // planes 0 and 2
    vga_write(10, 0xA5);
    EXPECT_EQ(planes(10), (std::array<uint8_t, 4>{0xA5, 0, 0xA5, 0}));
    map_mask(0x0F);
    gc(1, 0x0C);                    // planes 2, 3 from Set/Reset
    gc(0, 0x04);                    // Set/Reset colour 4: plane 2 on, plane 3 off
    vga_write(11, 0x3C);
    EXPECT_EQ(planes(11), (std::array<uint8_t, 4>{0x3C, 0x3C, 0xFF, 0x00}));
}

TEST_F(VgaTest, BitMaskKeepsLatchedBitsAndXorCombinesWithLatches) {
    vga_write(5, 0xF0);             // all planes F0
    gc(8, 0x3C);                    // only bits 3C may change
    (void)vga_read(5);
    vga_write(5, 0x0F);
    EXPECT_EQ(vga_plane_byte(1, 5), 0xCC);   // F0 outside the mask, 0F inside
    gc(8, 0xFF);
    gc(3, 0x18);                    // exclusive-or
    (void)vga_read(5);
    vga_write(5, 0xFF);
    EXPECT_EQ(vga_plane_byte(3, 5), 0x33);
}

TEST_F(VgaTest, WriteMode3PaintsSetResetColourThroughCpuMask) {
    map_mask(0x0F);
    vga_write(0, 0xFF);             // colour 15 everywhere in byte 0
    gc(5, 3);
    gc(0, 0x09);                    // colour 9: planes 0 and 3
    (void)vga_read(0);
    vga_write(0, 0x81);
    EXPECT_EQ(planes(0), (std::array<uint8_t, 4>{0xFF, 0x7E, 0x7E, 0xFF}));
    gc(3, 0x18);                    // XOR colour 9 into the two end pixels again
    (void)vga_read(0);
    vga_write(0, 0x81);
    EXPECT_EQ(planes(0), (std::array<uint8_t, 4>{0x7E, 0x7E, 0x7E, 0x7E}));
}

TEST_F(VgaTest, WriteMode1CopiesLatchesAndReadMapSelectsPlane) {
    map_mask(0x01); vga_write(100, 0x11);
    map_mask(0x02); vga_write(100, 0x22);
    map_mask(0x04); vga_write(100, 0x44);
    map_mask(0x08); vga_write(100, 0x88);
    map_mask(0x0F);
    for (uint8_t p = 0; p < 4; ++p) {
        gc(4, p);
        EXPECT_EQ(vga_read(100), (0x11 << p) & 0xFF) << "plane " << int(p);
    }
    gc(5, 1);
    (void)vga_read(100);
    vga_write(7000, 0x00);          // the value is ignored in write mode 1
    EXPECT_EQ(planes(7000), (std::array<uint8_t, 4>{0x11, 0x22, 0x44, 0x88}));
}

TEST_F(VgaTest, ModeSetsGeometryClearsPlanesAndCountsChanges) {
    vga_write(0, 0xFF);
    uint32_t before = vga_change_count();
    vga_bios_set_mode(VGA_MODE_800);
    EXPECT_GT(vga_change_count(), before);
    EXPECT_EQ(vga_bios_get_mode(), VGA_MODE_800);
    EXPECT_EQ(vga_width(), 800);
    EXPECT_EQ(vga_height(), 600);
    EXPECT_EQ(vga_plane_byte(0, 0), 0);
    vga_set_svga_allowed(false);
    vga_bios_set_mode(VGA_MODE_640);
    vga_bios_set_mode(VGA_MODE_800);      // refused: the mode stays
    EXPECT_EQ(vga_bios_get_mode(), VGA_MODE_640);
    vga_bios_set_mode(0x13);              // not provided by this adapter
    EXPECT_EQ(vga_bios_get_mode(), VGA_MODE_640);
    vga_set_svga_allowed(true);
}

TEST_F(VgaTest, ConversionsAgreeWithPixelReadsInBothModes) {
    for (uint8_t mode : {VGA_MODE_640, VGA_MODE_800}) {
        vga_bios_set_mode(mode);
        // A different colour pattern per plane so that every index appears.
        for (int p = 0; p < 4; ++p) {
            map_mask(static_cast<uint8_t>(1 << p));
            for (uint32_t o = 0; o < static_cast<uint32_t>(vga_width() / 8 * vga_height()); ++o)
                vga_write(static_cast<uint16_t>(o), static_cast<uint8_t>((o * 37 + p * 91) >> 1));
        }
        int w = vga_width(), h = vga_height();
        std::vector<uint8_t> idx(static_cast<std::size_t>((w + 3) * h));
        std::vector<uint32_t> rgb(static_cast<std::size_t>((w + 1) * h));
        vga_to_index8(idx.data(), static_cast<std::size_t>(w + 3));
        vga_to_rgb32(rgb.data(), static_cast<std::size_t>(w + 1));
        int bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t c = vga_pixel(x, y);
                VgaRgb e = vga_palette[c];
                uint32_t want = uint32_t{e.r} << 16 | uint32_t{e.g} << 8 | e.b;
                if (idx[static_cast<std::size_t>(y * (w + 3) + x)] != c ||
                    rgb[static_cast<std::size_t>(y * (w + 1) + x)] != want)
                    ++bad;
            }
        EXPECT_EQ(bad, 0) << "mode " << std::hex << int(mode);
    }
    EXPECT_EQ(vga_pixel(-1, 0), 0);
    EXPECT_EQ(vga_pixel(800, 0), 0);
}

void tty(const std::string& s) {
    for (char c : s) vga_bios_teletype(static_cast<uint8_t>(c));
}

std::string text_row(int row) {
    std::string r;
    for (int c = 0; c < VGA_TEXT_COLUMNS; ++c) r += static_cast<char>(vga_text_char(c, row));
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// The text screen the console writes through the BIOS teletype call:
// controls, wrapping at column 80, scrolling at row 25, cleared by a mode
// set, and nothing written in a graphics mode.
TEST_F(VgaTest, TeletypeWritesTheTextScreen) {
    vga_bios_set_mode(VGA_MODE_TEXT);
    tty("KWAT\r\nab\bc\a\n");
    EXPECT_EQ(text_row(0), "KWAT");
    EXPECT_EQ(text_row(1), "ac");
    tty("  x");
    EXPECT_EQ(text_row(2), "    x") << "LF keeps the column, as the BIOS does";
    tty("\r" + std::string(VGA_TEXT_COLUMNS, '=') + "y");
    EXPECT_EQ(text_row(2), std::string(VGA_TEXT_COLUMNS, '='));
    EXPECT_EQ(text_row(3), "y") << "wrapped";
    for (int i = 0; i < 22; ++i) tty("\r\n");
    EXPECT_EQ(text_row(0), "ac") << "scrolled up by one row";
    EXPECT_EQ(text_row(24), "");

    // The cells are drawn with the 8 x 14 ROM font, one blank row above.
    const uint8_t* font = vga_bios_font14();
    int bad = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            bool ink = y >= 1 && y < 15 && (font['a' * 14 + y - 1] & (0x80 >> x));
            bad += vga_pixel(x, y) != (ink ? 7 : 0);
        }
    EXPECT_EQ(bad, 0);
    std::vector<uint8_t> idx(640 * 400);
    vga_to_index8(idx.data(), 640);
    EXPECT_EQ(idx[2 * 640 + 1], vga_pixel(1, 2));

    vga_bios_set_mode(VGA_MODE_TEXT);
    EXPECT_EQ(text_row(0), "") << "a mode set clears";
    vga_bios_set_mode(VGA_MODE_640);
    tty("zz");
    vga_bios_set_mode(VGA_MODE_TEXT);
    tty("q");
    EXPECT_EQ(text_row(0), "q");
}

// Without a font service these glyphs are the 16-dot text, so every
// printable character needs its own picture, with the gaps to its
// neighbours kept free: column 7, the top row and the two bottom rows.
TEST(VgaRomFont, PrintableGlyphsAreInkedDistinctAndInsideTheirCell) {
    const uint8_t* font = vga_bios_font14();
    for (int c = 33; c <= 126; ++c) {
        const uint8_t* g = font + c * 14;
        EXPECT_TRUE(std::any_of(g, g + 14, [](uint8_t b) { return b != 0; })) << char(c);
        EXPECT_EQ(g[0] | g[12] | g[13], 0) << char(c);
        EXPECT_TRUE(std::none_of(g, g + 14, [](uint8_t b) { return b & 0x01; })) << char(c);
        for (int d = 33; d < c; ++d)
            EXPECT_FALSE(std::equal(g, g + 14, font + d * 14)) << char(c) << " and " << char(d);
    }
    EXPECT_TRUE(std::all_of(font + ' ' * 14, font + 33 * 14, [](uint8_t b) { return b == 0; }));
}

TEST(VgaPalette, DefaultColoursOfTheConfigurationNames) {
    EXPECT_EQ(vga_palette[0].r + vga_palette[0].g + vga_palette[0].b, 0);
    EXPECT_EQ(vga_palette[9].b, 0xFF);
    EXPECT_EQ(vga_palette[12].r, 0xFF);
    EXPECT_EQ(vga_palette[14].g, 0xFF);
    EXPECT_EQ(vga_palette[14].b, 0x55);
    EXPECT_EQ(vga_palette[15].r & vga_palette[15].g & vga_palette[15].b, 0xFF);
}

}  // namespace

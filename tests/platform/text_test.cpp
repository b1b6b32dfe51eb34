// 8x8 and 16-dot text cells: overline, clipping of whole cells, rotation,
// erasing, and the 16-dot glyphs without the font service.
#include <vector>

#include "video_fixture.h"

namespace {

// True when the 8x8 block at (x, y) shows exactly rows[0..7] in colour c.
::testing::AssertionResult block_is(int x, int y, const uint8_t* rows, uint8_t c) {
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            uint8_t want = (rows[r] & (0x80 >> k)) ? c : 0;
            if (vga_pixel(x + k, y + r) != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x + k << ", " << y + r << ") is "
                       << int(vga_pixel(x + k, y + r)) << ", want " << int(want);
        }
    return ::testing::AssertionSuccess();
}

const uint8_t* glyph8(uint8_t c) { return &font8_table[c * 8u]; }
const uint8_t* glyph8v(uint8_t c) { return &font8_rotated[c * 8u]; }

TEST_F(VideoTest, Char8DrawsGlyphBelowOverlineRow) {
    gr_set_color(14);
    gr_char8(13, 40, 'A', ROP_SET);
    EXPECT_TRUE(block_is(13, 41, glyph8('A'), 14));
    EXPECT_EQ(row(40, 13, 20), "........");
    gr_char8(29, 60, 0xC1, ROP_SET);          // 'A' with an overline
    EXPECT_EQ(row(60, 28, 37), ".EEEEEEEE.");
    EXPECT_TRUE(block_is(29, 61, glyph8('A'), 14));
    gr_char8(13, 40, 'A', ROP_XOR);
    gr_char8(29, 60, 0xC1, ROP_XOR);
    EXPECT_EQ(inked(), 0);
}

TEST_F(VideoTest, Char8IsSkippedWholeUnlessTheCellFits) {
    gr_set_clip({100, 100, 200, 200});
    struct Case {
        int16_t x, y;
        bool drawn;
    } cases[] = {{193, 150, false}, {192, 150, true}, {99, 150, false}, {100, 150, true},
                 {150, 99, false}, {150, 100, true}, {150, 192, false}, {150, 191, true}};
    for (const Case& c : cases) {
        gr_clear_screen();
        gr_char8(c.x, c.y, 127, ROP_SET);
        EXPECT_EQ(inked(), c.drawn ? 64 : 0) << c.x << "," << c.y;
    }
}

TEST_F(VideoTest, TextRunsAdvanceEightAndCountedStringsUseTheirLength) {
    gr_text8(8, 10, "AB", ROP_SET);
    EXPECT_TRUE(block_is(8, 11, glyph8('A'), 15));
    EXPECT_TRUE(block_is(16, 11, glyph8('B'), 15));
    std::vector<uint8_t> counted = {2, 'X', 'Y', 'Z'};   // Z is beyond the length
    gr_ptext8(100, 10, counted.data(), ROP_SET);
    EXPECT_TRUE(block_is(100, 11, glyph8('X'), 15));
    EXPECT_TRUE(block_is(108, 11, glyph8('Y'), 15));
    EXPECT_EQ(row(15, 116, 123), "........");
    // Erasing clears the eight glyph rows and leaves the overline row.
    gr_fill_box(200, 30, 215, 45, 5, 0);
    gr_erase8(200, 30);
    EXPECT_EQ(row(30, 200, 207), "55555555");
    for (int y = 31; y <= 38; ++y) EXPECT_EQ(row(y, 200, 209), "........55") << y;
    EXPECT_EQ(row(39, 200, 207), "55555555");
}

TEST_F(VideoTest, RotatedTextReadsBottomToTopWithBarOnTheLeft) {
    // The up arrow turned counter-clockwise points left: only the middle
    // row reaches the left column.
    for (int j = 0; j < 8; ++j) EXPECT_EQ((glyph8v(3)[j] & 0x80) != 0, j == 4) << j;
    gr_char8_vert(21, 50, 'K', ROP_SET);
    EXPECT_TRUE(block_is(20, 50, glyph8v('K'), 15));
    gr_char8_vert(41, 50, 0x80 | 'K', ROP_SET);
    EXPECT_TRUE(block_is(40, 50, glyph8v('K'), 15));
    for (int y = 50; y < 58; ++y) EXPECT_EQ(vga_pixel(39, y), 15) << y;
    EXPECT_EQ(vga_pixel(39, 58), 0);
    std::vector<uint8_t> s = {3, 'A', 'B', 'C'};
    gr_ptext8_vert(61, 100, s.data(), ROP_SET);
    EXPECT_TRUE(block_is(60, 100, glyph8v('C'), 15));
    EXPECT_TRUE(block_is(60, 108, glyph8v('B'), 15));
    EXPECT_TRUE(block_is(60, 116, glyph8v('A'), 15));
    // The clip test includes the bar column x - 2.
    gr_clear_screen();
    gr_set_clip({300, 0, 639, 479});
    gr_char8_vert(301, 10, 127, ROP_SET);
    EXPECT_EQ(inked(), 0);
    gr_char8_vert(302, 10, 127, ROP_SET);
    EXPECT_EQ(inked(), 64);
}

TEST_F(VideoTest, SixteenDotTextWithoutServiceUsesRomGlyphsAndBlocks) {
    ASSERT_FALSE(font_service_present());
    const uint8_t* rom = vga_bios_font14();
    uint8_t g[32];
    font_get_char16('A', g);
    EXPECT_EQ(g[0] | g[1], 0);
    for (int r = 0; r < 14; ++r) EXPECT_EQ(g[2 + r], rom['A' * 14 + r]) << r;
    font_get_char16(127, g);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(g[r], 0xFF);
    font_get_kanji16(0x889F, g);
    for (int r = 0; r < 32; ++r) EXPECT_EQ(g[r], 0xFF);

    gr_set_color(10);
    gr_text16(16, 100, "A\x88\x9F" "A", ROP_SET);
    for (int r = 0; r < 16; ++r) {
        uint8_t bits = r < 2 ? 0 : rom['A' * 14 + r - 2];
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(vga_pixel(16 + k, 100 + r), (bits & (0x80 >> k)) ? 10 : 0);
            EXPECT_EQ(vga_pixel(40 + k, 100 + r), (bits & (0x80 >> k)) ? 10 : 0);
        }
        EXPECT_EQ(row(100 + r, 24, 39), std::string(16, 'A')) << r;
    }
    gr_erase16(16, 100);
    gr_erase16(40, 100);
    gr_set_color(15);
    EXPECT_EQ(inked(), 256);
}

TEST_F(VideoTest, SixteenDotTextClipsLikeImagesAndStopsAtDanglingLeadByte) {
    gr_set_clip({100, 100, 200, 107});
    gr_text16(96, 100, "\x81\x40", ROP_SET);  // one double-byte block at 96..111
    EXPECT_EQ(row(100, 94, 113), "..FFFFFFFFFFFFFFFF..");   // 96..99 lie left of the clip
    EXPECT_EQ(vga_pixel(100, 108), 0);
    gr_reset_clip();
    gr_clear_screen();
    // The length byte says 1: the lead byte has no trail, nothing is drawn
    // and nothing past the string is read.
    std::vector<uint8_t> counted = {1, 0x82};
    gr_ptext16(0, 0, counted.data(), ROP_SET);
    gr_text16(0, 20, "\x82", ROP_SET);
    EXPECT_EQ(inked(), 0);
    std::vector<uint8_t> two = {3, 0x82, 0xA0, 0x41};
    gr_ptext16(0, 40, two.data(), ROP_SET);
    EXPECT_EQ(row(50, 0, 23), "FFFFFFFFFFFFFFFF" + row(50, 16, 23));
    EXPECT_NE(row(50, 16, 23), "........");   // the 'A' after the pair at x = 16
}

}  // namespace

// The PC-9801 back end: colours as planes, exclusive-or, saved areas, the
// display switched on and off, the glyphs from the character generator.
#include <array>
#include <cstdlib>
#include <vector>

#include "machine/pc98/cg.h"
#include "pc98_fixture.h"

namespace {

using Backend = Pc98Test;

TEST_F(Backend, ColoursSetExactlyTheirPlanes) {
    struct Case {
        uint8_t colour;
        bool blue, green, red;
    };
    const Case cases[] = {
        {0, false, false, false}, {1, true, false, false},  {2, false, true, false},
        {4, false, false, true},  {12, false, false, true}, {14, false, true, true},
        {15, true, true, true},   {9, true, false, false},  {5, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << int(c.colour));
        // Over white and over black: set gives the dot exactly the colour.
        for (uint8_t under : {uint8_t{15}, uint8_t{0}}) {
            gr_pixel(13, 7, under, ROP_SET);
            ASSERT_EQ(gr_pixel(13, 7, c.colour, ROP_SET), 1);
            EXPECT_EQ(dot(GV_SEG_BLUE, 13, 7), c.blue);
            EXPECT_EQ(dot(GV_SEG_GREEN, 13, 7), c.green);
            EXPECT_EQ(dot(GV_SEG_RED, 13, 7), c.red);
            EXPECT_EQ(gv_pixel(13, 7), c.colour & 7);
            // The neighbours in the same byte keep their colour.
            EXPECT_EQ(gv_pixel(12, 7), 0);
        }
    }
}

TEST_F(Backend, ExclusiveOrInvertsOnlyTheColoursPlanes) {
    gr_fill_box(0, 40, 639, 79, 1, 0);   // blue behind the box
    std::vector<uint8_t> blue(GV_PLANE_BYTES), before(GV_WIDTH * GV_HEIGHT);
    for (int i = 0; i < GV_PLANE_BYTES; ++i) blue[i] = gv_plane_byte(GV_SEG_BLUE, uint16_t(i));
    gv_to_index8(before.data(), GV_WIDTH);

    gr_box(20, 30, 300, 60, 14, ROP_XOR);
    EXPECT_EQ(gv_pixel(21, 30), 6);    // yellow on black
    EXPECT_EQ(gv_pixel(20, 50), 7);    // yellow on blue shows white
    EXPECT_EQ(gv_pixel(20, 30), 0);    // corners are inverted twice
    for (int i = 0; i < GV_PLANE_BYTES; ++i)
        ASSERT_EQ(gv_plane_byte(GV_SEG_BLUE, uint16_t(i)), blue[i]) << "blue plane byte " << i;

    gr_box(20, 30, 300, 60, 14, ROP_XOR);
    std::vector<uint8_t> after(GV_WIDTH * GV_HEIGHT);
    gv_to_index8(after.data(), GV_WIDTH);
    EXPECT_EQ(after, before);

    // A filled exclusive-or box inverts the planes of its colour.
    gr_fill_box(8, 40, 15, 41, 3, 1);
    EXPECT_EQ(gv_pixel(8, 40), 2);     // blue xor cyan = green
}

TEST_F(Backend, SavedAreasHoldThreePlanes) {
    EXPECT_EQ(gr_save_bytes(0, 0, 15, 9), 66u);
    EXPECT_EQ(gr_save_bytes(10, 0, 73, 19), 6u + 3 * 20 * 9);
    gr_fill_box(0, 0, 7, 9, 12, 0);
    gr_pixel(9, 3, 11, ROP_SET);
    std::array<uint8_t, 80> buf;
    buf.fill(0xAA);
    EXPECT_EQ(gr_save_area(0, 0, 15, 9, buf.data(), 65), -1);
    EXPECT_EQ(buf[0], 0xAA) << "a buffer too small is left alone";
    EXPECT_EQ(gr_save_area(0, 0, 15, 9, buf.data(), 66), 0);
    EXPECT_EQ(buf[0] | buf[1] << 8, 16);
    EXPECT_EQ(buf[2] | buf[3] << 8, 10);
    EXPECT_EQ(buf[4], 3);
    EXPECT_EQ(buf[5], 0);
    for (std::size_t i = 66; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xAA) << "byte " << i;
    // Blue plane first, then green, then red: the red plane's first row
    // is FFh 00h.
    EXPECT_EQ(buf[6 + 2 * 20], 0xFF);
    EXPECT_EQ(buf[6 + 3 * 2 + 1], 0x40);   // blue dot of colour 11 at (9, 3)

    gr_restore_area(203, 100, buf.data());   // x rounded down to 200
    EXPECT_EQ(gv_pixel(200, 100), 4);
    EXPECT_EQ(gv_pixel(209, 103), 3);
    EXPECT_EQ(gv_pixel(210, 103), 0);
    // Off the screen: nothing.
    gr_restore_area(632, 0, buf.data());
    EXPECT_EQ(gv_pixel(632, 0), 0);
}

TEST_F(Backend, MovingRowsCopiesEveryPlaneAndClearsTheStrip) {
    gr_fill_box(0, 100, 639, 103, 13, 0);
    gr_move_rows(0, 100, 639, 103, 110);
    EXPECT_EQ(gv_pixel(5, 110), 5);
    EXPECT_EQ(gv_pixel(5, 113), 5);
    EXPECT_EQ(gv_pixel(5, 100), 0);
    EXPECT_EQ(gv_pixel(5, 109), 0);
}

TEST_F(Backend, OpenAndCloseSwitchTheDisplays) {
    // The fixture opened the screen from the power-on state.
    EXPECT_TRUE(gv_graphics_on());
    EXPECT_FALSE(gv_text_on());
    EXPECT_EQ(gv_display_area(), GV_AREA_640X400);
    EXPECT_EQ(gv_mode_port(), 0x08);
    EXPECT_EQ(gv_mode2_port(), 0x00);
    EXPECT_EQ(scr_max_x, 639);
    EXPECT_EQ(scr_max_y, 399);
    EXPECT_EQ(scr_row_bytes, 80);
    EXPECT_TRUE(cg_dot_access());
    ClipRect c = gr_get_clip();
    EXPECT_EQ(c.bottom, 399);

    gr_pixel(1, 1, 7, ROP_SET);
    gr_close();  // the open found the graphics display off
    EXPECT_FALSE(gv_graphics_on());
    EXPECT_TRUE(gv_text_on());
    EXPECT_FALSE(cg_dot_access());
    EXPECT_EQ(gv_plane_byte(GV_SEG_BLUE, 80), 0) << "the planes are cleared";

    // The 800 x 600 mode is never taken and always shows as refused.
    svga_requested = true;
    svga_failed = false;
    gr_open();
    EXPECT_FALSE(svga_requested);
    EXPECT_TRUE(svga_failed);
    EXPECT_EQ(scr_max_y, 399);
    // Opened again with the graphics display on, a close leaves it on. The
    // back end keeps that for the rest of the run, so the check runs in a
    // child process.
    EXPECT_EXIT(
        {
            gr_open();
            gr_close();
            std::exit(gv_graphics_on() && !gv_text_on() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    gr_close();
}

TEST_F(Backend, GlyphsComeFromTheCharacterGenerator) {
    std::array<uint8_t, 32> g{};
    font_get_char16(127, g.data());
    EXPECT_TRUE(std::all_of(g.begin(), g.begin() + 16, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(font_service_present());

    font16_set_path(FONT16_DEFAULT_PATH);
    Font16Routine wide = nullptr, narrow = nullptr;
    if (font16_query(1, 0x1010, wide) != 0 || font16_query(0, 0x0810, narrow) != 0)
        GTEST_SKIP() << "no 16-dot font file";
    std::array<uint8_t, 32> want{};
    // Shift JIS codes of both lead ranges, and trail bytes on both sides of
    // 7Fh and of 9Fh, go through their JIS codes and come back the same.
    for (uint16_t code : {0x889F, 0x88A0, 0x8140, 0x8180, 0x829F, 0x82A0, 0x9FFC, 0xE040, 0xEAA4}) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        wide(code, want.data());
        g.fill(0x55);
        font_get_kanji16(code, g.data());
        EXPECT_EQ(g, want);
    }
    // Codes outside what the conversion takes show blank.
    for (uint16_t code : {0xF040, 0x817F, 0x8130, 0x0041}) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        g.fill(0x55);
        font_get_kanji16(code, g.data());
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](uint8_t b) { return b == 0; }));
    }
    for (uint8_t code : {uint8_t{'A'}, uint8_t{0xB1}}) {
        narrow(code, want.data());
        g.fill(0x55);
        font_get_char16(code, g.data());
        EXPECT_TRUE(std::equal(g.begin(), g.begin() + 16, want.begin())) << int(code);
    }
}

}  // namespace

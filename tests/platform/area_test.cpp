// Saved areas, row moves, clearing, and opening and closing the device.
#include <vector>

#include "video_fixture.h"

namespace {

// The expected picture is a copy of the whole screen taken first, one byte per pixel and 640 to a
// row, so a plane lost or swapped between save and restore shows up as a wrong colour.
TEST_F(VideoTest, SaveRestoreBringsBackAllSixteenColours) {
    paint_all_colours(0, 0, 127, 63);
    std::vector<uint8_t> before = screen();
    // Byte columns are saved whole: x 10..73 touches columns 1..9, which gives 6 header bytes + 4
    // planes x 9 columns x 20 rows = 726.
    ASSERT_EQ(gr_save_bytes(10, 20, 73, 39), 726u);
    std::vector<uint8_t> buf(gr_save_bytes(10, 20, 73, 39));
    EXPECT_EQ(gr_save_area(10, 20, 73, 39, buf.data(), buf.size()), 0);
    EXPECT_EQ(buf[0] | buf[1] << 8, 72);      // 9 byte columns
    EXPECT_EQ(buf[2] | buf[3] << 8, 20);
    EXPECT_EQ(buf[4], 4);
    EXPECT_EQ(buf[5], 0);
    gr_fill_box(0, 0, 127, 63, 0, 0);
    gr_restore_area(15, 20, buf.data());      // x rounds down to 8
    std::vector<uint8_t> after = screen();
    int wrong = 0, colours = 0;
    std::vector<bool> seen(16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // The 72 saved pixels land back on x 8..79, and everything around them must still be
            // black from the fill.
            uint8_t want = (x >= 8 && x <= 79 && y >= 20 && y <= 39) ? before[y * 640 + x] : 0;
            wrong += after[static_cast<std::size_t>(y * 640 + x)] != want;
            // Counts each non-zero colour once, so a test pattern lacking some colours cannot pass
            // unnoticed.
            if (want && !seen[want]) seen[want] = true, ++colours;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(colours, 15);   // with colour 0 all sixteen
    // The same area restored elsewhere.
    gr_restore_area(200, 300, buf.data());
    // The saved block begins at x 8, not at the requested 10, so pixel (5, 3) of the copy is
    // compared with (13, 23) of the original.
    EXPECT_EQ(vga_pixel(200 + 5, 300 + 3), before[(20 + 3) * 640 + 8 + 5]);
}

TEST_F(VideoTest, SaveAreaWidthAndScreenBounds) {
    // Eight pixels at x 10..17 straddle byte columns 1 and 2, hence two bytes per plane and a
    // stored width of 16.
    std::vector<uint8_t> buf(gr_save_bytes(10, 0, 17, 0), 0xEE);
    EXPECT_EQ(buf.size(), 6u + 4 * 2);
    EXPECT_EQ(gr_save_area(10, 0, 17, 0, buf.data(), buf.size()), 0);
    EXPECT_EQ(buf[0], 16);
    std::vector<uint8_t> untouched(64, 0xEE);
    std::vector<uint8_t> b2 = untouched;
    // These three areas need at most 6 + 4 x 3 x 4 = 54 bytes and would fit the 64, so it is the
    // screen edge that refuses them, not the buffer size.
    EXPECT_EQ(gr_save_area(-1, 0, 10, 3, b2.data(), b2.size()), -1);
    EXPECT_EQ(gr_save_area(630, 0, 640, 3, b2.data(), b2.size()), -1);
    EXPECT_EQ(gr_save_area(0, 478, 7, 480, b2.data(), b2.size()), -1);
    // An area one byte larger than the buffer is refused, not cut short:
    // 0..15 x 0..6 needs 6 + 4 x 7 x 2 = 62 bytes.
    EXPECT_EQ(gr_save_bytes(0, 0, 15, 6), 62u);
    EXPECT_EQ(gr_save_area(0, 0, 15, 6, b2.data(), 61), -1);
    EXPECT_TRUE(b2 == untouched);
    EXPECT_EQ(gr_save_area(0, 0, 15, 6, b2.data(), 62), 0);
    EXPECT_EQ(b2[62], 0xEE) << "nothing written past the area";
    // A restore that would leave the screen draws nothing.
    gr_fill_box(0, 0, 639, 479, 15, 0);
    buf = std::vector<uint8_t>(gr_save_bytes(0, 0, 15, 9), 0);
    buf[0] = 16; buf[2] = 10; buf[4] = 4;     // a black 16 x 10 area
    // At these positions the area would end at x 647, end at y 480, or start left of the screen.
    gr_restore_area(632, 0, buf.data());
    gr_restore_area(0, 471, buf.data());
    gr_restore_area(-8, 0, buf.data());
    EXPECT_EQ(inked(), 640 * 480);
    // The last position that fits: x 624..639 and y 470..479, so exactly 160 pixels turn black.
    gr_restore_area(624, 470, buf.data());
    EXPECT_EQ(inked(), 640 * 480 - 160);
}

TEST_F(VideoTest, MoveRowsCopiesAllPlanesAndClearsUncoveredStrip) {
    paint_all_colours(0, 0, 63, 199);
    std::vector<uint8_t> before = screen();
    gr_move_rows(0, 100, 31, 149, 100);       // y1 = new y: nothing at all
    EXPECT_TRUE(screen() == before);
    // Source rows 100..149 and target rows 110..159 overlap, so copying from the top down would
    // repeat rows already overwritten. Rows 100..109 are left uncovered and become black.
    gr_move_rows(3, 100, 28, 149, 110);       // byte columns 0..3, 50 rows down 10
    std::vector<uint8_t> after = screen();
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t want = before[static_cast<std::size_t>(y * 640 + x)];
            if (x < 32 && y >= 100 && y < 110) want = 0;
            else if (x < 32 && y >= 110 && y <= 159) want = before[(y - 10) * 640 + x];
            wrong += after[static_cast<std::size_t>(y * 640 + x)] != want;
        }
    EXPECT_EQ(wrong, 0);
    before = after;
    // Moving up overlaps the other way: rows 10..40 receive 20..50, and 41..50 are cleared. The
    // check below starts at x 32 to include the byte column beside the area, which must not
    // change.
    gr_move_rows(40, 50, 63, 20, 10);         // rows 20..50 up by 10, corners reversed
    after = screen();
    wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 32; x < 64; ++x) {
            uint8_t want = before[static_cast<std::size_t>(y * 640 + x)];
            if (x >= 40 && y >= 10 && y <= 40) want = before[(y + 10) * 640 + x];
            else if (x >= 40 && y >= 41 && y <= 50) want = 0;
            wrong += after[static_cast<std::size_t>(y * 640 + x)] != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(VideoTest, OpenChoosesModeClearsAndCloseRestoresEarlierMode) {
    gr_fill_box(0, 0, 639, 479, 7, 0);
    gr_clear_screen();
    EXPECT_EQ(inked(), 0);
    gr_fill_box(0, 0, 639, 479, 7, 0);
    gr_close();
    EXPECT_EQ(vga_bios_get_mode(), VGA_MODE_TEXT);

    svga_requested = true;
    gr_open();
    EXPECT_EQ(vga_mode(), VGA_MODE_800);
    EXPECT_EQ(scr_max_x, 799);
    EXPECT_EQ(scr_max_y, 599);
    EXPECT_EQ(scr_row_bytes, 100);
    EXPECT_EQ(gr_get_clip().right, 799);
    gr_fill_box(792, 592, 799, 599, 9, 0);     // last byte of the last row
    EXPECT_EQ(vga_pixel(799, 599), 9);
    gr_clear_screen();
    EXPECT_EQ(vga_pixel(799, 599), 0);
    EXPECT_FALSE(svga_failed);
    gr_close();

    // With the 800 mode refused, opening falls back to 640 x 480, records the failure and drops
    // the request.
    vga_set_svga_allowed(false);
    gr_set_color(3);
    gr_open();
    EXPECT_EQ(vga_mode(), VGA_MODE_640);
    EXPECT_EQ(scr_max_x, 639);
    EXPECT_EQ(scr_row_bytes, 80);
    EXPECT_TRUE(svga_failed);
    EXPECT_FALSE(svga_requested);
    EXPECT_EQ(gr_get_color(), 3);              // the colour survives a reopen
    // Takes back the refusal and leaves the device open, as it was when the test began.
    gr_close();
    vga_set_svga_allowed(true);
    gr_open();
}

}  // namespace

namespace {

// Leaves the Graphics Controller as no operation would want it: write mode
// 2 with read mode 1, AND with a rotate, a narrow bit mask, another plane
// selected for reads.
void scramble_registers() {
    // Each word carries the register index in its low byte and the value in its high byte: 0x0A05
    // writes 0x0A to register 5.
    vga_out16(VGA_PORT_GC, 0x0A05);
    vga_out16(VGA_PORT_GC, 0x0B03);
    vga_out16(VGA_PORT_GC, 0x1108);
    // Enables set/reset on planes 0 and 2, with the value for it in the next write.
    vga_out16(VGA_PORT_GC, 0x0501);
    vga_out16(VGA_PORT_GC, 0x0A00);
    vga_out16(VGA_PORT_GC, 0x0204);
}

// At namespace scope because the operations below are plain function pointers, whose lambdas
// cannot capture a local.
std::vector<uint8_t> saved(gr_save_bytes(8, 8, 71, 47));

// The order matters: exclusive-or and the row move depend on what is already drawn, and the
// restore needs the save before it.
void draw_everything(bool scramble) {
    static const uint8_t img[] = {10, 0, 2, 0, 0xF0, 0xC0, 0x3F, 0x40};
    std::vector<void (*)()> ops = {
        [] { gr_fill_box(0, 0, 200, 100, 6, 0); },
        [] { gr_line(3, 4, 190, 90, 13, ROP_XOR, 1); },
        [] { gr_box(10, 10, 50, 40, 9, ROP_SET); },
        [] { gr_hline(5, 150, 60, 14, ROP_XOR); },
        [] { gr_vline(77, 0, 99, 11, ROP_SET); },
        [] { gr_pixel(100, 50, 3, ROP_XOR); },
        [] { gr_put_image(61, 70, img, 12, ROP_SET); },
        [] { gr_char8(120, 20, 0xC7, ROP_XOR); },
        [] { gr_char8_vert(150, 30, 'Q', ROP_SET); },
        [] { gr_text16(20, 80, "A\x82\xA0", ROP_XOR); },
        [] { gr_move_rows(0, 0, 100, 30, 5); },
        [] { gr_save_area(8, 8, 71, 47, saved.data(), saved.size()); },
        [] { gr_restore_area(120, 50, saved.data()); },
    };
    for (auto op : ops) {
        // Scrambled again before each operation, so none can rely on registers its predecessor
        // left in order.
        if (scramble) scramble_registers();
        op();
    }
}

}  // namespace

TEST_F(VideoTest, OperationsProgramEveryRegisterTheyDependOn) {
    draw_everything(false);
    std::vector<uint8_t> clean = screen();
    // Guards against comparing two nearly blank screens at the end.
    ASSERT_GT(inked(), 1000);
    // The second pass must start from the same black screen as the first, or its exclusive-or
    // drawing would differ.
    gr_clear_screen();
    scramble_registers();
    gr_clear_screen();
    EXPECT_EQ(inked(), 0);
    draw_everything(true);
    EXPECT_TRUE(screen() == clean);
}

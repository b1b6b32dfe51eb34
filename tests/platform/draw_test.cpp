// Pixels, lines, boxes, fills and rasters of the graphics device, read back
// from the emulated planes.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "machine/pcat/speaker.h"
#include "video_fixture.h"

namespace {

TEST_F(VideoTest, SetClipClampsToScreen) {
    struct Case {
        ClipRect in, out;
    } cases[] = {
        {{-5, 0, 700, 479}, {0, 0, 639, 479}},
        {{100, 50, 20, 10}, {100, 50, 100, 50}},     // right < left, bottom < top
        {{900, -3, 1000, 600}, {639, 0, 639, 479}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        gr_set_clip(c.in);
        ClipRect r = gr_get_clip();
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
    gr_reset_clip();
    ClipRect r{};
    gr_get_clip(r);
    EXPECT_EQ(r.right, 639);
    EXPECT_EQ(r.bottom, 479);
}

TEST_F(VideoTest, HorizontalAndVerticalLinesIncludeBothEndsAndClamp) {
    struct Case {
        int16_t x1, x2;
        int16_t result;
        const char* row;   // pixels 0..19 of the row
    } cases[] = {
        {3, 3, 1, "...F................"},
        {10, 3, 1, "...FFFFFFFF........."},
        {6, 17, 1, "......FFFFFFFFFFFF.."},   // both end bytes masked, none between
        {-40, 2, 1, "FFF................."},
    };
    int y = 5;
    for (const Case& c : cases) {
        EXPECT_EQ(gr_hline(c.x1, c.x2, static_cast<int16_t>(y), 15, ROP_SET), c.result);
        EXPECT_EQ(row(y, 0, 19), c.row) << c.x1 << ".." << c.x2;
        y += 2;
    }
    gr_set_clip({4, 0, 12, 479});
    EXPECT_EQ(gr_hline(0, 30, 40, 14, ROP_SET), 1);
    EXPECT_EQ(row(40, 0, 19), "....EEEEEEEEE.......");
    EXPECT_EQ(gr_hline(13, 30, 42, 14, ROP_SET), 0);
    EXPECT_EQ(gr_vline(3, 0, 479, 14, ROP_SET), 0);
    gr_set_clip({0, 100, 639, 103});
    EXPECT_EQ(gr_vline(7, 200, 50, 12, ROP_SET), 1);
    for (int yy = 98; yy <= 105; ++yy)
        EXPECT_EQ(vga_pixel(7, yy), (yy >= 100 && yy <= 103) ? 12 : 0) << yy;
    EXPECT_EQ(gr_pixel(7, 99, 12, ROP_SET), 0);
    EXPECT_EQ(gr_pixel(8, 100, 12, ROP_SET), 1);
    EXPECT_EQ(vga_pixel(8, 100), 12);
}

TEST_F(VideoTest, FillBoxCoversWholeByteColumnsAndIsScreenBounded) {
    gr_fill_box(9, 0, 10, 0, 10, 0);
    EXPECT_EQ(row(0, 0, 23), "........AAAAAAAA........");
    gr_set_clip({100, 100, 101, 101});   // fills ignore the clip
    gr_fill_box(30, 3, 17, 2, 9, 0);     // corners in either order
    EXPECT_EQ(row(2, 8, 39), "........9999999999999999........");
    EXPECT_EQ(vga_pixel(20, 4), 0);
    gr_fill_box(16, 2, 23, 2, 9, 1);     // exclusive-or back to 0
    EXPECT_EQ(row(2, 16, 23), "........");
    int before = inked();
    gr_fill_box(-1, 10, 20, 20, 15, 0);
    gr_fill_box(630, 10, 640, 20, 15, 0);
    gr_fill_box(0, 470, 20, 480, 15, 0);
    EXPECT_EQ(inked(), before);
}

// Runs of on/off pixels along a horizontal line at y.
std::vector<int> runs(int y, int x0, int x1) {
    std::vector<int> r;
    bool on = vga_pixel(x0, y) != 0;
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
        if ((vga_pixel(x, y) != 0) != on) {
            r.push_back(n);
            n = 0;
            on = !on;
        }
        ++n;
    }
    r.push_back(n);
    return r;
}

TEST_F(VideoTest, DashedLinesFollowTheDashPeriod) {
    EXPECT_EQ(gr_line(100, 50, 119, 50, 15, ROP_SET, 1), 1);
    EXPECT_EQ(runs(50, 100, 119), (std::vector<int>{2, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(vga_pixel(120, 50), 0);
    // Drawn from the right end it is reordered, so the pattern starts left.
    gr_line(139, 60, 120, 60, 15, ROP_SET, 1);
    EXPECT_EQ(runs(60, 120, 139), (std::vector<int>{2, 3, 3, 3, 3, 3, 3}));
    // A 45 degree line has period 2: 1 on, 2 off, 2 on, ...
    gr_line(200, 100, 211, 111, 15, ROP_SET, 1);
    std::string diag;
    for (int i = 0; i <= 11; ++i) diag += vga_pixel(200 + i, 100 + i) ? '#' : '.';
    EXPECT_EQ(diag, "#..##..##..#");
    // Solid lines keep every pixel.
    gr_line(300, 10, 340, 30, 11, ROP_SET, 0);
    int n = 0;
    for (int x = 300; x <= 340; ++x)
        for (int y = 10; y <= 30; ++y) n += vga_pixel(x, y) == 11;
    EXPECT_EQ(n, 41);
    EXPECT_EQ(vga_pixel(300, 10), 11);
    EXPECT_EQ(vga_pixel(340, 30), 11);
}

// Both stepping directions, either drawing direction: one string per line,
// a character per step along the major axis ('#' when that step's column
// or row holds a pixel of the line).
TEST_F(VideoTest, DashPeriodDependsOnSlopeInBothDirections) {
    struct Case {
        int16_t x1, y1, x2, y2;
        const char* steps;
    } cases[] = {
        {300, 10, 300, 29, "##...###...###...###"},   // vertical: period 3
        {310, 29, 310, 10, "##...###...###...###"},   // drawn upwards, reordered
        {400, 10, 407, 20, "#..##..##.."},            // steep, 2 * 7 - 10 > 0: period 2
        {407, 40, 400, 30, "#..##..##.."},
        {450, 10, 460, 17, "#..##..##.."},            // shallow, 2 * 7 - 10 > 0: period 2
        {450, 30, 460, 34, "##...###..."},            // shallow, 2 * 4 - 10 < 0: period 3
    };
    for (const Case& c : cases) {
        gr_clear_screen();
        EXPECT_EQ(gr_line(c.x1, c.y1, c.x2, c.y2, 15, ROP_SET, 1), 1);
        bool x_major = std::abs(c.x2 - c.x1) > std::abs(c.y2 - c.y1);
        int a0 = x_major ? std::min(c.x1, c.x2) : std::min(c.y1, c.y2);
        int a1 = x_major ? std::max(c.x1, c.x2) : std::max(c.y1, c.y2);
        int b0 = x_major ? std::min(c.y1, c.y2) : std::min(c.x1, c.x2);
        int b1 = x_major ? std::max(c.y1, c.y2) : std::max(c.x1, c.x2);
        std::string steps;
        for (int a = a0; a <= a1; ++a) {
            int lit = 0;
            for (int b = b0; b <= b1; ++b)
                lit += (x_major ? vga_pixel(a, b) : vga_pixel(b, a)) != 0;
            steps += lit ? '#' : '.';
        }
        EXPECT_EQ(steps, c.steps) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(VideoTest, FreeLineClipsBySegmentAndReportsVisibility) {
    gr_set_clip({100, 100, 199, 199});
    EXPECT_EQ(gr_line(10, 120, 90, 180, 15, ROP_SET, 0), 0);
    EXPECT_EQ(inked(), 0);
    EXPECT_EQ(gr_line(50, 150, 250, 150, 15, ROP_SET, 0), 1);
    EXPECT_EQ(row(150, 98, 201), ".." + std::string(100, 'F') + "..");
    // From (0, 0) to (300, 200): the start moves to the left edge at
    // y = 200 * 100 / 300 = 66, still above the clip, then to the top edge
    // at x = 100 + 200 * 34 / 134 = 150; the end moves to the right edge at
    // y = 200 + (-100) * (-101) / (-150) = 133 (truncated towards zero).
    gr_line(0, 0, 300, 200, 14, ROP_SET, 0);
    EXPECT_EQ(vga_pixel(150, 100), 14);
    EXPECT_EQ(vga_pixel(149, 100), 0);
    EXPECT_EQ(vga_pixel(149, 99), 0);
}

TEST(Clip, OutcodesAndSegmentsAtTheExtremes) {
    ClipRect r{10, 20, 30, 40};
    struct Case {
        int16_t x, y, code;
    } codes[] = {{5, 25, 1}, {35, 25, 4}, {15, 10, 2}, {15, 50, 8}, {5, 10, 3}, {35, 50, 12},
                 {10, 20, 0}, {30, 40, 0}};
    for (const Case& c : codes) EXPECT_EQ(clip_outcode(c.x, c.y, r), c.code) << c.x << "," << c.y;
    struct Segment {
        int16_t x1, y1, x2, y2;
        ClipRect clip;
        int16_t visible;
        int16_t ox1, oy1, ox2, oy2;   // the end points afterwards
    } segments[] = {
        // The inside start was swapped to the far end while the end was moved.
        {0, 0, 300, 200, {100, 100, 199, 199}, 1, 199, 133, 150, 100},
        // Spans of the full 16-bit range must not overflow the interpolation.
        {-32768, -32768, 32767, 32767, {0, 0, 639, 479}, 1, 479, 479, 0, 0},
        // 65535 * 62768 does not fit in 32 signed bits.
        {-32768, -32768, 32767, 32767, {30000, -32768, 32767, 32767}, 1, 30000, 30000, 32767,
         32767},
        {-100, 300, -1, -50, {0, 0, 639, 479}, 0, -100, 300, -1, -50},
        {5, 6, 7, 8, {0, 0, 639, 479}, 1, 5, 6, 7, 8},
    };
    for (const Segment& c : segments) {
        int16_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(clip_line(x1, y1, x2, y2, c.clip), c.visible) << c.x1 << "," << c.y1;
        if (!c.visible) continue;
        EXPECT_EQ(x1, c.ox1) << c.x1 << "," << c.y1;
        EXPECT_EQ(y1, c.oy1) << c.x1 << "," << c.y1;
        EXPECT_EQ(x2, c.ox2) << c.x1 << "," << c.y1;
        EXPECT_EQ(y2, c.oy2) << c.x1 << "," << c.y1;
    }
}

TEST_F(VideoTest, XorBoxTwiceRestoresScreenAndKeepsCorners) {
    paint_all_colours(0, 0, 95, 63);
    std::vector<uint8_t> before = screen();
    EXPECT_EQ(gr_box(5, 7, 70, 50, 12, ROP_XOR), 1);
    EXPECT_EQ(vga_pixel(5, 7), before[7 * 640 + 5]);       // corner toggled twice
    EXPECT_EQ(vga_pixel(70, 50), before[50 * 640 + 70]);
    EXPECT_EQ(vga_pixel(30, 7), before[7 * 640 + 30] ^ 12);
    EXPECT_EQ(vga_pixel(5, 30), before[30 * 640 + 5] ^ 12);
    gr_box(5, 7, 70, 50, 12, ROP_XOR);
    EXPECT_TRUE(screen() == before);
    // Degenerate boxes: one row, one column.
    gr_box(5, 60, 20, 60, 12, ROP_XOR);
    gr_box(5, 60, 20, 60, 12, ROP_XOR);
    gr_box(90, 10, 90, 40, 12, ROP_XOR);
    gr_box(90, 10, 90, 40, 12, ROP_XOR);
    EXPECT_TRUE(screen() == before);
    gr_set_clip({200, 200, 300, 300});
    EXPECT_EQ(gr_box(0, 0, 100, 100, 15, ROP_SET), 0);
}

TEST_F(VideoTest, PutImageAlignsAtNegativeXAndRejectsWideImages) {
    // 12 x 2 image: row 0 = 1010 0000 1111, row 1 = all ink.
    std::vector<uint8_t> img(img_bytes(12, 2));
    img_set_header(img.data(), 12, 2);
    img[4] = 0xA0; img[5] = 0xF0;
    img[6] = 0xFF; img[7] = 0xF0;
    gr_put_image(-3, 10, img.data(), 13, ROP_SET);
    EXPECT_EQ(row(10, 0, 11), ".....DDDD...");   // image pixels 3..11 at x 0..8
    EXPECT_EQ(row(11, 0, 11), "DDDDDDDDD...");
    gr_put_image(20, 20, img.data(), 13, ROP_SET);
    EXPECT_EQ(row(20, 18, 33), "..D.D.....DDDD..");
    // The same image again by exclusive-or disappears.
    gr_put_image(20, 20, img.data(), 13, ROP_XOR);
    EXPECT_EQ(row(20, 18, 33), "................");

    std::vector<uint8_t> wide(img_bytes(2041, 1), 0xFF);
    img_set_header(wide.data(), 2041, 1);
    int before = inked();
    gr_put_image(0, 100, wide.data(), 15, ROP_SET);
    EXPECT_EQ(inked(), before);
    img_set_header(wide.data(), 2040, 1);
    gr_put_image(0, 100, wide.data(), 15, ROP_SET);
    EXPECT_EQ(row(100, 636, 639), "FFFF");
}

TEST_F(VideoTest, PutBitsClipsExactlyInYAndToByteColumnsInX) {
    std::array<uint8_t, 2 * 8> solid;
    solid.fill(0xFF);                    // 16 x 8 block
    gr_set_clip({10, 50, 100, 52});
    gr_put_bits(4, 48, solid.data(), 16, 8, 10, ROP_SET);
    for (int y = 46; y <= 57; ++y)
        EXPECT_EQ(row(y, 0, 23), (y >= 50 && y <= 52) ? "........AAAAAAAAAAAA...."
                                                       : "........................")
            << y;
    // x = 4..19: the byte column 8..15 holding the clip's left edge is drawn
    // whole (pixels 8 and 9 lie outside the clip); column 0..7 is not.
    gr_set_clip({0, 0, 639, 479});
    gr_put_bits(632, 200, solid.data(), 16, 8, 10, ROP_SET);
    EXPECT_EQ(row(200, 630, 639), "..AAAAAAAA");
    uint32_t beeps = spk_beep_count();
    int before = inked();
    gr_put_bits(0, 0, nullptr, 8, 8, 15, ROP_SET);
    gr_put_image(0, 0, nullptr, 15, ROP_SET);
    EXPECT_EQ(spk_beep_count(), beeps + 2);
    EXPECT_EQ(inked(), before);
}

}  // namespace

// Shared set-up for the graphics device tests: a freshly powered VGA in
// 640x480, the built-in fonts, and helpers that read the screen back from
// the emulated planes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/font16.h"
#include "machine/pcat/vga.h"
#include "platform/font.h"
#include "platform/gr.h"

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        vga_set_svga_allowed(true);
        vga_reset();
        svga_requested = false;
        svga_failed = false;
        font16_set_path("");   // no 16-dot font service unless a test asks
        font_reset_table();
        font_build_rotated();
        gr_open();
        gr_set_color(15);
    }
    void TearDown() override {
        font16_set_path(FONT16_DEFAULT_PATH);
        font_reset_table();
        font_build_rotated();
    }

    // The whole screen as colour indexes, row by row.
    static std::vector<uint8_t> screen() {
        std::vector<uint8_t> s(static_cast<std::size_t>(vga_width() * vga_height()));
        vga_to_index8(s.data(), static_cast<std::size_t>(vga_width()));
        return s;
    }
    // Pixels of row y from x0 to x1 as a string of hex digits ('.' for 0).
    static std::string row(int y, int x0, int x1) {
        std::string r;
        for (int x = x0; x <= x1; ++x) {
            uint8_t c = vga_pixel(x, y);
            r += c ? "0123456789ABCDEF"[c] : '.';
        }
        return r;
    }
    // Count of non-zero pixels on the whole screen.
    static int inked() {
        int n = 0;
        for (uint8_t c : screen()) n += c != 0;
        return n;
    }
    // Fills the screen with a pattern that uses all 16 colours, so that
    // copies and restores show any plane that went wrong.
    static void paint_all_colours(int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        if (x1 < 0) x1 = scr_max_x;
        if (y1 < 0) y1 = scr_max_y;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                gr_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                         static_cast<uint8_t>((x / 3 + y) & 15), ROP_SET);
    }
};

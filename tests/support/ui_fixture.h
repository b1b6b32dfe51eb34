// Test harness for the menu toolkit and dialogs: opens the emulated screen
// and types a queued list of keys through the keyboard BIOS (see
// typed_keys.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "glyph_cells.h"
#include "machine/pcat/speaker.h"
#include "machine/pcat/vga.h"
#include "typed_keys.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        emulated_screen_open();
        spk_reset_count();
    }
    void TearDown() override { emulated_screen_close(); }
    // Appends keys to the queue.
    void type(std::initializer_list<TypedKey> keys) { typed_keys_add(keys); }
    void type(const std::vector<TypedKey>& keys) { typed_keys_add(keys); }
    bool ran_dry() const { return typed_keys_ran_dry(); }

public:
    // Whole screen as colour indexes.
    std::vector<uint8_t> screen() const {
        std::vector<uint8_t> v(static_cast<size_t>(vga_width() * vga_height()));
        vga_to_index8(v.data(), static_cast<size_t>(vga_width()));
        return v;
    }
    // Colour of the ink of an 8x8 character cell at (x, y) when it shows
    // exactly the glyph of code c (other pixels 0), -2 for a glyph without
    // ink over an empty cell, else -1.
    static int cell_colour(int x, int y, uint8_t c) { return glyph_cell_colour(vga_pixel, x, y, c); }
    // True when a string is written at (x, y) in colour.
    static bool text_at(int x, int y, const std::string& s, int colour) {
        return glyph_text_at(vga_pixel, x, y, s, colour);
    }
    // No pixel of the rectangle other than colour 0.
    static bool blank(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (vga_pixel(x, y) != 0) return false;
        return true;
    }
};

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

#include "../support/typed_keys.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Appends keys to the queue.
    void type(std::initializer_list<TypedKey> keys);
    void type(const std::vector<TypedKey>& keys);
    bool ran_dry() const;

public:
    // Whole screen as colour indexes.
    std::vector<uint8_t> screen() const;
    // Colour of the ink of an 8x8 character cell at (x, y) when it shows
    // exactly the glyph of code c (other pixels 0), -2 for a glyph without
    // ink over an empty cell, else -1.
    static int cell_colour(int x, int y, uint8_t c);
    // True when a string is written at (x, y) in colour.
    static bool text_at(int x, int y, const std::string& s, int colour);
    // No pixel of the rectangle other than colour 0.
    static bool blank(int x1, int y1, int x2, int y2);
};

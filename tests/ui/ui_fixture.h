// Test harness for the menu toolkit and dialogs: opens the emulated screen
// and types a queued list of keys, one per read, each with its own shift
// state, through the keyboard BIOS. When the queue runs dry it types
// Shift+Escape so that a loop under test always ends, and notes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "machine/keyboard_bios.h"

// A key, or (with check set) a look at the screen taken when the program
// asks for its next key, i.e. after everything typed before was handled.
struct TypedKey {
    KbdPair pair;
    uint8_t shift;
    std::function<void()> check;
};

// Key builders for the queue.
TypedKey key_char(char c, uint8_t shift = 0);
TypedKey key(KbdKey k, uint8_t shift = 0);
// A text typed one character at a time.
std::vector<TypedKey> keys_text(const std::string& s);
TypedKey peek(std::function<void()> check);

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

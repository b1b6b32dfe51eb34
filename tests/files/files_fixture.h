// Shared set-up of the data-file and File-menu tests: a private temporary
// directory as the current directory, the emulated screen, a key script
// that answers the real dialogs through the keyboard BIOS, the error log
// (every message shown lands in "KW2.$ER" there), and part libraries
// compiled from source text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../support/typed_keys.h"

// Plain text is typed character by character; named keys come from key().
inline std::vector<TypedKey> text(const std::string& s) { return keys_text(s); }
inline TypedKey ch(char c) { return key_char(c); }

// True when s is written at (x, y) in colour on the emulated screen.
bool text_at(int x, int y, const std::string& s, int colour);

std::vector<uint8_t> file_bytes(const std::string& path);
void put_file(const std::string& path, const std::vector<uint8_t>& bytes);
bool file_exists(const std::string& path);
// Regular files of the current directory other than the error log, sorted.
std::vector<std::string> dir_files();

// A library compiled from source and loaded as an added library.
void load_library(const std::string& name, const std::string& src);

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void type(const std::vector<TypedKey>& keys);
    void type(std::initializer_list<TypedKey> keys);
    // Script keys not yet typed, and whether the script ran dry.
    int keys_left() const;
    bool ran_dry() const;
    // Every message shown so far (one per line), and forgetting them.
    std::string messages() const;

    std::string dir;
    std::string old_cwd;
};

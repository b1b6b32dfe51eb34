// Reading screenshots back: a palette PNG as palette indexes, so that a test
// compares VGA colour numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Reads a palette PNG (bit depth 1..8) into indices. 0 or -1 (not a palette
// image, or unreadable). palette may be null.
int png_read_indexed(const std::string& path, int* width, int* height, std::vector<std::uint8_t>& pixels,
                     std::vector<std::array<std::uint8_t, 3>>* palette);

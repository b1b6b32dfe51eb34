// Screenshots as PNG files: colour type 3 (palette) with the 16 colours of
// the default VGA palette, so that a pixel's palette index is its VGA colour
// number, and the image has the screen's size. Used by both hosts and by
// tests, which read shots back by palette index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using PngPalette = std::array<std::array<std::uint8_t, 3>, 16>;

// pixels: width * height palette indices 0..15, row by row. 0 or -1.
int png_write_indexed(const std::string& path, int width, int height, const std::uint8_t* pixels,
                      const PngPalette& palette);
// The 16 colours of the default VGA palette.
PngPalette png_vga_palette();
// The emulated screen as it is now. 0 or -1.
int png_write_screen(const std::string& path);
// Reads a palette PNG (bit depth 1..8) into indices. 0 or -1 (not a palette
// image, or unreadable). palette may be null.
int png_read_indexed(const std::string& path, int* width, int* height, std::vector<std::uint8_t>& pixels,
                     std::vector<std::array<std::uint8_t, 3>>* palette);

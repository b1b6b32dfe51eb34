// Screenshots as PNG files: colour type 3 (palette) with the machine's
// colours (the 16 of the default VGA palette, the PC-9801's 8), so that a
// pixel's palette index is its colour number, and the image has the
// screen's size. Used by both hosts; tests
// read shots back by palette index (tests/support/png_read.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using PngPalette = std::array<std::array<std::uint8_t, 3>, 16>;

// pixels: width * height palette indices below entries (1..16), row by
// row; the first entries colours of palette are written. 0 or -1.
int png_write_indexed(const std::string& path, int width, int height, const std::uint8_t* pixels,
                      const PngPalette& palette, int entries = 16);
// The palette of a machine's colour indexes, as a PNG keeps it.
struct MachineIo;
PngPalette png_palette_of(const MachineIo& machine);
// The emulated screen as it is now. 0 or -1.
int png_write_screen(const std::string& path);

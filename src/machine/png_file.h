// Palette PNG files written row by row, through safe_put: the screenshots
// of the hosts and the picture exports. Rows are handed in packed at the
// bit depth (1, 2, 4 or 8 bits per pixel, leftmost pixel in the high bits
// of a byte), so a 1-bit image takes the rows of a bit image as they are.
// The caller owns the file and decides what happens to it on failure.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

using PngRgb = std::array<std::uint8_t, 3>;

struct PngOut;

// Whether the arguments make an image: a file, a size, a bit depth of 1, 2,
// 4 or 8 and from 1 to 256 colours that the depth can number.
inline bool png_out_makes_image(std::FILE* f, int width, int height, int bit_depth, int colours) {
    const bool depth = bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8;
    return f && width > 0 && height > 0 && depth && colours >= 1 && colours <= 256 && colours <= (1 << bit_depth);
}

// Starts an image of width x height pixels with colours palette entries.
// nullptr when libpng cannot start or the arguments make no image.
PngOut* png_out_begin(std::FILE* f, int width, int height, int bit_depth, const PngRgb* palette,
                      int colours);
// One row of (width * bit_depth + 7) / 8 bytes: 0, or -1 once anything failed.
int png_out_row(PngOut* png, const std::uint8_t* row);
// Ends the image and frees png (also after a failure): 0 when every row was
// given and written, else -1.
int png_out_end(PngOut* png);

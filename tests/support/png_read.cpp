/*
 * Decodes a palette PNG into one byte per pixel, row after row without padding, keeping the raw
 * indexes instead of converting them to RGB. Each failure after the read struct exists destroys it
 * before returning -1. The width and height are written only on success, but pixels may already
 * have been overwritten when a row fails to decode.
 */
#include "png_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "machine/dosfs.h"

int png_read_indexed(const std::string& path, int* width, int* height, std::vector<std::uint8_t>& pixels,
                     std::vector<std::array<std::uint8_t, 3>>* palette) {
    DosFile f(std::fopen(path.c_str(), "rb"));
    if (!f) return -1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return -1;
    }
    // libpng reports errors by jumping back here, so this must be set before the first read call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    // Spreads 1, 2 and 4 bit indexes to a byte each without scaling their values.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // A row must be exactly w bytes, because the rows are decoded straight into a buffer of w * h.
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || png_get_rowbytes(png, info) != w) {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels.data() + static_cast<std::size_t>(y) * w, nullptr);
    if (palette) {
        png_colorp pal = nullptr;
        int n = 0;
        palette->clear();
        if (png_get_PLTE(png, info, &pal, &n) & PNG_INFO_PLTE)
            for (int i = 0; i < n; ++i) palette->push_back({pal[i].red, pal[i].green, pal[i].blue});
    }
    png_destroy_read_struct(&png, &info, nullptr);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return 0;
}

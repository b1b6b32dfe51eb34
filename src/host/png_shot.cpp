#include "host/png_shot.h"

#include <png.h>

#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "machine/dosfs.h"
#include "host/host_machine.h"

namespace {

using File = DosFile;

}  // namespace

// libpng reports errors by longjmp to the setjmp below; nothing with a
// destructor may be created between the setjmp and the libpng calls.
int png_write_indexed(const std::string& path, int width, int height, const std::uint8_t* pixels,
                      const PngPalette& palette, int entries) {
    if (width <= 0 || height <= 0 || !pixels || entries < 1 || entries > 16) return -1;
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return -1;
    }
    png_color pal[16];
    for (int i = 0; i < 16; ++i) {
        pal[i].red = palette[static_cast<std::size_t>(i)][0];
        pal[i].green = palette[static_cast<std::size_t>(i)][1];
        pal[i].blue = palette[static_cast<std::size_t>(i)][2];
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return -1;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, pal, entries);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f.release()) == 0 ? 0 : -1;
}

PngPalette png_palette_of(const MachineIo& m) {
    PngPalette pal{};
    for (int i = 0; i < 16 && i < m.palette_size; ++i)
        pal[static_cast<std::size_t>(i)] = {m.palette[i].r, m.palette[i].g, m.palette[i].b};
    return pal;
}

int png_write_screen(const std::string& path) {
    const MachineIo& m = host_machine();
    int w = m.screen_width();
    int h = m.screen_height();
    std::vector<std::uint8_t> idx(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    m.screen_to_index8(idx.data(), static_cast<std::size_t>(w));
    PngPalette pal = png_palette_of(m);
    return png_write_indexed(path, w, h, idx.data(), pal, std::min(m.palette_size, 16));
}

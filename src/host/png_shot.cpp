/*
 * Turns 8-bit palette indices into a PNG file; a screen shot takes size, indices and colours from
 * host_machine() and passes them through the same writer that callers with their own pixels use.
 */
#include "host/png_shot.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "machine/dosfs.h"
#include "host/host_machine.h"
#include "machine/png_file.h"

namespace {

using File = DosFile;

}  // namespace

int png_write_indexed(const std::string& path, int width, int height, const std::uint8_t* pixels,
                      const PngPalette& palette, int entries) {
    // Checked before fopen, whose "wb" would already have emptied an existing file.
    if (width <= 0 || height <= 0 || !pixels || entries < 1 || entries > 16) return -1;
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return -1;
    std::array<PngRgb, 16> pal{};
    for (std::size_t i = 0; i < 16; ++i) pal[i] = {palette[i][0], palette[i][1], palette[i][2]};
    PngOut* png = png_out_begin(f.get(), width, height, 8, pal.data(), entries);
    if (!png) return -1;
    // Rows lie without padding: at width 640, row 2 starts at index 1280.
    for (int y = 0; y < height; ++y)
        png_out_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    const int r = png_out_end(png);
    // fclose comes first so that it runs even after a failed r, and it reports buffered bytes that
    // could not be written.
    return std::fclose(f.release()) == 0 && r == 0 ? 0 : -1;
}

PngPalette png_palette_of(const MachineIo& m) {
    PngPalette pal{};
    // With 8 machine colours, entries 8 to 15 stay black.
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

// make_icon OUT.png N: writes the editor's icon as a palette PNG in the
// PC/AT's colours, every pixel of the drawing as an N x N square, for the
// desktop entry.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/png_shot.h"
#include "host/window_icon.h"
#include "machine/pcat/pcat_machine.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon OUT.png SCALE\n");
        return 2;
    }
    const int scale = std::atoi(argv[2]);
    if (scale < 1 || scale > 16) return 2;
    const int size = ICON_SIZE * scale;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[static_cast<std::size_t>(y * size + x)] = icon_pixel(x / scale, y / scale);
    return png_write_indexed(argv[1], size, size, px.data(), png_palette_of(pcat_machine())) == 0 ? 0 : 1;
}

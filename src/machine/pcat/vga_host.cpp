// The adapter as the hosts see it: mode geometry, pixel colours, the
// conversion of the planes to a framebuffer, the palette and the change
// counter.
#include <cstring>

#include "machine/pcat/vga.h"
#include "machine/pcat/vga_internal.h"

// Indexed by the colour number: bit 0 is blue, bit 1 green, bit 2 red and bit 3 the bright half.
// Entry 6 has its green halved to 55h, which makes brown instead of dark yellow.
const std::array<VgaRgb, 16> vga_palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

uint8_t vga_mode() { return vga.mode; }
bool vga_is_graphics() { return vga.mode == VGA_MODE_640 || vga.mode == VGA_MODE_800; }
int vga_width() { return vga.mode == VGA_MODE_800 ? 800 : 640; }
int vga_height() {
    if (vga.mode == VGA_MODE_800) return 600;
    return vga.mode == VGA_MODE_640 ? 480 : 400;
}
uint32_t vga_change_count() { return vga.changes; }

static int row_bytes() { return vga_width() / 8; }

uint8_t vga_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= vga_width() || y >= vga_height()) return 0;
    if (!vga_is_graphics()) return vga_text_pixel(x, y);
    // One cell holds the same byte of all four planes, plane 0 in the low byte, and covers eight
    // pixels. In the 640 mode, x = 10, y = 1 is cell 80 + 1 = 81, bit 5 of each plane byte.
    uint32_t cell = vga.vram[static_cast<std::size_t>(y * row_bytes() + x / 8)];
    int bit = 7 - (x & 7);
    return static_cast<uint8_t>(((cell >> bit) & 1) | ((cell >> (8 + bit)) & 1) << 1 |
                                ((cell >> (16 + bit)) & 1) << 2 |
                                ((cell >> (24 + bit)) & 1) << 3);
}

// spread[b]: byte i (i = 0 leftmost pixel) is bit 7 - i of b, so that one
// plane byte becomes eight pixel bytes of 0 or 1.
static constexpr std::array<uint64_t, 256> make_spread() {
    // For example, spread[81h] has bytes 0 and 7 set to 1, the leftmost and the rightmost pixel.
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t[static_cast<std::size_t>(b)] |= uint64_t{1} << (8 * i);
    return t;
}
static constexpr std::array<uint64_t, 256> spread = make_spread();

static inline uint64_t eight_pixels(uint32_t cell) {
    // Each plane adds one bit to every pixel byte. The spread bytes are only 0 or 1, so shifting
    // by up to 3 cannot carry into the neighbouring pixel. Cell 80000080h has planes 0 and 3 set
    // at the left, so byte 0 becomes 1 + 8 = 9.
    return spread[cell & 0xFF] | spread[(cell >> 8) & 0xFF] << 1 |
           spread[(cell >> 16) & 0xFF] << 2 | spread[cell >> 24] << 3;
}

void vga_to_index8(uint8_t* out, std::size_t pitch) {
    int h = vga_height(), rb = row_bytes();
    if (!vga_is_graphics()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < rb * 8; ++x) out[y * pitch + static_cast<std::size_t>(x)] = vga_text_pixel(x, y);
        return;
    }
    for (int y = 0; y < h; ++y) {
        // Cells follow each other without padding, rb to a row, while the output advances by
        // pitch; bytes beyond the visible width are left alone.
        const uint32_t* src = vga.vram.data() + y * rb;
        uint8_t* dst = out + y * pitch;
        for (int i = 0; i < rb; ++i) {
            // The low byte of px is stored first on a little-endian host; memcpy also allows any
            // alignment of the output row.
            uint64_t px = eight_pixels(src[i]);
            std::memcpy(dst + 8 * i, &px, 8);   // byte 0 is the leftmost pixel
        }
    }
}

void vga_to_rgb32(uint32_t* out, std::size_t pitch_pixels) {
    std::array<uint32_t, 16> rgb{};
    // Packing the palette once per call leaves a single lookup per pixel; index 6 becomes
    // 00AA5500h.
    for (std::size_t i = 0; i < 16; ++i)
        rgb[i] = uint32_t{vga_palette[i].r} << 16 | uint32_t{vga_palette[i].g} << 8 |
                 vga_palette[i].b;
    int h = vga_height(), rb = row_bytes();
    if (!vga_is_graphics()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < rb * 8; ++x) out[y * pitch_pixels + static_cast<std::size_t>(x)] = rgb[vga_text_pixel(x, y)];
        return;
    }
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = vga.vram.data() + y * rb;
        uint32_t* dst = out + y * pitch_pixels;
        for (int i = 0; i < rb; ++i) {
            uint64_t px = eight_pixels(src[i]);
            // The pixels are taken out by shifts from the low byte up, so here the order does not
            // depend on how the host stores px.
            for (int k = 0; k < 8; ++k) dst[8 * i + k] = rgb[(px >> (8 * k)) & 0x0F];
        }
    }
}

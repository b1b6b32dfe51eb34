// Bit-image transforms: copy, mirror and the three rotations. Each output
// row is built bit by bit, leftmost pixel in bit 80h, bits beyond the width
// left 0.
#include <array>
#include <cstring>

#include "platform/gr.h"

namespace {

// Writes the header and every output pixel from pick(x, y) -> source pixel.
template <typename Pick>
void transform(uint8_t* dst, uint16_t w, uint16_t h, Pick pick) {
    img_set_header(dst, w, h);
    std::size_t rb = img_row_bytes(w);
    uint8_t* out = dst + IMG_HEADER_BYTES;
    std::memset(out, 0, rb * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pick(x, y)) out[rb * static_cast<std::size_t>(y) + (x >> 3)] |=
                    static_cast<uint8_t>(0x80 >> (x & 7));
}

}  // namespace

void img_copy(const uint8_t* src, uint8_t* dst) {
    std::memmove(dst, src, img_bytes(img_width(src), img_height(src)));
}

void img_mirror(const uint8_t* src, uint8_t* dst) {
    uint16_t w = img_width(src), h = img_height(src);
    std::size_t rb = img_row_bytes(w);
    if (w > 2048) {
        // Wider than the 256-byte work row: the result is a blank image of
        // the same size, so a caller never draws an unwritten buffer.
        img_set_header(dst, w, h);
        std::memset(dst + IMG_HEADER_BYTES, 0, rb * h);
        return;
    }
    // Each row is read whole before it is written, so dst may be src.
    std::array<uint8_t, 256> row;
    img_set_header(dst, w, h);
    for (std::size_t y = 0; y < h; ++y) {
        const uint8_t* in = src + IMG_HEADER_BYTES + rb * y;
        std::fill_n(row.begin(), rb, uint8_t{0});
        for (int x = 0; x < w; ++x)
            if (in[(w - 1 - x) >> 3] & (0x80 >> ((w - 1 - x) & 7)))
                row[static_cast<std::size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        std::memcpy(dst + IMG_HEADER_BYTES + rb * y, row.data(), rb);
    }
}

void img_rotate90(const uint8_t* src, uint8_t* dst) {
    uint16_t w = img_width(src), h = img_height(src);
    transform(dst, h, w, [&](int x, int y) { return img_get_pixel(src, y, h - 1 - x); });
}

void img_rotate180(const uint8_t* src, uint8_t* dst) {
    uint16_t w = img_width(src), h = img_height(src);
    transform(dst, w, h, [&](int x, int y) { return img_get_pixel(src, w - 1 - x, h - 1 - y); });
}

void img_rotate270(const uint8_t* src, uint8_t* dst) {
    uint16_t w = img_width(src), h = img_height(src);
    transform(dst, h, w, [&](int x, int y) { return img_get_pixel(src, w - 1 - y, x); });
}

// Bit-image transforms against their pixel definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gr.h"

namespace {

// The same seed gives the same picture, so a failure repeats. Only pixels with x below w are ever
// set, which leaves the padding at the end of each row zero; comparing whole vectors relies on
// that.
std::vector<uint8_t> make_image(uint16_t w, uint16_t h, unsigned seed) {
    std::vector<uint8_t> img(img_bytes(w, h), 0);
    img_set_header(img.data(), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Bit 16 of the generator decides the pixel because the low bits repeat quickly: bit 0
            // merely alternates. The unsigned arithmetic wraps by definition.
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) & 1)
                img[IMG_HEADER_BYTES + img_row_bytes(w) * y + (x >> 3)] |=
                    static_cast<uint8_t>(0x80 >> (x & 7));
        }
    return img;
}

// Bits beyond the width in the last byte of each row.
int stray_bits(const std::vector<uint8_t>& img) {
    uint16_t w = img_width(img.data()), h = img_height(img.data());
    std::size_t rb = img_row_bytes(w);
    // For w = 13, w & 7 is 5 and 0xFF >> 5 gives 0x07, the three unused low bits. A width
    // divisible by 8 shifts by 8 and gives an empty mask.
    uint8_t pad = static_cast<uint8_t>(0xFF >> (w & 7 ? w & 7 : 8));
    int n = 0;
    // This adds one for each row with stray bits, however many bits are set in it.
    for (std::size_t y = 0; y < h; ++y) n += (img[IMG_HEADER_BYTES + rb * y + rb - 1] & pad) != 0;
    return n;
}

using Transform = void (*)(const uint8_t*, uint8_t*);

// The destination starts as 0xCC rather than zero, so padding or pixels that a transform fails to
// write show up in the checks. It must have its full size beforehand, since the transform gets
// only a bare pointer.
std::vector<uint8_t> apply(Transform t, const std::vector<uint8_t>& src, bool swap) {
    uint16_t w = img_width(src.data()), h = img_height(src.data());
    std::vector<uint8_t> dst(swap ? img_bytes(h, w) : img_bytes(w, h), 0xCC);
    t(src.data(), dst.data());
    return dst;
}

TEST(ImageTransform, EachMatchesItsPixelDefinition) {
    struct Case {
        const char* name;
        Transform t;
        // True for quarter turns, where output width is source height.
        bool swap;
        // Source pixel that output pixel (x, y) comes from.
        void (*from)(int W, int H, int x, int y, int& sx, int& sy);
    } cases[] = {
        {"copy", img_copy, false, [](int, int, int x, int y, int& sx, int& sy) { sx = x, sy = y; }},
        {"mirror", img_mirror, false,
         [](int W, int, int x, int y, int& sx, int& sy) { sx = W - 1 - x, sy = y; }},
        {"rotate90", img_rotate90, true,
         [](int, int H, int x, int y, int& sx, int& sy) { sx = y, sy = H - 1 - x; }},
        {"rotate180", img_rotate180, false,
         [](int W, int H, int x, int y, int& sx, int& sy) { sx = W - 1 - x, sy = H - 1 - y; }},
        {"rotate270", img_rotate270, true,
         [](int W, int, int x, int y, int& sx, int& sy) { sx = W - 1 - y, sy = x; }},
    };
    // The sizes cover a partly used last byte, an exact byte, a single column and rows of several
    // bytes.
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{13, 7}, {8, 16}, {1, 9}, {70, 3}}) {
        std::vector<uint8_t> src = make_image(w, h, w * 31u + h);
        for (const Case& c : cases) {
            std::vector<uint8_t> out = apply(c.t, src, c.swap);
            uint16_t ow = img_width(out.data()), oh = img_height(out.data());
            EXPECT_EQ(ow, c.swap ? h : w) << c.name;
            EXPECT_EQ(oh, c.swap ? w : h) << c.name;
            int wrong = 0;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x) {
                    int sx, sy;
                    // With rotate90 on 13x7, output pixel (0, 0) comes from source (0, 6): the
                    // bottom left corner moves to the top left, a clockwise turn.
                    c.from(w, h, x, y, sx, sy);
                    wrong += img_get_pixel(out.data(), x, y) != img_get_pixel(src.data(), sx, sy);
                }
            EXPECT_EQ(wrong, 0) << c.name << " " << w << "x" << h;
            EXPECT_EQ(stray_bits(out), 0) << c.name << " " << w << "x" << h;
        }
    }
}

TEST(ImageTransform, FourQuarterTurnsOrTwoMirrorsGiveTheImageBack) {
    std::vector<uint8_t> src = make_image(21, 11, 5);
    std::vector<uint8_t> img = src;
    // The size alternates between 21x11 and 11x21, so an even number of turns is needed before the
    // vectors can match, header included.
    for (int i = 0; i < 4; ++i) img = apply(img_rotate90, img, true);
    EXPECT_EQ(img, src);
    EXPECT_EQ(apply(img_mirror, apply(img_mirror, src, false), false), src);
    EXPECT_EQ(apply(img_rotate270, apply(img_rotate90, src, true), true), src);
    EXPECT_EQ(apply(img_rotate180, apply(img_rotate180, src, false), false), src);
    // The widest mirror the work row holds.
    std::vector<uint8_t> wide = make_image(2048, 2, 9);
    EXPECT_EQ(apply(img_mirror, apply(img_mirror, wide, false), false), wide);
}

TEST(ImageTransform, MirrorWorksInPlaceAndBlanksImagesTooWideForItsRow) {
    // Part symbols are mirrored inside the buffer they were turned into.
    std::vector<uint8_t> src = make_image(19, 6, 3);
    std::vector<uint8_t> img = src;
    img_mirror(img.data(), img.data());
    // The in-place result must equal the one written to a separate buffer.
    EXPECT_EQ(img, apply(img_mirror, src, false));
    std::vector<uint8_t> too_wide = make_image(2049, 2, 4);
    std::vector<uint8_t> out = apply(img_mirror, too_wide, false);
    // One pixel over the limit, the header is still written in full and only the pixel data is
    // blanked.
    EXPECT_EQ(img_width(out.data()), 2049);
    EXPECT_EQ(img_height(out.data()), 2);
    EXPECT_TRUE(std::all_of(out.begin() + IMG_HEADER_BYTES, out.end(),
                            [](uint8_t b) { return b == 0; }));
}

}  // namespace

// The PNG writer, read back with libpng: the same palette indexes at every
// bit depth, for pictures of long runs, of short runs across many blocks,
// and of byte counts whose best Huffman code is deeper than a block may use.
#include "machine/png_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/png_read.h"
#include "../support/work_dir.h"

namespace {

struct Picture {
    const char* name;
    int width, height, depth;
    std::vector<uint8_t> index;   // one a pixel
};

// Long runs of paper with a few dots and lines, as a printed sheet.
Picture sparse_sheet() {
    Picture p{"sparse 1-bit sheet", 3001, 60, 1, {}};
    p.index.assign(size_t(p.width) * size_t(p.height), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = y % 7; x < p.width; x += 97) p.index[size_t(y * p.width + x)] = 1;
        if (y % 20 == 5)
            for (int x = 100; x < 2900; ++x) p.index[size_t(y * p.width + x)] = 1;
    }
    return p;
}

// Short runs of all 16 colours: tens of thousands of symbols, several blocks.
Picture busy_screen() {
    Picture p{"busy 4-bit screen", 641, 300, 4, {}};
    uint32_t seed = 12345;
    for (int i = 0; i < p.width * p.height; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint8_t c = uint8_t((seed >> 16) & 15);
        const int copies = int((seed >> 24) & 3) + 1;
        for (int k = 0; k < copies && int(p.index.size()) < p.width * p.height; ++k) p.index.push_back(c);
    }
    p.index.resize(size_t(p.width) * size_t(p.height));
    return p;
}

// One row whose bytes 1..16 are counted as the Fibonacci numbers 2, 3, 5,
// ... 2584, never four alike in a row, so that every byte is a literal and
// the whole row is one block; with the row's filter byte and the end of the
// block (once each) the best code for it is 17 bits deep, past the 15 a
// block may use.
Picture fibonacci_counts() {
    Picture p{"Fibonacci counts, 8-bit", 0, 1, 8, {}};
    std::vector<int> left = {2, 3};
    while (left.size() < 16) left.push_back(left[left.size() - 1] + left[left.size() - 2]);
    int same = 0, last = -1;
    for (;;) {
        int pick = -1;
        for (int v = 0; v < int(left.size()); ++v)
            if (left[size_t(v)] > 0 && !(v == last && same == 3) &&
                (pick < 0 || left[size_t(v)] > left[size_t(pick)]))
                pick = v;
        if (pick < 0) break;
        --left[size_t(pick)];
        same = pick == last ? same + 1 : 1;
        last = pick;
        p.index.push_back(uint8_t(pick + 1));
    }
    p.width = int(p.index.size());
    return p;
}

std::vector<uint8_t> packed_row(const Picture& p, int y) {
    std::vector<uint8_t> row((size_t(p.width) * size_t(p.depth) + 7) / 8, 0);
    const int per_byte = 8 / p.depth;
    for (int x = 0; x < p.width; ++x) {
        const int shift = 8 - p.depth * (x % per_byte + 1);
        row[size_t(x / per_byte)] |= uint8_t(p.index[size_t(y * p.width + x)] << shift);
    }
    return row;
}

TEST(PngFile, ReadsBackAsTheIndexesWritten) {
    std::string old_cwd;
    const std::string dir = work_dir_enter("kwpng", old_cwd);
    ASSERT_FALSE(dir.empty());
    for (const Picture& p : {sparse_sheet(), busy_screen(), fibonacci_counts()}) {
        SCOPED_TRACE(p.name);
        std::vector<PngRgb> palette(size_t(1) << p.depth);
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        std::FILE* f = std::fopen("out.png", "wb");
        ASSERT_NE(f, nullptr);
        PngOut* png = png_out_begin(f, p.width, p.height, p.depth, palette.data(), int(palette.size()));
        ASSERT_NE(png, nullptr);
        for (int y = 0; y < p.height; ++y) EXPECT_EQ(png_out_row(png, packed_row(p, y).data()), 0);
        EXPECT_EQ(png_out_end(png), 0);
        ASSERT_EQ(std::fclose(f), 0);

        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::vector<std::array<uint8_t, 3>> read_palette;
        ASSERT_EQ(png_read_indexed("out.png", &w, &h, pixels, &read_palette), 0);
        EXPECT_EQ(w, p.width);
        EXPECT_EQ(h, p.height);
        EXPECT_TRUE(pixels == p.index);
        ASSERT_EQ(read_palette.size(), palette.size());
        EXPECT_EQ(read_palette.back(), palette.back());
    }
    EXPECT_TRUE(work_dir_leave(dir, old_cwd));
}

// A row too many, or an image ended before its last row, is a failure.
TEST(PngFile, WrongRowCountFails) {
    static constexpr PngRgb BW[2] = {{{255, 255, 255}}, {{0, 0, 0}}};
    const uint8_t row[2] = {0xF0, 0x0F};
    for (int rows : {1, 3}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        PngOut* png = png_out_begin(f, 16, 2, 1, BW, 2);
        ASSERT_NE(png, nullptr);
        int last = 0;
        for (int y = 0; y < rows; ++y) last = png_out_row(png, row);
        EXPECT_EQ(last, rows > 2 ? -1 : 0);
        EXPECT_EQ(png_out_end(png), -1) << rows;
        std::fclose(f);
    }
}

}  // namespace

// The PNG writer, read back with libpng: the same palette indexes at the
// bit depths the programs write, for pictures of long runs and of short
// runs across many deflate blocks.
#include "machine/png_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/png_read.h"
#include "../support/work_dir.h"
#include "machine/dosfs.h"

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

// Short runs of every colour of the depth: tens of thousands of symbols,
// several deflate blocks.
Picture busy_screen(const char* name, int depth) {
    Picture p{name, 641, 300, depth, {}};
    uint32_t seed = 12345;
    const uint32_t colours = 1u << depth;
    for (int i = 0; i < p.width * p.height; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint8_t c = uint8_t((seed >> 16) % colours);
        const int copies = int((seed >> 24) & 3) + 1;
        for (int k = 0; k < copies && int(p.index.size()) < p.width * p.height; ++k) p.index.push_back(c);
    }
    p.index.resize(size_t(p.width) * size_t(p.height));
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
    for (const Picture& p : {sparse_sheet(), busy_screen("busy 4-bit screen", 4), busy_screen("busy 8-bit screen", 8)}) {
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

// Arguments that make no image start none and write nothing.
TEST(PngFile, ArgumentsThatMakeNoImageAreRefused) {
    const std::vector<PngRgb> palette(256, PngRgb{{1, 2, 3}});
    struct Case {
        int width, height, depth, colours;
    };
    for (const Case c : {Case{0, 2, 1, 2}, Case{2, -1, 1, 2}, Case{2, 2, 3, 2}, Case{2, 2, 16, 2},
                         Case{2, 2, 40, 2}, Case{2, 2, 1, 3}, Case{2, 2, 4, 17}, Case{2, 2, 8, 0},
                         Case{2, 2, 8, 257}}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(png_out_begin(f, c.width, c.height, c.depth, palette.data(), c.colours), nullptr)
            << c.width << "x" << c.height << " depth " << c.depth << " colours " << c.colours;
        EXPECT_EQ(std::ftell(f), 0);
        std::fclose(f);
    }
    EXPECT_EQ(png_out_begin(nullptr, 2, 2, 1, palette.data(), 2), nullptr);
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

// A write that fails anywhere, from the signature to the last chunk,
// fails the image: at its start, at a row or at its end, never reported
// as written.
TEST(PngFile, FailedWriteFailsTheImage) {
    const Picture p = busy_screen("busy 4-bit screen", 4);
    const std::vector<PngRgb> palette(16, PngRgb{{1, 2, 3}});
    // 0 when every call succeeded, else the image's first failure.
    auto write = [&](std::FILE* f) {
        PngOut* png = png_out_begin(f, p.width, p.height, p.depth, palette.data(), 16);
        if (!png) return -1;
        int r = 0;
        for (int y = 0; y < p.height && r == 0; ++y) r = png_out_row(png, packed_row(p, y).data());
        const int end = png_out_end(png);
        return r != 0 ? r : end;
    };
    dos_fault_reset();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(write(f), 0);
    std::fclose(f);
    const long writes = dos_fault_calls(DOS_CALL_WRITE);
    ASSERT_GT(writes, 4);
    for (long n = 1; n <= writes; ++n) {
        dos_fault_reset();
        dos_fault_arm(DOS_CALL_WRITE, n);
        f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(write(f), -1) << "write " << n << " of " << writes << " failed";
        std::fclose(f);
    }
    dos_fault_reset();
}

}  // namespace

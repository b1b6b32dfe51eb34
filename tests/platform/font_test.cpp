// The small font's built-in table, the font file, the rotated table, and
// the 16-dot font service reading a Unifont hex file.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "machine/dosfs.h"
#include "video_fixture.h"

namespace {

// Named after the process: test programs of other build trees run at the
// same time and would otherwise write and remove each other's files.
std::string temp_path(const char* name) {
    return ::testing::TempDir() + "kw" + std::to_string(getpid()) + "_" + name;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FontTable, BuiltInGlyphsKeepTheCellLayout) {
    font_reset_table();
    const uint8_t arrow_up[8] = {0x10, 0x38, 0x7C, 0xFE, 0x38, 0x38, 0x38, 0x38};
    const uint8_t check[8] = {0x00, 0x00, 0x04, 0x08, 0xD0, 0x20, 0x20, 0x00};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(font8_table[3 * 8 + r], arrow_up[r]);
        EXPECT_EQ(font8_table[13 * 8 + r], check[r]);
        EXPECT_EQ(font8_table[127 * 8 + r], 0xFF);
    }
    for (int c = 0; c < 128; ++c) {
        int ink = 0, outside = 0;
        for (int r = 0; r < 8; ++r) {
            uint8_t b = font8_table[static_cast<std::size_t>(c * 8 + r)];
            ink += b != 0;
            if (r == 0 || (b & 0x01)) outside += b & (r == 0 ? 0xFF : 0x01);
        }
        if (c == 0 || (c >= 14 && c <= 32)) {
            EXPECT_EQ(ink, 0) << c;
        }
        if (c >= 33 && c <= 126) {
            EXPECT_GT(ink, 0) << c;
            EXPECT_EQ(outside, 0) << "code " << c << " uses row 0 or column 7";
        }
    }
    // Distinct pictures: no two printable characters look the same.
    for (int a = 33; a <= 126; ++a) {
        for (int b = a + 1; b <= 126; ++b) {
            EXPECT_FALSE(std::equal(&font8_table[a * 8u], &font8_table[a * 8u + 8],
                                    &font8_table[b * 8u]))
                << char(a) << " and " << char(b);
        }
    }
}

TEST(FontTable, RotationMovesColumnIntoRow) {
    font_reset_table();
    font_build_rotated();
    for (int c = 0; c < 128; ++c)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ((font8_rotated[c * 8u + j] & (0x80 >> k)) != 0,
                          (font8_table[c * 8u + k] & (0x01 << j)) != 0)
                    << c << " " << j << " " << k;
}

TEST_F(VideoTest, FontFileOf752BytesReplacesPrintableCodesOnly) {
    std::vector<uint8_t> bytes(800);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = 0xFF;   // '!' solid
    std::string path = temp_path("kwfont800.fnt");
    write_file(path, bytes);
    std::vector<uint8_t> before(font8_table.begin(), font8_table.end());
    ASSERT_EQ(font_load_file(path.c_str()), 0);
    for (int i = 0; i < 752; ++i) EXPECT_EQ(font8_table[33 * 8u + i], bytes[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 33 * 8; ++i) EXPECT_EQ(font8_table[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
    for (int i = 127 * 8; i < 128 * 8; ++i) EXPECT_EQ(font8_table[static_cast<std::size_t>(i)], 0xFF);

    font_build_rotated();
    gr_char8(16, 10, '!', ROP_SET);
    gr_char8_vert(33, 40, '!', ROP_SET);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(row(11 + y, 16, 23), "FFFFFFFF");
        EXPECT_EQ(row(40 + y, 32, 39), "FFFFFFFF");
    }

    bytes.resize(752);
    write_file(path, bytes);
    EXPECT_EQ(font_load_file(path.c_str()), 0);
    std::remove(path.c_str());
}

TEST_F(VideoTest, ShortOrMissingFontFileFailsWithItsMessage) {
    std::string path = temp_path("kwfont751.fnt");
    write_file(path, std::vector<uint8_t>(751, 0xFF));
    std::vector<uint8_t> before(font8_table.begin(), font8_table.end());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(font_load_file(path.c_str()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Read error font file.\n");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), font8_table.begin()));
    std::remove(path.c_str());
    std::string missing = temp_path("no_such_font.fnt");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(font_load_file(missing.c_str()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Can not open \"" + missing + "\".\n");
}

// A small hex file of our own: a narrow glyph at U+0000, 'A', the yen sign,
// an 8x16 glyph at a double-byte code (U+2460, circled one) and a 16x16 one
// (U+3042).
class Font16Test : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        path = temp_path("kw16.hex");
        std::ofstream f(path);
        f << "0000:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
          << "0041:00000000FF818181818181818181FF00\n"
          << "# comments and malformed lines are skipped\n"
          << "0042:12345\n"
          << "00A5:0000000081422418FF18FF1818180000\n"
          << "2460:000000003C4281818181818181423C00\n"
          << "3042:" << std::string(16, 'F') << std::string(16, '0') << std::string(16, 'A')
          << std::string(16, '5') << "\r\n";
        f.close();
        font16_set_path(path);
        font_open();
    }
    void TearDown() override {
        std::remove(path.c_str());
        VideoTest::TearDown();
    }
    std::string path;
};

TEST_F(Font16Test, ServiceGlyphsForSingleAndDoubleByteCodes) {
    ASSERT_TRUE(font_service_present());
    uint8_t g[32];
    font_get_char16('A', g);
    EXPECT_EQ(g[4], 0xFF);
    EXPECT_EQ(g[5], 0x81);
    EXPECT_EQ(g[15], 0x00);
    font_get_char16(0x5C, g);                 // JIS X 0201: yen sign
    EXPECT_EQ(g[4], 0x81);
    // No glyph in the file, or no JIS X 0201 character at all: blank.
    for (uint8_t code : {0x42, 0x00, 0x01, 0x80, 0xFF}) {
        EXPECT_EQ(font_get_char16(code, g), 1) << int(code);
        for (int r = 0; r < 16; ++r) EXPECT_EQ(g[r], 0) << int(code);
    }
    font_get_char16(127, g);                  // the erase block, not the file
    EXPECT_EQ(g[0] & g[8] & g[15], 0xFF);

    font_get_kanji16(0x82A0, g);              // Shift JIS of U+3042
    EXPECT_EQ(g[0], 0xFF);
    EXPECT_EQ(g[7], 0xFF);
    EXPECT_EQ(g[8], 0x00);
    EXPECT_EQ(g[16], 0xAA);
    EXPECT_EQ(g[31], 0x55);
    font_get_kanji16(0x8740, g);              // U+2460: narrow glyph centred
    EXPECT_EQ(g[2 * 4], 0x03);
    EXPECT_EQ(g[2 * 4 + 1], 0xC0);
    EXPECT_EQ(g[2 * 5], 0x04);
    EXPECT_EQ(g[2 * 5 + 1], 0x20);

    gr_set_color(11);
    gr_kanji16(64, 64, 0x82A0, ROP_SET);
    EXPECT_EQ(row(64, 64, 79), "BBBBBBBBBBBBBBBB");
    EXPECT_EQ(row(68, 64, 79), "................");
    EXPECT_EQ(row(72, 64, 79), "B.B.B.B.B.B.B.B.");
    gr_set_color(15);
}

TEST_F(Font16Test, AbsentFileOrOtherSizesGiveNoService) {
    Font16Routine r = nullptr;
    EXPECT_EQ(font16_query(1, 0x1818, r), 0x86);   // 24-dot fonts are not offered
    EXPECT_EQ(r, nullptr);
    font16_set_path(temp_path("missing.hex"));
    font_open();
    EXPECT_FALSE(font_service_present());
    uint8_t g[32];
    font_get_kanji16(0x82A0, g);
    EXPECT_EQ(g[0] & g[31], 0xFF);
}

// The file is indexed at the first glyph asked for: a file out of code order
// is found all the same, and of two lines for one code the later one holds.
TEST_F(VideoTest, Font16FileOutOfOrderTheLaterLineWins) {
    const std::string path = temp_path("kw16order.hex");
    {
        std::ofstream f(path);
        f << "3042:" << std::string(64, '0') << "\n"
          << "0041:FF000000000000000000000000000000\n"
          << "0030:000000000000000000000000000000FF\n"
          << "0041:00FF0000000000000000000000000000\n";
    }
    font16_set_path(path);
    font_open();
    ASSERT_TRUE(font_service_present());
    uint8_t g[32];
    EXPECT_EQ(font_get_char16('0', g), 0);
    EXPECT_EQ(g[15], 0xFF);
    EXPECT_EQ(font_get_char16('A', g), 0);
    EXPECT_EQ(g[0], 0x00);
    EXPECT_EQ(g[1], 0xFF);
    EXPECT_EQ(font_get_kanji16(0x82A0, g), 0);
    EXPECT_EQ(g[0] | g[31], 0x00);
    EXPECT_EQ(font_get_char16('B', g), 1);
    std::remove(path.c_str());
}

// The query reads only the start of the file; past it, the index decides:
// a long file without a glyph line offers no service, one whose first glyph
// comes late does.
TEST_F(VideoTest, Font16GlyphsBeyondTheStartOfTheFile) {
    const std::string path = temp_path("kw16late.hex");
    for (bool glyph : {false, true}) {
        SCOPED_TRACE(glyph ? "late glyph" : "no glyph");
        {
            std::ofstream f(path);
            for (int i = 0; i < 600; ++i) f << "# comment\n";
            if (glyph) f << "0041:00FF0000000000000000000000000000\n";
        }
        font16_set_path(path);
        font_open();
        EXPECT_EQ(font_service_present(), glyph);
        if (glyph) {
            uint8_t g[16];
            EXPECT_EQ(font_get_char16('A', g), 0);
            EXPECT_EQ(g[1], 0xFF);
        }
    }
    std::remove(path.c_str());
}

// The index of the font is kept in the cache directory for later runs: a
// later run finds glyphs through it, and one whose index file no longer fits
// the font (rewritten in place at the same size and time, or damaged) still
// draws the font's own glyphs.
TEST_F(VideoTest, Font16IndexFileFollowsTheFont) {
    const char* was = std::getenv("XDG_CACHE_HOME");
    const std::string keep = was ? was : "";
    const std::string cache = temp_path("cache");
    std::filesystem::remove_all(cache);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string path = temp_path("kw16cache.hex");
    auto write_font = [&](const char* zero, const char* a, bool a_first) {
        std::ofstream f(path);
        if (a_first) f << "0041:" << a << "\n0030:" << zero << "\n";
        else f << "0030:" << zero << "\n0041:" << a << "\n";
    };
    auto glyph_row = [&](uint8_t code, int row) {
        font16_set_path(path);
        font_open();
        uint8_t g[16] = {};
        EXPECT_EQ(font_get_char16(code, g), 0);
        return g[row];
    };
    auto index_files = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(cache + "/kw")) files.push_back(e.path());
        return files;
    };
    write_font("000000000000000000000000000000FF", "11000000000000000000000000000000", false);
    EXPECT_EQ(glyph_row('A', 0), 0x11);   // the first run makes the index file
    ASSERT_EQ(index_files().size(), 1u);
    EXPECT_EQ(glyph_row('0', 15), 0xFF);  // a later run reads it

    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    write_font("22000000000000000000000000000000", "000000000000000000000000000000EE", true);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(glyph_row('A', 15), 0xEE);
    EXPECT_EQ(glyph_row('0', 0), 0x22);

    // Entries that point at the wrong lines.
    const std::filesystem::path index = index_files().at(0);
    std::string bytes;
    {
        std::ifstream in(index, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 16u);
    std::swap_ranges(bytes.end() - 4, bytes.end(), bytes.end() - 12);
    std::ofstream(index, std::ios::binary) << bytes;
    EXPECT_EQ(glyph_row('A', 15), 0xEE);
    EXPECT_EQ(glyph_row('0', 0), 0x22);

    if (was) ::setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(cache);
    std::remove(path.c_str());
}

TEST_F(VideoTest, SystemUnifontFileGivesJapaneseGlyphs) {
    if (!dos_exists(FONT16_DEFAULT_PATH)) GTEST_SKIP() << "no " << FONT16_DEFAULT_PATH;
    font16_set_path(FONT16_DEFAULT_PATH);
    font_open();
    ASSERT_TRUE(font_service_present());
    uint8_t a[32], ka[32];
    font_get_char16('A', a);
    int ink = 0;
    for (int r = 0; r < 16; ++r) ink += a[r] != 0;
    EXPECT_GT(ink, 6);
    EXPECT_EQ(font_get_kanji16(0x82A0, ka), 0);        // hiragana a
    EXPECT_EQ(font_get_char16(0xB1, a), 0);            // half-width katakana a
}

}  // namespace

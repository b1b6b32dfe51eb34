// Print jobs byte for byte (set-up sequences, pass headers, margins, double
// size), paper strips and page breaks of large sheets, prompts and Escape,
// the printer's failures, and every command set's printout compared dot by
// dot with the .BID image through the virtual printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "../support/glyph_cells.h"
#include "../view/view_fixture.h"
#include "machine/pcat/vga.h"
#include "base/settings.h"
#include "machine/printer_port.h"
#include "print/print_out.h"
#include "print_fixture.h"
#include "view/view.h"

using namespace printtest;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes slice(const Bytes& b, size_t at, size_t n) {
    if (at >= b.size()) return {};
    return Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(std::min(b.size(), at + n)));
}

TEST_F(PrintTest, LandscapeSmallSheetWithDefaultsIsOneStripOf17Passes) {
    SHEET_FEEDER = true;
    ASSERT_EQ(print(), 0);
    const Bytes b = printed();
    const size_t pass = 5 + 640 * 3 + 1;
    ASSERT_EQ(b.size(), 6 + 17 * pass + 1);
    EXPECT_EQ(slice(b, 0, 6), (Bytes{0x1B, 'U', 1, 0x1B, '3', 24}));
    for (int p = 0; p < 17; ++p) {
        const size_t at = 6 + size_t(p) * pass;
        EXPECT_EQ(slice(b, at, 5), (Bytes{0x1B, '*', 0x27, 0x80, 0x02})) << "pass " << p;
        EXPECT_EQ(b[at + pass - 1], 0x0A) << "pass " << p;
    }
    EXPECT_EQ(b.back(), 0x0C);
    // The prompt's first line stays while the job runs; its second line
    // tells how to stop it.
    EXPECT_TRUE(glyph_text_at(vga_pixel, 0, 0, "Print out", 15));
    EXPECT_TRUE(glyph_text_at(vga_pixel, 0, 10, "[ESC] to exit.", 14));
    // Column 5 of the first pass: only the frame's top line, the top pin.
    EXPECT_EQ(slice(b, 6 + 5 + 3 * 5, 3), (Bytes{0x80, 0x00, 0x00}));
    // The last pass covers rows 384..407, blank from row 400 on: column 100
    // holds the inner bottom line (row 390, pin 7) and the outer one (row
    // 399, pin 16, bit 0 of the second byte).
    EXPECT_EQ(slice(b, 6 + 16 * pass + 5 + 3 * 100, 3), (Bytes{0x02, 0x01, 0x00}));
}

// The first pass of a sheet whose only ink is a short wire in row 0 at
// columns 5 and 6, for each command set and option.
TEST_F(PrintTest, SetUpHeadersMarginsAndDoubleSizeByteForByte) {
    struct Case {
        const char* name;
        int16_t type, margin;
        bool x2;
        int16_t nm_pitch;
        Bytes setup, header;
        Bytes column5;  // the bytes of sheet column 5 (sent twice at double size)
        size_t end_len;
    };
    const Case cases[] = {
        {"ESCP", PRINTER_ESCP, 0, false, 24, {0x1B, 'U', 1, 0x1B, '3', 24}, {0x1B, '*', 0x27, 0x80, 2}, {0x80, 0, 0}, 1},
        {"ESCP margin 10", PRINTER_ESCP, 10, false, 24, {0x1B, 'U', 1, 0x1B, '3', 24}, {0x1B, '*', 0x27, 0x8A, 2}, {0x80, 0, 0}, 1},
        {"PCPR", PRINTER_PCPR, 0, false, 24, {0x1B, 'M', 0x1B, '>', 0x1B, 'T', '1', '8'}, {0x1B, 'J', '0', '6', '4', '0'}, {0x01, 0, 0}, 2},
        {"NM pitch 16", PRINTER_NM, 0, false, 16,
         {0x1B, 'M', 0x1B, '>', 0x1A, 'G', 0x1A, 'C', 0x1B, 'T', '1', '6'}, {0x1B, 'J', '0', '6', '4', '0'}, {0x01, 0, 0}, 2},
        {"ESCP double", PRINTER_ESCP, 0, true, 24, {0x1B, 'U', 1, 0x1B, '3', 24}, {0x1B, '*', 0x27, 0x00, 5}, {0xC0, 0, 0, 0xC0, 0, 0}, 1},
        {"PCPR double margin 3", PRINTER_PCPR, 3, true, 24, {0x1B, 'M', 0x1B, '>', 0x1B, 'T', '1', '8'}, {0x1B, 'J', '1', '2', '8', '3'}, {0x03, 0, 0, 0x03, 0, 0}, 2},
    };
    PRINT_NO_FRAME = true;
    SHEET_FEEDER = true;
    store_append(viewtest::make_line(OBJ_WIRE, 5, 0, 6, 0).data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prn_port_reset();
        std::remove("LPT1.PRN");
        PRINTER = c.type;
        LEFT_MARGIN = c.margin;
        PRINT_SIZE_X2 = c.x2;
        PRINTER_NM_SPACING = c.nm_pitch;
        ASSERT_EQ(print(), 0);
        const Bytes b = printed();
        size_t at = 0;
        EXPECT_EQ(slice(b, at, c.setup.size()), c.setup);
        at += c.setup.size();
        EXPECT_EQ(slice(b, at, c.header.size()), c.header);
        at += c.header.size();
        EXPECT_EQ(slice(b, at, 3 * size_t(c.margin)), Bytes(3 * size_t(c.margin), 0));
        at += 3 * size_t(c.margin);
        const size_t col = c.x2 ? 6 : 3;
        EXPECT_EQ(slice(b, at + 5 * col, col), c.column5);
        EXPECT_EQ(slice(b, at + 4 * col, col), Bytes(col, 0));
        const size_t columns = c.x2 ? 1280 : 640;
        const size_t end = at + columns * 3;
        EXPECT_EQ(slice(b, end, c.end_len), c.end_len == 1 ? Bytes{0x0A} : (Bytes{0x0D, 0x0A}));
        if (c.x2) {
            // The second head pass of the strip (rows 12..23) is blank.
            const size_t second = end + c.end_len;
            EXPECT_EQ(slice(b, second, c.header.size()), c.header);
            const Bytes cols = slice(b, second + c.header.size() + 3 * size_t(c.margin), columns * 3);
            EXPECT_EQ(std::count(cols.begin(), cols.end(), 0), std::ptrdiff_t(columns * 3));
        }
    }
}

// Every command set, across the paper and turned, at both sizes: the page
// the virtual printer makes is the .BID image, dot for dot.
TEST_F(PrintTest, PrintoutOfEveryCommandSetIsTheBitImage) {
    sample_drawing();
    const Raster sheet_bid = bid();
    struct Case {
        int16_t type;
        bool portrait, x2;
        int16_t margin;
    } cases[] = {{PRINTER_ESCP, false, false, 0}, {PRINTER_PCPR, false, false, 0}, {PRINTER_NM, false, false, 7},
                 {PRINTER_ESCP, true, false, 0},  {PRINTER_PCPR, true, false, 5},  {PRINTER_NM, true, true, 0},
                 {PRINTER_PCPR, false, true, 0}};
    SHEET_FEEDER = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kwp_type_name(c.type)) + (c.portrait ? " portrait" : " landscape") +
                     (c.x2 ? " double" : ""));
        prn_port_reset();
        std::remove("LPT1.PRN");
        PRINTER = c.type;
        PRINT_PORTRAIT = c.portrait;
        PRINT_SIZE_X2 = c.x2;
        LEFT_MARGIN = c.margin;
        ASSERT_EQ(print(), 0);
        const KwpResult r = pages();
        EXPECT_EQ(r.type, c.type);
        ASSERT_EQ(r.pages.size(), 1u);
        const int s = c.x2 ? 2 : 1, m = c.margin;
        EXPECT_TRUE(same_ink(sheet_bid, r.pages[0], [&](int x, int y, int& wx, int& wy) {
            if (x < m) return false;
            const int px = (x - m) / s, py = y / s;
            wx = c.portrait ? py : px;
            wy = c.portrait ? sheet_max_y - px : py;
            return true;
        }));
    }
}

// A 3000-dot sheet on paper 2048 dots wide: paper strips of bytes 0..255
// and 254..374, each ending its own page.
TEST_F(PrintTest, WideSheetPrintsAsTwoOverlappingPaperStrips) {
    sheet(4);
    sample_drawing(2000, 100);
    const Raster sheet_bid = bid();
    PAPER_LENGTH = 3200;  // one page per paper strip
    ASSERT_EQ(print({prompt(enter())}), 0);
    EXPECT_FALSE(ran_dry());
    EXPECT_EQ(keys_left(), 0);  // the prompt before the second strip took its Enter
    const KwpResult r = pages();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].width, 2048);
    EXPECT_EQ(r.pages[1].width, 121 * 8);
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(same_ink(sheet_bid, r.pages[size_t(p)], [&](int x, int y, int& wx, int& wy) {
            wx = x + 254 * 8 * p;
            wy = y;
            return true;
        })) << "strip " << p;
}

// Turned, a sheet higher than the paper is wide prints as paper strips of
// sheet rows that overlap by 16: 1200 rows on paper 800 dots wide give
// rows 1199..400 and 415..0.
TEST_F(PrintTest, TurnedSheetPrintsAsPaperStripsOfRows) {
    sheet(2);
    sample_drawing(400, 360);
    const Raster sheet_bid = bid();
    PRINT_PORTRAIT = true;
    SHEET_FEEDER = true;
    PAPER_WIDTH = 800;
    ASSERT_EQ(print(), 0);
    const KwpResult r = pages();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].width, 800);
    EXPECT_EQ(r.pages[1].width, 416);
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(same_ink(sheet_bid, r.pages[size_t(p)], [&](int x, int y, int& wx, int& wy) {
            wx = y;
            wy = sheet_max_y - 784 * p - x;
            return true;
        })) << "strip " << p;
}

// Paper length 480 (20 passes) and a sheet of 32 passes: after pass 20 the
// page ends, the paper prompt follows, and pass 20 is printed again as the
// first pass of page 2.
TEST_F(PrintTest, PageBreakRepeatsTheLastPassOnTheNewPage) {
    sheet(1);
    sample_drawing(300, 300);
    const Raster sheet_bid = bid();
    PAPER_LENGTH = 480;
    ASSERT_EQ(print({prompt(enter())}), 0);
    EXPECT_EQ(keys_left(), 0);
    EXPECT_FALSE(ran_dry());
    const KwpResult r = pages();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].height, 20 * 24);
    EXPECT_EQ(r.pages[1].height, 13 * 24);
    EXPECT_TRUE(same_ink(sheet_bid, r.pages[1], [](int x, int y, int& wx, int& wy) {
        wx = x;
        wy = y + 19 * 24;
        return true;
    }));

    // With a sheet feeder the page breaks ask nothing.
    prn_port_reset();
    std::remove("LPT1.PRN");
    SHEET_FEEDER = true;
    ASSERT_EQ(print(), 0);
    EXPECT_FALSE(ran_dry());
    EXPECT_EQ(pages().pages.size(), 2u);
}

// Escape between passes stops the job before the next pass; the page
// printed so far is ejected. Escape at the first prompt sends nothing.
TEST_F(PrintTest, EscapeStopsTheJobBetweenPasses) {
    SHEET_FEEDER = true;
    EXPECT_EQ(print({now(key_char('x')), now(key_char('x')), now(esc())}), -1);
    const Bytes b = printed();
    EXPECT_EQ(b.size(), 6 + 2 * (5 + 1920 + 1) + 1);
    EXPECT_EQ(b.back(), 0x0C);

    prn_port_reset();
    std::remove("LPT1.PRN");
    EXPECT_EQ(print({now(shift_esc())}), -2);
    EXPECT_EQ(printed().size(), 6u);  // nothing on the page yet: nothing to eject

    prn_port_reset();
    std::remove("LPT1.PRN");
    keys({now(esc())});
    EXPECT_EQ(print_out(), -1);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(messages(), "");
}

// A printer that cannot be opened is not ready; a byte it refuses ends the
// job with "Print out error."; PRINTER_CH picks the channel.
TEST_F(PrintTest, PrinterFailuresAreReportedAndTheChannelIsChosen) {
    SHEET_FEEDER = true;
    prn_port_set_path(0, dir + "/no/such/dir/P.PRN");
    EXPECT_EQ(print(), RESULT_PRINTER_NOT_READY);
    EXPECT_EQ(messages(), "Printer not ready.\n");

    if (FILE* full = std::fopen("/dev/full", "ab")) {
        std::fclose(full);
        prn_port_set_path(0, "/dev/full");
        EXPECT_EQ(print(), RESULT_PRINTER_ERROR);
        EXPECT_EQ(messages(), "Printer not ready.\nPrint out error.\n");
    }

    PRINTER_CH = 2;
    ASSERT_EQ(print(), 0);
    prn_port_close_all();
    FILE* f = std::fopen("LPT3.PRN", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

}  // namespace

// The band rasteriser: the layout table keeps every fill inside the buffer,
// a fill draws what the screen draws at full size, fill boundaries leave no
// seam, and the character cut rules at the band edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../view/view_fixture.h"
#include "base/settings.h"
#include "base/arena.h"
#include "print/band.h"
#include "print_fixture.h"
#include "view/draw.h"
#include "view/draw_images.h"
#include "view/view.h"

using namespace printtest;

namespace {

TEST(BandLayout, EveryFillStaysInsideTheClearedBufferAndCoversItsStrips) {
    for (int portrait = 0; portrait < 2; ++portrait) {
        for (int size = 0; size < SHEET_COUNT; ++size) {
            SCOPED_TRACE(std::string(portrait ? "portrait " : "landscape ") + std::to_string(size));
            const PbLayout& l = pb_layout_for(portrait != 0, size);
            const int used = l.strips * PB_STRIP_ROWS;
            if (portrait) {
                // Rows 0 .. clip bottom after 3 bytes; x from -23 falls into
                // the row before, in bytes beyond those the strips read.
                EXPECT_LE(3 + l.row_bytes * (l.clip_bottom + 1), PB_CLEAR_BYTES);
                EXPECT_EQ(l.clip_bottom, SHEET_HEIGHT[size_t(size)] - 1);
                EXPECT_GE(l.clip_right, used - 1);
                EXPECT_LE(used / 8 + 3, l.row_bytes);
                EXPECT_GE((l.clip_right >> 3) + 1, used / 8);
            } else {
                EXPECT_LE(l.row_bytes * (l.clip_bottom + 1 + PB_STRIP_ROWS), PB_CLEAR_BYTES);
                EXPECT_EQ(l.clip_right, SHEET_WIDTH[size_t(size)] - 1);
                EXPECT_GE(l.clip_bottom, used - 1);
                EXPECT_GE(l.row_bytes, (SHEET_WIDTH[size_t(size)] + 7) / 8);
            }
        }
    }
}

// The sheet at zoom 0 on screen and in the .BID file: every dot the screen
// inks is ink in the file and nothing else is. Pin numbers here are either
// hidden or of the style whose gap print and screen share.
TEST_F(PrintTest, FillDrawsWhatTheScreenDrawsAtFullSize) {
    sample_drawing();
    redraw_all();
    const viewtest::Screen screen = viewtest::grab();
    Raster shown;
    shown.width = 640;
    shown.height = 400;
    shown.rows.assign(shown.row_bytes() * 400, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (screen.at(x, y + VIEW_TOP_ROW) != 0) shown.rows[size_t(y) * 80 + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    const Raster file = bid();
    ASSERT_EQ(file.width, 640);
    ASSERT_EQ(file.height, 400);
    EXPECT_TRUE(same_ink(shown, file, [](int x, int y, int& wx, int& wy) { wx = x; wy = y; return true; }));
}

// On paper a pin number stands one dot nearer the pin's end than on screen
// (gap 7 instead of 8): around a part with numbered pins on all four sides,
// the print equals the screen with each number moved by one dot towards
// its pin's end.
TEST_F(PrintTest, PinNumbersSitOneDotNearerThePinEndThanOnScreen) {
    PRINT_NO_FRAME = true;
    sample_library();
    ASSERT_NE(store_append(viewtest::make_part(0, 2, 300, 200, 0).data()), nullptr);
    const Raster file = bid();
    redraw_all();
    viewtest::Screen want = viewtest::grab();

    // Each number alone, where the screen puts it.
    uint8_t pins[4 * PIN_ENTRY_SIZE];
    ASSERT_EQ(part_pin_list(store_buffer, 0, 4, pins), 4);
    static const int toward_end[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<std::pair<int, viewtest::Screen>> numbers;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* e = pins + i * PIN_ENTRY_SIZE;
        const int px = rd16s(e + PIN_TAB_X), py = rd16s(e + PIN_TAB_Y), side = e[PIN_TAB_DIR] & 3;
        uint8_t num[8];
        draw_pin_number_text(rd16(e + PIN_TAB_NUMBER), num);
        const int v = 8 * num[0];
        const int nx[4] = {px - 8 - v + 11, px, px + 8 - 9, px};
        const int ny[4] = {py, py - 8 - v + 10, py, py + 8 - 10};
        gr_fill_box(0, 0, 639, 479, 0, 0);
        draw_text_small(nx[side], ny[side], num, 15, (side & 1) != 0, DRAW_NORMAL);
        numbers.emplace_back(side, viewtest::grab());
    }
    for (const auto& [side, n] : numbers)
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (n.at(x, y)) want.set(x, y, 0);
    for (const auto& [side, n] : numbers)
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (n.at(x, y)) want.set(x + toward_end[side][0], y + toward_end[side][1], 15);
    int bad = 0, ink = 0;
    for (int y = 130; y < 250; ++y)
        for (int x = 230; x < 350; ++x) {
            bad += (want.at(x, y + VIEW_TOP_ROW) != 0) != file.ink(x, y);
            ink += file.ink(x, y);
        }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(ink, 150);
}

TEST_F(PrintTest, ObjectsAcrossAFillBoundaryComeOutUnbroken) {
    // 1600 x 1200 landscape fills are 264 rows; portrait fills 336 columns.
    sheet(2);
    PRINT_NO_FRAME = true;
    sample_drawing(0, 264 - 100);     // crosses the first row boundary
    sample_drawing(660, 400);         // the same, crossing elsewhere
    sample_drawing(336 - 300, 820);   // crosses the first column boundary (portrait)
    sample_drawing(800, 820);         // the same, elsewhere across the fills
    const Raster sheet_bid = bid();
    int bad = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) bad += sheet_bid.ink(x, y + 164) != sheet_bid.ink(x + 660, y + 400);
    EXPECT_EQ(bad, 0) << "landscape seam";

    // Portrait: the page from the printer, turned back onto the sheet.
    PRINT_PORTRAIT = true;
    SHEET_FEEDER = true;
    ASSERT_EQ(print(), 0);
    const KwpResult r = pages(KWP_ESCP);
    ASSERT_EQ(r.pages.size(), 1u);
    const Raster& page = r.pages[0];
    auto ink = [&](int x, int y) { return page.ink(sheet_max_y - y, x); };
    bad = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) bad += ink(x + 36, y + 820) != ink(x + 800, y + 820);
    EXPECT_EQ(bad, 0) << "portrait seam";
    // And the whole page is the .BID image turned a quarter clockwise.
    EXPECT_TRUE(same_ink(sheet_bid, page, [&](int x, int y, int& wx, int& wy) {
        wx = y;
        wy = sheet_max_y - x;
        return true;
    }));
}

// Rows of a character cell above the clip top are left out; a cell 9 or
// more rows above it is not drawn at all. Likewise at the bottom.
TEST_F(PrintTest, CharacterCellsAreCutAtTheBandEdges) {
    std::unique_ptr<uint8_t[]> band(new uint8_t[PB_BUFFER_BYTES]());
    pb_buffer = band.get();
    pb_set_layout(false);
    const int top = pb_clip.top, bottom = pb_clip.bottom;
    struct Case {
        int y;
        int rows_inked;  // rows of the 9-row cell of code FFh (overline + solid block)
    } cases[] = {{top - 9, 0}, {top - 8, 1}, {top - 3, 6}, {top, 9}, {bottom - 8, 9}, {bottom, 1}, {bottom + 1, 0}};
    for (const Case& c : cases) {
        std::fill_n(pb_buffer, PB_BUFFER_BYTES, 0);
        pb_char8(16, c.y, 0xFF);
        int rows = 0;
        for (int y = top; y <= bottom; ++y) rows += pb_origin[y * pb_row_bytes + 2] == 0xFF;
        EXPECT_EQ(rows, c.rows_inked) << "cell at y " << c.y;
        for (int i = 0; i < PB_BUFFER_BYTES; ++i)
            if (pb_buffer[i] && (pb_buffer + i < pb_origin + top * pb_row_bytes ||
                                 pb_buffer + i >= pb_origin + (bottom + 1) * pb_row_bytes)) {
                ADD_FAILURE() << "ink outside the clip for y " << c.y;
                break;
            }
    }
    pb_buffer = nullptr;
}

TEST_F(PrintTest, BusWithEqualEndsIsThreeDotsInAColumn) {
    PRINT_NO_FRAME = true;
    // The store refuses such a line; a damaged file could still hold one.
    const std::vector<uint8_t> rec = viewtest::make_line(OBJ_BUS, 100, 50, 100, 50);
    std::copy(rec.begin(), rec.end(), store_buffer);
    store_used = SIZE_LINE;
    store_count = 1;
    const Raster r = bid();
    int dots = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) dots += r.ink(x, y);
    EXPECT_EQ(dots, 3);
    EXPECT_TRUE(r.ink(100, 49) && r.ink(100, 50) && r.ink(100, 51));
}

// Without 8000 bytes of scratch space a part prints without its symbol but
// with its texts and pins; an empty sheet with PRINT_NO_FRAME prints nothing.
TEST_F(PrintTest, PartWithoutArenaSpacePrintsEverythingButItsBody) {
    PRINT_NO_FRAME = true;
    EXPECT_EQ(bid().rows, std::vector<uint8_t>(80 * 400, 0));
    sample_library();
    store_append(viewtest::make_part(0, 1, 300, 200, 0, "74", "U1").data());
    const Raster whole = bid();
    std::vector<uint8_t*> held;
    while (arena_free_bytes() >= DRAW_SYMBOL_BYTES) held.push_back(arena_alloc(DRAW_SYMBOL_BYTES));
    const Raster bare = bid();
    while (!held.empty()) {
        arena_release();
        held.pop_back();
    }
    int body_only = 0, outside = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            EXPECT_FALSE(bare.ink(x, y) && !whole.ink(x, y));
            if (whole.ink(x, y) && !bare.ink(x, y)) {
                const bool in_body = x >= 270 && x <= 300 && y >= 180 && y <= 200;
                in_body ? ++body_only : ++outside;
            }
        }
    EXPECT_GT(body_only, 60);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(bare.ink(260, 190));  // the left pin's stub
}

}  // namespace

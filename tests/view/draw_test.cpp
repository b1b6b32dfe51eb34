// Drawing every record type in the three modes, at each zoom, compared pixel
// by pixel with screens built from the graphics primitives at the positions
// the drawing rules give. At zoom 0 with the default view, sheet point
// (x, y) is screen pixel (x, y + 20).
#include "view_fixture.h"

#include "model/hit.h"

namespace viewtest {
namespace {

class DrawTest : public ViewTest {
protected:
    // Background of every comparison: the empty sheet as redraw_all leaves it.
    Screen background() { return redrawn(); }

    // Goes through zoom_in and zoom_out instead of setting zoom_index, so a test gets the state
    // that stepwise zooming leaves. A larger index shows the sheet at a smaller scale. z has to be
    // a level those two can reach, or the loop would not end.
    void zoom_to(int z) {
        while (zoom_index < z) zoom_out();
        while (zoom_index > z) zoom_in();
    }
};

// Sets a horizontal run of pixels in a want-screen.
void want_hline(Screen& s, int x1, int x2, int y, uint8_t c) {
    if (x1 > x2) std::swap(x1, x2);
    for (int x = x1; x <= x2; ++x) s.set(x, y, c);
}
void want_vline(Screen& s, int x, int y1, int y2, uint8_t c) {
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y) s.set(x, y, c);
}
// Rows of up to 16 pixels, most significant bit leftmost.
void want_rows(Screen& s, int x, int y, int w, const std::vector<uint16_t>& rows, uint8_t c) {
    // Bit 15 is column x. Clear bits leave the pixel alone, so the background shows between the
    // strokes; C000h sets x and x + 1.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < w; ++i)
            if (rows[r] & (0x8000 >> i)) s.set(x + i, y + int(r), c);
}

// Wires are one pixel wide and buses three, one on each side of the centre line: the bus at sheet
// row 200 covers screen rows 219 to 221. The want-screen starts as a copy of the empty sheet, so a
// stray pixel elsewhere fails the comparison too.
TEST_F(DrawTest, StraightWiresBusesAndDashLinesAtZoomZero) {
    const Screen bg = background();
    struct Case {
        const char* what;
        uint8_t type;
        int x1, y1, x2, y2;
        uint8_t colour;
        bool thick;
    };
    const Case cases[] = {
        {"horizontal wire", OBJ_WIRE, 100, 100, 200, 100, COL_WIRE, false},
        {"vertical wire, ends reversed", OBJ_WIRE, 300, 250, 300, 150, COL_WIRE, false},
        {"horizontal bus", OBJ_BUS, 100, 200, 250, 200, COL_BUS, true},
        {"vertical bus", OBJ_BUS, 400, 100, 400, 300, COL_BUS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        redraw_all();
        auto r = make_line(c.type, c.x1, c.y1, c.x2, c.y2);
        draw_record(r.data(), DRAW_NORMAL);
        Screen want = bg;
        for (int d = c.thick ? -1 : 0; d <= (c.thick ? 1 : 0); ++d) {
            if (c.y1 == c.y2) want_hline(want, c.x1, c.x2, c.y1 + 20 + d, c.colour);
            else want_vline(want, c.x1 + d, c.y1 + 20, c.y2 + 20, c.colour);
        }
        EXPECT_TRUE(same_screen(want, grab()));
    }
}

// The reference is drawn with gr_line itself after the result has been grabbed and the sheet
// redrawn. What is tested is therefore which lines are asked for, with which ends, colour and
// style, not how gr_line picks its pixels.
TEST_F(DrawTest, SlantedLinesFollowTheLineRule) {
    const Screen bg = background();
    struct Case {
        const char* what;
        uint8_t type;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"slanted wire", OBJ_WIRE, 100, 100, 200, 170},
        {"diagonal bus closer to horizontal: copies one row apart", OBJ_BUS, 100, 100, 200, 150},
        {"steep bus: copies one column apart", OBJ_BUS, 300, 100, 340, 300},
        {"horizontal dash line", OBJ_DASHLINE, 100, 300, 119, 300},
        {"vertical dash line", OBJ_DASHLINE, 500, 100, 500, 200},
        {"slanted dash line", OBJ_DASHLINE, 100, 100, 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        redraw_all();
        auto r = make_line(c.type, c.x1, c.y1, c.x2, c.y2);
        draw_record(r.data(), DRAW_NORMAL);
        const Screen got = grab();
        redraw_all();
        const int16_t x1 = int16_t(c.x1), y1 = int16_t(c.y1 + 20), x2 = int16_t(c.x2), y2 = int16_t(c.y2 + 20);
        if (c.type == OBJ_DASHLINE) {
            gr_line(x1, y1, x2, y2, COL_DLINE, ROP_SET, 1);
        } else if (c.type == OBJ_WIRE) {
            gr_line(x1, y1, x2, y2, COL_WIRE, ROP_SET, 0);
        } else {
            // A bus is three copies of one line, set apart across its longer direction: 100 by 50
            // is closer to horizontal, so the copies differ by a row; 40 by 200 is steep, so they
            // differ by a column.
            const bool rows = std::abs(c.y2 - c.y1) < std::abs(c.x2 - c.x1);
            for (int d = -1; d <= 1; ++d)
                gr_line(int16_t(x1 + (rows ? 0 : d)), int16_t(y1 + (rows ? d : 0)),
                        int16_t(x2 + (rows ? 0 : d)), int16_t(y2 + (rows ? d : 0)), COL_BUS, ROP_SET, 0);
        }
        EXPECT_TRUE(same_screen(grab(), got));
    }
    // A dash line of 20 pixels: 2 on, 3 off, 3 on, ...
    redraw_all();
    auto d = make_line(OBJ_DASHLINE, 100, 300, 119, 300);
    draw_record(d.data(), DRAW_NORMAL);
    const Screen s = grab();
    // A period of six, three on and three off, entered at its second dot, which is why the first
    // run has two.
    const char* runs = "11000111000111000111";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.at(100 + i, 320), runs[i] == '1' ? COL_DLINE : 0) << i;
}

// Sheet coordinates are divided by the zoom's divisor before the 20 rows are added: x 200 becomes
// 100 and then 40, and row 100 becomes 70 and then 40. A bus keeps its three rows at zoom 1 and is
// a single row at zoom 2.
TEST_F(DrawTest, LinesAtEachZoom) {
    struct Case {
        int zoom;
        int x1, x2, y;  // screen
        bool bus_thick;
    };
    // Window starts at 0,0 at every zoom with the cursor at its start place.
    const Case cases[] = {{0, 100, 200, 120, true}, {1, 50, 100, 70, true}, {2, 20, 40, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        zoom_to(c.zoom);
        const Screen bg = background();
        auto w = make_line(OBJ_WIRE, 100, 100, 200, 100);
        auto b = make_line(OBJ_BUS, 100, 300, 200, 300);
        draw_record(w.data(), DRAW_NORMAL);
        draw_record(b.data(), DRAW_NORMAL);
        Screen want = bg;
        want_hline(want, c.x1, c.x2, c.y, COL_WIRE);
        const int by = 300 / ZOOM_DIVISOR[c.zoom] + 20;
        for (int d = c.bus_thick ? -1 : 0; d <= (c.bus_thick ? 1 : 0); ++d)
            want_hline(want, c.x1, c.x2, by + d, COL_BUS);
        EXPECT_TRUE(same_screen(want, grab()));
    }
    // At zoom 2 a wire whose ends fall on one pixel draws nothing.
    const Screen bg = background();
    // Zoom 2 divides by 5, so both ends land on screen pixel (20, 40).
    auto tiny = make_line(OBJ_WIRE, 100, 100, 103, 102);
    draw_record(tiny.data(), DRAW_NORMAL);
    EXPECT_TRUE(same_screen(bg, grab()));
}

// The square is centred on the point: size 5 gives half 2 and covers sx - 2 to sx + 2. At zoom 2
// the junction disappears unless JUNCTION_ON is set, and then it is one pixel.
TEST_F(DrawTest, JunctionsAtEachZoom) {
    struct Case {
        int zoom;
        bool junction_on;
        int size;  // side of the square, 0 = nothing
    };
    const Case cases[] = {{0, false, 5}, {1, false, 3}, {2, false, 0}, {2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom * 10 + c.junction_on);
        JUNCTION_ON = c.junction_on;
        zoom_to(c.zoom);
        const Screen bg = background();
        auto j = make_point(OBJ_JUNCTION, 200, 100);
        draw_junction(j.data(), DRAW_NORMAL);
        Screen want = bg;
        const int d = ZOOM_DIVISOR[c.zoom];
        const int sx = 200 / d, sy = 100 / d + 20, half = c.size / 2;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) want.set(sx - half + x, sy - half + y, COL_WIRE);
        EXPECT_TRUE(same_screen(want, grab()));
    }
}

// Mirrors the ten leftmost bits: column i goes to column 9 - i, and the lower six bits are
// dropped. 00C0h, columns 8 and 9, becomes C000h, columns 0 and 1.
uint16_t mirror10(uint16_t row) {
    uint16_t out = 0;
    for (int i = 0; i < 10; ++i)
        if (row & (0x8000 >> i)) out |= uint16_t(0x8000 >> (9 - i));
    return out;
}

// Bit 0 of the kind puts the stroke to the left of the anchor with mirrored rows; bit 1 picks the
// thin stroke in the wire colour instead of the thick one in the bus colour.
TEST_F(DrawTest, EntriesOfEachKindAtEachZoom) {
    const std::vector<uint16_t> thick = {0x00C0, 0x01C0, 0x0380, 0x0700, 0x0E00,
                                         0x1C00, 0x3800, 0x7000, 0xE000, 0xC000};
    const std::vector<uint16_t> thin = {0x0040, 0x0080, 0x0100, 0x0200, 0x0400,
                                        0x0800, 0x1000, 0x2000, 0x4000, 0x8000};
    auto mirrored = [](const std::vector<uint16_t>& rows) {
        std::vector<uint16_t> m;
        for (uint16_t r : rows) m.push_back(mirror10(r));
        return m;
    };
    const std::vector<uint16_t> zoom0[4] = {thick, mirrored(thick), thin, mirrored(thin)};
    const std::vector<uint16_t> zoom1[4] = {{0x1800, 0x3800, 0x7000, 0xE000, 0xC000},
                                            {0xC000, 0xE000, 0x7000, 0x3800, 0x1800},
                                            {0x0800, 0x1000, 0x2000, 0x4000, 0x8000},
                                            {0x8000, 0x4000, 0x2000, 0x1000, 0x0800}};
    const std::vector<uint16_t> zoom2[2] = {{0x4000, 0x8000}, {0x8000, 0x4000}};
    for (int z = 0; z < 3; ++z) {
        zoom_to(z);
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(z * 10 + kind);
            const Screen bg = background();
            auto e = make_point(OBJ_ENTRY, 200, 100, uint8_t(kind));
            draw_entry(e.data(), DRAW_NORMAL);
            // At zoom 0 and 1 size is the height of the pattern, which ends one row above the
            // anchor: rows 110 to 119 for anchor row 120. At zoom 2 the pattern has two rows but
            // moves up by one, so it includes the anchor pixel (40, 40) in either direction.
            const int d = ZOOM_DIVISOR[z], size = z == 0 ? 10 : z == 1 ? 5 : 1;
            const int sx = 200 / d, sy = 100 / d + 20;
            const int x = (kind & 1) ? sx - size : sx, y = sy - size;
            const uint8_t colour = (kind & 2) ? COL_WIRE : COL_BUS;
            Screen want = bg;
            if (z == 0) want_rows(want, x, y, 10, zoom0[kind], colour);
            else if (z == 1) want_rows(want, x, y, 5, zoom1[kind], colour);
            else want_rows(want, x, y, 2, zoom2[kind & 1], colour);
            EXPECT_TRUE(same_screen(want, grab()));
        }
    }
}

TEST_F(DrawTest, LabelsHorizontalAndVertical) {
    const Screen bg = background();
    auto h = make_text(OBJ_LABEL, 100, 100, "CLK");
    draw_label(h.data(), DRAW_NORMAL);
    Screen got = grab();
    redraw_all();
    gr_set_color(COL_LABEL);
    const uint8_t clk[] = {3, 'C', 'L', 'K'};
    gr_ptext8(100, 110, clk, ROP_SET);
    EXPECT_TRUE(same_screen(grab(), got));

    // Vertical, 3 characters, anchored at (200, 100): sheet rows 100..123
    // just left of x 200, the first character lowest.
    redraw_all();
    auto v = make_text(OBJ_LABEL, 200, 100, "ABC", F_VERT);
    draw_label(v.data(), DRAW_NORMAL);
    got = grab();
    EXPECT_GT(ink_in(got, 190, 120, 199, 143), 0);
    // Puts the background back over the label's own area; if the rest then equals the empty sheet,
    // nothing was drawn outside it.
    Screen outside = got;
    for (int y = 120; y <= 143; ++y)
        for (int x = 190; x <= 199; ++x) outside.set(x, y, bg.at(x, y));
    EXPECT_TRUE(same_screen(bg, outside));
    redraw_all();
    gr_set_color(COL_LABEL);
    // The label reads upwards, so A has the largest y and C starts at the anchor's row.
    gr_char8_vert(192, 136, 'A', ROP_SET);
    gr_char8_vert(192, 128, 'B', ROP_SET);
    gr_char8_vert(192, 120, 'C', ROP_SET);
    EXPECT_TRUE(same_screen(grab(), got));
}

// A text becomes a solid bar as long as the text would be: five characters of 8 points are 40,
// giving 20 pixels at zoom 1 and 8 at zoom 2, with one more because both ends are included. A
// vertical label's bar stands left of the anchor and runs down from it. The large comment's bar at
// zoom 1 has eight rows, 65 to 72, and crosses the anchor row 70, while those of horizontal small
// text stop at 69.
TEST_F(DrawTest, TextsBecomeBarsAtZoomOneAndTwo) {
    struct Case {
        int zoom;
        std::vector<uint8_t> rec;
        bool vertical;
        int x1, x2, y1, y2;  // the bar, screen, inclusive
    };
    // Anchors chosen to divide evenly: (200, 100) is screen (100, 70) at zoom
    // 1 and (40, 40) at zoom 2.
    const Case cases[] = {
        {1, make_text(OBJ_LABEL, 200, 100, "ABCDE"), false, 100, 120, 66, 69},
        {1, make_text(OBJ_LABEL, 200, 100, "ABCDE", F_VERT), true, 96, 99, 70, 90},
        {1, make_comment(200, 100, "ABCDE", CMT_FONT_LARGE), false, 100, 120, 65, 72},
        {1, make_comment(200, 100, "ABCDE", CMT_FONT_SMALL), false, 100, 120, 66, 69},
        {1, make_text(OBJ_OLD_COMMENT, 200, 100, "ABCDE"), false, 100, 120, 66, 69},
        {2, make_text(OBJ_LABEL, 200, 100, "ABCDE"), false, 40, 48, 39, 39},
        {2, make_text(OBJ_LABEL, 200, 100, "ABCDE", F_VERT), true, 39, 39, 40, 48},
        {2, make_comment(200, 100, "ABCDE", CMT_FONT_LARGE), false, 40, 48, 37, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " type " + std::to_string(c.rec[0]));
        zoom_to(c.zoom);
        const Screen bg = background();
        draw_record(c.rec.data(), DRAW_NORMAL);
        const uint8_t colour = c.rec[0] == OBJ_LABEL ? COL_LABEL : COL_COMMENT;
        Screen want = bg;
        for (int y = c.y1; y <= c.y2; ++y) want_hline(want, c.x1, c.x2, y, colour);
        EXPECT_TRUE(same_screen(want, grab()));
    }
}

// Large text starts 16 rows above its anchor and small text 10: 120 - 16 = 104 and 220 - 10 = 210.
// The record's text field begins with its length byte, so it goes to the text primitive as it is.
// An old comment is drawn like a small one.
TEST_F(DrawTest, CommentsLargeAndSmallAtZoomZero) {
    const Screen bg = background();
    auto large = make_comment(100, 100, "Hi there", CMT_FONT_LARGE);
    auto small = make_comment(100, 200, "Hi there", CMT_FONT_SMALL);
    auto old = make_text(OBJ_OLD_COMMENT, 100, 300, "Old one");
    draw_record(large.data(), DRAW_NORMAL);
    draw_record(small.data(), DRAW_NORMAL);
    draw_record(old.data(), DRAW_NORMAL);
    const Screen got = grab();
    redraw_all();
    gr_set_color(COL_COMMENT);
    gr_ptext16(100, 104, large.data() + CMT_TEXT, ROP_SET);
    gr_ptext8(100, 210, small.data() + CMT_TEXT, ROP_SET);
    gr_ptext8(100, 310, old.data() + OLDC_TEXT, ROP_SET);
    const Screen want = grab();
    EXPECT_TRUE(same_screen(want, got));
    // Two blank screens would also be equal, so this makes sure there is ink where eight
    // characters of 8 dots belong.
    EXPECT_GT(ink_in(got, 100, 104, 163, 119), 0);
    EXPECT_FALSE(same_screen(bg, got));
}

// The anchor, row 410, is already below the last window row 399, so visibility has to be judged by
// the rows the text covers. On the screen the text would take rows 414 to 429, of which 414 to 419
// are in the window.
TEST_F(DrawTest, LargeCommentJustBelowTheWindowShowsItsUpperHalf) {
    sheet_set_index(0);  // window 0..639 x 0..399, rows 20..419
    view_init();
    const Screen bg = background();
    auto c = make_comment(100, 410, "WWWW", CMT_FONT_LARGE);
    draw_record(c.data(), DRAW_NORMAL);
    // Text rows 394..409 of the sheet; 394..399 lie in the window.
    const Screen got = grab();
    EXPECT_GT(ink_in(got, 100, 414, 131, 419), 0);
    EXPECT_EQ(ink_in(got, 0, 420, 639, 479), 0);
    (void)bg;
}

// Bit 0 of the shape points the left end and bit 1 the right. A pointed end takes 5 dots from the
// top and bottom edges and joins them by two slanted lines that meet at the middle row, 120, which
// is the anchor's own.
TEST_F(DrawTest, TagShapesAndWidths) {
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        // The screen returned here is not compared; the call matters for its redraw, which clears
        // the tag left by the round before.
        const Screen bg = background();
        auto t = make_text(OBJ_TAG, 100, 100, "DATA", uint8_t(shape));
        draw_tag(t.data(), DRAW_NORMAL);
        const Screen got = grab();
        // Frame from (100, 105) to (100 + 50, 95): screen rows 125 and 115.
        redraw_all();
        const uint8_t c = COL_PART;
        gr_set_color(c);
        gr_ptext8(108, 115, t.data() + TAG_TEXT, ROP_SET);
        const int16_t x1 = 100, x2 = 150, y1 = 125, y2 = 115, m = 120;
        const bool lp = shape & 1, rp = shape & 2;
        if (shape == 0) {
            gr_box(x1, y1, x2, y2, c, ROP_SET);
        } else {
            gr_hline(int16_t(lp ? x1 + 5 : x1), int16_t(rp ? x2 - 5 : x2), y1, c, ROP_SET);
            gr_hline(int16_t(lp ? x1 + 5 : x1), int16_t(rp ? x2 - 5 : x2), y2, c, ROP_SET);
            if (lp) {
                gr_line(x1, m, x1 + 5, y1, c, ROP_SET, 0);
                gr_line(x1, m, x1 + 5, y2, c, ROP_SET, 0);
            } else {
                gr_vline(x1, y1, y2, c, ROP_SET);
            }
            if (rp) {
                gr_line(x2, m, x2 - 5, y1, c, ROP_SET, 0);
                gr_line(x2, m, x2 - 5, y2, c, ROP_SET, 0);
            } else {
                gr_vline(x2, y1, y2, c, ROP_SET);
            }
        }
        EXPECT_TRUE(same_screen(grab(), got));
        EXPECT_EQ(got.at(100, 120), c);  // the left end, pointed or square
        (void)bg;
    }
    // 7 and 8 characters share an 80-dot frame; 11 characters give 110.
    const std::pair<const char*, int> widths[] = {{"ABCDEFG", 80}, {"ABCDEFGH", 80}, {"ABCDEFGHIJK", 110}, {"", 20}};
    // The widths agree with 8 dots per character plus 16, rounded up to a multiple of ten: 7
    // characters give 72 and so 80, 11 give 104 and so 110, and an empty tag still gets 20.
    for (const auto& [text, w] : widths) {
        const Screen bg = background();
        auto t = make_text(OBJ_TAG, 100, 200, text);
        draw_tag(t.data(), DRAW_NORMAL);
        const Screen s = grab();
        EXPECT_EQ(s.at(100 + w, 220), COL_PART) << text;
        EXPECT_EQ(s.at(100 + w + 1, 220), 0) << text;
        (void)bg;
    }
    // At zoom 1 every shape is a plain box and the text is left out.
    zoom_to(1);
    const Screen bg = background();
    auto t = make_text(OBJ_TAG, 100, 100, "DATA", 3);
    draw_tag(t.data(), DRAW_NORMAL);
    const Screen got = grab();
    redraw_all();
    // Frame corners (100, 105) and (150, 95) halved, fractions dropped, plus the 20 rows: 52 + 20
    // = 72 and 47 + 20 = 67.
    gr_box(50, 72, 75, 67, COL_PART, ROP_SET);
    EXPECT_TRUE(same_screen(grab(), got));
    (void)bg;
}

TEST_F(DrawTest, EraseModeClearsAndUnknownModeDrawsNothing) {
    const Screen bg = background();
    auto w = make_line(OBJ_WIRE, 100, 100, 200, 100);
    auto t = make_text(OBJ_TAG, 100, 200, "X", 2);
    draw_record(w.data(), 7);
    draw_record(t.data(), -1);
    EXPECT_TRUE(same_screen(bg, grab()));
    draw_record(w.data(), DRAW_NORMAL);
    draw_record(t.data(), DRAW_NORMAL);
    // Shows that something was there to erase; without it the last check would pass on records
    // that were not drawn at all.
    EXPECT_FALSE(same_screen(bg, grab()));
    draw_record(w.data(), DRAW_ERASE);
    draw_record(t.data(), DRAW_ERASE);
    EXPECT_TRUE(same_screen(bg, grab()));
}

TEST_F(DrawTest, PreviewIsXorInTheMoveColour) {
    const Screen bg = background();
    auto w = make_line(OBJ_WIRE, 5, 100, 200, 100);  // crosses the frame lines at x 0 and 10
    draw_record(w.data(), DRAW_PREVIEW);
    const Screen got = grab();
    EXPECT_EQ(got.at(100, 120), COL_MOVE);
    // XOR mixes the two colours instead of covering the frame line, which is why drawing the same
    // preview again restores it.
    EXPECT_EQ(got.at(10, 120), COL_FRAME ^ COL_MOVE);
    draw_record(w.data(), DRAW_PREVIEW);
    EXPECT_TRUE(same_screen(bg, grab()));
}

// The offset is applied per end: F_SEL1 moves the first point, F_SEL2 the second. With the second
// alone and an offset of (0, 50) the wire stretches from (100, 100) to (200, 150); with both and
// (30, 50) it moves whole to x 130 to 230 on sheet row 150, screen row 170.
TEST_F(DrawTest, ShiftedCopyMovesOnlyTheSelectedEnds) {
    const Screen bg = background();
    auto w = make_line(OBJ_WIRE, 100, 100, 200, 100);
    w[REC_FLAGS] |= F_SEL2;  // second end only: drawn stretched
    draw_record(w.data(), 0, 50, DRAW_NORMAL);
    Screen got = grab();
    redraw_all();
    gr_line(100, 120, 200, 170, COL_WIRE, ROP_SET, 0);
    EXPECT_TRUE(same_screen(grab(), got));

    redraw_all();
    w[REC_FLAGS] |= F_SEL1;
    draw_record(w.data(), 30, 50, DRAW_NORMAL);
    Screen want = bg;
    want_hline(want, 130, 230, 170, COL_WIRE);
    EXPECT_TRUE(same_screen(want, grab()));
    EXPECT_EQ(rec_x(w.data()), 100);  // the record itself is not changed

    // A junction without F_SEL1 stays where it is; deleted records are not drawn.
    redraw_all();
    auto j = make_point(OBJ_JUNCTION, 300, 300);
    auto gone = make_line(OBJ_WIRE, 100, 300, 200, 300, F_DELETED);
    draw_record(j.data(), 40, 40, DRAW_NORMAL);
    draw_record(gone.data(), DRAW_NORMAL);
    want = bg;
    for (int y = 318; y <= 322; ++y) want_hline(want, 298, 302, y, COL_WIRE);
    EXPECT_TRUE(same_screen(want, grab()));

    // A record that claims more than 256 bytes is not drawn.
    std::vector<uint8_t> big(300, 0);
    // The buffer really has the 300 bytes and the text's own length of 5 is right, so the claimed
    // record length is what keeps it from being drawn.
    big[REC_TYPE] = OBJ_COMMENT;
    wr16(&big[REC_X], 100);
    wr16(&big[REC_Y], 100);
    wr16(&big[CMT_LENGTH], 300);
    big[CMT_FONT] = 1;
    big[CMT_TEXT] = 5;
    std::memcpy(&big[CMT_TEXT + 1], "ABCDE", 5);
    redraw_all();
    draw_record(big.data(), DRAW_NORMAL);
    EXPECT_TRUE(same_screen(bg, grab()));
}

TEST_F(DrawTest, DamagedTextLengthsStayInsideTheRecord) {
    // A label whose length byte claims 200 characters draws at most its 11.
    const Screen bg = background();
    auto l = make_text(OBJ_LABEL, 100, 100, "ABCDEFGHIJK");
    l[LABEL_TEXT] = 200;
    draw_record(l.data(), DRAW_NORMAL);
    const Screen got = grab();
    EXPECT_EQ(ink_in(got, 100 + 88, 100, 639, 130), ink_in(bg, 100 + 88, 100, 639, 130));
    // A comment whose text would run past its length word is left out.
    redraw_all();
    auto c = make_comment(100, 200, "ABC", CMT_FONT_SMALL);
    c[CMT_TEXT] = 9;
    draw_record(c.data(), DRAW_NORMAL);
    EXPECT_TRUE(same_screen(bg, grab()));
}

TEST_F(DrawTest, XorBoxDrawnTwiceLeavesNoTrace) {
    const Screen bg = background();
    // The box is given in sheet coordinates: its top, 50, shows up on screen row 70. The outline
    // alone is drawn, so (175, 150) stays 0.
    draw_xor_box(ClipRect{50, 50, 300, 200});
    Screen got = grab();
    EXPECT_EQ(got.at(50, 100), COL_MOVE);
    EXPECT_EQ(got.at(300, 150), COL_MOVE);
    EXPECT_EQ(got.at(175, 70), COL_MOVE);
    EXPECT_EQ(got.at(175, 150), 0);
    draw_xor_box(ClipRect{50, 50, 300, 200});
    EXPECT_TRUE(same_screen(bg, grab()));
    // A box without extent draws nothing; even a single XOR dot would show, since this one is not
    // drawn a second time.
    draw_xor_box(ClipRect{80, 80, 80, 80});
    EXPECT_TRUE(same_screen(bg, grab()));
}

// The extent of the shape counts, not just the anchor: the entry at row 471 covers the ten rows
// above it, which are screen rows 481 to 490, past the last row 479. The last wire tries
// coordinates far out in the 16-bit range.
TEST_F(DrawTest, InvisibleObjectsDrawNothing) {
    const Screen bg = background();
    const std::vector<uint8_t> recs[] = {
        make_line(OBJ_WIRE, 700, 100, 900, 100),
        make_line(OBJ_BUS, 100, 500, 300, 500),
        make_point(OBJ_JUNCTION, 641, 100),
        make_point(OBJ_ENTRY, 100, 471),
        make_text(OBJ_LABEL, 700, 100, "FAR"),
        make_text(OBJ_TAG, 100, 470, "FAR"),
        make_comment(100, 490, "FAR", CMT_FONT_LARGE),
        make_line(OBJ_WIRE, 20000, -20000, 32000, -30000),
    };
    for (const auto& r : recs) draw_record(r.data(), DRAW_NORMAL);
    EXPECT_TRUE(same_screen(bg, grab()));
}

TEST_F(DrawTest, RedrawAllDrawsLiveRecordsInStoreOrder) {
    const Screen bg = background();
    auto bus = make_line(OBJ_BUS, 100, 100, 300, 100);
    auto wire = make_line(OBJ_WIRE, 200, 50, 200, 150);
    auto gone = make_line(OBJ_WIRE, 100, 300, 300, 300);
    ASSERT_NE(store_append(bus.data()), nullptr);
    ASSERT_NE(store_append(wire.data()), nullptr);
    uint8_t* g = store_append(gone.data());
    ASSERT_NE(g, nullptr);
    // The flag is set through the pointer store_append returned, in the stored record that the
    // redraw goes through.
    g[REC_FLAGS] |= F_DELETED;
    // Something on the sheet area before the redraw is cleared.
    gr_fill_box(400, 300, 500, 400, 5, 0);
    const Screen got = redrawn();
    Screen want = bg;
    for (int d = -1; d <= 1; ++d) want_hline(want, 100, 300, 120 + d, COL_BUS);
    want_vline(want, 200, 70, 170, COL_WIRE);  // later record over the bus
    EXPECT_TRUE(same_screen(want, got));
}

}  // namespace
}  // namespace viewtest

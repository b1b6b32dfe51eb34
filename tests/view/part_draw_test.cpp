// Part symbols in all eight orientations and at each zoom, pins with their
// end marks, names and numbers, the visible-body outline, the fallback when
// the scratch arena is full, and previews of every record kind drawn twice.
#include "view_fixture.h"

#include <array>

namespace viewtest {
namespace {

// The pattern: no border, a wide block near the top-left corner and a
// vertical stroke, so that each of the eight orientations looks different.
bool pattern_dot(int i, int j) {
    if (i >= 3 && i <= 8 && j >= 3 && j <= 4) return true;
    return i == 20 && j >= 5 && j <= 25;
}
const PatternSpec PATTERN{4, 3, pattern_dot};

constexpr uint16_t pin_word(int side, int pos, uint16_t type = 0) {
    return uint16_t(type | (side << 8) | pos);
}
constexpr uint16_t LETTER_A = 1 << 10;

// Library entry 0: a 4 x 4 body without pattern and five pins of every kind.
// Entry 1: the 4 x 3 pattern, no pins. Entry 2: the pattern with one plain pin.
const std::vector<PartSpec> PARTS = {
    {"BOXPINS", 4, 4, LIB_NO_PATTERN,
     {{pin_word(0, 1, PINW_TYPE_N), "IN", 1},
      {pin_word(0, 3, PINW_TYPE_C), "", PNUM_HIDDEN | 2},
      {pin_word(2, 2, PINW_TYPE_N | PINW_TYPE_C), "\xD1", PNUM_HIDDEN | 3},
      {pin_word(1, 2), "VCC", uint16_t(LETTER_A | 12)},
      {pin_word(3, 1, PINW_TYPE_S), "GND", 5}}},
    {"SYM", 4, 3, 0, {}},
    {"SYMPIN", 4, 3, 0, {{pin_word(0, 1), "IN", 7}}},
};

class PartTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        LIB_PRINT_INH = true;
        const auto lib = build_library(PARTS, {PATTERN});
        ASSERT_EQ(library_load_bytes(lib.data(), lib.size(), "TEST", 0), 0);
    }
    void zoom_to(int z) {
        while (zoom_index < z) zoom_out();
        while (zoom_index > z) zoom_in();
    }
};

// The symbol image of a zoom turned by r quarter turns and then mirrored,
// pixel by pixel from the transform rules.
struct Turned {
    int w, h;
    std::function<bool(int, int)> dot;
};
Turned turned(int zoom, int orient) {
    const int s = ZOOM_DIVISOR[zoom];
    const int W = zoom == 0 ? 41 : zoom == 1 ? 21 : 9, H = zoom == 0 ? 31 : zoom == 1 ? 16 : 7;
    auto in = scaled(PATTERN, s);
    const int r = orient & 3;
    Turned t;
    t.w = (r & 1) ? H : W;
    t.h = (r & 1) ? W : H;
    std::function<bool(int, int)> rot;
    switch (r) {
    case 0: rot = [=](int x, int y) { return in(x, y); }; break;
    case 1: rot = [=](int x, int y) { return in(y, H - 1 - x); }; break;
    case 2: rot = [=](int x, int y) { return in(W - 1 - x, H - 1 - y); }; break;
    default: rot = [=](int x, int y) { return in(W - 1 - y, x); }; break;
    }
    const int tw = t.w;
    if (orient & 4) t.dot = [=](int x, int y) { return rot(tw - 1 - x, y); };
    else t.dot = rot;
    return t;
}

void paint(Screen& s, int x0, int y0, const Turned& t, uint8_t c) {
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x)
            if (t.dot(x, y)) s.set(x0 + x, y0 + y, c);
}
// The same straight onto the screen, pixel by pixel.
void paint_screen(int x0, int y0, const Turned& t, uint8_t c) {
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x)
            if (t.dot(x, y)) gr_pixel(int16_t(x0 + x), int16_t(y0 + y), c, ROP_SET);
}

TEST_F(PartTest, SymbolInAllEightOrientationsAndEachZoom) {
    for (int z = 0; z < 3; ++z) {
        zoom_to(z);
        const int d = ZOOM_DIVISOR[z];
        for (int orient = 0; orient < 8; ++orient) {
            SCOPED_TRACE(std::to_string(z) + " orient " + std::to_string(orient));
            const Screen bg = redrawn();
            auto p = make_part(0, 1, 300, 200, uint8_t(orient));
            draw_part(p.data(), DRAW_NORMAL);
            const int w = (orient & 1) ? 3 : 4, h = (orient & 1) ? 4 : 3;
            Screen want = bg;
            paint(want, (300 - 10 * w) / d, (200 - 10 * h) / d + 20, turned(z, orient), COL_PART);
            EXPECT_TRUE(same_screen(want, grab()));
        }
    }
}

TEST_F(PartTest, VisibleBodyOutlineIsDrawnBehindTheSymbol) {
    VISIBLE_BODY = true;
    redraw_all();
    gr_box(260, 190, 300, 220, COL_VISIBLE_BODY, ROP_SET);
    paint_screen(260, 190, turned(0, 0), COL_PART);
    const Screen want = grab();
    redraw_all();
    auto p = make_part(0, 1, 300, 200, 0);
    draw_part(p.data(), DRAW_NORMAL);
    EXPECT_TRUE(same_screen(want, grab()));
    EXPECT_EQ(grab().at(280, 190), COL_VISIBLE_BODY);
    // A preview XORs the outline in its own colour and the symbol in the
    // move colour; erasing takes the whole part away again.
    const Screen bg = redrawn();
    draw_part(p.data(), DRAW_PREVIEW);
    EXPECT_EQ(grab().at(280, 190), COL_VISIBLE_BODY);
    EXPECT_EQ(grab().at(263, 193), COL_MOVE);
    redraw_all();
    draw_part(p.data(), DRAW_NORMAL);
    draw_part(p.data(), DRAW_ERASE);
    EXPECT_TRUE(same_screen(bg, grab()));
    // A part without pattern is its body box in the part colour either way.
    redraw_all();
    auto box = make_part(0, 0, 200, 200, 0);
    draw_part(box.data(), DRAW_NORMAL);
    EXPECT_EQ(grab().at(180, 180), COL_PART);
}

// Pin end marks for the left side, from their rows.
const std::vector<uint16_t> MARK0[3] = {
    {0x0380, 0x0440, 0x0820, 0xF820, 0x0820, 0x0440, 0x0380},
    {0x0030, 0x0028, 0x0024, 0xFFE2, 0x0024, 0x0028, 0x0030},
    {0x03B0, 0x0468, 0x0824, 0xF822, 0x0824, 0x0468, 0x03B0}};
const std::vector<uint16_t> MARK1[3] = {
    {0x1C00, 0xF400, 0x1C00}, {0x0600, 0xFD00, 0x0600}, {0x1E00, 0xF500, 0x1E00}};
const int MARK_W[2][3] = {{11, 15, 15}, {6, 8, 8}};

// The mark for a pin pointing to side (0 left, 1 up, 2 right, 3 down): the
// left mark mirrored for the right, turned so the stub points up or down.
Turned mark(int zoom, int style, int side) {
    const auto& rows = zoom == 0 ? MARK0[style] : MARK1[style];
    const int W = MARK_W[zoom][style], H = int(rows.size());
    auto in = [rows](int x, int y) { return (rows[size_t(y)] & (0x8000 >> x)) != 0; };
    Turned t;
    t.w = (side & 1) ? H : W;
    t.h = (side & 1) ? W : H;
    switch (side) {
    case 0: t.dot = in; break;
    case 1: t.dot = [=](int x, int y) { return in(y, H - 1 - x); }; break;
    case 2: t.dot = [=](int x, int y) { return in(W - 1 - x, y); }; break;
    default: t.dot = [=](int x, int y) { return in(W - 1 - y, x); }; break;
    }
    return t;
}

void want_text(int x, int y, const char* text, bool vertical, uint8_t colour) {
    uint8_t counted[32];
    counted[0] = uint8_t(std::strlen(text));
    std::memcpy(counted + 1, text, counted[0]);
    gr_set_color(colour);
    if (vertical) gr_ptext8_vert(int16_t(x - 8), int16_t(y + 20), counted, ROP_SET);
    else gr_ptext8(int16_t(x), int16_t(y + 20 - 10), counted, ROP_SET);
}

// Expected screen of BOXPINS at zoom 0 or 1 from the pin table entries:
// marks, stubs, and at zoom 0 names and numbers at their places.
Screen want_boxpins(const std::vector<uint8_t>& rec, int zoom) {
    const int d = ZOOM_DIVISOR[zoom];
    const int x = rec_x(rec.data()), y = rec_y(rec.data());
    redraw_all();
    gr_box(int16_t((x - 40) / d), int16_t((y - 40) / d + 20), int16_t(x / d), int16_t(y / d + 20),
           COL_PART, ROP_SET);
    std::array<uint8_t, PIN_TABLE_SIZE> table{};
    const int n = part_pin_list(rec.data(), 0, PIN_TABLE_ENTRIES, table.data());
    EXPECT_EQ(n, 5);
    const char* names[5] = {"IN", "", "\xD1", "VCC", "GND"};
    const char* numbers[5] = {"1", nullptr, nullptr, "A12", "5"};
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = table.data() + i * PIN_ENTRY_SIZE;
        const int type = e[PIN_TAB_TYPE], side = e[PIN_TAB_DIR];
        const int px = rd16s(e + PIN_TAB_X), py = rd16s(e + PIN_TAB_Y);
        const int qx = px / d, qy = py / d + 20;
        if ((type & 0xC0) && zoom != 2) {
            const int style = (type & 0xC0) == 0xC0 ? 2 : (type & 0x40) ? 1 : 0;
            const int a = zoom == 0 ? 3 : 1;
            const int b = zoom == 0 ? (style == 0 ? 10 : 14) : (style == 0 ? 5 : 7);
            const int at[4][2] = {{qx, qy - a}, {qx - a, qy}, {qx - b, qy - a}, {qx - a, qy - b}};
            paint_screen(at[side][0], at[side][1], mark(zoom, style, side), COL_PART);
        } else {
            const int ex[4] = {px + 10, px, px - 10, px}, ey[4] = {py, py + 10, py, py - 10};
            if (side & 1) gr_vline(int16_t(qx), int16_t(qy), int16_t(ey[side] / d + 20), COL_PART, ROP_SET);
            else gr_hline(int16_t(qx), int16_t(ex[side] / d), int16_t(qy), COL_PART, ROP_SET);
        }
        if (zoom != 0) continue;
        const bool vertical = side & 1;
        const int k = int(std::strlen(names[i]));
        if (k) {
            const int nx[4] = {px + 15, px + 5, px - 8 * k - 14, px + 5};
            const int ny[4] = {py + 5, py + 14, py + 5, py - 8 * k - 15};
            want_text(nx[side], ny[side], names[i], vertical, COL_PVAL);
        }
        if (numbers[i]) {
            const int kk = int(std::strlen(numbers[i])), v = (type & 0x10) ? 1 : 8;
            const int nx[4] = {px - v - 8 * kk + 11, px, px + v - 9, px};
            const int ny[4] = {py, py - v - 8 * kk + 10, py, py + v - 10};
            want_text(nx[side], ny[side], numbers[i], vertical, COL_PNUM);
        }
    }
    return grab();
}

TEST_F(PartTest, PinsWithMarksNamesAndNumbers) {
    struct Case {
        int zoom;
        uint8_t orient;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                          {0, 7}, {1, 0}, {1, 3}, {1, 6}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " orient " + std::to_string(c.orient));
        zoom_to(c.zoom);
        auto p = make_part(0, 0, 200, 200, c.orient);
        const Screen want = want_boxpins(p, c.zoom);
        redraw_all();
        draw_part(p.data(), DRAW_NORMAL);
        EXPECT_TRUE(same_screen(want, grab()));
    }
}

TEST_F(PartTest, PinMarksAtWorkedOutPlaces) {
    // Unturned at (200, 200): body (160, 160)-(200, 200), screen rows +20.
    auto p = make_part(0, 0, 200, 200, 0);
    redraw_all();
    draw_part(p.data(), DRAW_NORMAL);
    const Screen s = grab();
    // Bubble pin ending at (150, 170): stub row 190 from 150 to 154, ring to 160.
    for (int x = 150; x <= 154; ++x) EXPECT_EQ(s.at(x, 190), COL_PART) << x;
    EXPECT_EQ(s.at(155, 190), 0);
    EXPECT_EQ(s.at(156, 187), COL_PART);
    // Clock pin ending at (150, 190): stub 150..160 and the triangle's tip at 164.
    for (int x = 150; x <= 160; ++x) EXPECT_EQ(s.at(x, 210), COL_PART) << x;
    EXPECT_EQ(s.at(164, 210), COL_PART);
    EXPECT_EQ(s.at(163, 210), 0);
    // Bubble-and-clock pin on the right ending at (210, 180): mirrored.
    for (int x = 206; x <= 210; ++x) EXPECT_EQ(s.at(x, 200), COL_PART) << x;
    EXPECT_EQ(s.at(196, 200), COL_PART);
    EXPECT_EQ(s.at(200, 200), COL_PART);
    // Plain top pin at (180, 150): stub column 180, rows 170..180.
    for (int y = 170; y <= 180; ++y) EXPECT_EQ(s.at(180, y), COL_PART) << y;
    EXPECT_EQ(s.at(180, 169), 0);
}

TEST_F(PartTest, FullArenaLeavesOutOnlyTheSymbol) {
    auto p = make_part(0, 2, 300, 200, 0, "7400", "U1");
    redraw_all();
    draw_part(p.data(), DRAW_NORMAL);
    const Screen with_symbol = grab();

    // Leave less than 8000 bytes free.
    ASSERT_NE(arena_alloc(uint16_t(arena_free_bytes() - 7999)), nullptr);
    redraw_all();
    draw_part(p.data(), DRAW_NORMAL);
    const Screen without = grab();
    EXPECT_EQ(arena_depth(), 1);

    Screen want = without;
    paint(want, 260, 190, turned(0, 0), COL_PART);
    EXPECT_TRUE(same_screen(want, with_symbol));
    // Texts and the pin are still there.
    EXPECT_GT(ink_in(without, 302, 231, 340, 238), 0);   // value at (302, 220)
    EXPECT_GT(ink_in(without, 302, 221, 320, 228), 0);   // reference at (302, 210)
    EXPECT_EQ(without.at(255, 200), COL_PART);           // stub from (250, 180)
    EXPECT_FALSE(same_screen(without, with_symbol));
}

TEST_F(PartTest, PartTextsFollowTheirOffsets) {
    auto p = make_part(0, 1, 300, 200, 0, "VAL", "R7");
    wr16(&p[PART_VALUE_DX], -60);
    wr16(&p[PART_VALUE_DY], -40);
    redraw_all();
    draw_part(p.data(), DRAW_NORMAL);
    const Screen got = grab();
    redraw_all();
    paint_screen(260, 190, turned(0, 0), COL_PART);
    want_text(240, 160, "VAL", false, COL_VAL);
    want_text(302, 210, "R7", false, COL_NUM);
    EXPECT_TRUE(same_screen(grab(), got));
}

TEST_F(PartTest, MissingLibraryOrPartDrawsNothing) {
    const Screen bg = redrawn();
    auto empty_slot = make_part(5, 0, 300, 200, 0, "X", "U1");
    auto bad_index = make_part(0, 9, 300, 200, 0, "X", "U1");
    draw_part(empty_slot.data(), DRAW_NORMAL);
    draw_part(bad_index.data(), DRAW_NORMAL);
    draw_record(empty_slot.data(), 10, 10, DRAW_PREVIEW);
    draw_part(empty_slot.data(), DRAW_PREVIEW);
    EXPECT_TRUE(same_screen(bg, grab()));
    EXPECT_EQ(arena_depth(), 0);
}

TEST_F(PartTest, MovedPartPreviewUsesFreshRectangles) {
    // The preview of a selected part shifted off its stored rectangles.
    auto p = make_part(0, 1, 300, 200, 0);
    p[REC_FLAGS] |= F_SEL1;
    const Screen bg = redrawn();
    draw_record(p.data(), 100, 50, DRAW_NORMAL);
    Screen want = bg;
    paint(want, 360, 240, turned(0, 0), COL_PART);
    EXPECT_TRUE(same_screen(want, grab()));
}

// Every kind of record, drawn as a preview twice over a busy sheet at each
// zoom, leaves the screen exactly as it was.
TEST_F(PartTest, PreviewsDrawnTwiceLeaveTheScreenAsItWas) {
    VISIBLE_GRID = true;
    VISIBLE_BODY = true;
    JUNCTION_ON = true;
    std::vector<std::vector<uint8_t>> recs = {
        make_line(OBJ_WIRE, 50, 60, 400, 60),
        make_line(OBJ_BUS, 60, 50, 300, 260),
        make_line(OBJ_DASHLINE, 40, 300, 500, 100),
        make_point(OBJ_JUNCTION, 100, 60),
        make_point(OBJ_ENTRY, 120, 60, 0),
        make_point(OBJ_ENTRY, 140, 60, 3),
        make_text(OBJ_LABEL, 150, 100, "NET1"),
        make_text(OBJ_LABEL, 160, 100, "NET2", F_VERT),
        make_text(OBJ_TAG, 200, 150, "TAGGED", 1),
        make_text(OBJ_TAG, 200, 170, "T", 3),
        make_text(OBJ_OLD_COMMENT, 50, 350, "old"),
        make_comment(80, 380, "a comment", CMT_FONT_LARGE),
        make_comment(80, 400, "small one", CMT_FONT_SMALL),
        make_part(0, 0, 250, 250, 5, "BOX", "U2"),
        make_part(0, 2, 330, 230, 2, "7400", "U3"),
        make_part(0, 1, 400, 300, 7),
    };
    for (auto& r : recs) ASSERT_NE(store_append(r.data()), nullptr);
    for (auto& r : recs) r[REC_FLAGS] |= F_SEL1 | (is_line_record(r.data()) ? F_SEL2 : 0);
    for (int z = 0; z < 3; ++z) {
        zoom_to(z);
        const Screen busy = redrawn();
        for (const auto& r : recs) {
            SCOPED_TRACE(std::to_string(z) + " type " + std::to_string(r[0]));
            draw_record(r.data(), 13, 7, DRAW_PREVIEW);
            EXPECT_FALSE(same_screen(busy, grab()));
            draw_record(r.data(), 13, 7, DRAW_PREVIEW);
            EXPECT_TRUE(same_screen(busy, grab()));
        }
    }
}

}  // namespace
}  // namespace viewtest

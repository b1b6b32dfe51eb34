// The sheet window: fitting, scrolling, cursor steps and limits, zoom, the
// XOR arrow, the status lines, the frame with its zone marks and the grid.
#include "view_fixture.h"

#include "platform/input.h"

namespace viewtest {
namespace {

struct FitCase {
    const char* what;
    int sheet, zoom, cx, cy;
    int left, right, w, top, bottom, h;
};

TEST_F(ViewTest, WindowFitsEachAxisAroundTheCursor) {
    const FitCase cases[] = {
        {"small sheet is shown whole", 0, 0, 320, 230, 0, 639, 640, 0, 399, 400},
        {"default", 2, 0, 320, 230, 0, 639, 640, 0, 459, 460},
        {"near the right edge the window is narrower", 2, 0, 1590, 230, 1270, 1599, 640, 0, 459, 460},
        {"near the bottom edge", 2, 0, 320, 1190, 0, 639, 640, 960, 1199, 460},
        {"zoom 1 in the middle of the largest sheet", 4, 1, 1000, 1000, 360, 1639, 1280, 540, 1459, 920},
        {"zoom 2 shows the whole default sheet", 2, 2, 800, 600, 0, 1599, 1600, 0, 1199, 1200},
        {"zoom 2 on the largest sheet", 4, 2, 2990, 1990, 0, 2999, 3000, 0, 1999, 2000},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        sheet_set_index(c.sheet);
        zoom_index = int16_t(c.zoom);
        cursor_x = int16_t(c.cx);
        cursor_y = int16_t(c.cy);
        view_fit();
        EXPECT_EQ(view_left, c.left);
        EXPECT_EQ(view_right, c.right);
        EXPECT_EQ(view_w, c.w);
        EXPECT_EQ(view_top, c.top);
        EXPECT_EQ(view_bottom, c.bottom);
        EXPECT_EQ(view_h, c.h);
    }
}

TEST_F(ViewTest, InitialViewAndScreenMapping) {
    EXPECT_EQ(cursor_x, 320);
    EXPECT_EQ(cursor_y, 230);
    EXPECT_EQ(zoom_index, 0);
    EXPECT_EQ(sheet_max_x, 1599);
    EXPECT_EQ(sheet_max_y, 1199);
    EXPECT_EQ(cursor_min_x, 10);
    EXPECT_EQ(cursor_min_y, 10);
    EXPECT_EQ(cursor_max_x, 1590);
    EXPECT_EQ(cursor_max_y, 1190);
    ScreenPoint p = to_screen(100, 100);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 120);
    ClipRect clip = gr_get_clip();
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 20);
    EXPECT_EQ(clip.right, 639);
    EXPECT_EQ(clip.bottom, 479);

    // Division truncates toward zero, also left of the window.
    zoom_index = 2;
    view_left = 100;
    view_top = 0;
    p = to_screen(91, 7);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 21);
    p = to_screen(97, 12);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 22);
}

TEST_F(ViewTest, SheetIndexIsClamped) {
    const int cases[][3] = {{-3, 639, 399}, {0, 639, 399}, {1, 999, 749}, {3, 1999, 1499},
                            {4, 2999, 1999}, {9, 2999, 1999}};
    for (const auto& c : cases) {
        sheet_set_index(c[0]);
        EXPECT_EQ(sheet_max_x, c[1]) << c[0];
        EXPECT_EQ(sheet_max_y, c[2]) << c[0];
    }
    EXPECT_EQ(SHEET, 4);
}

TEST_F(ViewTest, CursorLimitsWithAndWithoutRectangle) {
    struct Case {
        int l, t, r, b;
        int minx, miny, maxx, maxy;
    };
    const Case cases[] = {
        {-50, 5, 2000, 1195, 10, 10, 1590, 1190},   // brought inside the frame
        {155, 307, 33, 99, 30, 90, 150, 300},        // corners ordered, rounded down
        {1599, 1199, 1599, 1199, 1590, 1190, 1590, 1190},
    };
    for (const Case& c : cases) {
        ClipRect r{int16_t(c.l), int16_t(c.t), int16_t(c.r), int16_t(c.b)};
        set_cursor_limits(&r);
        EXPECT_EQ(cursor_min_x, c.minx);
        EXPECT_EQ(cursor_min_y, c.miny);
        EXPECT_EQ(cursor_max_x, c.maxx);
        EXPECT_EQ(cursor_max_y, c.maxy);
    }
    sheet_set_index(0);
    set_cursor_limits(nullptr);
    EXPECT_EQ(cursor_max_x, 630);
    EXPECT_EQ(cursor_max_y, 390);
}

TEST_F(ViewTest, CursorStepsSnapToTheGrid) {
    struct Case {
        const char* what;
        int x, y, dx, dy;
        uint8_t flags;
        int want_x, want_y;
    };
    const Case cases[] = {
        {"right snaps down first", 123, 40, 1, 0, 0, 130, 40},
        {"left snaps up first", 123, 40, -1, 0, 0, 120, 40},
        {"shift steps 40", 123, 40, 1, 0, EV_SHIFT, 160, 40},
        {"ctrl moves one dot", 123, 40, 1, 0, EV_CTRL, 124, 40},
        {"ctrl moves off the grid both ways", 120, 40, -3, 2, EV_CTRL, 117, 42},
        {"still axis snaps to nearest, 4 down", 124, 44, 1, 0, 0, 130, 40},
        {"still axis snaps to nearest, 5 up", 124, 45, 1, 0, 0, 130, 50},
        {"down snaps down, up snaps up", 120, 47, 0, 1, 0, 120, 50},
        {"up from off-grid", 120, 47, 0, -1, 0, 120, 40},
        {"shift two steps left", 200, 200, -2, 0, EV_SHIFT, 120, 200},
        {"cannot pass the top-left limit", 10, 10, -1, -1, 0, 10, 10},
        {"ctrl cannot pass it either", 10, 10, -1, -1, EV_CTRL, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cursor_x = int16_t(c.x);
        cursor_y = int16_t(c.y);
        cursor_move(c.dx, c.dy, c.flags);
        EXPECT_EQ(cursor_x, c.want_x);
        EXPECT_EQ(cursor_y, c.want_y);
    }
}

TEST_F(ViewTest, CursorStopsAtTheLastGridPointInsideTheFrame) {
    for (int i = 0; i < 60; ++i) cursor_move(1, 1, EV_SHIFT);
    EXPECT_EQ(cursor_x, 1590);
    EXPECT_EQ(cursor_y, 1190);
    EXPECT_EQ(view_right, 1599);
    EXPECT_EQ(view_bottom, 1199);
    cursor_to(5000, -5000);
    EXPECT_EQ(cursor_x, 1590);
    EXPECT_EQ(cursor_y, 10);
}

TEST_F(ViewTest, ScrollingRecentresOnlyTheAxisThatNeedsIt) {
    // Within 20 dots of the right edge: x is re-centred, y stays.
    EXPECT_EQ(cursor_to(620, 230), 1);
    EXPECT_EQ(view_right, 940);
    EXPECT_EQ(view_left, 301);
    EXPECT_EQ(view_top, 0);
    EXPECT_EQ(view_bottom, 459);
    // Not near an edge: nothing moves.
    EXPECT_EQ(cursor_to(500, 230), 0);
    EXPECT_EQ(view_left, 301);
    // Near the left edge, which is not the sheet edge.
    EXPECT_EQ(cursor_to(320, 230), 1);
    EXPECT_EQ(view_left, 0);
    EXPECT_EQ(view_right, 639);
    // The left edge of the sheet does not scroll.
    EXPECT_EQ(cursor_to(10, 230), 0);
    EXPECT_EQ(view_left, 0);
    // Vertically, near the bottom: y is re-centred, x stays.
    EXPECT_EQ(cursor_to(10, 440), 1);
    EXPECT_EQ(view_bottom, 670);
    EXPECT_EQ(view_top, 211);
    EXPECT_EQ(view_left, 0);
    // The clip follows the window, and the cursor's screen position too.
    ClipRect clip = gr_get_clip();
    EXPECT_EQ(clip.top, 20);
    EXPECT_EQ(clip.bottom, 479);
}

TEST_F(ViewTest, ScrollRedrawsTheSheet) {
    std::vector<uint8_t> w = make_line(OBJ_WIRE, 700, 100, 800, 100);
    ASSERT_NE(store_append(w.data()), nullptr);
    redraw_all();
    EXPECT_EQ(ink_in(grab(), 0, 120, 639, 120), 2);  // the two frame lines; the wire is off screen
    cursor_to(620, 230);  // window 301..940
    Screen s = grab();
    for (int x = 700; x <= 800; ++x) EXPECT_EQ(s.at(x - 301, 120), COL_WIRE) << x;
    EXPECT_EQ(s.at(698 - 301, 120), 0);
}

TEST_F(ViewTest, WindowNarrowerThanTheScreenNearTheRightEdge) {
    cursor_to(1590, 230);
    zoom_out();
    zoom_in();
    EXPECT_EQ(view_left, 1270);
    EXPECT_EQ(view_right, 1599);
    EXPECT_EQ(cursor_x, 1590);
    Screen s = grab();
    // The sheet's right border is at column 329; everything right of it is blank.
    EXPECT_EQ(s.at(329, 300), COL_FRAME);
    EXPECT_EQ(s.at(320, 300), COL_FRAME);  // inner frame line at 1590
    EXPECT_EQ(ink_in(s, 330, 20, 639, 479), 0);
    // A step left that comes within 20 dots of the window's left edge
    // scrolls; the window then reaches past the sheet's edge until the next
    // scroll to the right.
    cursor_to(1290, 230);
    EXPECT_EQ(view_left, 970);
    EXPECT_EQ(view_right, 1609);
    cursor_to(1590, 230);
    EXPECT_EQ(view_right, 1599);
    EXPECT_EQ(view_left, 960);
}

TEST_F(ViewTest, ZoomStepsKeepTheCursorOnTheSheet) {
    ASSERT_FALSE(cursor_is_shown());
    EXPECT_EQ(zoom_in(), 1);
    EXPECT_EQ(zoom_index, 0);
    EXPECT_FALSE(cursor_is_shown());  // nothing changed, nothing drawn
    cursor_to(800, 600);
    EXPECT_EQ(zoom_out(), 0);
    // A zoom change ends with the arrow shown, at the cursor's new place.
    EXPECT_TRUE(cursor_is_shown());
    const ScreenPoint tip = to_screen(cursor_x, cursor_y);
    EXPECT_EQ(grab().at(tip.x, tip.y), COL_CURSOR_EDGE);
    cursor_hide();
    const Screen hidden = grab();
    EXPECT_TRUE(same_screen(redrawn(), hidden));
    EXPECT_EQ(zoom_index, 1);
    EXPECT_EQ(view_w, 1280);
    EXPECT_EQ(view_left, 160);
    EXPECT_EQ(zoom_out(), 0);
    EXPECT_EQ(zoom_out(), 1);
    EXPECT_EQ(zoom_index, 2);
    EXPECT_EQ(cursor_x, 800);
    EXPECT_EQ(cursor_y, 600);
    EXPECT_EQ(view_left, 0);
    EXPECT_EQ(view_right, 1599);
    // At zoom 2 the whole sheet is 320 x 240 pixels; the clip matches.
    ClipRect clip = gr_get_clip();
    EXPECT_EQ(clip.right, 319);
    EXPECT_EQ(clip.bottom, 20 + 239);
}

// The arrow's pixels, from its rows.
constexpr uint16_t ARROW[16] = {0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xF000,
                                0x9000, 0x1800, 0x0800, 0x0C00, 0x0400, 0x0400, 0x0000, 0x0000};

TEST_F(ViewTest, CursorArrowIsDrawnAndRemovedByXor) {
    // A coloured background under the arrow shows the exclusive-or.
    gr_fill_box(312, 240, 343, 260, 3, 0);
    const Screen before = grab();
    ASSERT_EQ(cursor_show(), 0);
    EXPECT_TRUE(cursor_is_shown());
    EXPECT_EQ(cursor_show(), 1);
    const ScreenPoint tip = to_screen(cursor_x, cursor_y);
    Screen want = before;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (ARROW[r] & (0x8000 >> c))
                want.set(tip.x + c, tip.y + r, uint8_t(before.at(tip.x + c, tip.y + r) ^ COL_CURSOR_EDGE));
    EXPECT_TRUE(same_screen(want, grab()));
    EXPECT_EQ(cursor_set_pos(0, 0), 1);  // refused while shown
    EXPECT_EQ(cursor_hide(), 0);
    EXPECT_EQ(cursor_hide(), 1);
    EXPECT_TRUE(same_screen(before, grab()));
    EXPECT_EQ(cursor_set_pos(-1, 5), 1);
    EXPECT_EQ(cursor_set_pos(640, 5), 1);
    EXPECT_EQ(cursor_set_pos(639, 479), 0);
}

TEST_F(ViewTest, ArrowIsTakenAwayUnderTheClipItWasShownWith) {
    const Screen before = grab();
    cursor_show();
    // The window changes before the arrow is hidden (as in a scroll), here
    // to one whose screen rectangle ends left of the arrow.
    // The colour setting changes too (the option menus).
    view_right = int16_t(view_left + 300);
    COL_CURSOR_EDGE = 9;
    cursor_hide();
    EXPECT_TRUE(same_screen(before, grab()));
}

TEST_F(ViewTest, ArrowFollowsTheCursorAcrossAScroll) {
    cursor_show();
    cursor_to(620, 230);  // scrolls and redraws under the arrow
    cursor_move(1, 0, 0);
    cursor_hide();
    // Nothing of the arrow is left anywhere: the screen equals a fresh redraw.
    const Screen after = grab();
    EXPECT_TRUE(same_screen(redrawn(), after));
}

TEST_F(ViewTest, StatusLinesShowPositionZoneAndFreeBytes) {
    struct Case {
        int x, y;
        const char* text;
    };
    const Case cases[] = {{320, 230, " 320, 230  B2"},
                          {10, 10, "  10,  10  A1"},
                          {199, 200, " 199, 200  A2"},
                          {1590, 1190, "1590,1190  H6"}};
    for (const Case& c : cases) {
        cursor_x = int16_t(c.x);
        cursor_y = int16_t(c.y);
        show_position();
        const Screen got = grab();
        gr_reset_clip();
        gr_fill_box(512, 0, 639, 9, 0, 0);
        gr_set_color(15);
        gr_text8(512, 0, c.text, ROP_SET);
        view_clip();
        EXPECT_TRUE(same_screen(grab(), got)) << c.text;
    }
    // The clip is left as it was.
    EXPECT_EQ(gr_get_clip().top, 20);

    auto expect_free = [&](const char* text) {
        show_free();
        const Screen got = grab();
        gr_reset_clip();
        gr_fill_box(512, 10, 639, 19, 0, 0);
        gr_set_color(15);
        gr_text8(512, 10, text, ROP_SET);
        view_clip();
        EXPECT_TRUE(same_screen(grab(), got)) << text;
    };
    expect_free("64000 byte free");
    std::vector<uint8_t> w = make_line(OBJ_WIRE, 10, 10, 20, 10);
    store_append(w.data());
    expect_free("63990 byte free");
}

TEST_F(ViewTest, FrameAndZoneMarks) {
    const Screen s = redrawn();
    for (int x = 0; x <= 639; ++x) EXPECT_EQ(s.at(x, 20), COL_FRAME) << x;  // outer top
    for (int x = 10; x <= 639; ++x) EXPECT_EQ(s.at(x, 30), COL_FRAME) << x;  // inner top
    for (int y = 20; y <= 479; ++y) EXPECT_EQ(s.at(0, y), COL_FRAME) << y;
    for (int y = 30; y <= 479; ++y) EXPECT_EQ(s.at(10, y), COL_FRAME) << y;
    EXPECT_EQ(s.at(5, 30), 0);

    // The letters A, B, C along the top and digits 1, 2 along the left.
    gr_fill_box(0, 20, 639, 479, 0, 0);
    gr_hline(0, 639, 20, COL_FRAME, ROP_SET);
    gr_hline(10, 639, 30, COL_FRAME, ROP_SET);
    gr_vline(0, 20, 479, COL_FRAME, ROP_SET);
    gr_vline(10, 30, 479, COL_FRAME, ROP_SET);
    gr_set_color(COL_FRAME);
    gr_char8(90, 20, 'A', ROP_SET);
    gr_char8(290, 20, 'B', ROP_SET);
    gr_char8(490, 20, 'C', ROP_SET);
    gr_char8(2, 110, '1', ROP_SET);
    gr_char8(2, 310, '2', ROP_SET);
    EXPECT_TRUE(same_screen(grab(), s));
}

TEST_F(ViewTest, SmallSheetShowsAllFourSidesAndLeavesTheRestBlank) {
    sheet_set_index(0);
    view_init();
    const Screen s = redrawn();
    EXPECT_EQ(view_w, 640);
    EXPECT_EQ(view_h, 400);
    EXPECT_EQ(ink_in(s, 0, 420, 639, 479), 0);
    EXPECT_EQ(s.at(300, 419), COL_FRAME);  // outer bottom, y 399
    EXPECT_EQ(s.at(300, 410), COL_FRAME);  // inner bottom, y 390
    EXPECT_EQ(s.at(639, 300), COL_FRAME);
    EXPECT_EQ(s.at(630, 300), COL_FRAME);

    // Bottom letters at y 389 (screen 409), right digits at x 629 + 2.
    gr_fill_box(0, 20, 639, 479, 0, 0);
    gr_hline(0, 639, 20, COL_FRAME, ROP_SET);
    gr_hline(10, 630, 30, COL_FRAME, ROP_SET);
    gr_hline(0, 639, 419, COL_FRAME, ROP_SET);
    gr_hline(10, 630, 410, COL_FRAME, ROP_SET);
    gr_vline(0, 20, 419, COL_FRAME, ROP_SET);
    gr_vline(10, 30, 410, COL_FRAME, ROP_SET);
    gr_vline(639, 20, 419, COL_FRAME, ROP_SET);
    gr_vline(630, 30, 410, COL_FRAME, ROP_SET);
    gr_set_color(COL_FRAME);
    const char letters[] = "ABC";
    for (int k = 0; k < 3; ++k) {
        gr_char8(int16_t(90 + 200 * k), 20, uint8_t(letters[k]), ROP_SET);
        gr_char8(int16_t(90 + 200 * k), 409, uint8_t(letters[k]), ROP_SET);
    }
    gr_char8(2, 110, '1', ROP_SET);
    gr_char8(2, 310, '2', ROP_SET);
    gr_char8(631, 110, '1', ROP_SET);
    gr_char8(631, 310, '2', ROP_SET);
    EXPECT_TRUE(same_screen(grab(), s));
}

TEST_F(ViewTest, ZoneMarksOnlyAlongSidesWhoseFrameLinesAreVisible) {
    // Window 960..1599 x 739..1198: of the bottom side only the inner line
    // (y 1190) is on screen, so its letters at y 1189 are left out although
    // they would fit; the right side shows its digits.
    cursor_to(1590, 968);
    ASSERT_EQ(view_left, 960);
    ASSERT_EQ(view_bottom, 1198);
    const Screen s = redrawn();
    gr_fill_box(0, 20, 639, 479, 0, 0);
    gr_hline(0, 630, 1190 - 739 + 20, COL_FRAME, ROP_SET);
    gr_vline(639, 20, 479, COL_FRAME, ROP_SET);
    gr_vline(630, 20, 1190 - 739 + 20, COL_FRAME, ROP_SET);
    gr_set_color(COL_FRAME);
    gr_char8(1589 - 960 + 2, 890 - 739 + 20, '5', ROP_SET);
    gr_char8(1589 - 960 + 2, 1090 - 739 + 20, '6', ROP_SET);
    EXPECT_TRUE(same_screen(grab(), s));
}

TEST_F(ViewTest, NoZoneMarksAwayFromZoomZero) {
    zoom_out();
    const Screen s = grab();
    // Zoom 1: frame lines at y 0 and 10 are rows 20 and 25; the margin between is empty.
    EXPECT_EQ(s.at(100, 20), COL_FRAME);
    EXPECT_EQ(s.at(100, 25), COL_FRAME);
    EXPECT_EQ(ink_in(s, 6, 21, 639, 24), 0);
}

TEST_F(ViewTest, GridOnlyAtZoomZeroAndOnlyWhenSwitchedOn) {
    Screen s = redrawn();
    EXPECT_EQ(s.at(20, 40), 0);
    VISIBLE_GRID = true;
    s = redrawn();
    for (int y = 20; y <= 459; y += 10)
        for (int x = 20; x <= 639; x += 10) ASSERT_EQ(s.at(x, y + 20), COL_GRID) << x << "," << y;
    EXPECT_EQ(s.at(25, 40), 0);
    EXPECT_EQ(s.at(20, 45), 0);
    // Nothing of the grid in the margin above y 20 except the frame lines.
    EXPECT_EQ(s.at(20, 35), 0);
    zoom_out();
    s = grab();
    EXPECT_EQ(s.at(10, 30), 0);  // sheet (20, 20) at zoom 1
}

}  // namespace
}  // namespace viewtest

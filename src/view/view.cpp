// Sheet window, zoom, sheet cursor with scrolling, the XOR arrow, the status
// lines, the sheet frame and the grid.
#include "view/view.h"

#include <algorithm>
#include <cstdio>

#include "base/settings.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "view/draw.h"

int16_t sheet_max_x = SHEET_WIDTH[SHEET_DEFAULT] - 1;
int16_t sheet_max_y = SHEET_HEIGHT[SHEET_DEFAULT] - 1;
int16_t zoom_index = 0;

int16_t view_w = 0, view_h = 0;
int16_t view_left = 0, view_top = 0, view_right = 0, view_bottom = 0;
int16_t cursor_x = 0, cursor_y = 0;
int16_t cursor_min_x = 10, cursor_min_y = 10, cursor_max_x = 10, cursor_max_y = 10;

namespace {

// The arrow, 16 x 16, tip at the top-left pixel: two bytes per row.
constexpr uint8_t ARROW_ROWS[32] = {
    0x80, 0x00, 0xC0, 0x00, 0xE0, 0x00, 0xF0, 0x00, 0xF8, 0x00, 0xFC, 0x00,
    0xFE, 0x00, 0xF0, 0x00, 0x90, 0x00, 0x18, 0x00, 0x08, 0x00, 0x0C, 0x00,
    0x04, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// True exactly while the XOR image is on the screen. A second paint in the same place undoes the
// first, so a flag out of step would leave a stray arrow behind.
bool arrow_shown = false;
int16_t arrow_x = 0, arrow_y = 0;
ClipRect arrow_clip{0, 0, 0, 0};  // the clip and colour the shown arrow
uint8_t arrow_colour = 0;         // was painted with

int16_t sat16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The arrow is shown under the sheet window's clip, whatever clip the caller
// has set, and hidden under the same clip and in the same colour even when
// the window or the colour setting changed in between (a scroll changes the
// window before the arrow is taken away), so that hiding removes exactly
// what showing drew.
void paint_arrow(bool showing) {
    ClipRect saved;
    gr_get_clip(saved);
    if (showing) {
        view_clip();
        gr_get_clip(arrow_clip);
        arrow_colour = COL_CURSOR_EDGE;
    } else {
        gr_set_clip(arrow_clip);
    }
    gr_put_bits(arrow_x, arrow_y, ARROW_ROWS, 16, 16, arrow_colour, ROP_XOR);
    gr_set_clip(saved);
}

// One axis of view_fit: screen pixels, cursor, sheet maximum in; window out.
void fit_axis(int pixels, int cursor, int sheet_max, int16_t& lo, int16_t& hi, int16_t& size) {
    // The window size in sheet dots: 640 pixels at divisor 2 cover 1280 dots. A sheet smaller than
    // that is shown whole, starting from dot 0.
    int w = zoom_divisor() * pixels;
    int l;
    if (sheet_max + 1 < w) {
        w = sheet_max + 1;
        l = 0;
    } else {
        l = std::max(0, cursor - w / 2);  // C++ division truncates toward zero
    }
    // Near the far edge only hi is cut; lo and size keep their values. With 640 pixels at zoom 0,
    // cursor 1500 and maximum 1599, lo is 1180, hi is 1599 and size stays 640.
    int h = std::min(l + w - 1, sheet_max);
    lo = int16_t(l);
    hi = int16_t(h);
    size = int16_t(w);
}

// One axis of the scroll test of cursor_to; returns whether the window moved.
bool scroll_axis(int c, int sheet_max, int16_t& lo, int16_t& hi, int16_t size) {
    // The window is centred on c again, not shifted by a margin: with lo 400 and size 640, c = 420
    // gives 100..739. The test lo != 0 stops a window already at the sheet edge from scrolling and
    // redrawing on each step.
    if (c <= lo + SCROLL_MARGIN && lo != 0) {
        int l = std::max(0, c - size / 2);
        lo = int16_t(l);
        hi = int16_t(l + size - 1);
        return true;
    }
    if (c >= hi - SCROLL_MARGIN && hi != sheet_max) {
        // Here hi is settled first and lo follows from it, so the window ends at the sheet edge at
        // the latest. For 0..639 on a 1600 dot sheet, c = 620 gives 301..940.
        int h = std::min(sheet_max, c + size / 2);
        hi = int16_t(h);
        lo = int16_t(h - size + 1);
        return true;
    }
    return false;
}

int grid_floor(int v) { return v / 10 * 10; }  // v >= 0 here

// Snap one coordinate onto the grid in the direction of the movement.
int snap(int c, int d) {
    // The second % keeps r in 0..9 for a negative c too, where C++ alone would give a negative
    // remainder.
    int r = ((c % 10) + 10) % 10;
    if (r == 0) return c;
    // The point first goes back against the movement, because cursor_move adds the full step
    // afterwards: 23 moving right becomes 20 and then 30, moving left 30 and then 20. An axis that
    // does not move goes to the nearest grid line, 25 to 30.
    if (d > 0) return c - r;
    if (d < 0) return c - r + 10;
    return r < 5 ? c - r : c - r + 10;
}

// The zoom commands leave the arrow shown whatever its state before: they
// run from the Zoom menu and its hotkeys, where the arrow belongs on screen.
void zoom_apply() {
    // The arrow must be off before redraw_all paints new pixels under it, or the next XOR would
    // not restore them. The fit comes before the clip and place_cursor, which both convert through
    // the new window.
    cursor_hide();
    view_fit();
    view_clip();
    set_cursor_limits(nullptr);
    place_cursor();
    redraw_all();
    cursor_show();
}

void status_text(int16_t y, const char* text) {
    ClipRect saved;
    gr_get_clip(saved);
    // The sheet's clip starts at row 20 and would cut off these lines in the menu area.
    gr_reset_clip();
    // Clears 16 character cells, so a shorter text leaves nothing of a longer one before it.
    gr_fill_box(512, y, 639, int16_t(y + 9), 0, 0);
    uint8_t colour = gr_get_color();
    gr_set_color(15);
    gr_text8(512, y, text, ROP_SET);
    gr_set_color(colour);
    gr_set_clip(saved);
}

}  // namespace

void view_reset() {
    sheet_max_x = SHEET_WIDTH[SHEET_DEFAULT] - 1;
    sheet_max_y = SHEET_HEIGHT[SHEET_DEFAULT] - 1;
    zoom_index = 0;
    view_w = view_h = 0;
    view_left = view_top = view_right = view_bottom = 0;
    cursor_x = cursor_y = 0;
    cursor_min_x = cursor_min_y = cursor_max_x = cursor_max_y = 10;
    // The flag is dropped without painting, so an arrow still on the screen is not removed by
    // this.
    arrow_shown = false;
    arrow_x = arrow_y = 0;
    arrow_clip = ClipRect{0, 0, 0, 0};
    arrow_colour = 0;
}

void sheet_set_index(int index) {
    SHEET = int16_t(std::clamp(index, 0, SHEET_COUNT - 1));
    sheet_max_x = int16_t(SHEET_WIDTH[SHEET] - 1);
    sheet_max_y = int16_t(SHEET_HEIGHT[SHEET] - 1);
}

ScreenPoint to_screen(int x, int y) {
    int d = zoom_divisor();
    // Points outside the window are converted as well, and the clip has to drop them. Saturating
    // before the cast keeps a far point from wrapping round to a visible pixel.
    return ScreenPoint{sat16((x - view_left) / d), sat16((y - view_top) / d + VIEW_TOP_ROW)};
}

void view_window(ClipRect& r) {
    r.left = view_left;
    r.top = view_top;
    r.right = view_right;
    r.bottom = view_bottom;
}

void view_cursor_home() {
    // Screen pixels are taken as sheet dots: 640 x 480 gives (320, 230) and 800 x 600 gives (400,
    // 290), the height counted without the 20 menu rows.
    cursor_x = int16_t(10 * ((scr_max_x + 1) / 20));
    cursor_y = int16_t(10 * ((scr_max_y - 19) / 20));
}

void view_apply_sheet(int index) {
    // The order matters: the fit reads the sheet bounds and the cursor, the clip reads the fitted
    // window, and the limits read the bounds.
    sheet_set_index(index);
    view_cursor_home();
    view_fit();
    view_clip();
    set_cursor_limits(nullptr);
    place_cursor();
}

void view_init() {
    zoom_index = 0;
    view_apply_sheet(SHEET);
    show_free();
}

void view_fit() {
    fit_axis(scr_max_x + 1, cursor_x, sheet_max_x, view_left, view_right, view_w);
    fit_axis(scr_max_y + 1 - VIEW_TOP_ROW, cursor_y, sheet_max_y, view_top, view_bottom, view_h);
}

void view_clip() {
    ScreenPoint a = to_screen(view_left, view_top);
    ScreenPoint b = to_screen(view_right, view_bottom);
    gr_set_clip(ClipRect{a.x, a.y, b.x, b.y});
}

void set_cursor_limits(const ClipRect* r) {
    if (!r) {
        cursor_min_x = 10;
        cursor_min_y = 10;
        cursor_max_x = int16_t(grid_floor(sheet_max_x - 9));
        cursor_max_y = int16_t(grid_floor(sheet_max_y - 9));
        return;
    }
    int hx = sheet_max_x - 9, hy = sheet_max_y - 9;
    // Both ends are brought inside the frame before they are ordered, so a rectangle with swapped
    // sides works, and one wholly outside shrinks to a single grid line.
    int l = std::clamp<int>(r->left, 10, hx), rt = std::clamp<int>(r->right, 10, hx);
    int t = std::clamp<int>(r->top, 10, hy), b = std::clamp<int>(r->bottom, 10, hy);
    cursor_min_x = int16_t(grid_floor(std::min(l, rt)));
    cursor_max_x = int16_t(grid_floor(std::max(l, rt)));
    cursor_min_y = int16_t(grid_floor(std::min(t, b)));
    cursor_max_y = int16_t(grid_floor(std::max(t, b)));
}

int place_cursor() {
    if (cursor_x < view_left || cursor_x > view_right || cursor_y < view_top ||
        cursor_y > view_bottom)
        return 1;
    bool was = arrow_shown;
    // cursor_set_pos refuses to move a shown arrow, so it is taken away for the move.
    if (was) cursor_hide();
    ScreenPoint p = to_screen(cursor_x, cursor_y);
    cursor_set_pos(p.x, p.y);
    if (was) cursor_show();
    show_position();
    return 0;
}

int cursor_to(int x, int y) {
    // std::clamp needs a low bound not above the high one; the inner max ensures that even if the
    // limits are reversed.
    x = std::clamp<int>(x, cursor_min_x, std::max(cursor_min_x, cursor_max_x));
    y = std::clamp<int>(y, cursor_min_y, std::max(cursor_min_y, cursor_max_y));
    bool moved = scroll_axis(x, sheet_max_x, view_left, view_right, view_w);
    // The call stands left of || so that the vertical axis is still tested when the horizontal one
    // has already moved.
    moved = scroll_axis(y, sheet_max_y, view_top, view_bottom, view_h) || moved;
    cursor_x = int16_t(x);
    cursor_y = int16_t(y);
    if (moved) {
        bool was = arrow_shown;
        if (was) cursor_hide();
        view_clip();
        redraw_all();
        if (was) cursor_show();
    }
    place_cursor();
    return moved ? 1 : 0;
}

int cursor_move(int dx, int dy, uint8_t flags) {
    int x = cursor_x, y = cursor_y;
    if (flags & EV_CTRL) {
        x += dx;
        y += dy;
    } else {
        int step = (flags & EV_SHIFT) ? 40 : 10;
        // With dx = 0 the step adds nothing but the snap still applies, so a purely vertical move
        // also brings x onto the grid.
        x = snap(x, dx) + step * dx;
        y = snap(y, dy) + step * dy;
    }
    return cursor_to(x, y);
}

int zoom_in() {
    if (zoom_index <= 0) return 1;
    --zoom_index;
    zoom_apply();
    return 0;
}

int zoom_out() {
    if (zoom_index >= ZOOM_LEVELS - 1) return 1;
    ++zoom_index;
    zoom_apply();
    return 0;
}

int cursor_show() {
    if (arrow_shown) return 1;
    paint_arrow(true);
    arrow_shown = true;
    return 0;
}

int cursor_hide() {
    if (!arrow_shown) return 1;
    paint_arrow(false);
    arrow_shown = false;
    return 0;
}

int cursor_set_pos(int16_t sx, int16_t sy) {
    // The position is frozen while the arrow is shown, since cursor_hide must paint at the place
    // where it was drawn.
    if (arrow_shown || sx < 0 || sx > scr_max_x || sy < 0 || sy > scr_max_y) return 1;
    arrow_x = sx;
    arrow_y = sy;
    return 0;
}

bool cursor_is_shown() { return arrow_shown; }

void cursor_forget() { arrow_shown = false; }

void show_position() {
    char buf[40];
    // The zone name counts 200 dot squares, matching the marks of draw_frame: (320, 230) is B2.
    std::snprintf(buf, sizeof buf, "%4d,%4d  %c%d", cursor_x, cursor_y,
                  char('A' + cursor_x / 200), 1 + cursor_y / 200);
    status_text(0, buf);
}

void show_free() {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%5u byte free", unsigned(STORE_FREE_BASE - store_used));
    status_text(10, buf);
}

void draw_grid() {
    if (zoom_index != 0 || !VISIBLE_GRID) return;
    // Rounds up to the next grid point, 301 to 310, and starts no lower than 20, which leaves the
    // frame's lines at 0 and 10 free of grid pixels.
    int x0 = (std::max<int>(20, view_left) + 9) / 10 * 10;
    int y0 = (std::max<int>(20, view_top) + 9) / 10 * 10;
    for (int y = y0; y <= view_bottom; y += 10) {
        for (int x = x0; x <= view_right; x += 10) {
            ScreenPoint p = to_screen(x, y);
            gr_pixel(p.x, p.y, COL_GRID, ROP_SET);
        }
    }
}

namespace {

int frame_hline(int x1, int x2, int y) {
    ScreenPoint a = to_screen(x1, y), b = to_screen(x2, y);
    return gr_hline(a.x, b.x, a.y, COL_FRAME, ROP_SET);
}

int frame_vline(int x, int y1, int y2) {
    ScreenPoint a = to_screen(x, y1), b = to_screen(x, y2);
    return gr_vline(a.x, a.y, b.y, COL_FRAME, ROP_SET);
}

void zone_char(int x, int y, int shift, char c) {
    ScreenPoint p = to_screen(x, y);
    gr_char8(int16_t(p.x + shift), p.y, uint8_t(c), ROP_SET);
}

}  // namespace

void draw_frame() {
    const int mx = sheet_max_x, my = sheet_max_y;
    // The single & makes both calls run, so the inner line is drawn even if the outer one returns
    // 0. The combined result decides whether this edge gets its zone marks.
    int top = frame_hline(0, mx, 0) & frame_hline(10, mx - 9, 10);
    int bottom = frame_hline(0, mx, my) & frame_hline(10, mx - 9, my - 9);
    int left = frame_vline(0, 0, my) & frame_vline(10, 10, my - 9);
    int right = frame_vline(mx, 0, my) & frame_vline(mx - 9, 10, my - 9);
    if (zoom_index != 0) return;

    uint8_t colour = gr_get_color();
    gr_set_color(COL_FRAME);
    int k = 0;
    for (int x = 90; x < mx - 10; x += 200, ++k) {
        char c = char('A' + k);
        if (top) zone_char(x, 0, 0, c);
        if (bottom) zone_char(x, my - 10, 0, c);
    }
    k = 0;
    for (int y = 90; y < my - 10; y += 200, ++k) {
        // The marks have room for one digit, so the tenth zone of a 2000 dot high sheet shows 0
        // where show_position prints 10.
        char c = char('0' + (k + 1) % 10);
        if (left) zone_char(0, y, 2, c);
        if (right) zone_char(mx - 10, y, 2, c);
    }
    gr_set_color(colour);
}

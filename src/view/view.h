// The sheet on screen: sheet size, the window of the sheet shown below the
// menu area at one of three zoom levels, the sheet cursor with its limits and
// automatic scrolling, the XOR arrow that shows it, the two status lines at
// the top right, and the sheet frame and grid drawn by every full redraw.
// Called by start-up, the main loop, every editing command (cursor_move on
// movement events, cursor_hide/cursor_show around drawing), the file menu
// (sheet size of a loaded file, show_free), the zoom and option menus.
//
// All positions here are sheet dots unless a name says screen. Screen rows
// 0..19 belong to the menu area; the sheet is shown from row VIEW_TOP_ROW.
#pragma once

#include <array>
#include <cstdint>

struct ClipRect;

// ---- sheet sizes ------------------------------------------------------------
constexpr int SHEET_COUNT = 5;
constexpr int SHEET_DEFAULT = 2;
constexpr std::array<int16_t, SHEET_COUNT> SHEET_WIDTH = {640, 1000, 1600, 2000, 3000};
constexpr std::array<int16_t, SHEET_COUNT> SHEET_HEIGHT = {400, 750, 1200, 1500, 2000};

// The chosen size is the setting SHEET (base/settings.h), 0..4.
extern int16_t sheet_max_x;  // width - 1
extern int16_t sheet_max_y;  // height - 1

// Sets SHEET (below 0 becomes 0, above 4 becomes 4) and the sheet bounds.
// Does not touch the window; callers refit as the sheet size command does.
void sheet_set_index(int index);
// Takes a sheet size as the sheet size command does: sheet_set_index, the
// cursor to the screen's centre grid point, the window fitted and clipped,
// the cursor limits reset to the sheet and the arrow placed there. Draws
// nothing: the caller hides a shown arrow around it and redraws.
void view_apply_sheet(int index);

// ---- zoom ---------------------------------------------------------------------
constexpr int ZOOM_LEVELS = 3;
constexpr std::array<int16_t, ZOOM_LEVELS> ZOOM_DIVISOR = {1, 2, 5};  // dots per pixel
extern int16_t zoom_index;  // 0..2
inline int16_t zoom_divisor() { return ZOOM_DIVISOR[zoom_index]; }

// ---- view window and sheet cursor ------------------------------------------------
constexpr int16_t VIEW_TOP_ROW = 20;   // first screen row of the sheet
constexpr int16_t SCROLL_MARGIN = 20;  // dots from a window edge that scroll

extern int16_t view_w, view_h;  // window size in dots (never more than the sheet)
extern int16_t view_left, view_top, view_right, view_bottom;  // inclusive
extern int16_t cursor_x, cursor_y;
extern int16_t cursor_min_x, cursor_min_y, cursor_max_x, cursor_max_y;

struct ScreenPoint {
    int16_t x;
    int16_t y;
};

// Sheet point to screen pixel: ((x - view_left) / div, (y - view_top) / div
// + 20), truncating toward zero. Results beyond 16 bits saturate.
ScreenPoint to_screen(int x, int y);

// The window as a rectangle in sheet dots (the visibility test rectangle).
void view_window(ClipRect& r);

// Every value of this module as the program starts: the default sheet, zoom
// 0, an empty window, and no arrow on the screen. Draws nothing.
void view_reset();

// Zoom 0, cursor to the screen's centre grid point, sheet bounds from
// SHEET, fit, clip, cursor limits, place the cursor, show_free.
void view_init();
// Puts the sheet cursor where a fresh view starts it: the middle of the
// screen, on the grid. Used by view_init, a new sheet size and a loaded file.
void view_cursor_home();

// Window size and position around the cursor, each axis on its own.
void view_fit();

// Graphics clip = the window's screen rectangle.
void view_clip();

// Cursor limits: the grid points inside the sheet frame (r == nullptr), or
// those of r brought inside the frame (used while a block moves).
void set_cursor_limits(const ClipRect* r = nullptr);

// Moves the arrow to the sheet cursor and updates the position line.
// Returns 1 (nothing done) when the cursor is outside the window, else 0.
int place_cursor();

// Moves the sheet cursor to (x, y) within its limits, scrolling (and
// redrawing everything) when it comes within 20 dots of a window edge that
// is not a sheet edge. Returns 1 when the window moved, else 0.
int cursor_to(int x, int y);

// The cursor step of a movement event: Ctrl moves dot by dot, otherwise
// snap to the grid then 10 dots per unit (40 with Shift). flags is the
// InputEvent's flags byte. Returns what cursor_to returns.
int cursor_move(int dx, int dy, uint8_t flags);

// Zoom in (index - 1) or out (index + 1); when it changed, refit around the
// cursor, redraw, and show the arrow (also when it was hidden before).
// Return 1 when the index did not change, else 0.
int zoom_in();
int zoom_out();

// ---- graphic cursor (XOR arrow) --------------------------------------------------
// show/hide return 1 when already in that state, else 0. cursor_set_pos is
// refused (1) while shown or for a point off the screen.
int cursor_show();
int cursor_hide();
int cursor_set_pos(int16_t sx, int16_t sy);
bool cursor_is_shown();
// The screen was cleared under the arrow (the graphics device was opened
// again): forget it without drawing, so the next cursor_show draws it anew.
void cursor_forget();

// ---- status lines and sheet decorations -------------------------------------------
// "%4d,%4d  %c%d" at (512, 0) and "%5u byte free" at (512, 10), colour 15,
// drawn with the clip reset to the whole screen and restored afterwards.
void show_position();
void show_free();

// The grid pixels (zoom 0 with VISIBLE_GRID only) and the sheet frame with
// its zone marks, as drawn by redraw_all.
void draw_grid();
void draw_frame();

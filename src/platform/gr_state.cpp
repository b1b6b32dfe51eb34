// Graphics device state every back end shares: the geometry, the clip
// rectangle and the current colour; the saved-area layout; moving a block
// of rows.
#include <utility>

#include "platform/gr.h"
#include "platform/gr_backend.h"

// Holds the geometry, clip and colours that the drawing calls read, and does the size and bounds
// work for saved areas and row moves. The back end supplies gr_copy_row and the plane count; the
// row order, the header layout and the refusal while a canvas is open are settled here. The
// starting values describe a 640 x 480 screen until gr_set_geometry changes them.
int16_t scr_max_x = 639;
int16_t scr_max_y = 479;
int16_t scr_row_bytes = 80;
bool svga_requested = false;
bool svga_failed = false;

ClipRect gr_clip{0, 0, 639, 479};
uint8_t gr_colour = 15;
uint8_t gr_background = 0;

// Leaves gr_clip alone, so a change of size needs gr_reset_clip afterwards. The division rounds
// down, so the width must be a multiple of 8.
void gr_set_geometry(int16_t width, int16_t height) {
    scr_max_x = static_cast<int16_t>(width - 1);
    scr_max_y = static_cast<int16_t>(height - 1);
    scr_row_bytes = static_cast<int16_t>(width / 8);
}

void gr_reset_clip() { gr_clip = ClipRect{0, 0, scr_max_x, scr_max_y}; }

static int16_t clamp_low(int16_t v, int16_t max) {
    if (v < 0) return 0;
    return v > max ? max : v;
}

// The left and top are clamped first, because the opposite edges are then compared with them. An
// area wholly off the screen shrinks to an edge: left 700, right 800 becomes 639..639 on a 640-dot
// screen.
void gr_set_clip(const ClipRect& r) {
    ClipRect c;
    c.left = clamp_low(r.left, scr_max_x);
    c.right = r.right < c.left ? c.left : (r.right > scr_max_x ? scr_max_x : r.right);
    c.top = clamp_low(r.top, scr_max_y);
    c.bottom = r.bottom < c.top ? c.top : (r.bottom > scr_max_y ? scr_max_y : r.bottom);
    gr_clip = c;
}

void gr_get_clip(ClipRect& r) { r = gr_clip; }

void gr_set_color(uint8_t colour) { gr_colour = colour; }
uint8_t gr_get_color() { return gr_colour; }

// Rows are passed to gr_copy_row unchecked, so the caller must keep both the block and its
// destination on the screen.
void gr_move_rows(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t new_y) {
    if (y1 == new_y || gr_canvas) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int d = new_y > y1 ? new_y - y1 : y1 - new_y;
    if (d == 0) return;   // corners given bottom first: the block is already there
    int c1 = x1 >> 3, cols = (x2 >> 3) - c1 + 1;
    // Rows are copied from the end they move towards, so none is
    // overwritten before it was copied.
    if (y1 < new_y) {
        for (int r = y2; r >= y1; --r) gr_copy_row(c1, cols, r, r + d);
        gr_fill_box(x1, y1, x2, static_cast<int16_t>(new_y - 1), 0, 0);
    } else {
        for (int r = y1; r <= y2; ++r) gr_copy_row(c1, cols, r, r - d);
        // Moving rows 10..19 to 7 gives d = 3: they land on 7..16 and rows 17..19 are cleared.
        gr_fill_box(x1, static_cast<int16_t>(y2 - d + 1), x2, y2, 0, 0);
    }
}

// Dots 5..18 touch columns 0..2, so ten rows in four planes need 6 + 4 x 10 x 3 = 126 bytes.
std::size_t gr_save_bytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return 6 + static_cast<std::size_t>(gr_saved_planes) * static_cast<std::size_t>(y2 - y1 + 1) *
                   static_cast<std::size_t>((x2 >> 3) - (x1 >> 3) + 1);
}

bool gr_save_begin(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer,
                   std::size_t buffer_bytes, SavedBlock& b) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (!buffer || gr_canvas || x1 < 0 || y1 < 0 || x2 > scr_max_x || y2 > scr_max_y) return false;
    // Tested before the first header byte is written, so a refused save leaves the buffer as it
    // was.
    if (gr_save_bytes(x1, y1, x2, y2) > buffer_bytes) return false;
    b = SavedBlock{x1 >> 3, (x2 >> 3) - (x1 >> 3) + 1, y1, y2 - y1 + 1};
    const int width = b.cols * 8;
    buffer[0] = static_cast<uint8_t>(width);
    buffer[1] = static_cast<uint8_t>(width >> 8);
    buffer[2] = static_cast<uint8_t>(b.rows);
    buffer[3] = static_cast<uint8_t>(b.rows >> 8);
    buffer[4] = static_cast<uint8_t>(gr_saved_planes);
    buffer[5] = 0;
    return true;
}

bool gr_restore_begin(int16_t x, int16_t y, const uint8_t* buffer, SavedBlock& b) {
    if (!buffer || gr_canvas) return false;
    // The block is filled in before it is checked, so its values count only when the result is
    // true. An x of 13 restores from column 1, dot 8.
    b = SavedBlock{(x & ~7) >> 3, (buffer[0] | buffer[1] << 8) / 8, y, buffer[2] | buffer[3] << 8};
    return b.cols != 0 && b.rows != 0 && x >= 0 && y >= 0 && (b.col + b.cols) * 8 - 1 <= scr_max_x &&
           y + b.rows - 1 <= scr_max_y;
}

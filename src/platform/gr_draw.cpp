// Graphics device, shared by the back ends: pixels, lines, boxes,
// byte-column fills and 1-bit rasters, each a run of masked byte writes
// through the back end's colour programme (gr_backend.h).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/gr.h"
#include "platform/input.h"
#include "platform/gr_backend.h"
#include "platform/line_walk.h"

// Turns each shape into masked writes on byte columns. A drawing call first tests or trims its
// coordinates, then calls gr_colour_programme once to fix the colour and raster operation, and
// then issues gr_put_mask for each column it touches; the masks have no meaning until that
// programme is set. Pixels, lines and rasters are held to gr_clip, while gr_fill_box looks only at
// the screen bounds. Boxes are built from the horizontal and vertical line calls, and both raster
// calls end in gr_put_bits_raw.
int16_t gr_pixel(int16_t x, int16_t y, uint8_t colour, uint16_t rop) {
    if (clip_outcode(x, y, gr_clip) != 0) return 0;
    gr_colour_programme(colour, rop);
    gr_put_mask(gr_offset(x, y), static_cast<uint8_t>(0x80 >> (x & 7)));
    return 1;
}

int16_t gr_hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour, uint16_t rop) {
    if (x1 > x2) std::swap(x1, x2);
    if (x1 > gr_clip.right || x2 < gr_clip.left || y < gr_clip.top || y > gr_clip.bottom)
        return 0;
    if (x1 < gr_clip.left) x1 = gr_clip.left;
    if (x2 > gr_clip.right) x2 = gr_clip.right;
    gr_colour_programme(colour, rop);
    // The end masks keep the dots from x1 rightwards and up to x2. For x1 = 3 and x2 = 12 they are
    // 1Fh in column 0 and F8h in column 1.
    uint8_t left = static_cast<uint8_t>(0xFF >> (x1 & 7));
    uint8_t right = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    uint32_t off = gr_offset(x1, y);
    int c1 = x1 >> 3, c2 = x2 >> 3;
    // A run inside one column needs both masks at once: dots 2..5 give 3Fh & FCh = 3Ch. Two
    // separate writes would paint neighbours and, under XOR, flip the shared dots back.
    if (c1 == c2) {
        gr_put_mask(off, left & right);
        return 1;
    }
    gr_put_mask(off++, left);
    for (int c = c1 + 1; c < c2; ++c) gr_put_mask(off++, 0xFF);
    gr_put_mask(off, right);
    return 1;
}

int16_t gr_vline(int16_t x, int16_t y1, int16_t y2, uint8_t colour, uint16_t rop) {
    if (y1 > y2) std::swap(y1, y2);
    if (x < gr_clip.left || x > gr_clip.right || y1 > gr_clip.bottom || y2 < gr_clip.top)
        return 0;
    if (y1 < gr_clip.top) y1 = gr_clip.top;
    if (y2 > gr_clip.bottom) y2 = gr_clip.bottom;
    gr_colour_programme(colour, rop);
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int y = y1; y <= y2; ++y) gr_put_mask(gr_offset(x, y), mask);
    return 1;
}

int16_t gr_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t rop,
                int16_t dashed) {
    // The ends are moved inside the clip first because the plotting below makes no check of its
    // own. clip_line may also swap them, so the walk can run opposite to the caller's order.
    if (!clip_line(x1, y1, x2, y2, gr_clip)) return 0;
    gr_colour_programme(colour, rop);
    line_walk(x1, y1, x2, y2, dashed != 0, [](int x, int y) {
        gr_put_mask(gr_offset(x, y), static_cast<uint8_t>(0x80 >> (x & 7)));
    });
    return 1;
}

int16_t gr_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t rop) {
    int16_t r = gr_hline(x1, x2, y1, colour, rop);
    // A box one row high has a single horizontal side; drawing it again under XOR would erase it.
    // The test on x1 and x2 below does the same for a box one dot wide.
    if (y1 != y2) r = static_cast<int16_t>(r | gr_hline(x1, x2, y2, colour, rop));
    r = static_cast<int16_t>(r | gr_vline(x1, y1, y2, colour, rop));
    if (x1 != x2) r = static_cast<int16_t>(r | gr_vline(x2, y1, y2, colour, rop));
    return r;
}

void gr_fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                 int16_t xor_flag) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || x2 > scr_max_x || y1 < 0 || y2 > scr_max_y) return;
    int c1 = x1 >> 3, c2 = x2 >> 3;
    // Only a plain set can take this shortcut, since it overwrites the dots; XOR needs their old
    // values and goes through the masks. Either way the box widens to whole columns: x 3..12 fills
    // dots 0..15.
    if (gr_canvas && !xor_flag) return gr_canvas_fill(c1, c2 - c1 + 1, y1, y2 - y1 + 1, colour);
    gr_colour_programme(colour, xor_flag ? ROP_XOR : ROP_SET);
    for (int y = y1; y <= y2; ++y) {
        uint32_t off = gr_offset(c1 * 8, y);
        for (int c = c1; c <= c2; ++c) gr_put_mask(off++, 0xFF);
    }
}

// Widest raster the work row holds: (2040 + 7) / 8 + 1 = 256 bytes.
constexpr int PUT_BITS_MAX_WIDTH = 2040;

void gr_put_bits_raw(int x, int y, const uint8_t* rows, int width, int height, uint8_t colour,
                     uint16_t rop) {
    if (width <= 0 || height <= 0 || width > PUT_BITS_MAX_WIDTH) return;
    if (x > gr_clip.right || x + width - 1 < gr_clip.left || y > gr_clip.bottom ||
        y + height - 1 < gr_clip.top)
        return;
    // Offset by 32768 (a multiple of 8) so that shifts divide negative x
    // downwards.
    int shift = (x + 32768) & 7;
    // For x = -3 this gives column -1 and a shift of 5, which is dot -3 counted from column -1's
    // left dot at -8.
    int first = ((x + 32768) >> 3) - 4096;
    int last = ((x + width - 1 + 32768) >> 3) - 4096;
    int col_lo = std::max(first, gr_clip.left >> 3);
    int col_hi = std::min(last, gr_clip.right >> 3);
    int row_lo = std::max(y, static_cast<int>(gr_clip.top));
    int row_hi = std::min(y + height - 1, static_cast<int>(gr_clip.bottom));
    int src_bytes = (width + 7) / 8;
    // Bits beyond the width are 0 in a well-formed raster; masking them keeps
    // a careless one from painting past its right edge.
    uint8_t tail = static_cast<uint8_t>(0xFF << ((8 - (width & 7)) & 7));
    gr_colour_programme(colour, rop);
    std::array<uint8_t, 256> work;
    for (int r = row_lo; r <= row_hi; ++r) {
        const uint8_t* src = rows + static_cast<std::size_t>(r - y) * src_bytes;
        // One byte more than the source row is cleared, since a shifted row can spill into an
        // extra column. The bytes are built up with |=, so leftovers from the previous row would
        // show.
        std::fill_n(work.begin(), src_bytes + 1, uint8_t{0});
        for (int i = 0; i < src_bytes; ++i) {
            uint8_t b = src[i];
            if (i == src_bytes - 1) b &= tail;
            work[static_cast<std::size_t>(i)] |= static_cast<uint8_t>(b >> shift);
            // With a shift of 0 the value moves wholly out of the byte and adds nothing to the
            // next column.
            work[static_cast<std::size_t>(i + 1)] |= static_cast<uint8_t>(b << (8 - shift));
        }
        uint32_t off = gr_offset(col_lo * 8, r);
        for (int c = col_lo; c <= col_hi; ++c, ++off) {
            // The work row starts at the raster's own first column, not at the clip's, so a raster
            // cut off on the left starts reading part way in.
            uint8_t mask = work[static_cast<std::size_t>(c - first)];
            if (mask) gr_put_mask(off, mask);
        }
    }
}

void gr_put_bits(int16_t x, int16_t y, const uint8_t* rows, int16_t width, int16_t height,
                 uint8_t colour, uint16_t rop) {
    if (!rows) {
        in_beep();
        return;
    }
    gr_put_bits_raw(x, y, rows, width, height, colour, rop);
}

// The header's sizes are unsigned 16-bit values, so they go on as ints; through gr_put_bits a
// height of 40000 would turn negative and draw nothing.
void gr_put_image(int16_t x, int16_t y, const uint8_t* image, uint8_t colour, uint16_t rop) {
    if (!image) {
        in_beep();
        return;
    }
    int w = img_width(image), h = img_height(image);
    if (w > PUT_BITS_MAX_WIDTH) return;
    gr_put_bits_raw(x, y, image + IMG_HEADER_BYTES, w, h, colour, rop);
}

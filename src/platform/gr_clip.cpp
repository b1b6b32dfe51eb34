// Region codes and Cohen-Sutherland segment clipping. Pure functions: the
// hit tests and the print bands use them as well as the line drawing.
#include <cstdint>
#include <utility>

#include "platform/gr.h"

int16_t clip_outcode(int16_t x, int16_t y, const ClipRect& r) {
    int16_t code = 0;
    if (x < r.left) code |= 1;
    else if (x > r.right) code |= 4;
    if (y < r.top) code |= 2;
    else if (y > r.bottom) code |= 8;
    return code;
}

int16_t clip_line(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, const ClipRect& r) {
    int16_t c1 = clip_outcode(x1, y1, r);
    int16_t c2 = clip_outcode(x2, y2, r);
    for (;;) {
        if (c1 & c2) return 0;
        if (c1 == 0 && c2 == 0) return 1;
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(c1, c2);
        }
        // Both points outside the same edge was rejected above, so the
        // divisor below is never zero, and the moved point lies between the
        // two end points, so it fits in 16 bits. The product is formed in 64
        // bits: two 16-bit spans can overflow a signed 32-bit one.
        int64_t dx = x2 - x1, dy = y2 - y1;
        // The edge named by the lowest set bit: left, top, right, bottom.
        int16_t edge = static_cast<int16_t>(c1 & -c1);
        if (edge == 1 || edge == 4) {
            int64_t e = edge == 1 ? r.left : r.right;
            y1 = static_cast<int16_t>(y1 + dy * (e - x1) / dx);
            x1 = static_cast<int16_t>(e);
        } else {
            int64_t e = edge == 2 ? r.top : r.bottom;
            x1 = static_cast<int16_t>(x1 + dx * (e - y1) / dy);
            y1 = static_cast<int16_t>(e);
        }
        c1 = clip_outcode(x1, y1, r);
    }
}

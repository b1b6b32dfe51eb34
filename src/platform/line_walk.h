// The dots of a free line: the stepping and dash pattern of gr_line, shared
// by the screen back ends and the print bands so that a printed line has
// exactly the dots of the line on screen. line_walk steps a line the caller
// has clipped; line_walk_inside gives the dots of the whole line that fall
// inside a rectangle, so that a line cut by the edges of several print
// fills keeps its dots and its dash pattern across them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/gr.h"

namespace line_walk_detail {

// One run along the major axis a, from the lower end up: the minor axis b
// steps towards its end whenever the error term goes negative. The dash
// period depends on how steep the line is (2 * db - da > 0: period 2). The
// pattern starts on and flips each time the counter reaches the period, so
// period 3 gives 2 on, then 3 off, 3 on, ...; period 2 gives 1 on, 2 off, ...
template <bool XMajor, class Plot>
void run(int a1, int b1, int a2, int b2, int da, int db, bool dashed, Plot& plot) {
    const int period = 2 * db - da > 0 ? 2 : 3;
    bool on = true;
    int counter = 1;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    auto put = [&](int a, int b) {
        if (!on) return;
        if constexpr (XMajor) plot(a, b);
        else plot(b, a);
    };
    const int bstep = b2 > b1 ? 1 : -1;
    int err = da >> 1, a = a1, b = b1;
    put(a, b);
    while (a < a2) {
        ++a;
        err -= db;
        if (err < 0) {
            err += da;
            b += bstep;
        }
        if (++counter == period) {
            counter = 0;
            if (dashed) on = !on;
        }
        put(a, b);
    }
}

// The same dots computed step by step from the lower end, for the major
// positions lo..hi only: after i steps the minor axis has moved
// ceil((i * db - da / 2) / da) times (never below 0), and the dash pattern
// has flipped (1 + i) / period times.
template <bool XMajor, class Plot>
void run_span(int a1, int b1, int a2, int b2, int da, int db, bool dashed, int lo, int hi, Plot& plot) {
    const int period = 2 * db - da > 0 ? 2 : 3;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int bstep = b2 > b1 ? 1 : -1;
    const int64_t e0 = da >> 1;
    for (int a = std::max(a1, lo), last = std::min(a2, hi); a <= last; ++a) {
        const int64_t i = a - a1;
        if (dashed && ((1 + i) / period) % 2 != 0) continue;
        const int64_t over = i * db - e0;
        const int64_t k = over > 0 ? (over + da - 1) / da : 0;
        const int b = static_cast<int>(b1 + bstep * k);
        if constexpr (XMajor) plot(a, b);
        else plot(b, a);
    }
}

}  // namespace line_walk_detail

// Calls plot(x, y) for every inked dot of the line from (x1, y1) to (x2, y2);
// a 45-degree line (dx = dy) is stepped row by row.
template <class Plot>
void line_walk(int x1, int y1, int x2, int y2, bool dashed, Plot&& plot) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx > dy) line_walk_detail::run<true>(x1, y1, x2, y2, dx, dy, dashed, plot);
    else line_walk_detail::run<false>(y1, x1, y2, x2, dy, dx, dashed, plot);
}

// Calls plot(x, y) for the dots of the whole line that lie inside r, in the
// order line_walk gives them; the work is bounded by r, not by the line.
template <class Plot>
void line_walk_inside(int x1, int y1, int x2, int y2, bool dashed, const ClipRect& r, Plot&& plot) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    auto inside = [&](int x, int y) {
        if (y >= r.top && y <= r.bottom && x >= r.left && x <= r.right) plot(x, y);
    };
    if (dx > dy) line_walk_detail::run_span<true>(x1, y1, x2, y2, dx, dy, dashed, r.left, r.right, inside);
    else line_walk_detail::run_span<false>(y1, x1, y2, x2, dy, dx, dashed, r.top, r.bottom, inside);
}

// The formatting and the bitmaps' rectangles shared by the SVG and PDF
// writers.
#include "print/vector_figures.h"

#include "machine/result_codes.h"

namespace vector_export {

void put_int(std::string& s, long v) {
    char b[24];
    s.append(b, size_t(digits(b, v) - b));
}

void put_fixed(std::string& s, double v) {
    long q = std::lround(v * 1000000);
    if (q < 0) {
        s += '-';
        q = -q;
    }
    put_int(s, q / 1000000);
    long f = q % 1000000;
    if (f == 0) return;
    char d[6];
    for (int i = 5; i >= 0; --i, f /= 10) d[i] = char('0' + f % 10);
    int n = 6;
    while (d[n - 1] == '0') --n;
    s += '.';
    s.append(d, size_t(n));
}

void put_utf8(std::string& s, uint32_t u) {
    if (u < 0x80) {
        s += char(u);
    } else if (u < 0x800) {
        s += char(0xC0 | u >> 6);
        s += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += char(0xE0 | u >> 12);
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    } else {
        s += char(0xF0 | u >> 18);
        s += char(0x80 | ((u >> 12) & 0x3F));
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    }
}

// A bitmap as the rectangles of its dots: the runs of each row, a run that
// the next row repeats exactly grown downwards instead of starting again.
std::vector<Rect> bitmap_rects(const uint8_t* rows, int w, int h, size_t row_bytes) {
    std::vector<Rect> done, open, next;
    for (int y = 0; y <= h; ++y) {
        next.clear();
        size_t k = 0;  // open is in order of x, as the runs of a row are
        for (int x = 0; y < h && x < w;) {
            const uint8_t* r = rows + size_t(y) * row_bytes;
            auto ink = [&](int i) { return (r[size_t(i) >> 3] & (0x80 >> (i & 7))) != 0; };
            if (!ink(x)) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && ink(x)) ++x;
            while (k < open.size() && open[k].x < x0) done.push_back(open[k++]);
            if (k < open.size() && open[k].x == x0 && open[k].w == x - x0) {
                ++open[k].h;
                next.push_back(open[k++]);
            } else {
                next.push_back({x0, y, x - x0, 1});
            }
        }
        while (k < open.size()) done.push_back(open[k++]);
        std::swap(open, next);
    }
    return done;
}

}  // namespace vector_export

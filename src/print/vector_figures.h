// The figures of the sheet as the SVG and PDF exports draw them: the
// printed figures of the band rasteriser in the sheet's own dots, gathered
// by Figures (a PbSink) for a writer of each format (export_svg.cpp,
// export_pdf.cpp). One dot is 1/180 inch as printed. Both files draw in dot
// coordinates (the SVG's viewBox, the PDF's page matrix), so a dot (x, y)
// is the square from (x, y) to (x + 1, y + 1) and nearly every figure is in
// whole dots:
//
//   - a horizontal or vertical line, solid or dashed, is the rectangles of
//     its dots, so it covers exactly the pixels the band inks;
//   - a slanted line is a stroke one dot wide through the centres of its
//     dots, from the outer edge of its first dot to that of its last;
//   - a bitmap (part symbol, pin mark, junction, entry, glyph) is a path of
//     the rectangles of its dots, defined once and placed wherever it is
//     drawn; a text is its glyphs in their places, also defined once, so
//     that equal texts (pin numbers, part values) and the same symbol
//     turned the same way cost one placement each.
//
// At one pixel per dot such a file renders to the printed image, and it
// stays sharp at any scale. The texts are also there as text, invisible,
// so that a viewer can find and copy them. Nothing in either file depends
// on the time or the machine: the same drawing gives the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "machine/dos_chars.h"
#include "machine/font16.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "print/band.h"
#include "view/view.h"

namespace vector_export {

// ---- formatting --------------------------------------------------------------

// The hot writers put a whole element together in a small buffer with
// these, then append it at once.
inline char* digits(char* p, long v) { return std::to_chars(p, p + 20, v).ptr; }

template <size_t N>
char* literal(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

void put_int(std::string& s, long v);
// A fraction with at most six decimals, without trailing zeros.
void put_fixed(std::string& s, double v);
void put_utf8(std::string& s, uint32_t u);

// ---- what the sheet is made of ---------------------------------------------------

struct Rect {
    int x, y, w, h;
};


// A bitmap as the rectangles of its dots: the runs of each row, a run that
// the next row repeats exactly grown downwards instead of starting again.
std::vector<Rect> bitmap_rects(const uint8_t* rows, int w, int h, size_t row_bytes);

struct Stroke {
    double x1, y1, x2, y2;
};

// A character of a text and its width in 8-dot cells.
struct TextChar {
    uint32_t u;
    uint8_t cells;
};

// One invisible text: its baseline's start and its characters, count of
// them from first on in the list of all texts' characters.
struct HiddenText {
    int x, y;
    bool vertical;
    size_t first, count;
};

// A glyph placed within a text.
struct Cell {
    int id, x, y;
};

// The figures of the sheet in drawing order, for a writer to put into its
// format: fills of rectangles, strokes, placements of defined bitmaps, all
// in the sheet's dots.
class Figures : public PbSink {
public:
    explicit Figures(bool mono) : mono_(mono) {}

    // In black and white every figure is of one colour.
    void colour(uint8_t c) override { colour_ = mono_ ? 15 : uint8_t(c & 15); }

    // The lines of one record in one colour make one path, written when
    // the record, the colour or the kind of figure changes.
    void begin_record(const uint8_t*) override { flush(); }

    int line(int x1, int y1, int x2, int y2, int dashed) override {
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        // Stepped from the lower end of the longer axis, as the dots are.
        const bool x_major = dx > dy;
        if ((x_major && x1 > x2) || (!x_major && y1 > y2)) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int major = x_major ? dx : dy;
        if (dx == 0 || dy == 0) {
            if (!dashed) {
                add_rect({std::min(x1, x2), std::min(y1, y2), dx + 1, dy + 1});
                return 1;
            }
            // Runs of 2 dots on, then 3 off, 3 on, ..., as the dots are
            // stepped from the lower end.
            auto on = [&](int i) { return ((1 + i) / 3) % 2 == 0; };
            for (int i = 0; i <= major; ++i) {
                if (!on(i)) continue;
                int j = i;
                while (j < major && on(j + 1)) ++j;
                add_rect(x_major ? Rect{x1 + i, y1, j - i + 1, 1} : Rect{x1, y1 + i, 1, j - i + 1});
                i = j;
            }
            return 1;
        }
        // Half a step beyond each end along the line reaches the outer
        // edge of the end dots.
        const double ux = double(x2 - x1) / major / 2, uy = double(y2 - y1) / major / 2;
        const Stroke s{x1 + 0.5 - ux, y1 + 0.5 - uy, x2 + 0.5 + ux, y2 + 0.5 + uy};
        if (!dashed) {
            add_stroke(s);
            return 1;
        }
        // Runs of 2 (or 1) dots on, then 3 (or 2) off and on, counted in
        // steps of the longer axis.
        flush();
        const double step = 2 * std::hypot(ux, uy);
        const int period = 2 * (x_major ? dy : dx) - major > 0 ? 2 : 3;
        const std::vector<Stroke> one{s};
        emit_strokes(colour_, one, period * step, step);
        return 1;
    }

    void box(int x1, int y1, int x2, int y2) override {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        line(x1, y1, x2, y1, 0);
        if (y1 != y2) line(x1, y2, x2, y2, 0);
        line(x1, y1, x1, y2, 0);
        if (x1 != x2) line(x2, y1, x2, y2, 0);
    }

    void image(int x, int y, const uint8_t* image) override {
        if (!image) return;
        const int w = img_width(image), h = img_height(image);
        if (w > 2040) return;
        place(x, y, image + IMG_HEADER_BYTES, w, h);
    }

    // The band leaves out a cell that does not fit between the sheet's left
    // and right edges; so does this.
    void char8(int x, int y, uint8_t code) override {
        if (x < 0 || x > sheet_max_x - 8) return;
        const int id = glyph8(code);
        if (id < 0) return;
        flush();
        emit_place(colour_, id, x, y);
    }

    // A text is its glyphs, each defined once: the cells the band draws.
    // A text wholly on the sheet is itself defined once, as its glyphs in
    // their places, and known by its characters; one the sheet's edge cuts
    // is its glyphs one by one.
    void text(int x, int y, const uint8_t* counted, bool vertical) override {
        if (!counted || counted[0] == 0) return;
        const int n = counted[0];
        texts_.push_back({vertical ? x - 2 : x, vertical ? y + 8 * n : y - 2, vertical, chars_.size(), size_t(n)});
        for (int i = 0; i < n; ++i) {
            const uint8_t c = counted[1 + i] & 0x7F;
            chars_.push_back({c >= 0x20 && c < 0x7F ? c : uint32_t(' '), 1});
        }
        if (!vertical) {
            // Cells of 9 rows: the overline row, then the glyph.
            const bool whole = x >= 0 && x + 8 * (n - 1) <= sheet_max_x - 8;
            place_text(x, y - 10, 'T', counted, whole, 8 * n, 9, [&] {
                for (int i = 0; i < n && x + 8 * i <= sheet_max_x; ++i)
                    if (x + 8 * i >= 0 && x + 8 * i <= sheet_max_x - 8) cell(glyph8(counted[1 + i]), 8 * i, 0);
            });
            return;
        }
        // Read bottom to top: the last character at the top, at y.
        const int cx = x - 8;
        if (cx - 2 < 0 || cx - 1 > sheet_max_x - 8) return;
        place_text(cx - 2, y, 'V', counted, y + 8 * (n - 1) <= sheet_max_y, 9, 8 * n, [&] {
            for (int i = n - 1, cy = 0; i >= 0 && y + cy <= sheet_max_y; --i, cy += 8)
                cell(glyph8_turned(counted[1 + i]), 0, cy);
        });
    }

    // Cut by the sheet's edges as the view box cuts it. One whose last
    // characters lie beyond the right edge, which the band leaves out, is
    // its glyphs one by one, as a small text is.
    void text16(int x, int y, const uint8_t* counted) override {
        if (!counted || counted[0] == 0) return;
        const int n = counted[0];
        y -= 16;
        HiddenText t{x, y + 14, false, chars_.size(), 0};
        // The characters the band draws.
        int at = 0;  // dots from x
        int i = 0;
        for (; i < n && x + at <= sheet_max_x;) {
            const uint8_t c = counted[1 + i++];
            if (sjis_lead(c)) {
                if (i >= n) break;
                const uint32_t u = font16_unicode(uint16_t(c << 8 | counted[1 + i++]));
                chars_.push_back({u >= 0x20 ? u : uint32_t(' '), 2});
                at += 16;
            } else {
                const uint32_t u = font16_unicode(c);
                chars_.push_back({u >= 0x20 ? u : uint32_t(' '), 1});
                at += 8;
            }
        }
        t.count = chars_.size() - t.first;
        if (t.count == 0) return;
        texts_.push_back(t);
        place_text(x, y, 'L', counted, i >= n, at, 16, [&] {
            int dots = 0;
            for (int i = 0; i < n && x + dots <= sheet_max_x;) {
                const uint8_t c = counted[1 + i++];
                if (sjis_lead(c)) {
                    if (i >= n) break;
                    cell(glyph16(uint16_t(c << 8 | counted[1 + i++])), dots, 0);
                    dots += 16;
                } else {
                    cell(glyph16(c), dots, 0);
                    dots += 8;
                }
            }
        });
    }

    // Each symbol turned each way is kept under its part and turn, and
    // turned only the first time.
    bool known_symbol(int slot, int index, uint8_t orient, int x, int y) override {
        symbol_key(slot, index, orient);
        const auto it = ids_.find(key_);
        if (it == ids_.end()) return false;
        flush();
        if (!empty_[size_t(it->second)]) emit_place(colour_, it->second, x, y);
        return true;
    }
    void symbol(int slot, int index, uint8_t orient, int x, int y, const uint8_t* image) override {
        const int w = img_width(image), h = img_height(image);
        if (w > 2040) return;
        symbol_key(slot, index, orient);
        place_key(x, y, [&] {
            scratch_.assign(image + IMG_HEADER_BYTES, image + IMG_HEADER_BYTES + size_t((w + 7) / 8) * size_t(h));
            return Made{w, h, size_t((w + 7) / 8)};
        });
    }

    // A symbol wholly off the sheet need not be turned.
    bool outside(int x, int y, int w, int h) override {
        return x > sheet_max_x || y > sheet_max_y || x + w <= 0 || y + h <= 0;
    }

    // Writes what is still gathered.
    void flush() {
        if (!rects_.empty()) emit_rects(path_colour_, rects_);
        if (!strokes_.empty()) emit_strokes(path_colour_, strokes_, 0, 0);
        rects_.clear();
        strokes_.clear();
    }

protected:
    // A bitmap defined for the first time, under the number places use.
    virtual void define(int id, int w, int h, const std::vector<Rect>& rects) = 0;
    virtual void emit_rects(uint8_t colour, const std::vector<Rect>& rects) = 0;
    // dash > 0: dashes and gaps of that length, the pattern starting offset
    // into its first dash.
    virtual void emit_strokes(uint8_t colour, const std::vector<Stroke>& strokes, double dash, double offset) = 0;
    virtual void emit_place(uint8_t colour, int id, int x, int y) = 0;
    // A text defined for the first time: its glyphs in their places within
    // a w x h box.
    virtual void define_text(int id, int w, int h, const std::vector<Cell>& cells) = 0;

    std::vector<HiddenText> texts_;
    std::vector<TextChar> chars_;
    std::span<const TextChar> chars_of(const HiddenText& t) const { return {chars_.data() + t.first, t.count}; }

private:
    // The 9 rows of a small-font cell (overline row, then the glyph) at
    // rows[0], rows[stride], ...
    static void cell8(uint8_t* rows, int stride, uint8_t code) {
        rows[0] = (code & 0x80) ? 0xFF : 0;
        for (int r = 0; r < 8; ++r) rows[size_t((r + 1) * stride)] = font8_table[size_t((code & 0x7F) * 8 + r)];
    }

    void add_rect(const Rect& r) {
        start_path();
        rects_.push_back(r);
    }
    void add_stroke(const Stroke& s) {
        start_path();
        strokes_.push_back(s);
    }
    void start_path() {
        if (path_colour_ != colour_) flush();
        path_colour_ = colour_;
    }

    // A bitmap made in scratch_: its size and row length.
    struct Made {
        int w, h;
        size_t row_bytes;
    };

    // Rows of (w + 7) / 8 bytes, known by their dots.
    void place(int x, int y, const uint8_t* rows, int w, int h) {
        if (w <= 0 || h <= 0) return;
        const size_t row_bytes = size_t(w + 7) / 8;
        key_.assign(1, 'B');
        key_.push_back(char(w));
        key_.push_back(char(w >> 8));
        key_.append(reinterpret_cast<const char*>(rows), row_bytes * size_t(h));
        // Bits beyond the width are not ink.
        if (w & 7)
            for (size_t r = 1; r <= size_t(h); ++r) key_[3 + r * row_bytes - 1] &= char(0xFF << (8 - (w & 7)));
        place_key(x, y, [&] {
            scratch_.assign(key_.begin() + 3, key_.end());
            return Made{w, h, row_bytes};
        });
    }

    void symbol_key(int slot, int index, uint8_t orient) {
        key_.assign(1, 'S');
        for (int v : {slot, slot >> 8, index, index >> 8, int(orient)}) key_.push_back(char(v));
    }

    // The glyphs, by kind and code: the small font's 9-row cell (overline
    // row, then the glyph), the same turned to read upwards (column 0 the
    // overline's bar, then the turned glyph), and the 16-dot font's.
    int glyph8(uint8_t code) {
        key_.assign({'C', char(code)});
        return known([&] {
            scratch_.assign(9, 0);
            cell8(scratch_.data(), 1, code);
            return Made{8, 9, 1};
        });
    }
    int glyph8_turned(uint8_t code) {
        key_.assign({'R', char(code)});
        return known([&] {
            scratch_.assign(16, 0);
            for (size_t r = 0; r < 8; ++r) {
                const unsigned bits = ((code & 0x80) ? 0x100u : 0u) | font8_rotated[(code & 0x7F) * 8 + r];
                scratch_[2 * r] = uint8_t(bits >> 1);
                scratch_[2 * r + 1] = uint8_t(bits << 7);
            }
            return Made{9, 8, 2};
        });
    }
    int glyph16(uint16_t code) {
        const bool pair = code > 0xFF;
        key_.assign({'K', char(code >> 8), char(code)});
        return known([&] {
            scratch_.assign(pair ? 32 : 16, 0);
            if (pair) font_get_kanji16(code, scratch_.data());
            else font_get_char16(uint8_t(code), scratch_.data());
            return Made{pair ? 16 : 8, 16, size_t(pair ? 2 : 1)};
        });
    }

    // One glyph of the text being put together.
    void cell(int id, int x, int y) {
        if (id >= 0) cells_.push_back({id, x, y});
    }

    // A text of the given kind and characters at (x, y), its glyphs put in
    // their places by cells.
    template <class Cells>
    void place_text(int x, int y, char kind, const uint8_t* counted, bool whole, int w, int h, Cells cells) {
        flush();
        if (whole) {
            text_key_.assign(1, kind);
            text_key_.append(reinterpret_cast<const char*>(counted), size_t(counted[0]) + 1);
            if (const auto it = ids_.find(text_key_); it != ids_.end()) {
                if (!empty_[size_t(it->second)]) emit_place(colour_, it->second, x, y);
                return;
            }
        }
        cells_.clear();
        cells();
        if (!whole) {
            for (const Cell& c : cells_) emit_place(colour_, c.id, x + c.x, y + c.y);
            return;
        }
        const int id = int(ids_.size());
        ids_.emplace(text_key_, id);
        empty_.push_back(cells_.empty());
        if (cells_.empty()) return;
        define_text(id, w, h, cells_);
        emit_place(colour_, id, x, y);
    }

    // The number of the bitmap known by key_, made by make into scratch_
    // and defined the first time; -1 for one without ink.
    template <class Make>
    int known(Make make) {
        auto it = ids_.find(key_);
        if (it == ids_.end()) {
            it = ids_.emplace(key_, int(ids_.size())).first;
            const Made m = make();
            const std::vector<Rect> rects = m.w > 0 && m.h > 0 ? bitmap_rects(scratch_.data(), m.w, m.h, m.row_bytes)
                                                               : std::vector<Rect>{};
            empty_.push_back(rects.empty());
            if (!rects.empty()) define(it->second, m.w, m.h, rects);
        }
        return empty_[size_t(it->second)] ? -1 : it->second;
    }

    template <class Make>
    void place_key(int x, int y, Make make) {
        flush();
        if (const int id = known(make); id >= 0) emit_place(colour_, id, x, y);
    }

    bool mono_;
    uint8_t colour_ = 15;
    uint8_t path_colour_ = 15;
    std::vector<Rect> rects_;
    std::vector<Stroke> strokes_;
    std::unordered_map<std::string, int> ids_;
    std::vector<bool> empty_;
    std::string key_, text_key_;
    std::vector<uint8_t> scratch_;
    std::vector<Cell> cells_;
};

}  // namespace vector_export

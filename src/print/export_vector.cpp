// SVG and PDF drawings of the sheet, written here: the printed figures of
// the band rasteriser in the sheet's own dots, one dot being 1/180 inch as
// printed. Both files draw in dot coordinates (the SVG's viewBox, the PDF's
// page matrix), so a dot (x, y) is the square from (x, y) to (x + 1, y + 1)
// and nearly every figure is in whole dots:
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
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "machine/dos_chars.h"
#include "machine/font16.h"
#include "machine/result_codes.h"
#include "machine/safe_file.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "print/band.h"
#include "print/export.h"
#include "view/view.h"

namespace {

// ---- formatting --------------------------------------------------------------

// The hot writers put a whole element together in a small buffer with
// these, then append it at once.
char* digits(char* p, long v) { return std::to_chars(p, p + 20, v).ptr; }

template <size_t N>
char* literal(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

void put_int(std::string& s, long v) {
    char b[24];
    s.append(b, size_t(digits(b, v) - b));
}

// A fraction with at most six decimals, without trailing zeros.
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

// ---- what the sheet is made of ---------------------------------------------------

struct Rect {
    int x, y, w, h;
};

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
// in one colour each, and the texts.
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

    // Cut by the sheet's edges as the view box cuts it, so always whole.
    void text16(int x, int y, const uint8_t* counted) override {
        if (!counted || counted[0] == 0) return;
        const int n = counted[0];
        y -= 16;
        HiddenText t{x, y + 14, false, chars_.size(), 0};
        // The characters the band draws.
        int at = 0;  // dots from x
        for (int i = 0; i < n && x + at <= sheet_max_x;) {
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
        place_text(x, y, 'L', counted, true, at, 16, [&] {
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

// ---- SVG ---------------------------------------------------------------------------

class SvgWriter final : public Figures {
public:
    SvgWriter(bool mono, const std::array<PngRgb, 16>& palette) : Figures(mono) {
        for (size_t i = 0; i < 16; ++i) {
            const PngRgb c = mono ? PngRgb{0, 0, 0} : palette[i];
            static const char hex[] = "0123456789abcdef";
            std::string& s = colours_[i];
            s = "#";
            for (uint8_t v : c) {
                s += hex[v >> 4];
                s += hex[v & 15];
            }
        }
        paper_ = mono ? "#ffffff" : colours_[0];
    }

    std::string finish() {
        flush();
        close_group();
        std::string out;
        out.reserve(defs_.size() + body_.size() + 4096);
        const int w = sheet_max_x + 1, h = sheet_max_y + 1;
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"";
        // One dot is 1/180 inch, 0.4 points.
        put_fixed(out, w * 0.4);
        out += "pt\" height=\"";
        put_fixed(out, h * 0.4);
        out += "pt\" viewBox=\"0 0 ";
        put_int(out, w);
        out += ' ';
        put_int(out, h);
        out += "\" shape-rendering=\"crispEdges\">\n<defs>\n";
        out += defs_;
        out += "</defs>\n<rect width=\"";
        put_int(out, w);
        out += "\" height=\"";
        put_int(out, h);
        out += "\" fill=\"" + paper_ + "\"/>\n";
        out += body_;
        write_texts(out);
        out += "</svg>\n";
        return out;
    }

private:
    void define(int id, int, int, const std::vector<Rect>& rects) override {
        defs_ += "<path id=\"b";
        put_int(defs_, id);
        defs_ += "\" d=\"";
        put_rects(defs_, rects);
        defs_ += "\"/>\n";
    }

    void define_text(int id, int, int, const std::vector<Cell>& cells) override {
        defs_ += "<g id=\"b";
        put_int(defs_, id);
        defs_ += "\">";
        for (const Cell& c : cells) {
            char b[96];
            char* p = literal(b, "<use xlink:href=\"#b");
            p = digits(p, c.id);
            if (c.x) {
                p = literal(p, "\" x=\"");
                p = digits(p, c.x);
            }
            if (c.y) {
                p = literal(p, "\" y=\"");
                p = digits(p, c.y);
            }
            p = literal(p, "\"/>");
            defs_.append(b, size_t(p - b));
        }
        defs_ += "</g>\n";
    }

    void emit_rects(uint8_t colour, const std::vector<Rect>& rects) override {
        group(colour);
        body_ += "<path d=\"";
        put_rects(body_, rects);
        body_ += "\"/>\n";
    }

    void emit_strokes(uint8_t colour, const std::vector<Stroke>& strokes, double dash, double offset) override {
        body_ += "<path fill=\"none\" stroke=\"" + colours_[colour] + "\" d=\"";
        for (const Stroke& s : strokes) {
            body_ += 'M';
            put_fixed(body_, s.x1);
            body_ += ' ';
            put_fixed(body_, s.y1);
            body_ += 'L';
            put_fixed(body_, s.x2);
            body_ += ' ';
            put_fixed(body_, s.y2);
        }
        body_ += '"';
        if (dash > 0) {
            body_ += " stroke-dasharray=\"";
            put_fixed(body_, dash);
            body_ += "\" stroke-dashoffset=\"";
            put_fixed(body_, offset);
            body_ += '"';
        }
        body_ += "/>\n";
    }

    void emit_place(uint8_t colour, int id, int x, int y) override {
        group(colour);
        char b[96];
        char* p = literal(b, "<use xlink:href=\"#b");
        p = digits(p, id);
        p = literal(p, "\" x=\"");
        p = digits(p, x);
        p = literal(p, "\" y=\"");
        p = digits(p, y);
        p = literal(p, "\"/>\n");
        body_.append(b, size_t(p - b));
    }

    // Dots as rectangles, each from its top-left corner.
    static void put_rects(std::string& s, const std::vector<Rect>& rects) {
        for (const Rect& r : rects) {
            char b[96];
            char* p = b;
            *p++ = 'M';
            p = digits(p, r.x);
            *p++ = ' ';
            p = digits(p, r.y);
            *p++ = 'h';
            p = digits(p, r.w);
            *p++ = 'v';
            p = digits(p, r.h);
            *p++ = 'h';
            p = digits(p, -r.w);
            *p++ = 'z';
            s.append(b, size_t(p - b));
        }
    }

    // Fills go in groups of one colour.
    void group(uint8_t colour) {
        if (group_ == colour) return;
        close_group();
        body_ += "<g fill=\"" + colours_[colour] + "\">\n";
        group_ = colour;
    }
    void close_group() {
        if (group_ < 0) return;
        body_ += "</g>\n";
        group_ = -1;
    }

    // Each text laid over its figure, 8 dots a cell, and not painted.
    void write_texts(std::string& out) const {
        if (texts_.empty()) return;
        out += "<g font-family=\"monospace\" font-size=\"10\" fill-opacity=\"0\" xml:space=\"preserve\">\n";
        for (const HiddenText& t : texts_) {
            int cells = 0;
            for (const auto& [u, w] : chars_of(t)) cells += w;
            out += "<text x=\"";
            put_int(out, t.x);
            out += "\" y=\"";
            put_int(out, t.y);
            if (t.vertical) {
                out += "\" transform=\"rotate(-90 ";
                put_int(out, t.x);
                out += ' ';
                put_int(out, t.y);
                out += ')';
            }
            out += "\" textLength=\"";
            put_int(out, 8 * cells);
            out += "\" lengthAdjust=\"spacingAndGlyphs\">";
            for (const auto& [u, w] : chars_of(t)) {
                if (u == '&') out += "&amp;";
                else if (u == '<') out += "&lt;";
                else if (u == '>') out += "&gt;";
                else put_utf8(out, u);
            }
            out += "</text>\n";
        }
        out += "</g>\n";
    }

    std::array<std::string, 16> colours_;
    std::string paper_;
    std::string defs_, body_;
    int group_ = -1;
};

// ---- PDF ---------------------------------------------------------------------------

// The texts are shown in render mode 3 (neither filled nor stroked) in
// fonts of empty glyphs, each code of which maps to one character: up to
// 256 characters a font, as many fonts as the drawing's characters need.
struct TextFonts {
    std::vector<std::pair<uint32_t, uint8_t>> chars;  // by code, 256 a font
    std::unordered_map<uint64_t, int> code_of;
    int code(uint32_t u, uint8_t cells) {
        const uint64_t key = uint64_t(u) << 8 | cells;
        auto [it, added] = code_of.try_emplace(key, int(chars.size()));
        if (added) chars.push_back({u, cells});
        return it->second;
    }
};

// zlib's deflate at its fastest level, set up once for every stream of a
// file: most streams are small, and setting up a compressor costs more than
// compressing a few hundred bytes. A small hash table does for them.
class Deflater {
public:
    Deflater() { ok_ = deflateInit2(&z_, 1, Z_DEFLATED, 15, 4, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ok_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // in compressed into out, or out left empty when that would not be
    // smaller; false when zlib had no memory.
    bool pack(const std::string& in, std::string& out) {
        out.clear();
        if (!ok_ || deflateReset(&z_) != Z_OK) return false;
        out.resize(deflateBound(&z_, uLong(in.size())));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = uInt(in.size());
        z_.next_out = reinterpret_cast<Bytef*>(out.data());
        z_.avail_out = uInt(out.size());
        const int r = deflate(&z_, Z_FINISH);
        if (r != Z_STREAM_END || z_.total_out >= in.size()) out.clear();
        else out.resize(z_.total_out);
        return r != Z_MEM_ERROR;
    }

private:
    z_stream z_{};
    bool ok_ = false;
};

class PdfWriter final : public Figures {
public:
    // The figures are drawn in the colour space P, the 16 colours by
    // number, and each is placed from where the one before it was: the
    // current point of origin moves with every placement.
    PdfWriter(bool mono, const std::array<PngRgb, 16>& palette) : Figures(mono) {
        static const char hex[] = "0123456789ABCDEF";
        palette_ = "[/Indexed/DeviceRGB 15<";
        for (const PngRgb& c : palette)
            for (uint8_t v : c) {
                palette_ += hex[mono ? 0 : v >> 4];
                palette_ += hex[mono ? 0 : v & 15];
            }
        palette_ += ">]";
        const PngRgb paper = mono ? PngRgb{255, 255, 255} : palette[0];
        // Dots, y downwards, on a page in points.
        page_ = "0.4 0 0 -0.4 0 ";
        put_fixed(page_, (sheet_max_y + 1) * 0.4);
        page_ += " cm\n";
        content_ = "q " + page_;
        for (uint8_t v : paper) {
            put_fixed(content_, v / 255.0);
            content_ += ' ';
        }
        content_ += "rg\n0 0 ";
        put_int(content_, sheet_max_x + 1);
        content_ += ' ';
        put_int(content_, sheet_max_y + 1);
        content_ += " re f\n1 w/P cs/P CS\n";
    }

    // The whole file; empty when compressing ran out of memory.
    std::string finish(bool& no_memory) {
        flush();
        TextFonts fonts;
        std::string texts = text_content(fonts);
        const int font_count = int(fonts.chars.size() + 255) / 256;

        // Objects: 1 catalogue, 2 pages, 3 page, 4 content, 5 info when
        // there is one, then the bitmaps, then three a font.
        const std::string info = info_dictionary();
        const int first_form = info.empty() ? 5 : 6, first_font = first_form + int(forms_.size());
        const int objects = first_font + 3 * font_count;
        std::vector<size_t> offset(size_t(objects), 0);
        std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        auto begin = [&](int n) {
            offset[size_t(n)] = out.size();
            put_int(out, n);
            out += " 0 obj\n";
        };
        begin(1);
        out += "<</Type/Catalog/Pages 2 0 R>>\nendobj\n";
        begin(2);
        out += "<</Type/Pages/Kids[3 0 R]/Count 1>>\nendobj\n";
        begin(3);
        out += "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
        put_fixed(out, (sheet_max_x + 1) * 0.4);
        out += ' ';
        put_fixed(out, (sheet_max_y + 1) * 0.4);
        out += "]/Contents 4 0 R/Resources<</XObject<<";
        for (size_t i = 0; i < forms_.size(); ++i) {
            out += "/b";
            put_int(out, long(i));
            out += ' ';
            put_int(out, first_form + long(i));
            out += " 0 R";
        }
        out += ">>/Font<<";
        for (int f = 0; f < font_count; ++f) {
            out += "/F";
            put_int(out, f);
            out += ' ';
            put_int(out, first_font + 3 * f);
            out += " 0 R";
        }
        out += ">>/ColorSpace<</P " + palette_ + ">>>>>>\nendobj\n";
        begin(4);
        content_ += "Q\n";
        if (!texts.empty()) content_ += page_ + texts;
        if (!put_stream(out, "", content_)) {
            no_memory = true;
            return {};
        }
        if (!info.empty()) {
            begin(5);
            out += info + "\nendobj\n";
        }
        for (size_t i = 0; i < forms_.size(); ++i) {
            begin(first_form + int(i));
            std::string dict = "/Type/XObject/Subtype/Form/BBox[0 0 ";
            put_int(dict, forms_[i].w);
            dict += ' ';
            put_int(dict, forms_[i].h);
            dict += ']';
            if (!forms_[i].uses.empty()) {
                dict += "/Resources<</XObject<<";
                for (int u : forms_[i].uses) {
                    dict += "/b";
                    put_int(dict, u);
                    dict += ' ';
                    put_int(dict, first_form + u);
                    dict += " 0 R";
                }
                dict += ">>>>";
            }
            if (!put_stream(out, dict, forms_[i].ops)) {
                no_memory = true;
                return {};
            }
        }
        for (int f = 0; f < font_count; ++f) write_font(out, fonts, f, first_font + 3 * f, begin);

        const size_t xref = out.size();
        out += "xref\n0 ";
        put_int(out, objects);
        out += "\n0000000000 65535 f \n";
        for (int n = 1; n < objects; ++n) {
            char line[24];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset[size_t(n)]);
            out += line;
        }
        out += "trailer\n<</Size ";
        put_int(out, objects);
        out += "/Root 1 0 R";
        if (!info.empty()) out += "/Info 5 0 R";
        out += ">>\nstartxref\n";
        put_int(out, long(xref));
        out += "\n%%EOF\n";
        return out;
    }

private:
    void define(int id, int w, int h, const std::vector<Rect>& rects) override {
        if (size_t(id) >= form_of_.size()) form_of_.resize(size_t(id) + 1, -1);
        form_of_[size_t(id)] = int(forms_.size());
        std::string s;
        put_rects(s, rects, 0, 0);
        s += "f\n";
        forms_.push_back({w, h, std::move(s), {}});
    }

    void define_text(int id, int w, int h, const std::vector<Cell>& cells) override {
        if (size_t(id) >= form_of_.size()) form_of_.resize(size_t(id) + 1, -1);
        form_of_[size_t(id)] = int(forms_.size());
        Form f{w, h, {}, {}};
        int ox = 0, oy = 0;
        for (const Cell& c : cells) {
            const int form = form_of_[size_t(c.id)];
            char b[96];
            char* p = literal(b, "1 0 0 1 ");
            p = digits(p, c.x - ox);
            *p++ = ' ';
            p = digits(p, c.y - oy);
            p = literal(p, " cm/b");
            p = digits(p, form);
            p = literal(p, " Do\n");
            f.ops.append(b, size_t(p - b));
            ox = c.x;
            oy = c.y;
            if (std::find(f.uses.begin(), f.uses.end(), form) == f.uses.end()) f.uses.push_back(form);
        }
        forms_.push_back(std::move(f));
    }

    void emit_rects(uint8_t colour, const std::vector<Rect>& rects) override {
        fill(colour);
        put_rects(content_, rects, ox_, oy_);
        content_ += "f\n";
    }

    void emit_strokes(uint8_t colour, const std::vector<Stroke>& strokes, double dash, double offset) override {
        if (stroke_ != colour) {
            put_int(content_, colour);
            content_ += " SC\n";
            stroke_ = colour;
        }
        if (dash > 0) {
            content_ += '[';
            put_fixed(content_, dash);
            content_ += "] ";
            put_fixed(content_, offset);
            content_ += " d\n";
        }
        for (const Stroke& s : strokes) {
            put_fixed(content_, s.x1 - ox_);
            content_ += ' ';
            put_fixed(content_, s.y1 - oy_);
            content_ += " m ";
            put_fixed(content_, s.x2 - ox_);
            content_ += ' ';
            put_fixed(content_, s.y2 - oy_);
            content_ += " l\n";
        }
        content_ += "S\n";
        if (dash > 0) content_ += "[] 0 d\n";
    }

    void emit_place(uint8_t colour, int id, int x, int y) override {
        fill(colour);
        char b[96];
        char* p = literal(b, "1 0 0 1 ");
        p = digits(p, x - ox_);
        *p++ = ' ';
        p = digits(p, y - oy_);
        p = literal(p, " cm/b");
        p = digits(p, form_of_[size_t(id)]);
        p = literal(p, " Do\n");
        content_.append(b, size_t(p - b));
        ox_ = x;
        oy_ = y;
    }

    // Each a hair (0.01 dot) inside its dots: a renderer that counts every
    // pixel an edge touches would otherwise shade the row below and the
    // column to the right of each rectangle.
    static char* inset_start(char* p, int v) {
        if (v >= 0) return literal(digits(p, v), ".01");
        *p++ = '-';
        return literal(digits(p, -v - 1), ".99");
    }
    static char* inset_length(char* p, int n) { return literal(digits(p, n - 1), ".98"); }

    // From the origin (ox, oy).
    static void put_rects(std::string& s, const std::vector<Rect>& rects, int ox, int oy) {
        for (const Rect& r : rects) {
            char b[96];
            char* p = inset_start(b, r.x - ox);
            *p++ = ' ';
            p = inset_start(p, r.y - oy);
            *p++ = ' ';
            p = inset_length(p, r.w);
            *p++ = ' ';
            p = inset_length(p, r.h);
            p = literal(p, " re\n");
            s.append(b, size_t(p - b));
        }
    }

    void fill(uint8_t colour) {
        if (fill_ == colour) return;
        put_int(content_, colour);
        content_ += " sc\n";
        fill_ = colour;
    }

    // Each text at its baseline in 8-dot cells: the text space turned
    // upright again in the page's downward dots, and for a vertical text
    // turned to read upwards.
    std::string text_content(TextFonts& fonts) const {
        std::string s;
        if (texts_.empty()) return s;
        s += "BT 3 Tr\n";
        static const char hex[] = "0123456789ABCDEF";
        for (const HiddenText& t : texts_) {
            s += t.vertical ? "0 -1 -1 0 " : "1 0 0 -1 ";
            put_int(s, t.x);
            s += ' ';
            put_int(s, t.y);
            s += " Tm";
            int font = -1;
            bool open = false;
            for (const auto& [u, w] : chars_of(t)) {
                const int code = fonts.code(u, w);
                if (code / 256 != font) {
                    if (open) s += "> Tj";
                    font = code / 256;
                    s += "/F";
                    put_int(s, font);
                    s += " 8 Tf<";
                    open = true;
                }
                s += hex[(code & 255) >> 4];
                s += hex[code & 15];
            }
            if (open) s += "> Tj";
            s += '\n';
        }
        s += "ET\n";
        return s;
    }

    // Font f: its dictionary, the one empty glyph and the map of its codes
    // to characters, as objects n, n + 1 and n + 2.
    template <class Begin>
    void write_font(std::string& out, const TextFonts& fonts, int f, int n, Begin& begin) {
        const size_t first = size_t(f) * 256, count = std::min<size_t>(256, fonts.chars.size() - first);
        begin(n);
        out += "<</Type/Font/Subtype/Type3/FontBBox[0 -200 1000 800]/FontMatrix[0.001 0 0 0.001 0 0]"
               "/CharProcs<</e ";
        put_int(out, n + 1);
        out += " 0 R>>/Encoding<</Type/Encoding/Differences[0";
        for (size_t i = 0; i < count; ++i) out += "/e";
        out += "]>>/FirstChar 0/LastChar ";
        put_int(out, long(count) - 1);
        out += "/Widths[";
        for (size_t i = 0; i < count; ++i) out += fonts.chars[first + i].second == 2 ? "2000 " : "1000 ";
        out += "]/Resources<<>>/ToUnicode ";
        put_int(out, n + 2);
        out += " 0 R>>\nendobj\n";
        begin(n + 1);
        put_stream(out, "", "1000 0 0 0 0 0 d1\n");
        std::string cmap =
            "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
            "/CMapName/KW-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
        static const char hex[] = "0123456789ABCDEF";
        auto put16 = [&](unsigned v) {
            for (int s = 12; s >= 0; s -= 4) cmap += hex[(v >> s) & 15];
        };
        for (size_t i = 0; i < count; i += 100) {
            const size_t m = std::min<size_t>(100, count - i);
            put_int(cmap, long(m));
            cmap += " beginbfchar\n";
            for (size_t j = i; j < i + m; ++j) {
                cmap += '<';
                cmap += hex[j >> 4];
                cmap += hex[j & 15];
                cmap += "><";
                const uint32_t u = fonts.chars[first + j].first;
                if (u < 0x10000) {
                    put16(u);
                } else {
                    put16(0xD800 + ((u - 0x10000) >> 10));
                    put16(0xDC00 + ((u - 0x10000) & 0x3FF));
                }
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
        begin(n + 2);
        put_stream(out, "", cmap);
    }

    // A stream object's dictionary and data, compressed when that pays;
    // false when compressing ran out of memory.
    bool put_stream(std::string& out, const std::string& dict, const std::string& data) {
        std::string packed;
        if (data.size() > 512 && !deflater_.pack(data, packed)) return false;
        const std::string& body = packed.empty() ? data : packed;
        out += "<<" + dict + "/Length ";
        put_int(out, long(body.size()));
        if (!packed.empty()) out += "/Filter/FlateDecode";
        out += ">>\nstream\n";
        out += body;
        out += "\nendstream\nendobj\n";
        return true;
    }

    // The same drawing gives the same file: no date unless the build
    // environment names one in SOURCE_DATE_EPOCH.
    static std::string info_dictionary() {
        const char* e = std::getenv("SOURCE_DATE_EPOCH");
        if (!e || !*e) return {};
        char* end = nullptr;
        const long long v = std::strtoll(e, &end, 10);
        if (*end || v < 0) return {};
        const std::time_t t = std::time_t(v);
        std::tm tm{};
        if (!gmtime_r(&t, &tm)) return {};
        char d[64];
        std::snprintf(d, sizeof d, "D:%04d%02d%02d%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
        return std::string("<</CreationDate(") + d + ")/ModDate(" + d + ")>>";
    }

    std::string palette_;  // the colour space P
    std::string page_;     // the page's matrix
    std::string content_;
    int ox_ = 0, oy_ = 0;  // the origin of the content's figures
    // Each bitmap as a form.
    struct Form {
        int w, h;
        std::string ops;
        std::vector<int> uses;  // the forms it draws
    };
    std::vector<Form> forms_;
    std::vector<int> form_of_;
    int fill_ = -1, stroke_ = -1;
    Deflater deflater_;
};

int write_all(const char* path, const std::string& bytes) {
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;
    if (safe_put(out.f, bytes.data(), bytes.size()) != 0) return RESULT_WRITE_FAILED;
    if (out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

}  // namespace

int export_vector(const char* path, bool pdf, bool mono, const std::array<PngRgb, 16>& palette) {
    if (pdf) {
        PdfWriter w(mono, palette);
        pb_draw_sheet(w);
        bool no_memory = false;
        const std::string bytes = w.finish(no_memory);
        if (no_memory) return RESULT_NO_MEMORY;
        return write_all(path, bytes);
    }
    SvgWriter w(mono, palette);
    pb_draw_sheet(w);
    return write_all(path, w.finish());
}

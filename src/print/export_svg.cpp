// The SVG writer: the figures as paths in the sheet's dots, each bitmap a
// path in the definitions placed with use, the texts as invisible text.
#include "machine/safe_file.h"
#include "print/export.h"
#include "print/vector_figures.h"

namespace vector_export {
namespace {

// Turns the sheet's figures into one SVG document held in memory. The overrides append to two
// strings as the sheet is drawn: bitmaps and glyph runs go to defs_ under an id, while fills,
// strokes and placements go to body_ in painting order. Fills share an open colour group tracked
// by group_, so that state has to match the tags already in body_. finish() comes last and joins
// header, definitions, paper, body and invisible texts.
class SvgWriter final : public Figures {
public:
    SvgWriter(bool mono, const std::array<PngRgb, 16>& palette) : Figures(mono) {
        for (size_t i = 0; i < 16; ++i) {
            // In mono all sixteen inks become black, so the drawing code can go on using colour
            // numbers unchanged.
            const PngRgb c = mono ? PngRgb{0, 0, 0} : palette[i];
            static const char hex[] = "0123456789abcdef";
            std::string& s = colours_[i];
            s = "#";
            for (uint8_t v : c) {
                // High nibble first, two digits a component: 0xA5 gives "a5".
                s += hex[v >> 4];
                s += hex[v & 15];
            }
        }
        paper_ = mono ? "#ffffff" : colours_[0];
    }

    std::string finish() {
        // Flush before closing, as figures emitted here may open a group again; both must precede
        // the copying of defs_ and body_ below.
        flush();
        close_group();
        std::string out;
        out.reserve(defs_.size() + body_.size() + 4096);
        // The sheet limits are the last dots, inclusive, hence the one added.
        const int w = sheet_max_x + 1, h = sheet_max_y + 1;
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"";
        // One dot is 1/180 inch, 0.4 points.
        put_fixed(out, w * 0.4);
        out += "pt\" height=\"";
        put_fixed(out, h * 0.4);
        // The size is in points but the viewBox in dots, so all coordinates below can stay whole
        // sheet dots.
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
        // The paper is painted before the body and so lies beneath it.
        out += "\" fill=\"" + paper_ + "\"/>\n";
        out += body_;
        write_texts(out);
        out += "</svg>\n";
        return out;
    }

private:
    // The path names no fill: it inherits that of the group around the use that places it, so one
    // definition serves every colour.
    void define(int id, int, int, const std::vector<Rect>& rects) override {
        defs_ += "<path id=\"b";
        put_int(defs_, id);
        defs_ += "\" d=\"";
        put_rects(defs_, rects);
        defs_ += "\"/>\n";
    }

    // Shares the "b" id prefix with define(), so an id must not occur in both.
    void define_text(int id, int, int, const std::vector<Cell>& cells) override {
        defs_ += "<g id=\"b";
        put_int(defs_, id);
        defs_ += "\">";
        for (const Cell& c : cells) {
            char b[96];
            char* p = literal(b, "<use xlink:href=\"#b");
            p = digits(p, c.id);
            // A zero offset is left out, as SVG takes a missing x or y as 0.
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
        // A stroke may land inside an open fill group; its own fill="none" overrides the inherited
        // colour, and the group stays open for later fills. With no stroke-width given, SVG's
        // default of 1 makes the line one dot wide.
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
            // A single dasharray number serves for both dash and gap: 2 means 2 on, 2 off.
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
        // A rectangle at (3, 5), 4 wide and 2 high, becomes "M3 5h4v2h-4z".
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
        // group_ is an int, so the -1 for no open group can't equal a colour.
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
        // Preserved spaces keep runs of blanks from collapsing, which would put the characters out
        // of step with textLength.
        out += "<g font-family=\"monospace\" font-size=\"10\" fill-opacity=\"0\" xml:space=\"preserve\">\n";
        for (const HiddenText& t : texts_) {
            // Cells are summed first because textLength precedes the characters: three single-cell
            // and one double-cell character make 5 cells, 40 dots.
            int cells = 0;
            for (const auto& [u, w] : chars_of(t)) cells += w;
            out += "<text x=\"";
            put_int(out, t.x);
            out += "\" y=\"";
            put_int(out, t.y);
            if (t.vertical) {
                // Turned about the text's own origin, so it reads from bottom to top.
                out += "\" transform=\"rotate(-90 ";
                put_int(out, t.x);
                out += ' ';
                put_int(out, t.y);
                out += ')';
            }
            out += "\" textLength=\"";
            put_int(out, 8 * cells);
            // Stretches or squeezes whatever monospace font the viewer picks to the figure's
            // width.
            out += "\" lengthAdjust=\"spacingAndGlyphs\">";
            for (const auto& [u, w] : chars_of(t)) {
                // These characters would otherwise be read as markup.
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
    // Kept apart because definitions turn up during drawing yet are written ahead of the body.
    std::string defs_, body_;
    int group_ = -1;
};

}  // namespace
}  // namespace vector_export

int export_svg(const char* path, bool mono, const std::array<PngRgb, 16>& palette) {
    vector_export::SvgWriter w(mono, palette);
    pb_draw_sheet(w);
    // The document is complete before the file is written; the write's result is the caller's.
    const std::string bytes = w.finish();
    return safe_write_file(path, bytes.data(), bytes.size());
}

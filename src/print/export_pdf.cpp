// The PDF writer: one page in the sheet's dots, each bitmap a form drawn
// with Do, the texts in fonts of empty glyphs shown invisibly, the streams
// compressed with zlib (stored as they are in the web build, which has no
// zlib).
#ifndef KW_NO_ZLIB
#include <zlib.h>
#endif

#include <cstdio>
#include <ctime>

#include "machine/result_codes.h"
#include "machine/safe_file.h"
#include "print/export.h"
#include "print/vector_figures.h"

namespace vector_export {
namespace {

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

#ifdef KW_NO_ZLIB
// Without zlib every stream is stored: packing never makes one smaller.
class Deflater {
public:
    bool pack(const std::string&, std::string& out) {
        out.clear();
        return true;
    }
};
#else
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
#endif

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
        for (int f = 0; f < font_count; ++f)
            if (!write_font(out, fonts, f, first_font + 3 * f, begin)) {
                no_memory = true;
                return {};
            }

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

    // Each a thousandth of a dot inside its dots: a renderer that counts
    // every pixel an edge touches would otherwise shade the row below and
    // the column to the right of each rectangle, and the seams between
    // neighbours stay far too thin to show at any zoom.
    static char* inset_start(char* p, int v) {
        if (v >= 0) return literal(digits(p, v), ".001");
        *p++ = '-';
        return literal(digits(p, -v - 1), ".999");
    }
    static char* inset_length(char* p, int n) { return literal(digits(p, n - 1), ".998"); }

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
    // to characters, as objects n, n + 1 and n + 2; false when compressing
    // ran out of memory.
    template <class Begin>
    bool write_font(std::string& out, const TextFonts& fonts, int f, int n, Begin& begin) {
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
        if (!put_stream(out, "", "1000 0 0 0 0 0 d1\n")) return false;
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
        return put_stream(out, "", cmap);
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

}  // namespace
}  // namespace vector_export

int export_pdf(const char* path, bool mono, const std::array<PngRgb, 16>& palette) {
    vector_export::PdfWriter w(mono, palette);
    pb_draw_sheet(w);
    bool no_memory = false;
    const std::string bytes = w.finish(no_memory);
    if (no_memory) return RESULT_NO_MEMORY;
    return safe_write_file(path, bytes.data(), bytes.size());
}

// SVG and PDF drawings of the sheet through cairo: the printed figures of
// the band rasteriser, with every line a stroked path and every bitmap
// (part symbol, glyph, pin mark, junction, entry) a stencil placed dot for
// dot without smoothing. One sheet dot is 1/180 inch, as printed, so a dot
// (x, y) is the square from (x, y) to (x + 1, y + 1) of a page whose user
// unit is the dot; a line runs through the dots' centres and is one dot
// wide, from the outer edge of its first dot to that of its last.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/settings.h"
#include "machine/dos_chars.h"
#include "machine/font16.h"
#include "machine/result_codes.h"
#include "machine/safe_file.h"
#include "machine/shared_lib.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "print/band.h"
#include "print/export.h"
#include "view/view.h"

namespace {

constexpr double POINTS_PER_DOT = 72.0 / 180.0;

// cairo is loaded on the first SVG or PDF, so that the other pictures and
// every other run start without it and its fonts.
#define KW_CAIRO_CALLS(X) \
    X(cairo_create) \
    X(cairo_debug_reset_static_data) \
    X(cairo_destroy) \
    X(cairo_image_surface_create) \
    X(cairo_image_surface_get_data) \
    X(cairo_image_surface_get_stride) \
    X(cairo_line_to) \
    X(cairo_mask) \
    X(cairo_matrix_init_scale) \
    X(cairo_matrix_translate) \
    X(cairo_move_to) \
    X(cairo_new_path) \
    X(cairo_paint) \
    X(cairo_pattern_create_for_surface) \
    X(cairo_pattern_destroy) \
    X(cairo_pattern_set_filter) \
    X(cairo_pattern_set_matrix) \
    X(cairo_pdf_surface_create_for_stream) \
    X(cairo_rectangle) \
    X(cairo_restore) \
    X(cairo_rotate) \
    X(cairo_save) \
    X(cairo_scale) \
    X(cairo_select_font_face) \
    X(cairo_set_dash) \
    X(cairo_set_font_size) \
    X(cairo_set_line_cap) \
    X(cairo_set_line_join) \
    X(cairo_set_line_width) \
    X(cairo_set_source_rgb) \
    X(cairo_show_text) \
    X(cairo_stroke) \
    X(cairo_surface_destroy) \
    X(cairo_surface_finish) \
    X(cairo_surface_flush) \
    X(cairo_surface_mark_dirty) \
    X(cairo_surface_status) \
    X(cairo_svg_surface_create_for_stream) \
    X(cairo_text_extents) \
    X(cairo_translate)

struct CairoCalls {
#define X(f) decltype(&::f) f;
    KW_CAIRO_CALLS(X)
#undef X
    decltype(&::FcFini) FcFini;
};
CairoCalls C;
std::string cairo_missing;

bool cairo_loaded() {
    static int state = 0;  // 0 not tried, 1 loaded, -1 not to be had
    if (state != 0) return state > 0;
    static const char* const names[] = {
#define X(f) #f,
        KW_CAIRO_CALLS(X)
#undef X
    };
    constexpr int count = sizeof names / sizeof names[0];
    void* slots[count];
    void* fc_fini = nullptr;
    static const char* const fc_names[] = {"FcFini"};
    state = -1;
    if (!shared_lib_load("libcairo.so.2", names, slots, count, cairo_missing)) return false;
    if (!shared_lib_load("libfontconfig.so.1", fc_names, &fc_fini, 1, cairo_missing)) return false;
    int i = 0;
#define X(f) C.f = reinterpret_cast<decltype(C.f)>(slots[i++]);
    KW_CAIRO_CALLS(X)
#undef X
    C.FcFini = reinterpret_cast<decltype(C.FcFini)>(fc_fini);
    state = 1;
    return true;
}

// Where cairo's bytes go. An SVG viewer smooths a scaled bitmap unless told
// otherwise, and cairo does not tell it: the root element gets the
// inherited image-rendering property, so every bitmap is shown dot for dot.
struct Stream {
    std::FILE* f;
    bool svg;
    bool root_done = false;
    std::string head;   // SVG bytes held until the root element is complete
};

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    Stream& s = *static_cast<Stream*>(closure);
    if (s.svg && !s.root_done) {
        s.head.append(reinterpret_cast<const char*>(data), length);
        const std::size_t root = s.head.find("<svg");
        const std::size_t end = root == std::string::npos ? root : s.head.find('>', root);
        if (end == std::string::npos) return CAIRO_STATUS_SUCCESS;
        s.head.insert(end, " image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"");
        s.root_done = true;
        return safe_put(s.f, s.head.data(), s.head.size()) == 0 ? CAIRO_STATUS_SUCCESS
                                                                : CAIRO_STATUS_WRITE_ERROR;
    }
    return safe_put(s.f, data, length) == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Appends the UTF-8 form of a character.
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

class VectorSink final : public PbSink {
public:
    VectorSink(cairo_t* cr, bool mono, const std::array<PngRgb, 16>& palette)
        : cr_(cr), mono_(mono), palette_(palette) {}
    ~VectorSink() override {
        for (auto& [key, surface] : stencils_) C.cairo_surface_destroy(surface);
    }

    // The PDF's texts go first, in the background colour, so that the
    // figures drawn afterwards cover them: they are there to be found and
    // copied, not seen.
    bool text_pass = false;

    void colour(uint8_t c) override {
        if (c != colour_) flush();
        colour_ = c;
    }

    // The solid lines of one record in one colour make one path, stroked
    // when the record, the colour or the kind of figure changes; a dashed
    // line is a path of its own, as its dashes are measured along it.
    void begin_record(const uint8_t*) override { flush(); }

    int line(int x1, int y1, int x2, int y2, int dashed) override {
        if (text_pass) return 1;
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        // Stepped from the lower end of the longer axis, as the dots are,
        // so a dash pattern starts where theirs does.
        const bool x_major = dx > dy;
        if ((x_major && x1 > x2) || (!x_major && y1 > y2)) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int major = x_major ? dx : dy;
        // Half a step beyond each end along the line reaches the outer
        // edge of the end dots.
        double ux = 0.5, uy = 0;
        if (major > 0) {
            ux = double(x2 - x1) / major / 2;
            uy = double(y2 - y1) / major / 2;
        }
        if (dashed) flush();
        else start_path();
        C.cairo_move_to(cr_, x1 + 0.5 - ux, y1 + 0.5 - uy);
        C.cairo_line_to(cr_, x2 + 0.5 + ux, y2 + 0.5 + uy);
        if (dashed) {
            // Runs of 2 (or 1) dots on, then 3 (or 2) off and on, counted
            // in steps of the longer axis.
            const double step = 2 * std::hypot(ux, uy);
            const int period = 2 * (x_major ? dy : dx) - major > 0 ? 2 : 3;
            const double dash[2] = {period * step, period * step};
            set_ink(colour_);
            C.cairo_set_dash(cr_, dash, 2, step);
            C.cairo_stroke(cr_);
            C.cairo_set_dash(cr_, nullptr, 0, 0);
        }
        return 1;
    }

    void box(int x1, int y1, int x2, int y2) override {
        if (text_pass) return;
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        if (x1 == x2 || y1 == y2) {
            line(x1, y1, x2, y2, 0);
            return;
        }
        start_path();
        C.cairo_rectangle(cr_, x1 + 0.5, y1 + 0.5, x2 - x1, y2 - y1);
    }

    // Strokes the path being gathered.
    void flush() {
        if (!pending_) return;
        set_ink(pending_colour_);
        C.cairo_stroke(cr_);
        pending_ = false;
    }

    void image(int x, int y, const uint8_t* image) override {
        if (text_pass || !image) return;
        const int w = img_width(image), h = img_height(image);
        if (w > 2040) return;
        stencil(x, y, image + IMG_HEADER_BYTES, w, h);
    }

    // The band leaves out a cell that does not fit between the sheet's left
    // and right edges; so does this.
    void char8(int x, int y, uint8_t code) override {
        if (text_pass || x < 0 || x > sheet_max_x - 8) return;
        std::array<uint8_t, 9> rows{};
        rows[0] = (code & 0x80) ? 0xFF : 0;
        for (int r = 0; r < 8; ++r) rows[size_t(r + 1)] = font8_table[size_t((code & 0x7F) * 8 + r)];
        stencil(x, y, rows.data(), 8, 9);
    }

    void text(int x, int y, const uint8_t* counted, bool vertical) override {
        if (!counted || counted[0] == 0) return;
        const int n = counted[0];
        if (text_pass) {
            std::string s;
            for (int i = 0; i < n; ++i) {
                const uint8_t c = counted[1 + i] & 0x7F;
                if (c >= 0x20 && c < 0x7F) put_utf8(s, c);
                else s += ' ';
            }
            if (vertical) hidden_text(x - 2, y + 8 * n, s, -std::numbers::pi / 2);
            else hidden_text(x, y - 2, s, 0);
            return;
        }
        if (!vertical) {
            for (int i = 0; i < n && x + 8 * i <= sheet_max_x; ++i) char8(x + 8 * i, y - 10, counted[1 + i]);
            return;
        }
        // Read bottom to top: the last character at the top, at y.
        const int cx = x - 8;
        if (cx - 2 < 0 || cx - 1 > sheet_max_x - 8) return;
        for (int i = n - 1, cy = y; i >= 0 && cy <= sheet_max_y; --i, cy += 8) {
            const uint8_t code = counted[1 + i];
            // Column 0 is the overline's bar, columns 1..8 the turned glyph.
            std::array<uint8_t, 16> rows{};
            for (int r = 0; r < 8; ++r) {
                const unsigned bits = ((code & 0x80) ? 0x100u : 0u) | font8_rotated[size_t((code & 0x7F) * 8 + r)];
                rows[size_t(2 * r)] = uint8_t(bits >> 1);
                rows[size_t(2 * r + 1)] = uint8_t(bits << 7);
            }
            stencil(cx - 2, cy, rows.data(), 9, 8);
        }
    }

    void text16(int x, int y, const uint8_t* counted) override {
        if (!counted || counted[0] == 0) return;
        const int n = counted[0], x0 = x;
        y -= 16;
        std::string s;
        for (int i = 0; i < n && x <= sheet_max_x;) {
            const uint8_t c = counted[1 + i++];
            if (sjis_lead(c)) {
                if (i >= n) break;
                const uint16_t code = uint16_t(c << 8 | counted[1 + i++]);
                if (text_pass) {
                    put_utf8(s, font16_unicode(code) ? font16_unicode(code) : ' ');
                } else {
                    std::array<uint8_t, 32> g{};
                    font_get_kanji16(code, g.data());
                    stencil(x, y, g.data(), 16, 16);
                }
                x += 16;
            } else {
                if (text_pass) {
                    const uint32_t u = font16_unicode(c);
                    put_utf8(s, u >= 0x20 ? u : ' ');
                } else {
                    std::array<uint8_t, 16> g{};
                    font_get_char16(c, g.data());
                    stencil(x, y, g.data(), 8, 16);
                }
                x += 8;
            }
        }
        if (text_pass) hidden_text(x0, y + 14, s, 0);
    }

    // The texts' pass needs no symbols turned.
    bool outside(int, int, int, int) override { return text_pass; }

private:
    void start_path() {
        if (pending_) return;
        C.cairo_new_path(cr_);
        pending_ = true;
        pending_colour_ = colour_;
    }

    void set_ink(uint8_t colour) {
        if (mono_) {
            C.cairo_set_source_rgb(cr_, 0, 0, 0);
        } else {
            const PngRgb& c = palette_[colour & 15];
            C.cairo_set_source_rgb(cr_, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
        }
    }

    // One bitmap of rows of (w + 7) / 8 bytes, as a stencil in the ink
    // colour. Equal bitmaps share one surface, so the files hold each once.
    void stencil(int x, int y, const uint8_t* rows, int w, int h) {
        if (w <= 0 || h <= 0) return;
        flush();
        const size_t row_bytes = size_t(w + 7) / 8;
        std::string key(reinterpret_cast<const char*>(rows), row_bytes * size_t(h));
        key.push_back(char(w));
        key.push_back(char(w >> 8));
        cairo_surface_t*& surface = stencils_[key];
        if (!surface) {
            surface = C.cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
            C.cairo_surface_flush(surface);
            uint8_t* data = C.cairo_image_surface_get_data(surface);
            const int stride = C.cairo_image_surface_get_stride(surface);
            if (data) {
                // A1 keeps pixels in 32-bit words, the first pixel in the
                // word's lowest bit on this byte order: each byte reversed.
                for (int r = 0; r < h; ++r)
                    for (size_t i = 0; i < row_bytes; ++i) {
                        uint8_t b = rows[size_t(r) * row_bytes + i];
                        if (i == row_bytes - 1 && (w & 7)) b = uint8_t(b & (0xFF << (8 - (w & 7))));
                        b = uint8_t((b * 0x0202020202ULL & 0x010884422010ULL) % 1023);
                        data[size_t(r) * size_t(stride) + i] = b;
                    }
            }
            C.cairo_surface_mark_dirty(surface);
        }
        set_ink(colour_);
        cairo_pattern_t* p = C.cairo_pattern_create_for_surface(surface);
        C.cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        // A hair inside its dots on every side: a renderer that widens an
        // image to the pixels its edges touch would otherwise give it one
        // more row or column wherever the page's scale is not exact in
        // binary.
        constexpr double HAIR = 1.0 / 256;
        cairo_matrix_t m;
        C.cairo_matrix_init_scale(&m, w / (w - 2 * HAIR), h / (h - 2 * HAIR));
        C.cairo_matrix_translate(&m, -(x + HAIR), -(y + HAIR));
        C.cairo_pattern_set_matrix(p, &m);
        C.cairo_mask(cr_, p);
        C.cairo_pattern_destroy(p);
    }

    // Text in the background colour with its baseline at (x, y), each
    // character 8 dots wide.
    void hidden_text(int x, int y, const std::string& s, double angle) {
        if (s.empty()) return;
        C.cairo_save(cr_);
        if (mono_) C.cairo_set_source_rgb(cr_, 1, 1, 1);
        else C.cairo_set_source_rgb(cr_, palette_[0][0] / 255.0, palette_[0][1] / 255.0, palette_[0][2] / 255.0);
        C.cairo_translate(cr_, x, y);
        C.cairo_rotate(cr_, angle);
        C.cairo_select_font_face(cr_, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        C.cairo_set_font_size(cr_, 10);
        cairo_text_extents_t e;
        C.cairo_text_extents(cr_, "M", &e);
        if (e.x_advance > 0) C.cairo_set_font_size(cr_, 10 * 8 / e.x_advance);
        C.cairo_move_to(cr_, 0, 0);
        C.cairo_show_text(cr_, s.c_str());
        C.cairo_restore(cr_);
    }

    cairo_t* cr_;
    bool mono_;
    const std::array<PngRgb, 16>& palette_;
    uint8_t colour_ = 15;
    bool pending_ = false;
    uint8_t pending_colour_ = 15;
    std::unordered_map<std::string, cairo_surface_t*> stencils_;
};

}  // namespace

const std::string& export_vector_missing() { return cairo_missing; }

int export_vector(const char* path, bool pdf, bool mono, const std::array<PngRgb, 16>& palette) {
    if (!cairo_loaded()) return RESULT_NOT_INSTALLED;
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;
    const double w = (sheet_max_x + 1) * POINTS_PER_DOT, h = (sheet_max_y + 1) * POINTS_PER_DOT;
    Stream stream{out.f, !pdf, false, {}};
    cairo_surface_t* surface = pdf ? C.cairo_pdf_surface_create_for_stream(write_out, &stream, w, h)
                                   : C.cairo_svg_surface_create_for_stream(write_out, &stream, w, h);
    if (C.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        C.cairo_surface_destroy(surface);
        return RESULT_NO_MEMORY;
    }
    cairo_t* cr = C.cairo_create(surface);
    C.cairo_scale(cr, POINTS_PER_DOT, POINTS_PER_DOT);
    C.cairo_set_line_width(cr, 1);
    C.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    C.cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    if (mono) C.cairo_set_source_rgb(cr, 1, 1, 1);
    else C.cairo_set_source_rgb(cr, palette[0][0] / 255.0, palette[0][1] / 255.0, palette[0][2] / 255.0);
    C.cairo_paint(cr);
    {
        VectorSink sink(cr, mono, palette);
        if (pdf) {
            sink.text_pass = true;
            pb_draw_sheet(sink);
            sink.text_pass = false;
        }
        pb_draw_sheet(sink);
        sink.flush();
    }
    C.cairo_destroy(cr);
    C.cairo_surface_finish(surface);
    cairo_status_t status = C.cairo_surface_status(surface);
    C.cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS && stream.svg && !stream.root_done) status = CAIRO_STATUS_WRITE_ERROR;
    // The PDF's texts brought in fontconfig: give back what it holds, as
    // nothing else draws text with it.
    if (pdf) {
        C.cairo_debug_reset_static_data();
        C.FcFini();
    }
    if (status == CAIRO_STATUS_NO_MEMORY) return RESULT_NO_MEMORY;
    if (status != CAIRO_STATUS_SUCCESS) return RESULT_WRITE_FAILED;
    if (out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

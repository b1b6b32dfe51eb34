// The raster exports: the bit-image file, the printed image as a 1-bit PNG
// and the screen's drawing of the sheet at a zoom as a palette PNG.
#include "machine/result_codes.h"
#include "print/export.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "machine/dosfs.h"
#include "machine/safe_file.h"
#include "platform/gr.h"
#include "print/band.h"
#include "print/bid_out.h"
#include "view/draw.h"
#include "view/view.h"

ExportFormat export_format_of(const std::string& path) {
    std::string ext = dos_split_name(path).ext;
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".BID") return EXPORT_BID;
    if (ext == ".PNG") return EXPORT_PNG;
    if (ext == ".SVG") return EXPORT_SVG;
    if (ext == ".PDF") return EXPORT_PDF;
    return EXPORT_NONE;
}

int export_picture(const std::string& path, ExportFormat format, const ExportOptions& o) {
    switch (format) {
    case EXPORT_BID: return export_bid(path.c_str());
    case EXPORT_PNG:
        return o.zoom < 0 ? export_png_print(path.c_str())
                          : export_png_zoom(path.c_str(), o.zoom, o.palette);
    case EXPORT_SVG: return export_svg(path.c_str(), o.mono, o.palette);
    case EXPORT_PDF: return export_pdf(path.c_str(), o.mono, o.palette);
    default: return RESULT_CANNOT_OPEN;
    }
}

namespace {

// The band buffer for one export, given back on every path.
struct BandBuffer {
    std::unique_ptr<uint8_t[]> bytes{new (std::nothrow) uint8_t[PB_BUFFER_BYTES]};
    BandBuffer() { pb_buffer = bytes.get(); }
    ~BandBuffer() { pb_buffer = nullptr; }
};

}  // namespace

int export_bid(const char* path) {
    BandBuffer band;
    if (!pb_buffer) return RESULT_NO_MEMORY;
    return bid_write_file(path);
}

int export_png_print(const char* path) {
    BandBuffer band;
    if (!pb_buffer) return RESULT_NO_MEMORY;
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;
    // Index 1 is ink, as a 1 in the bit image.
    static constexpr PngRgb PAPER_INK[2] = {{{255, 255, 255}}, {{0, 0, 0}}};
    PngOut* png = png_out_begin(out.f, sheet_max_x + 1, sheet_max_y + 1, 1, PAPER_INK, 2);
    if (!png) return RESULT_NO_MEMORY;
    pb_sheet_rows([](void* p, const uint8_t* row, int) { return png_out_row(static_cast<PngOut*>(p), row); },
                  png);
    if (png_out_end(png) != 0 || out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

// The screen shows at most a screen's worth of the sheet, so the picture is
// put together from windows onto it, each drawn by the view as a scroll to
// that place would draw it. A window is drawn MARGIN pixels wider on each
// side that has a neighbour and only its middle is kept: the screen leaves
// out a character the window's edge cuts, and the neighbour's margin holds
// it whole.
int export_png_zoom(const char* path, int zoom, const std::array<PngRgb, 16>& palette) {
    constexpr int MARGIN = 16;
    const int d = ZOOM_DIVISOR[size_t(std::clamp(zoom, 0, ZOOM_LEVELS - 1))];
    const int width = sheet_max_x / d + 1, height = sheet_max_y / d + 1;
    const int screen_w = scr_max_x + 1, screen_h = scr_max_y + 1 - VIEW_TOP_ROW;
    const int mx = width > screen_w ? MARGIN : 0, my = height > screen_h ? MARGIN : 0;
    const int core_w = screen_w - 2 * mx, core_h = screen_h - 2 * my;
    const int row_bytes = (width + 1) / 2;

    std::unique_ptr<uint8_t[]> picture(new (std::nothrow) uint8_t[size_t(row_bytes) * size_t(height)]());
    const std::size_t saved_bytes = gr_save_bytes(0, VIEW_TOP_ROW, scr_max_x, scr_max_y);
    std::unique_ptr<uint8_t[]> saved(new (std::nothrow) uint8_t[saved_bytes]);
    if (!picture || !saved) return RESULT_NO_MEMORY;
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;

    const int16_t keep_zoom = zoom_index, keep_w = view_w, keep_h = view_h;
    const int16_t keep_l = view_left, keep_t = view_top, keep_r = view_right, keep_b = view_bottom;
    const bool shown = cursor_hide() == 0;
    zoom_index = int16_t(std::clamp(zoom, 0, ZOOM_LEVELS - 1));
    view_w = int16_t(std::min(d * screen_w, sheet_max_x + 1));
    view_h = int16_t(std::min(d * screen_h, sheet_max_y + 1));
    const int cols = (scr_max_x >> 3) + 1;
    const size_t plane = size_t(cols) * size_t(screen_h);
    for (int ty = 0; ty < height; ty += core_h) {
        for (int tx = 0; tx < width; tx += core_w) {
            const int px0 = std::max(0, tx - mx), py0 = std::max(0, ty - my);
            view_left = int16_t(px0 * d);
            view_top = int16_t(py0 * d);
            view_right = int16_t(std::min(view_left + d * screen_w - 1, int(sheet_max_x)));
            view_bottom = int16_t(std::min(view_top + d * screen_h - 1, int(sheet_max_y)));
            view_clip();
            redraw_all();
            gr_save_area(0, VIEW_TOP_ROW, scr_max_x, scr_max_y, saved.get(), saved_bytes);
            // As many planes as the machine's saved area holds (4 or 3).
            const int plane_count = std::min<int>(saved[4], 4);
            const uint8_t* planes = saved.get() + 6;
            for (int y = ty; y < std::min(ty + core_h, height); ++y) {
                const size_t r = size_t(y - py0) * size_t(cols);
                uint8_t* dst = picture.get() + size_t(y) * size_t(row_bytes);
                for (int x = tx; x < std::min(tx + core_w, width); ++x) {
                    const int sx = x - px0;
                    const uint8_t bit = uint8_t(0x80 >> (sx & 7));
                    const size_t at = r + size_t(sx >> 3);
                    uint8_t c = 0;
                    for (int p = 0; p < plane_count; ++p)
                        if (planes[size_t(p) * plane + at] & bit) c = uint8_t(c | 1 << p);
                    dst[x >> 1] = uint8_t(dst[x >> 1] | ((x & 1) ? c : c << 4));
                }
            }
        }
    }
    zoom_index = keep_zoom;
    view_w = keep_w;
    view_h = keep_h;
    view_left = keep_l;
    view_top = keep_t;
    view_right = keep_r;
    view_bottom = keep_b;
    view_clip();
    if (shown) cursor_show();

    PngOut* png = png_out_begin(out.f, width, height, 4, palette.data(), 16);
    if (!png) return RESULT_NO_MEMORY;
    for (int y = 0; y < height; ++y) png_out_row(png, picture.get() + size_t(y) * size_t(row_bytes));
    if (png_out_end(png) != 0 || out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

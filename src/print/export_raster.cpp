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

// The sheet drawn whole at a zoom on a canvas as large as the sheet would
// make the screen, as the view draws it on the screen scrolled to show the
// sheet's top-left corner: every figure is drawn once, every line stepped
// once over its whole length, and the canvas's dots are the picture's.
int export_png_zoom(const char* path, int zoom, const std::array<PngRgb, 16>& palette) {
    const int z = std::clamp(zoom, 0, ZOOM_LEVELS - 1);
    const int d = ZOOM_DIVISOR[size_t(z)];
    const int width = sheet_max_x / d + 1, height = sheet_max_y / d + 1;
    // The menu rows above the view, as on any screen.
    const int canvas_h = VIEW_TOP_ROW + height;
    const std::size_t pitch = gr_canvas_pitch(int16_t(width));
    std::unique_ptr<uint8_t[]> canvas(new (std::nothrow) uint8_t[pitch * size_t(canvas_h)]());
    if (!canvas) return RESULT_NO_MEMORY;
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;

    const int16_t keep_zoom = zoom_index, keep_w = view_w, keep_h = view_h;
    const int16_t keep_l = view_left, keep_t = view_top, keep_r = view_right, keep_b = view_bottom;
    const bool shown = cursor_hide() == 0;
    zoom_index = int16_t(z);
    view_w = int16_t(sheet_max_x + 1);
    view_h = int16_t(sheet_max_y + 1);
    view_left = 0;
    view_top = 0;
    view_right = sheet_max_x;
    view_bottom = sheet_max_y;
    gr_canvas_begin(canvas.get(), int16_t(width), int16_t(canvas_h));
    view_clip();
    redraw_all();
    gr_canvas_end();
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
    for (int y = 0; y < height; ++y) png_out_row(png, canvas.get() + size_t(VIEW_TOP_ROW + y) * pitch);
    if (png_out_end(png) != 0 || out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

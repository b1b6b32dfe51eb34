// Palette PNG files through libpng, tuned for drawings: long runs of one
// colour and short stretches of others.
#include "machine/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

#include "machine/safe_file.h"

struct PngOut {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int height = 0;
    int rows = 0;
    bool failed = false;
};

namespace {

// Bytes go out through safe_put, so a failed write fails the image.
void write_bytes(png_structp png, png_bytep data, png_size_t n) {
    if (safe_put(static_cast<std::FILE*>(png_get_io_ptr(png)), data, n) != 0) png_error(png, "write failed");
}

void flush_bytes(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

// A failure is told by the caller's result; libpng prints nothing.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

}  // namespace

// libpng reports errors by longjmp to the setjmp of the call that failed;
// nothing with a destructor lives between a setjmp and its libpng calls.
PngOut* png_out_begin(std::FILE* f, int width, int height, int bit_depth, const PngRgb* palette,
                      int colours) {
    if (!png_out_makes_image(f, width, height, bit_depth, colours)) return nullptr;
    PngOut* p = new (std::nothrow) PngOut;
    if (!p) return nullptr;
    p->height = height;
    p->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (p->png) p->info = png_create_info_struct(p->png);
    if (!p->info) {
        png_destroy_write_struct(&p->png, nullptr);
        delete p;
        return nullptr;
    }
    png_color pal[256];
    for (int i = 0; i < colours; ++i) pal[i] = {palette[i][0], palette[i][1], palette[i][2]};
    if (setjmp(png_jmpbuf(p->png))) {
        png_destroy_write_struct(&p->png, &p->info);
        delete p;
        return nullptr;
    }
    png_set_write_fn(p->png, f, write_bytes, flush_bytes);
    png_set_IHDR(p->png, p->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bit_depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(p->png, p->info, pal, colours);
    // Rows go in unfiltered and every match is a run of the byte before
    // (distance 1), which trades size for time: zlib's default search
    // makes a drawing's file a quarter to a half smaller but takes five
    // times as long. The level then changes only the stream's header.
    // Filtering each row against the one above would make a printed sheet
    // a tenth smaller or more, but an empty one a third slower to write.
    png_set_filter(p->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(p->png, 1);
    png_set_compression_strategy(p->png, Z_RLE);
    // The memory level sizes both the hash table, which zlib slides with
    // its window every 32 KB although runs never look at it, and the
    // symbols of a block, each of which builds its codes anew. A screen's
    // picture is almost all long runs, so its time goes to the slides: a
    // smaller table. A printed sheet has many single bytes where text and
    // lines cross its rows, so longer blocks pay: zlib's usual level.
    png_set_compression_mem_level(p->png, bit_depth == 1 ? 8 : 6);
    png_write_info(p->png, p->info);
    return p;
}

int png_out_row(PngOut* p, const std::uint8_t* row) {
    if (!p || p->failed || p->rows >= p->height) {
        if (p) p->failed = true;
        return -1;
    }
    if (setjmp(png_jmpbuf(p->png))) {
        p->failed = true;
        return -1;
    }
    png_write_row(p->png, const_cast<png_bytep>(row));
    ++p->rows;
    return 0;
}

int png_out_end(PngOut* p) {
    if (!p) return -1;
    if (!p->failed && p->rows == p->height) {
        if (setjmp(png_jmpbuf(p->png))) p->failed = true;
        else png_write_end(p->png, p->info);
    } else {
        p->failed = true;
    }
    const int r = p->failed ? -1 : 0;
    png_destroy_write_struct(&p->png, &p->info);
    delete p;
    return r;
}

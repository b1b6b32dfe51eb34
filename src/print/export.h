// Pictures of the drawing for other programs, written without a screen or a
// user: the bit-image file, PNG images and SVG / PDF vector drawings of the
// whole sheet in the store. The batch export of kwat (--export) calls them
// once the drawing is loaded; each writes through the safe writer, so a
// failed export leaves nothing at the target.
//
//   .bid  the bit-image file exactly as File > Bid_out writes it
//   .png  without a zoom: the printed image, 1 bit per sheet dot (palette
//         white 0, black 1, so the rows are the bit image's rows); with a
//         zoom 0..2: the sheet as the screen draws it at that zoom, whole,
//         4-bit palette, index = colour number
//   .svg  the printed figures in sheet dots, one dot = 1/180 inch: lines as
//   .pdf  paths, the bitmaps (symbols, texts, pin marks) as the rectangles
//         of their dots; screen colours on the background colour, or black
//         on white (mono); the texts also as invisible text, for searching
//         and copying. The same drawing gives the same bytes every time.
//
// Results: 0 written, -101 no memory, -103 the target cannot be created,
// -106 a write failed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "machine/png_file.h"

enum ExportFormat { EXPORT_NONE, EXPORT_BID, EXPORT_PNG, EXPORT_SVG, EXPORT_PDF };

// By the extension of path, in any case; EXPORT_NONE for any other.
ExportFormat export_format_of(const std::string& path);

struct ExportOptions {
    int zoom = -1;        // PNG: -1 the printed image, 0..2 the screen's zoom
    bool mono = false;    // SVG / PDF: black on white
    std::array<PngRgb, 16> palette{};  // the screen's colours by number
};

// A batch export as the command line asks for it: the target (a file, or
// "DIR/*.EXT" for each drawing's own name in DIR), the drawings, and the
// libraries to load after those of KW.CFG (--lib, as given).
struct ExportRequest {
    std::string target;
    ExportOptions options;
    std::vector<std::string> drawings;
    std::vector<std::string> libraries;
};

int export_picture(const std::string& path, ExportFormat format, const ExportOptions& options);

int export_bid(const char* path);
int export_png_print(const char* path);
int export_png_zoom(const char* path, int zoom, const std::array<PngRgb, 16>& palette);
// The vector drawings (vector_figures.h): mono for black on white.
int export_svg(const char* path, bool mono, const std::array<PngRgb, 16>& palette);
int export_pdf(const char* path, bool mono, const std::array<PngRgb, 16>& palette);

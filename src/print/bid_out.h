// Bit-image export: File > Bid_out writes the whole sheet as a monochrome
// bitmap, exactly what a landscape print at normal size puts on paper (the
// frame unless PRINT_NO_FRAME, every object in ink), so that other programs
// can use the drawing as a picture.
//
// The .BID file:
//
//   offset  size                        content
//   0       32                          "%4dx%4d Bit Image Data     \r\n\x1a" from the
//                                       sheet width and height in dots (no NUL)
//   32      height x ((width + 7) / 8)  rows from the top of the sheet; leftmost dot
//                                       in bit 80h of a row's first byte; 1 = ink
//
// The file is written through the safe writer of the data file: a file of
// the same name is replaced only once every byte was written.
#pragma once

#include <string>

constexpr int BID_HEADER_BYTES = 32;
constexpr const char* BID_EXT = ".BID";

// The command. current_name is the drawing's file name ("" when it has
// none), which gives the proposed name. Returns 0 written, 1 a failure was
// reported, -1 / -2 cancelled, or the answer (1) when the user declines to
// overwrite an existing file.
int bid_out(const std::string& current_name);

// The name proposed for a drawing's file name: its drive, directory and
// name with ".BID", or "NONAME.BID" when it has no name part.
std::string bid_default_name(const std::string& current_name);

// The 32 header bytes for a sheet of width x height dots.
void bid_header(int width, int height, char out[BID_HEADER_BYTES]);

// Writes the file; the band buffer (pb_buffer) must be allocated. 0
// written, 1 a write failed ("File write error."), -103 it cannot be
// created ("File open error.").
int bid_write(const char* path);
// The same without a word to the user: 0, -103 (cannot be created) or
// -106 (a write failed; nothing is left at path).
int bid_write_file(const char* path);

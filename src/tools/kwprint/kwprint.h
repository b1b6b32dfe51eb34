// kwprint: a virtual 24-pin printer. It interprets the byte stream that the
// editor's Print_out sends (any of its three command sets, ESCP, PCPR and
// NM) as the printer would, and turns every page into a 1-bit image at the
// printer's resolution, one pixel per printer dot, so that a printout can
// be looked at and shared without such a printer. The program (main) adds
// the command line and PNG files; the tests and the fuzz target use the
// interpreter directly.
//
// What the printer understands:
//
//   all sets     0Dh carriage return; 0Ah line feed (ESCP: and carriage
//                return); 0Ch form feed (the page is done; a new one starts)
//   ESCP         ESC @ reset; ESC U n unidirectional; ESC 3 n line spacing
//                n dots; ESC J n feed n dots; ESC * m nL nH + columns:
//                graphics of nL + 256 nH columns, 3 bytes per column for the
//                24-pin modes m = 32, 33, 38, 39, 40, one byte for the 8-pin
//                modes 0..4 and 6; the top pin is bit 7
//   PCPR, NM     ESC M, ESC > (pitch, direction: no effect on the image);
//                ESC T dd line spacing (PCPR: dd/120 inch on a 160-dot head,
//                dd x 4 / 3 dots; NM: dd dots); ESC J dddd + columns: graphics
//                of dddd columns (four decimal digits), 3 bytes per column,
//                the top pin is bit 0
//   NM           1Ah G, 1Ah C (character set selection: no effect)
//
// The line spacing is 24 dots (one pass of the head) until set. Each
// column is one dot wide; overlapping passes add their ink. Anything else
// (text, an unknown sequence, a sequence cut off by the end of the stream,
// a page beyond KWP_MAX_DOTS in either direction) stops the interpreter with
// the offset of the sequence that failed; the pages finished before it are
// kept.
//
// A printer's file collects every job sent to it, so one stream may hold
// jobs of different sets. A set-up sequence where a command may begin,
// ESC U n ESC 3 n (ESCP) or ESC M ESC > (PCPR, NM), starts a new job on a
// new page; unless the set is given, the job's set is guessed from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum KwpType : int { KWP_GUESS = -1, KWP_ESCP = 0, KWP_PCPR = 1, KWP_NM = 2 };

constexpr int KWP_MAX_DOTS = 8192;

// One page: width x height dots, rows of (width + 7) / 8 bytes, the
// leftmost dot in bit 80h, 1 = ink (the layout of a .BID file's rows).
struct KwpPage {
    int type = KWP_GUESS;  // the command set it was printed with
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rows;
    bool ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return (rows[static_cast<std::size_t>(y) * row_bytes() + static_cast<std::size_t>(x >> 3)] &
                (0x80 >> (x & 7))) != 0;
    }
    std::size_t row_bytes() const { return static_cast<std::size_t>((width + 7) / 8); }
};

struct KwpResult {
    int type = KWP_GUESS;          // the command set of the first job
    std::vector<KwpPage> pages;    // every page finished (and the last one)
    std::string error;             // empty when the stream was understood
    std::size_t error_offset = 0;  // byte offset of the failing sequence
};

// The command set a stream's first escape sequence belongs to, or
// KWP_GUESS when it tells nothing.
int kwp_guess_type(const uint8_t* data, std::size_t n);

// Interprets a stream with the given command set for every job
// (KWP_GUESS: guessed per job). 0 when understood (out.pages holds every
// page, the last one also when the stream ends without a form feed), 1 with
// out.error and out.error_offset, out.pages holding the pages finished
// before the failure.
int kwp_interpret(const uint8_t* data, std::size_t n, int type, KwpResult& out);

// The name of a command set ("ESCP", "PCPR", "NM"), and back (-1 unknown).
const char* kwp_type_name(int type);
int kwp_type_from_name(const std::string& name);

// Writes a page as a 1-bit palette PNG (index 0 white paper, 1 black ink):
// 0, or -1.
int kwp_write_png(const KwpPage& page, const std::string& path);

// kwprint STREAM [-o OUT.png] [--type ESCP|PCPR|NM]: 0 pages written, 1 the
// stream could not be read or understood (or a PNG not written), 2 a bad
// command line. Messages go to err.
int kwprint_run(const std::vector<std::string>& args, std::string& err);

// The command line, as usage lines and --help show it.
constexpr const char* KWPRINT_SYNOPSIS = "kwprint STREAM [-o OUT.png] [--type ESCP|PCPR|NM]";

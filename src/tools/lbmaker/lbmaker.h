// LBMAKER: the library compiler. Reads library source text (patterns drawn
// in dots, part definitions with pins, aliases, two switches and one level of
// "#I" includes) in one pass and lays out the binary part library that the
// editor and LBDUMP read. The thin program in lbmaker_main.cpp calls
// lbmaker_run; tests, the fuzz target and the benchmark call lbmaker_compile
// directly on text held in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/libformat.h"

// Source errors, numbered as the program reports them (lbmaker_message).
enum : int16_t {
    LBM_OK = 0,
    LBM_NO_PTNEND = 1,
    LBM_NO_DEFEND = 2,
    LBM_SYNTAX = 3,
    LBM_OUT_OF_MEMORY = 4,
    LBM_PTN_LIMIT = 5,
    LBM_PTN_CONFLICT = 6,
    LBM_PTN_NAME = 7,
    LBM_PTN_X = 8,
    LBM_PTN_X_RANGE = 9,
    LBM_PTN_Y = 10,
    LBM_PTN_Y_RANGE = 11,
    LBM_ILLEGAL_CHAR = 12,
    LBM_INCLUDE_NAME = 13,
    LBM_FILE_OPEN = 14,
    LBM_REF_LIMIT = 15,
    LBM_PIN_NAME_LIMIT = 16,
    LBM_PTN_UNDEFINED = 17,
    LBM_PIN_POSITION = 18,
    LBM_PIN_NUMBER = 19,
    LBM_PIN_TYPE = 20,
    LBM_UNKNOWN_WORD = 21,
    LBM_PART_LIMIT = 22,
    LBM_PART_NAME = 23,
    LBM_PART_CONFLICT = 24,
    LBM_PART_X = 25,
    LBM_PART_X_RANGE = 26,
    LBM_PART_Y = 27,
    LBM_PART_Y_RANGE = 28,
    LBM_DP = 29,
    LBM_DP_RANGE = 30,
    LBM_PART_UNDEFINED = 31,
    LBM_PTN_TOO_LARGE = 32,
    LBM_PIN_NUMBER_INVALID = 33,
    LBM_PIN_LIMIT = 34,         // more pin lines than the editor's pin table holds
    LBM_ERROR_LAST = 34,
    LBM_TOO_LARGE = 100,        // "Error : Object file too large."
};

// Capacities of the compiler's tables and work areas.
constexpr int LBM_MAX_PARTS = LIB_MAX_NAMES;
constexpr int LBM_MAX_PATTERNS = LIB_MAX_PATTERNS;
constexpr int LBM_MAX_REFS = 1024;
constexpr int LBM_MAX_PIN_NAMES = 15000;
constexpr int LBM_MAX_PIN_ROWS = LIB_PIN_ROWS_MAX;
constexpr long LBM_AREA_BYTES = 64000;  // each of definitions, images, strings
constexpr long LBM_IMAGE_ROW_BYTES = LIB_IMAGE_ROWS_MAX;  // rows of one full-scale image
constexpr int LBM_LINE_MAX = 510;           // longer lines are read as several

// Message of source error code (1..LBM_ERROR_LAST), or "" for others.
const char* lbmaker_message(int code);

// Supplies the text of an included file by the name written in the "#I"
// line. Returns false when the file cannot be opened.
using LbmakerReadFn = std::function<bool(const std::string& name, std::string& text)>;

// Reads include files through the DOS file layer.
bool lbmaker_read_dos(const std::string& name, std::string& text);

// Compiles the source text of the main file src_name. Appends to listing
// what the program prints while reading (each accepted part name on a line
// of its own, then the error line "%s   %s:%d\n" on failure). Returns LBM_OK
// with the library bytes in lib, a source error code, or LBM_TOO_LARGE (lib
// left empty in both failure cases).
int16_t lbmaker_compile(const std::string& src_name, std::string_view src_text,
                        const LbmakerReadFn& read_include, std::vector<std::uint8_t>& lib,
                        std::string& listing);

// Pattern scaling: reduces a full-scale image (width, height, rows of
// (width + 7) / 8 bytes) by `factor` (2 or 5): a reduced dot is set when any
// dot of its factor-by-factor block is set; blocks at the right and bottom
// edges are cut short. out receives the reduced image with its 4-byte header.
void lbmaker_scale_image(const std::uint8_t* rows, int width, int height, int factor,
                         int out_width, int out_height, std::vector<std::uint8_t>& out);

// The whole program: args[0] is the program name. Writes everything the
// program prints to out and returns the exit status (0 written, 1 command
// line, 255 any error). Files are read and written through the DOS layer.
int lbmaker_run(const std::vector<std::string>& args, std::string& out);

// The part library file (".LIB"): one layout shared by the editor's loader,
// LBMAKER (which writes it) and LBDUMP (which reads it back into source).
// This header is the only description of the layout in the code; the
// validator below is the one gate every reader passes before it touches an
// offset from the file.
//
// All fields are little-endian. Header offsets count from the start of the
// file; offsets inside a section count from the start of that section. The
// sections follow one another in this order, with no gaps:
//
//   section             size     content
//   header              54       see below
//   name table          4 * N    u16 pool offset of the part name, u16 zero
//   definition index    2 * N    u16 offset of the definition (definition area)
//   definition area     D        part definitions, in source order
//   pattern table       6 * P    u16 x3: full, half, fifth image (image area)
//   pattern name table  2 * P    u16 pool offset of the pattern name
//   pattern image area  I        three bit images per pattern, in order
//   string pool         S        runs to the end of the file
//
// Header (54 bytes):
//    0  15  magic "LIB FOR KW000", 0x1A, 0
//   15   1  zero
//   16   2  N, number of part names (at most 1024)
//   18   4  name table offset (always 54), high word 0
//   22   4  definition index offset, high word 0
//   26   4  definition area offset, high word 0
//   30   4  pattern table offset, high word 0
//   34   4  pattern image area offset, high word 0
//   38   4  string pool offset, high word 0
//   42  12  zero
// There is no field for P: P = (image area - pattern table) / 8, and the
// pattern name table starts at pattern table + 6 * P. A reader identifies a
// library by the bytes before the first zero byte, which must be the 14
// characters of the magic.
//
// Part definition (12 bytes, then the pin rows):
//    0  1  X body size in grid units (1..149)
//    1  1  Y body size in grid units (1..149)
//    2  1  DP, devices per package (1..16)
//    3  3  zero
//    6  2  pool offset of the REF string ("-" means no reference)
//    8  2  pattern index, or 0xFFFF for none
//   10  2  bits 0..11 pin-row count (the editor uses bits 0..8);
//          bit 15 a pin on the left, 14 top, 13 right, 12 bottom
//   12     rows of 4 + 2 * DP bytes:
//            0  2  pin word
//            2  2  pool offset of the pin-name string, or 0xFFFF
//            4  2*DP  pin-number word per device, device 1 first
//
// Pin word: bits 0..7 position along the side in grid units (from the top
// edge for left/right pins, from the left edge for top/bottom pins), bits
// 8..9 side (0 left, 1 top, 2 right, 3 bottom), bit 12 type "S", bit 14 type
// "C" (clock mark), bit 15 type "N" (bubble).
// Pin-number word: bits 0..8 number 0..511, bits 10..14 letter prefix
// (0 none, 1..26 "A".."Z"), bit 15 hidden.
//
// Bit image: u16 width in dots, u16 height in rows, then rows of
// (width + 7) / 8 bytes, leftmost dot in bit 0x80, 1 = ink. A pattern of
// X by Y grid units has a full image of 10X+1 by 10Y+1 dots, a half image of
// 5X+1 by 5Y+1 and a fifth image of 2X+1 by 2Y+1, stored in that order.
//
// String pool: part names, REF strings and pattern names zero-terminated
// (upper case; at most 15, 5 and 8 characters); pin names as a length byte
// (1..255) and that many characters, bit 7 of a character meaning overbar.
// The first string is always the default REF "U"; repeated REF strings and
// pin names are stored once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// ---- limits ---------------------------------------------------------------
constexpr std::size_t LIB_MAX_BYTES = 64000;  // whole file
constexpr int LIB_MAX_NAMES = 1024;
constexpr int LIB_MAX_PATTERNS = 256;
constexpr int LIB_PART_NAME_MAX = 15;
constexpr int LIB_REF_MAX = 5;
constexpr int LIB_PATTERN_NAME_MAX = 8;
constexpr int LIB_BODY_MIN = 1;
constexpr int LIB_BODY_MAX = 149;       // X and Y of a part body
constexpr int LIB_DP_MIN = 1;
constexpr int LIB_DP_MAX = 16;
constexpr int LIB_PATTERN_X_MAX = 20;   // pattern width in grid units
constexpr int LIB_IMAGE_ROWS_MAX = 3999;  // row bytes of one full-scale image
// The editor turns every image into an 8000-byte work piece, header included,
// in each of its four turns; the validator refuses an image that would not fit.
constexpr int LIB_IMAGE_WORK_BYTES = 8000;
constexpr int LIB_PIN_ROWS_MAX = 511;   // what the editor's pin table holds
constexpr int LIB_PIN_NAME_MAX = 255;
constexpr int LIB_PIN_NUMBER_MAX = 511;
constexpr int LIB_GRID = 10;            // dots per grid unit

// ---- magic ----------------------------------------------------------------
constexpr char LIB_MAGIC[] = "LIB FOR KW000\x1A";  // 14 characters and the NUL
constexpr int LIB_MAGIC_LEN = 14;   // characters compared
constexpr int LIB_MAGIC_SIZE = 15;  // bytes written, the NUL included

// ---- header ---------------------------------------------------------------
constexpr int LIB_HEADER_SIZE = 54;
constexpr int LIBH_MAGIC = 0;
constexpr int LIBH_ZERO = 15;
constexpr int LIBH_COUNT = 16;      // u16 N
constexpr int LIBH_NAMES = 18;      // u16 offset, u16 zero
constexpr int LIBH_INDEX = 22;
constexpr int LIBH_DEFS = 26;
constexpr int LIBH_PATTERNS = 30;
constexpr int LIBH_IMAGES = 34;
constexpr int LIBH_POOL = 38;
constexpr int LIBH_RESERVED = 42;   // 12 zero bytes
constexpr int LIBH_RESERVED_SIZE = 12;

// ---- section entries ------------------------------------------------------
constexpr int LIB_NAME_ENTRY_SIZE = 4;     // u16 pool offset, u16 zero
constexpr int LIB_INDEX_ENTRY_SIZE = 2;    // u16 definition offset
constexpr int LIB_PATTERN_ENTRY_SIZE = 6;  // u16 full, half, fifth
constexpr int LIB_PATTERN_NAME_ENTRY_SIZE = 2;
// Pattern table and pattern name table together: P = span / this.
constexpr int LIB_PATTERN_BYTES = LIB_PATTERN_ENTRY_SIZE + LIB_PATTERN_NAME_ENTRY_SIZE;
constexpr int LIB_IMAGE_FULL = 0;    // word index in a pattern-table entry
constexpr int LIB_IMAGE_HALF = 1;
constexpr int LIB_IMAGE_FIFTH = 2;
constexpr int LIB_IMAGE_HEADER_SIZE = 4;  // u16 width, u16 height

// ---- part definition ------------------------------------------------------
constexpr int LIB_DEF_HEADER_SIZE = 12;
constexpr int LIBD_X = 0;
constexpr int LIBD_Y = 1;
constexpr int LIBD_DP = 2;
constexpr int LIBD_ZERO = 3;        // 3 zero bytes
constexpr int LIBD_REF = 6;         // u16 pool offset
constexpr int LIBD_PATTERN = 8;     // u16 pattern index or LIB_NO_PATTERN
constexpr int LIBD_ROWS = 10;       // u16 count word
constexpr int LIBD_PIN_ROWS = 12;   // first pin row
constexpr uint16_t LIB_NO_PATTERN = 0xFFFF;

// Count word of a definition.
constexpr uint16_t LIB_ROWS_COUNT = 0x0FFF;   // pin rows as stored
constexpr uint16_t LIB_ROWS_USED = 0x01FF;    // the part the editor uses
constexpr uint16_t LIB_SIDE_LEFT = 0x8000;
constexpr uint16_t LIB_SIDE_TOP = 0x4000;
constexpr uint16_t LIB_SIDE_RIGHT = 0x2000;
constexpr uint16_t LIB_SIDE_BOTTOM = 0x1000;
constexpr uint16_t LIB_SIDES = 0xF000;

// ---- pin row ----------------------------------------------------------------
constexpr int LIBP_WORD = 0;        // u16 pin word
constexpr int LIBP_NAME = 2;        // u16 pool offset or LIB_NO_NAME
constexpr int LIBP_NUMBERS = 4;     // u16 per device
constexpr uint16_t LIB_NO_NAME = 0xFFFF;
constexpr int lib_pin_row_size(int dp) { return 4 + 2 * dp; }

// Pin word.
constexpr uint16_t PINW_POS = 0x00FF;
constexpr int PINW_SIDE_SHIFT = 8;
constexpr uint16_t PINW_SIDE = 0x0300;
constexpr uint16_t PINW_TYPE_S = 0x1000;
constexpr uint16_t PINW_TYPE_C = 0x4000;
constexpr uint16_t PINW_TYPE_N = 0x8000;
constexpr uint16_t PINW_TYPES = PINW_TYPE_N | PINW_TYPE_C | PINW_TYPE_S;
constexpr int PIN_SIDE_LEFT = 0;
constexpr int PIN_SIDE_TOP = 1;
constexpr int PIN_SIDE_RIGHT = 2;
constexpr int PIN_SIDE_BOTTOM = 3;

// Pin-number word.
constexpr uint16_t PNUM_VALUE = 0x01FF;
constexpr int PNUM_LETTER_SHIFT = 10;
constexpr uint16_t PNUM_LETTER = 0x7C00;
constexpr uint16_t PNUM_HIDDEN = 0x8000;
constexpr int PNUM_LETTER_LAST = 26;     // "Z"; 27..31 are stored but name no letter
constexpr int PNUM_TEXT_MAX = 4;         // "Z511"

constexpr unsigned lib_pnum_value(uint16_t word) { return word & PNUM_VALUE; }
// 0 for none, 1..26 for "A".."Z" (the field holds up to 31).
constexpr unsigned lib_pnum_letter(uint16_t word) { return (word & PNUM_LETTER) >> PNUM_LETTER_SHIFT; }
constexpr bool lib_pnum_hidden(uint16_t word) { return (word & PNUM_HIDDEN) != 0; }

// The pin number as a part shows it: the capital letter when the field holds
// 1..26, then the decimal number without leading zeros; the hidden bit plays
// no part. Writes at most PNUM_TEXT_MAX characters, no terminator, and
// returns how many.
constexpr int lib_pnum_text(uint16_t word, char* out) {
    int n = 0;
    const unsigned letter = lib_pnum_letter(word);
    if (letter >= 1 && letter <= PNUM_LETTER_LAST) out[n++] = char('A' + letter - 1);
    const unsigned value = lib_pnum_value(word);
    char digits[3];
    int k = 0;
    unsigned v = value;
    do {
        digits[k++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (k > 0) out[n++] = digits[--k];
    return n;
}

// A pin name (a counted string whose characters mark an overbar with bit 7)
// as text: each overbarred run between bar_open and bar_close, a control
// character as "?". "" for none (nullptr).
std::string lib_pin_name_text(const uint8_t* name, const char* bar_open, const char* bar_close);

// ---- little-endian helpers --------------------------------------------------
inline uint16_t lib_get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void lib_put16(uint8_t* p, unsigned v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}
// Bytes of one bit image of w by h dots, its 4-byte header included.
constexpr long lib_image_size(unsigned w, unsigned h) {
    return LIB_IMAGE_HEADER_SIZE + long(h) * long((w + 7) / 8);
}

// ---- validation -------------------------------------------------------------
enum : int16_t {
    LIBF_OK = 0,
    LIBF_BAD_MAGIC = 1,  // not a library at all
    LIBF_DAMAGED = 2,    // a library whose size, an offset or a count is wrong
};

// Where the sections of a validated library lie (offsets from the start of
// the file) and how many entries they hold.
struct LibLayout {
    uint16_t names = 0;          // name table
    uint16_t index = 0;          // definition index
    uint16_t defs = 0;           // definition area
    uint16_t patterns = 0;       // pattern table
    uint16_t pattern_names = 0;  // pattern name table
    uint16_t images = 0;         // pattern image area
    uint16_t pool = 0;           // string pool
    uint16_t size = 0;           // file length
    uint16_t name_count = 0;     // N
    uint16_t pattern_count = 0;  // P
};

// Checks a whole library file before any other use. Returns LIBF_BAD_MAGIC
// when the bytes before the first zero byte are not the magic, LIBF_DAMAGED
// when the file is over LIB_MAX_BYTES or when any section offset, name
// offset, definition (with all its pin rows), REF offset, pattern index,
// pin-name string, pattern image or count lies outside its section or the
// file, and LIBF_OK otherwise (filling *layout when given). Strings must end
// inside the string pool; images must lie inside the image area and fit the
// editor's work piece. After LIBF_OK every offset the file holds may be used
// without further checks.
int16_t libformat_validate(std::span<const uint8_t> bytes, LibLayout* layout = nullptr);

// True when the bytes start with the magic (as libformat_validate reads it).
bool libformat_has_magic(std::span<const uint8_t> bytes);

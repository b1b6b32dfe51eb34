// Record layouts of the object store and the data file: every object of
// the drawing is one packed record of little-endian fields. The store keeps
// them in one buffer (model/store.h), the data file writes the same bytes,
// and the library reads a part record's slot, number and orientation, so
// these offsets are the program's shared data model.
//
// Records are raw bytes with little-endian 16-bit fields; read and write them
// with rd16/rd16s/wr16 and the offsets below, never by casting to a struct.
//
//   every record    0 type  1 flags  2 x (s16)  4 y (s16)
//   junction  (0)   6 bytes, header only
//   entry     (1)   6 bytes, header only; flags bits 0..1 = entry kind
//   bus/wire/dash (2,3,4)  10 bytes; 6 x2 (s16), 8 y2 (s16)
//   label     (5)   18 bytes; 6 counted text (0..11 chars, 7..17)
//   tag       (6)   18 bytes; as label; flags bits 0..1 = frame shape
//   old comment (7) 38 bytes; 6 counted text (0..31 chars)
//   part      (8)   60 bytes; 6 library slot, 8 part number, 10 orientation
//                   (bits 0..1 quarter turns, bit 2 mirror), 11 device,
//                   12 counted value (0..15), 28/30 value dx/dy (s16),
//                   32 counted reference (0..7), 40/42 reference dx/dy,
//                   44..51 body rect l,t,r,b; 52..59 pin rect l,t,r,b
//                   (in a data file 44..59 hold the NUL-terminated name)
//   file header (9) 60 bytes, only in data files
//   comment  (16)   14 + n bytes; 6..9 reserved 0, 10 total length (u16),
//                   12 font size (1 large 8x16, 0 small 8x8), 13 counted text
//
// Flags: the low four bits belong to the object and are saved; the high four
// are working state and are dropped when a record goes to or comes from a
// file.
#pragma once

#include <cstdint>

// ---- record types ---------------------------------------------------------
constexpr uint8_t OBJ_JUNCTION = 0;
constexpr uint8_t OBJ_ENTRY = 1;
constexpr uint8_t OBJ_BUS = 2;
constexpr uint8_t OBJ_WIRE = 3;
constexpr uint8_t OBJ_DASHLINE = 4;
constexpr uint8_t OBJ_LABEL = 5;
constexpr uint8_t OBJ_TAG = 6;
constexpr uint8_t OBJ_OLD_COMMENT = 7;
constexpr uint8_t OBJ_PART = 8;
constexpr uint8_t OBJ_FILE_HEADER = 9;
constexpr uint8_t OBJ_COMMENT = 16;

// ---- flags byte -----------------------------------------------------------
constexpr uint8_t F_SEL1 = 0x80;     // selected; line: first end selected
constexpr uint8_t F_SEL2 = 0x40;     // line: second end selected
constexpr uint8_t F_DELETED = 0x20;  // skipped by every walk, removed by compaction
constexpr uint8_t F_HORIZ = 0x10;    // line is horizontal (set by append)
constexpr uint8_t F_VERT = 0x08;     // line is vertical (set by append); label: vertical text
constexpr uint8_t F_KIND = 0x03;     // entry kind 0..3, tag shape 0..3
constexpr uint8_t F_SAVED = 0x0F;    // the bits a data file keeps
constexpr uint8_t F_ENTRY_LEFT = 0x01;  // entry rises to the left
constexpr uint8_t F_ENTRY_WIRE = 0x02;  // entry in wire style (thin, wire colour)

// ---- record sizes ---------------------------------------------------------
constexpr uint16_t SIZE_JUNCTION = 6;
constexpr uint16_t SIZE_ENTRY = 6;
constexpr uint16_t SIZE_LINE = 10;
constexpr uint16_t SIZE_LABEL = 18;
constexpr uint16_t SIZE_TAG = 18;
constexpr uint16_t SIZE_OLD_COMMENT = 38;
constexpr uint16_t SIZE_PART = 60;
constexpr uint16_t SIZE_FILE_HEADER = 60;
constexpr uint16_t SIZE_COMMENT_BASE = 14;  // comment record without its text
constexpr uint16_t SIZE_COMMENT_MAX = 77;   // 14 + 63 text bytes
// A comment length word outside this range is refused by store_append; it
// would either end before the record's own fields or exceed the 256-byte work
// copies the drawing code makes of a record.
constexpr uint16_t SIZE_COMMENT_MIN_ACCEPTED = 14;
constexpr uint16_t SIZE_RECORD_MAX = 256;

// ---- field offsets --------------------------------------------------------
constexpr int REC_TYPE = 0;
constexpr int REC_FLAGS = 1;
constexpr int REC_X = 2;
constexpr int REC_Y = 4;

constexpr int LINE_X2 = 6;
constexpr int LINE_Y2 = 8;

constexpr int LABEL_TEXT = 6;  // label and tag: counted string
constexpr int TAG_TEXT = 6;
constexpr int LABEL_TEXT_MAX = 11;  // "neXt" can make 11
constexpr int LABEL_TYPED_MAX = 10; // typed text

constexpr int OLDC_TEXT = 6;
constexpr int OLDC_TEXT_MAX = 31;

constexpr int CMT_RESERVED = 6;  // 4 bytes, 0
constexpr int CMT_LENGTH = 10;   // u16 total record length
constexpr int CMT_FONT = 12;     // 1 large, 0 small
constexpr int CMT_TEXT = 13;     // counted string
constexpr int CMT_TEXT_MAX = 63;
constexpr uint8_t CMT_FONT_SMALL = 0;
constexpr uint8_t CMT_FONT_LARGE = 1;

constexpr int PART_SLOT = 6;      // u16 library slot
constexpr int PART_NUMBER = 8;    // u16 part number in that library
constexpr int PART_ORIENT = 10;   // bits 0..1 turns clockwise, bit 2 mirror
constexpr int PART_DEVICE = 11;   // unit of a multi-unit package, 0-based
constexpr int PART_VALUE = 12;    // counted string, 0..15 chars (13..27)
constexpr int PART_VALUE_DX = 28;
constexpr int PART_VALUE_DY = 30;
constexpr int PART_REF = 32;      // counted string, 0..7 chars (33..39)
constexpr int PART_REF_DX = 40;
constexpr int PART_REF_DY = 42;
constexpr int PART_BODY_L = 44;   // body rectangle, 4 x s16
constexpr int PART_BODY_T = 46;
constexpr int PART_BODY_R = 48;
constexpr int PART_BODY_B = 50;
constexpr int PART_PIN_L = 52;    // pin rectangle, 4 x s16
constexpr int PART_PIN_T = 54;
constexpr int PART_PIN_R = 56;
constexpr int PART_PIN_B = 58;
constexpr int PART_FILE_NAME = 44;     // data file only: NUL-terminated name
constexpr int PART_FILE_NAME_SIZE = 16;
constexpr int PART_VALUE_MAX = 15;
constexpr int PART_REF_MAX = 7;
constexpr uint8_t PART_ORIENT_TURNS = 0x03;
constexpr uint8_t PART_ORIENT_MIRROR = 0x04;
constexpr int16_t PART_VALUE_DX_DEFAULT = 2;
constexpr int16_t PART_VALUE_DY_DEFAULT = 20;
constexpr int16_t PART_REF_DX_DEFAULT = 2;
constexpr int16_t PART_REF_DY_DEFAULT = 10;

// ---- little-endian field helpers ------------------------------------------
inline uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t rd16s(const uint8_t* p) { return int16_t(rd16(p)); }
inline void wr16(uint8_t* p, int v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

inline uint8_t rec_type(const uint8_t* r) { return r[REC_TYPE]; }
inline uint8_t rec_flags(const uint8_t* r) { return r[REC_FLAGS]; }
inline int16_t rec_x(const uint8_t* r) { return rd16s(r + REC_X); }
inline int16_t rec_y(const uint8_t* r) { return rd16s(r + REC_Y); }
inline int16_t rec_x2(const uint8_t* r) { return rd16s(r + LINE_X2); }
inline int16_t rec_y2(const uint8_t* r) { return rd16s(r + LINE_Y2); }
inline bool rec_deleted(const uint8_t* r) { return (r[REC_FLAGS] & F_DELETED) != 0; }


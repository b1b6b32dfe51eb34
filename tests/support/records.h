// Object records and data-file headers built byte by byte for the tests, as
// the store and the data file lay them out (base/records.h,
// files/datafile_format.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/library.h"
#include "model/store.h"

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x1234 is stored as 34 12, and -1 as FF FF. The vector must already reach at + 2
// bytes, since nothing is grown here.
inline void put16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The six bytes that the other record builders start from and then enlarge; resize fills the added
// bytes with zero.
inline Bytes rec_point(uint8_t type, uint8_t flags, int x, int y) {
    Bytes b(6, 0);
    b[0] = type;
    b[1] = flags;
    put16(b, 2, x);
    put16(b, 4, y);
    return b;
}

inline Bytes rec_line(uint8_t type, uint8_t flags, int x, int y, int x2, int y2) {
    Bytes b = rec_point(type, flags, x, y);
    b.resize(10);
    put16(b, 6, x2);
    put16(b, 8, y2);
    return b;
}

// A line with the direction bits store_append gives it (F_VERT or F_HORIZ),
// and as a data file holds it, where only F_VERT is kept.
inline uint8_t line_direction(int x, int y, int x2, int y2) {
    return x == x2 ? F_VERT : y == y2 ? F_HORIZ : 0;
}
inline Bytes rec_line_stored(uint8_t type, uint8_t flags, int x, int y, int x2, int y2) {
    return rec_line(type, static_cast<uint8_t>(flags | line_direction(x, y, x2, y2)), x, y, x2, y2);
}
inline Bytes rec_line_saved(uint8_t type, uint8_t flags, int x, int y, int x2, int y2) {
    return rec_line(type, static_cast<uint8_t>((flags | line_direction(x, y, x2, y2)) & F_SAVED), x, y, x2, y2);
}

// The record has a fixed size whatever the text length, so the text must fit after byte 6: at most
// 31 characters for OBJ_OLD_COMMENT and 11 for the other types.
inline Bytes rec_text(uint8_t type, uint8_t flags, int x, int y, const std::string& t) {
    Bytes b = rec_point(type, flags, x, y);
    b.resize(type == OBJ_OLD_COMMENT ? 38 : 18);
    b[6] = static_cast<uint8_t>(t.size());
    std::memcpy(&b[7], t.data(), t.size());
    return b;
}

// Unlike rec_text, the record grows with its text and carries its own total size at byte 10: "AB"
// gives 16. The text length is kept in one byte, so 255 characters is the limit.
inline Bytes rec_comment(int x, int y, const std::string& t, uint8_t font = 1) {
    Bytes b = rec_point(OBJ_COMMENT, 0, x, y);
    b.resize(14 + t.size());
    put16(b, 10, static_cast<int>(b.size()));
    b[12] = font;
    b[13] = static_cast<uint8_t>(t.size());
    std::memcpy(&b[14], t.data(), t.size());
    return b;
}

// A part record as it stands in a file: the name in bytes 44..59.
inline Bytes rec_part_file(int x, int y, const std::string& name, const std::string& value,
                    const std::string& ref, uint8_t device = 0, uint8_t orient = 0) {
    Bytes b = rec_point(OBJ_PART, 0, x, y);
    b.resize(60);
    b[10] = orient;
    b[11] = device;
    // The value has bytes 13 to 27, so at most 15 characters; a longer one would run into the
    // field at 28.
    b[12] = static_cast<uint8_t>(value.size());
    std::memcpy(&b[13], value.data(), value.size());
    put16(b, 28, 2);
    put16(b, 30, 20);
    // The reference has bytes 33 to 39, so at most 7 characters.
    b[32] = static_cast<uint8_t>(ref.size());
    std::memcpy(&b[33], ref.data(), ref.size());
    put16(b, 40, 2);
    put16(b, 42, 10);
    // A shorter name stays padded with zeros, while one of 16 characters or more fills the field
    // with no terminator.
    std::memcpy(&b[44], name.data(), std::min<size_t>(name.size(), 16));
    return b;
}

// Exactly 18 bytes are copied from magic, so a replacement must be at least that long.
inline Bytes header(uint8_t sheet = 2, const char* magic = "KW DATA FILE $0001", uint8_t flags = 0) {
    Bytes b(60, 0);
    b[0] = 9;
    b[1] = flags;
    std::memcpy(&b[2], magic, 18);
    b[20] = 0x1A;
    b[34] = sheet;
    return b;
}

inline Bytes cat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A whole data file: the header, then the records.
inline Bytes file_of(const std::vector<Bytes>& records, uint8_t sheet = 2) {
    return cat({header(sheet), cat(records)});
}

// The part record as the store holds it for a given library slot and part
// number; the rectangles (44..59) are left zero.
inline Bytes rec_part_slot(int slot, int index, int x, int y, const std::string& value,
                           const std::string& ref, uint8_t device = 0, uint8_t orient = 0) {
    Bytes b = rec_part_file(x, y, "", value, ref, device, orient);
    put16(b, 6, slot);
    put16(b, 8, index);
    return b;
}

// The part record as the store holds it: slot and index looked up.
inline Bytes rec_part(int x, int y, const std::string& name, const std::string& value,
               const std::string& ref, uint8_t device = 0, uint8_t orient = 0) {
    char n[16] = {};
    std::strncpy(n, name.c_str(), 15);
    int16_t slot = -1, index = -1;
    EXPECT_EQ(library_find_part(n, &slot, &index), 0) << name;
    return rec_part_slot(slot, index, x, y, value, ref, device, orient);
}


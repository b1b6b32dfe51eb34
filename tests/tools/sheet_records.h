// Drawings written as the data file holds them, for the tools' tests: the
// records the editor would store, put through the data file's encoder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/records.h"
#include "files/datafile_format.h"

namespace tools_test {

using Record = std::vector<uint8_t>;

// A part as the data file holds it: its name in place of the rectangles.
inline Record part(const std::string& name, int x, int y, const std::string& ref,
                   const std::string& value = "V", int orient = 0, int device = 0) {
    Record r(SIZE_PART, 0);
    r[REC_TYPE] = OBJ_PART;
    wr16(&r[REC_X], x);
    wr16(&r[REC_Y], y);
    r[PART_ORIENT] = uint8_t(orient);
    r[PART_DEVICE] = uint8_t(device);
    r[PART_VALUE] = uint8_t(value.size());
    std::memcpy(&r[PART_VALUE + 1], value.data(), value.size());
    r[PART_REF] = uint8_t(ref.size());
    std::memcpy(&r[PART_REF + 1], ref.data(), ref.size());
    std::memcpy(&r[PART_FILE_NAME], name.data(), name.size());
    return r;
}

// The drawing's bytes through the data file's writer.
inline std::string drawing(const std::vector<Record>& records) {
    uint8_t header[DATAFILE_HEADER_SIZE];
    datafile_encode_header(2, header);
    std::string bytes(reinterpret_cast<char*>(header), sizeof header);
    for (const Record& r : records) {
        uint8_t out[DATAFILE_MAX_RECORD];
        const char* name = r[REC_TYPE] == OBJ_PART ? reinterpret_cast<const char*>(&r[PART_FILE_NAME]) : nullptr;
        uint16_t n = datafile_encode_record(r.data(), nullptr, name, out);
        EXPECT_GT(n, 0);
        bytes.append(reinterpret_cast<char*>(out), n);
    }
    return bytes;
}

}  // namespace tools_test

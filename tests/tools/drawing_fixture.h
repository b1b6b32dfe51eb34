// Small drawings for the tool tests: a library of test parts, records built
// byte by byte, the data file's own writer, and a scratch directory with a
// KW.CFG that names the library. kwnet's and kw2kicad's tests draw with it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/records.h"
#include "base/records.h"
#include "files/datafile_format.h"
#include "tools_util.h"

namespace drawing_fixture {

using tools_test::TempDir;

// Pin ends of the test parts, unturned, with the body's bottom-right corner
// at (x, y) and every pin 10 dots outside the body:
//   R    2 x 2 units, pin 1 left (x-30, y-10), pin 2 right (x+10, y-10)
//   Q    3 x 3 units, pin 1 on the left, 10 dots below the top (x-40, y-20)
//   VCC  power symbol, hidden pin 1 below (x-10, y+10)
//   GATE two devices: pins 1 / 4 left (x-40, y-10), 2 / 5 right
//        (x+10, y-10) named Q with an overbar, hidden pin 14 VCC on top
//        of both (x-20, y-30)
//   GATEI GATE's other form: the bubble on the inputs
//   BGA  one pin A12 left (x-30, y-10)
inline const char* const LIBRARY_SOURCE = R"(#DEF R
2 2 1
REF R
L1 1 -
R1 2 -
#DEFEND
#DEF Q
3 3 1
REF Q
L1 1 -
#DEFEND
#DEF VCC
2 1 1
REF -
B1 -1 -
#DEFEND
#DEF GATE
3 2 2
L1 1 4 -
R1 2 5 N \Q
T1 -14 -14 - VCC
#DEFEND
#DEF GATEI
3 2 2
L1 1 4 N
R1 2 5 - \Q
T1 -14 -14 - VCC
#DEFEND
#DEF BGA
2 2 1
L1 A12 -
#DEFEND
)";

using Record = Bytes;

inline Record wire(int x1, int y1, int x2, int y2) { return rec_line(OBJ_WIRE, 0, x1, y1, x2, y2); }
inline Record bus(int x1, int y1, int x2, int y2) { return rec_line(OBJ_BUS, 0, x1, y1, x2, y2); }
inline Record junction(int x, int y) { return rec_point(OBJ_JUNCTION, 0, x, y); }
inline Record entry(int x, int y, uint8_t kind) { return rec_point(OBJ_ENTRY, kind, x, y); }
inline Record label(int x, int y, const std::string& s) { return rec_text(OBJ_LABEL, 0, x, y, s); }
inline Record tag(int x, int y, const std::string& s) { return rec_text(OBJ_TAG, 0, x, y, s); }

// A part as the data file holds it: its name in place of the rectangles.
inline Record part(const std::string& name, int x, int y, const std::string& ref, const std::string& value = "V",
                   int orient = 0, int device = 0) {
    return rec_part_file(x, y, name, value, ref, uint8_t(device), uint8_t(orient));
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

// A scratch directory with KW.CFG naming the test library.
struct Sheet {
    TempDir dir;
    Sheet() {
        auto lib = tools_test::compile(LIBRARY_SOURCE);
        EXPECT_EQ(lib.code, 0) << lib.listing;
        dir.write("PARTS.LIB", std::string(lib.lib.begin(), lib.lib.end()));
        dir.write("KW.CFG", "lib parts ; the test parts\n");
    }
    tools_test::RunResult net(const std::vector<Record>& records, const std::string& args = "") {
        return run("kwnet", records, args);
    }
    // Writes the drawing as T.KW2 and runs program on it.
    tools_test::RunResult run(const std::string& program, const std::vector<Record>& records,
                              const std::string& args = "") {
        dir.write("T.KW2", drawing(records));
        return tools_test::run_tool(program, "T " + args, dir);
    }
};

}  // namespace drawing_fixture

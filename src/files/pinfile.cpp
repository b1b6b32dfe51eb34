// The pin-information file (".PIN") written beside a saved drawing: for
// every live part that has both a reference and a value, a heading line and
// one line per pin with its outer end in sheet dots and its pin number, so
// that netlist tools can join the drawing to a board.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/datafile.h"
#include "machine/result_codes.h"
#include "machine/safe_file.h"
#include "library/libformat.h"
#include "library/library.h"
#include "model/store.h"
#include "ui/dialog.h"

namespace {

// Formats one line and ends it with CR LF as DOS text files do.
int put_line(std::FILE* f, const char* text) {
    std::string line = text;
    line += "\r\n";
    return safe_put(f, line.data(), line.size());
}

int write_part(std::FILE* f, const uint8_t* rec) {
    char value[PART_VALUE_MAX + 2];
    char ref[PART_REF_MAX + 2];
    // The counted fields are limited to their record space so a damaged
    // length byte cannot read past the record.
    uint8_t vlen = rec[PART_VALUE] > PART_VALUE_MAX ? PART_VALUE_MAX : rec[PART_VALUE];
    uint8_t rlen = rec[PART_REF] > PART_REF_MAX ? PART_REF_MAX : rec[PART_REF];
    if (vlen == 0 || rlen == 0) return 0;
    std::memcpy(value, rec + PART_VALUE + 1, vlen);
    value[vlen] = 0;
    std::memcpy(ref, rec + PART_REF + 1, rlen);
    ref[rlen] = 0;

    char line[128];
    std::snprintf(line, sizeof line, "; %-8s %s", ref, value);
    if (put_line(f, line) != 0) return RESULT_WRITE_FAILED;

    int n = part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table);
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
        // Only the hidden bit is cleared: a letter prefix shows as its index
        // times 1024 added to the number, as readers of this file expect.
        unsigned number = rd16(e + PIN_TAB_NUMBER) & ~PNUM_HIDDEN & 0xFFFFu;
        std::snprintf(line, sizeof line, "   %4d %4d %-8s %3u", rd16s(e + PIN_TAB_X),
                      rd16s(e + PIN_TAB_Y), ref, number);
        if (put_line(f, line) != 0) return RESULT_WRITE_FAILED;
    }
    return 0;
}

}  // namespace

int write_pin_file(const char* path) {
    std::string p = path ? path : "";
    SafeFile out;
    if (out.open(p) != 0) {
        std::string m = "File \"" + p + "\" open error.";
        hit_any_key(m.c_str());
        return RESULT_CANNOT_OPEN;
    }
    int r = 0;
    StoreWalk w;
    while (const uint8_t* rec = store_walk_next(w)) {
        if (rec_type(rec) != OBJ_PART) continue;
        r = write_part(out.f, rec);
        if (r != 0) break;
    }
    if (r != 0 || out.finish() != 0 || out.commit() != 0) {
        out.discard();
        hit_any_key("File write error.");
        return RESULT_WRITE_FAILED;
    }
    return 0;
}

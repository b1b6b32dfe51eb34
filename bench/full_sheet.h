// The largest sheet filled to the store's limit, for the benchmarks that
// draw, print or export a whole drawing: 63000 bytes of wires, buses,
// labels and TTL.LIB parts (one record in eight) spread over the 3000 x 2000
// sheet, always the same. Needs the starter libraries beside the benchmark.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "../tests/support/module_reset.h"
#include "bin_dir.h"
#include "base/settings.h"
#include "library/library.h"
#include "model/store.h"
#include "platform/gr.h"
#include "view/view.h"

namespace full_sheet {

inline uint32_t lcg = 12345;
inline int rnd(int n) {
    lcg = lcg * 1103515245u + 12345u;
    return int((lcg >> 8) % uint32_t(n));
}

inline void add_line(uint8_t type, int x, int y, int x2, int y2) {
    uint8_t r[SIZE_LINE] = {};
    r[REC_TYPE] = type;
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    wr16(r + LINE_X2, x2);
    wr16(r + LINE_Y2, y2);
    store_append(r);
}

inline bool add_record(int kind, int slot, int parts) {
    const int x = 10 * (2 + rnd(295)), y = 10 * (2 + rnd(195));
    const uint16_t before = store_used;
    switch (kind) {
    case 0: add_line(OBJ_WIRE, x, y, x + 10 * (1 + rnd(20)), y); break;
    case 1: add_line(OBJ_WIRE, x, y, x, y + 10 * (1 + rnd(20))); break;
    case 2: add_line(OBJ_BUS, x, y, x + 10 * (1 + rnd(30)), y); break;
    case 3: {
        uint8_t r[SIZE_LABEL] = {};
        r[REC_TYPE] = OBJ_LABEL;
        r[REC_FLAGS] = rnd(4) == 0 ? F_VERT : 0;
        wr16(r + REC_X, x);
        wr16(r + REC_Y, y);
        char text[12];
        to_counted((std::snprintf(text, sizeof text, "N%d", rnd(10000)), text), r + LABEL_TEXT);
        store_append(r);
        break;
    }
    default: {
        uint8_t r[SIZE_PART] = {};
        r[REC_TYPE] = OBJ_PART;
        wr16(r + REC_X, x + 100);
        wr16(r + REC_Y, y + 100);
        wr16(r + PART_SLOT, slot);
        wr16(r + PART_NUMBER, rnd(parts));
        r[PART_ORIENT] = uint8_t(rnd(8));
        to_counted("74LS00", r + PART_VALUE);
        wr16(r + PART_VALUE_DX, PART_VALUE_DX_DEFAULT);
        wr16(r + PART_VALUE_DY, PART_VALUE_DY_DEFAULT);
        to_counted("U1", r + PART_REF);
        wr16(r + PART_REF_DX, PART_REF_DX_DEFAULT);
        wr16(r + PART_REF_DY, PART_REF_DY_DEFAULT);
        store_append(r);
        break;
    }
    }
    return store_used != before;
}

// Builds the sheet once; false when TTL.LIB is not beside the benchmark.
inline bool bench_full_sheet() {
    static bool ready = false, ok = false;
    if (ready) return ok;
    ready = true;
    editor_modules_reset();
    LIB_PRINT_INH = true;
    const std::string lib = bin_dir() + "/TTL.LIB";
    if (library_load(lib.c_str(), 1) != 0) return false;
    const int parts = library_part_count(0);
    gr_open();
    SHEET = 4;
    view_init();
    // Parts one time in eight, the rest wires, buses and labels, until the
    // store refuses.
    for (int misses = 0; misses < 50;) {
        const int kind = rnd(8) < 1 ? 4 : rnd(4);
        if (!add_record(kind, 0, parts)) ++misses;
    }
    ok = true;
    return true;
}

}  // namespace full_sheet

using full_sheet::bench_full_sheet;

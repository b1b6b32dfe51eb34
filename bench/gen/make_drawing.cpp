// Draws a large drawing for the whole-run benchmarks with the editor's own
// object store and data-file writer: on the 3000 x 2000 sheet, PARTS parts
// of TTL.LIB in a grid, in all eight orientations, then a wire from each
// part and a label on every second one, as far as the store takes them.
// Always the same drawing for the same arguments.
//
//   bench_make_drawing <directory with TTL.LIB> <parts> <output .KW2>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/settings.h"
#include "files/datafile.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "model/store.h"
#include "view/view.h"

namespace {

uint8_t* add_part(int x, int y, int index, int orient, int n) {
    uint8_t rec[SIZE_PART] = {};
    rec[REC_TYPE] = OBJ_PART;
    wr16(rec + REC_X, x);
    wr16(rec + REC_Y, y);
    wr16(rec + PART_SLOT, 0);
    wr16(rec + PART_NUMBER, index);
    rec[PART_ORIENT] = static_cast<uint8_t>(orient);
    char ref[12];
    std::snprintf(ref, sizeof ref, "U%d", n);
    to_counted("74LS00", rec + PART_VALUE);
    wr16(rec + PART_VALUE_DX, PART_VALUE_DX_DEFAULT);
    wr16(rec + PART_VALUE_DY, PART_VALUE_DY_DEFAULT);
    to_counted(ref, rec + PART_REF);
    wr16(rec + PART_REF_DX, PART_REF_DX_DEFAULT);
    wr16(rec + PART_REF_DY, PART_REF_DY_DEFAULT);
    return store_append(rec);
}

bool add_wire(int x, int y, int x2, int y2) {
    uint8_t rec[SIZE_LINE] = {};
    rec[REC_TYPE] = OBJ_WIRE;
    wr16(rec + REC_X, x);
    wr16(rec + REC_Y, y);
    wr16(rec + LINE_X2, x2);
    wr16(rec + LINE_Y2, y2);
    return store_append(rec) != nullptr;
}

bool add_label(int x, int y, int n) {
    uint8_t rec[SIZE_LABEL] = {};
    rec[REC_TYPE] = OBJ_LABEL;
    wr16(rec + REC_X, x);
    wr16(rec + REC_Y, y);
    char text[12];
    std::snprintf(text, sizeof text, "N%d", n);
    to_counted(text, rec + LABEL_TEXT);
    return store_append(rec) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[2]) < 0) {
        std::fprintf(stderr, "usage: bench_make_drawing libdir parts output.KW2\n");
        return 2;
    }
    const int wanted = std::atoi(argv[2]);
    library_clear_all();
    LIB_PRINT_INH = true;
    const std::string lib = std::string(argv[1]) + "/TTL.LIB";
    if (library_load(lib.c_str(), 1) != 0) {
        std::fprintf(stderr, "bench_make_drawing: cannot load %s\n", lib.c_str());
        return 1;
    }
    const int kinds = library_part_count(0);
    store_clear();
    SHEET = 4;
    sheet_set_index(SHEET);
    // 40 columns of 70 dots, 25 rows of 75, inside the frame.
    constexpr int COLS = 40, PITCH_X = 70, PITCH_Y = 75;
    int parts = 0;
    for (; parts < wanted; ++parts) {
        const int x = 80 + PITCH_X * (parts % COLS), y = 80 + PITCH_Y * ((parts / COLS) % 25);
        if (!add_part(x, y, parts % kinds, parts % 8, parts + 1)) break;
    }
    int wires = 0, labels = 0;
    for (int i = 0; i < parts; ++i) {
        const int x = 80 + PITCH_X * (i % COLS), y = 80 + PITCH_Y * ((i / COLS) % 25);
        if (!add_wire(x, y + 10, x + 60, y + 10)) break;
        ++wires;
        if (i % 2 == 0) {
            if (!add_label(x + 10, y + 20, i)) break;
            ++labels;
        }
    }
    dos_delete(argv[3]);
    BACKUP_FILE = false;
    PIN_INFO_FILE = false;
    if (int r = datafile_write(argv[3], nullptr, 0); r != 0) {
        std::fprintf(stderr, "bench_make_drawing: writing %s failed (%d)\n", argv[3], r);
        return 1;
    }
    std::printf("%s: %d parts, %d wires, %d labels, %u bytes in the store\n", argv[3], parts, wires,
                labels, unsigned(store_used));
    return 0;
}

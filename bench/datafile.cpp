// Saving and loading a full drawing: 63000 bytes of wires, junctions and
// comments written with datafile_write (temporary file, rename) and read
// back with datafile_read_records.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/datafile.h"
#include "machine/clock.h"
#include "machine/dosfs.h"
#include "machine/pcat/vga.h"
#include "model/store.h"
#include "platform/gr.h"
#include "view/view.h"

namespace {

// Doubles as the mark that setup() has run: empty means not yet. Both benchmarks build the path of
// FULL.KW2 from it, so they call setup() first.
std::string dir;

void setup() {
    if (!dir.empty()) return;
    // mkdtemp writes the generated name over the six X's, so this has to be a writable array, not
    // a pointer to a literal.
    char tmpl[] = "/tmp/kwbenchXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    clock_set_virtual(true);
    vga_reset();
    gr_open();
    view_init();
}

// Replaces whatever the store held. The loop has no count of its own: it ends at the first record
// store_append turns down.
void fill_store() {
    store_clear();
    for (int i = 0;; ++i) {
        uint8_t rec[24] = {};
        rec[0] = uint8_t(i % 3 == 0 ? OBJ_WIRE : i % 3 == 1 ? OBJ_JUNCTION : OBJ_COMMENT);
        // The moduli keep x within 10..1509 and y within 10..1109. A wire ends 10 to the right on
        // the same y: record 3 runs from (13, 13) to (23, 13).
        wr16(rec + REC_X, 10 + i % 1500);
        wr16(rec + REC_Y, 10 + i % 1100);
        if (rec[0] == OBJ_WIRE) {
            wr16(rec + LINE_X2, 20 + i % 1500);
            wr16(rec + LINE_Y2, 10 + i % 1100);
        } else if (rec[0] == OBJ_COMMENT) {
            // The 8 is the length of the text, stored again in the count byte at CMT_TEXT, with
            // the letters A to H after it. All three have to change together.
            wr16(rec + CMT_LENGTH, 14 + 8);
            rec[CMT_FONT] = 1;
            rec[CMT_TEXT] = 8;
            for (int k = 0; k < 8; ++k) rec[CMT_TEXT + 1 + k] = uint8_t('A' + k);
        }
        if (!store_append(rec)) break;
    }
}

void BM_SaveFullDrawing(benchmark::State& state) {
    setup();
    fill_store();
    const std::string path = dir + "/FULL.KW2";
    for (auto _ : state) {
        // Inside the timed loop, so its cost is part of the figure; each save then starts without
        // the previous one's file under that name.
        dos_delete(path);
        if (datafile_write(path.c_str(), nullptr, 0) != 0) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * store_used);
}
BENCHMARK(BM_SaveFullDrawing)->Unit(benchmark::kMicrosecond);

void BM_LoadFullDrawing(benchmark::State& state) {
    setup();
    fill_store();
    const std::string path = dir + "/FULL.KW2";
    dos_delete(path);
    if (datafile_write(path.c_str(), nullptr, 0) != 0) std::abort();
    for (auto _ : state) {
        // Each load starts from an empty store, not on top of the records of the one before.
        store_clear();
        std::FILE* f = dos_open(path);
        int r = datafile_read_records(f, nullptr);
        std::fclose(f);
        if (r != 0) state.SkipWithError("load failed");
    }
    // By now store_used is what the last load left, not what fill_store() put there.
    state.SetBytesProcessed(int64_t(state.iterations()) * store_used);
}
BENCHMARK(BM_LoadFullDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

// Arbitrary drawings over an arbitrary library, through both kw2kicad
// writers. The input is a 16-bit little-endian length L, L bytes of
// library, then the data-file bytes (the form of fuzz_kwnet's inputs, whose
// seeds serve here too). Parts whose names the library lacks are put on the
// library's parts by their number field, so that random drawings still
// carry symbols. The writers must end, read nothing outside what they were
// given, and give balanced S-expressions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/datafile_format.h"
#include "library/library.h"
#include "model/store.h"
#include "tools/kw2kicad/kicad_sch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t lib_size = rd16(data);
    if (lib_size > size - 2) return 0;
    library_clear_all();
    store_clear();
    const bool have_lib = library_load_bytes(data + 2, lib_size, "FUZZ", 1) == 0;
    const uint16_t parts = have_lib ? library_part_count(0) : 0;

    DataBytes bytes{data + 2 + lib_size, size - 2 - lib_size};
    DataFileReader reader{datafile_bytes_source(bytes)};
    DataRecord got;
    int sheet = 2;
    for (;;) {
        int kind = datafile_read_next(reader, got);
        if (kind <= 0) break;
        if (kind == DATAFILE_HEADER_RECORD) {
            sheet = got.sheet;
            continue;
        }
        if (rec_type(got.rec) == OBJ_PART) {
            if (parts == 0) continue;
            if (!datafile_find_part(got)) {
                wr16(got.rec + PART_SLOT, 0);
                wr16(got.rec + PART_NUMBER, rd16(got.rec + PART_NUMBER) % parts);
            }
        }
        if (!store_append(got.rec)) break;
    }
    if (!kicad_sexpr_balanced(kicad_schematic(sheet, "FUZZ"))) __builtin_trap();
    if (have_lib && !kicad_sexpr_balanced(kicad_symbol_library(0))) __builtin_trap();
    library_clear_all();
    return 0;
}

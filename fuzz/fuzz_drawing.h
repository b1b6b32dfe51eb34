// The input form of the fuzz targets that read a drawing over a library: a
// 16-bit little-endian length L, L bytes of library, then the data-file
// bytes. Parts whose names the library lacks are put on the library's parts
// by their number field, so that random drawings still carry pins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/datafile_format.h"
#include "library/library.h"
#include "model/store.h"

// Loads the library into slot 0 ("FUZZ") and the drawing into the emptied
// store. Returns false for an input too short to hold its library; *sheet
// gets the sheet size code of the drawing's header, when it has one.
inline bool fuzz_drawing_load(const uint8_t* data, std::size_t size, int* sheet) {
    if (size < 2) return false;
    const std::size_t lib_size = rd16(data);
    if (lib_size > size - 2) return false;
    library_clear_all();
    store_clear();
    const bool have_lib = library_load_bytes(data + 2, lib_size, "FUZZ", 1) == 0;
    const uint16_t parts = have_lib ? library_part_count(0) : 0;

    DataBytes bytes{data + 2 + lib_size, size - 2 - lib_size};
    DataFileReader reader{datafile_bytes_source(bytes)};
    DataRecord got;
    for (;;) {
        const int kind = datafile_read_next(reader, got);
        if (kind <= 0) break;
        if (kind == DATAFILE_HEADER_RECORD) {
            if (got.sheet >= 0) *sheet = got.sheet;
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
    return true;
}

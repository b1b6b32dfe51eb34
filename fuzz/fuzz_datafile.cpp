// Reads arbitrary bytes as a data file through the byte reader alone: no
// screen, no files, no libraries. A damaged file must end in a result code,
// never in a read outside a buffer or a hang, and every record handed out
// must be one the store could hold: a known type, its size within bounds,
// only saved flag bits, a part name that ends inside its field. Each object
// record is also written again and must give back the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/datafile_format.h"
#include "machine/result_codes.h"
#include "model/store.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataBytes bytes{data, size};
    DataFileReader reader{datafile_bytes_source(bytes)};
    DataRecord got;
    bool first = true;
    for (;;) {
        std::size_t at = bytes.pos;
        int kind = datafile_read_next(reader, got);
        if (kind == DATAFILE_END) {
            check(bytes.pos == size);
            return 0;
        }
        if (kind < 0) {
            check(kind == RESULT_READ_FAILED || kind == RESULT_MALFORMED);
            return 0;
        }
        check(kind == DATAFILE_HEADER_RECORD || kind == DATAFILE_OBJECT_RECORD);
        check(!first || kind == DATAFILE_HEADER_RECORD);
        const uint8_t* rec = got.rec;
        check((rec[REC_FLAGS] & ~F_SAVED) == 0);
        uint16_t n = record_size(rec);
        check(n >= SIZE_JUNCTION && n <= DATAFILE_MAX_RECORD);
        if (kind == DATAFILE_HEADER_RECORD) {
            check(got.first_header == first);
            check(got.sheet >= -1 && got.sheet < DATAFILE_SHEET_CODES);
            check(got.known_version || got.sheet == -1);
        } else if (rec_type(rec) == OBJ_PART) {
            check(std::memchr(got.part_name, 0, sizeof got.part_name) != nullptr);
        }
        // What was read, written again, is what the file held (an old
        // comment was converted on the way in, so it has no such image).
        const bool converted = data[at] == OBJ_OLD_COMMENT;
        if (kind == DATAFILE_OBJECT_RECORD && !converted) {
            uint8_t again[DATAFILE_MAX_RECORD];
            uint16_t m = datafile_encode_record(rec, nullptr, got.part_name, again);
            check(m == n && bytes.pos - at == n);
            uint8_t want[DATAFILE_MAX_RECORD];
            std::memcpy(want, data + at, n);
            want[REC_FLAGS] &= F_SAVED;
            if (rec_type(rec) == OBJ_PART) {
                // Bytes after the name's end are not kept.
                std::size_t len = std::strlen(got.part_name);
                std::memset(want + PART_FILE_NAME + len, 0, PART_FILE_NAME_SIZE - len);
            }
            check(std::memcmp(again, want, n) == 0);
        }
        first = false;
    }
}

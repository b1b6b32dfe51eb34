// The data file writer's round trip: records made from arbitrary bytes (of
// every type the store holds, with any flags, coordinates, texts and part
// names, shifted or not) are written to bytes and read back. The reader
// must give back the same records: saved flag bits only, the shift applied
// to every point, a part's name as far as its field holds it, an old
// comment turned into a comment; and the file must end where the last
// record ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/datafile_format.h"
#include "model/store.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr uint8_t TYPES[] = {OBJ_JUNCTION, OBJ_ENTRY, OBJ_BUS, OBJ_WIRE, OBJ_DASHLINE,
                             OBJ_LABEL, OBJ_TAG, OBJ_OLD_COMMENT, OBJ_PART, OBJ_COMMENT};

struct Written {
    uint8_t rec[DATAFILE_MAX_RECORD];
    char name[PART_FILE_NAME_SIZE];
};

void add16(uint8_t* p, int16_t d) { wr16(p, uint16_t(rd16(p) + uint16_t(d))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int sheet = data[0] % DATAFILE_SHEET_CODES;
    const bool shifted = data[0] & 0x80;
    const DataOffset off{int16_t(rd16(data + 1)), int16_t(rd16(data + 3))};
    size_t pos = 5;

    std::vector<uint8_t> file(DATAFILE_HEADER_SIZE);
    datafile_encode_header(sheet, file.data());
    std::vector<Written> records;
    while (pos < size) {
        Written w{};
        uint8_t* r = w.rec;
        r[REC_TYPE] = TYPES[data[pos++] % sizeof TYPES];
        uint16_t n = r[REC_TYPE] == OBJ_COMMENT
                         ? uint16_t(SIZE_COMMENT_MIN_ACCEPTED + (pos < size ? data[pos++] : 0) % 243)
                         : record_size(r);
        for (uint16_t i = 1; i < n; ++i) r[i] = pos < size ? data[pos++] : 0;
        if (r[REC_TYPE] == OBJ_COMMENT) wr16(r + CMT_LENGTH, n);
        if (r[REC_TYPE] == OBJ_PART) {
            // A name of any bytes and length, cut by the writer to 15.
            std::memcpy(w.name, r + PART_FILE_NAME, PART_FILE_NAME_SIZE - 1);
        }
        uint8_t out[DATAFILE_MAX_RECORD];
        uint16_t m = datafile_encode_record(r, shifted ? &off : nullptr, w.name, out);
        check(m == n);
        file.insert(file.end(), out, out + m);
        records.push_back(w);
    }

    DataBytes bytes{file.data(), file.size()};
    DataFileReader reader{datafile_bytes_source(bytes)};
    DataRecord got;
    check(datafile_read_next(reader, got) == DATAFILE_HEADER_RECORD);
    check(got.first_header && got.known_version && got.sheet == sheet);
    for (const Written& w : records) {
        check(datafile_read_next(reader, got) == DATAFILE_OBJECT_RECORD);
        uint8_t want[DATAFILE_MAX_RECORD] = {};
        std::memcpy(want, w.rec, record_size(w.rec));
        want[REC_FLAGS] &= F_SAVED;
        if (shifted) {
            add16(want + REC_X, off.dx);
            add16(want + REC_Y, off.dy);
            if (is_line_record(want)) {
                add16(want + LINE_X2, off.dx);
                add16(want + LINE_Y2, off.dy);
            }
        }
        if (want[REC_TYPE] == OBJ_PART) {
            std::memset(want + PART_FILE_NAME, 0, PART_FILE_NAME_SIZE);
            std::size_t len = strnlen(w.name, PART_FILE_NAME_SIZE - 1);
            std::memcpy(want + PART_FILE_NAME, w.name, len);
            check(std::strncmp(got.part_name, w.name, len) == 0 && got.part_name[len] == 0);
        }
        if (want[REC_TYPE] == OBJ_OLD_COMMENT) {
            uint8_t comment[DATAFILE_MAX_RECORD] = {};
            comment_from_old(want, comment);
            std::memcpy(want, comment, sizeof want);
        }
        check(record_size(got.rec) == record_size(want));
        check(std::memcmp(got.rec, want, record_size(want)) == 0);
    }
    check(datafile_read_next(reader, got) == DATAFILE_END);
    check(bytes.pos == file.size());
    return 0;
}

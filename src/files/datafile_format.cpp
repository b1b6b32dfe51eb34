// The data file's bytes; the layout is in datafile_format.h.
#include "files/datafile_format.h"

#include <array>
#include <cstring>

#include "base/records.h"
#include "library/library.h"
#include "machine/result_codes.h"
#include "model/store.h"

namespace {

constexpr int MAGIC_OFFSET = 2;
constexpr int MAGIC_SIZE = 20;  // 18 characters, 0x1A, 0
constexpr int HEADER_SHEET = 34;
constexpr uint8_t HEADER_SHEET_LARGEST = 255;  // older writers' "largest sheet"

// The 20 magic bytes of a version: the text, the DOS end-of-file mark that
// stops a "type" of the file, and a terminating zero.
std::array<uint8_t, MAGIC_SIZE> magic_bytes(const char* text) {
    std::array<uint8_t, MAGIC_SIZE> m{};
    std::memcpy(m.data(), text, 18);
    m[18] = 0x1A;
    m[19] = 0;
    return m;
}

// A sheet size code from a file header: 0..4 as they stand, 255 the largest
// sheet, anything else keeps the current size (-1).
int sheet_from_code(uint8_t code) {
    if (code < DATAFILE_SHEET_CODES) return code;
    if (code == HEADER_SHEET_LARGEST) return DATAFILE_SHEET_CODES - 1;
    return -1;
}

bool read_exact(DataSource& s, uint8_t* dest, std::size_t n) {
    return s.read(s.ctx, dest, n) == n;
}

std::size_t read_bytes(void* ctx, uint8_t* dest, std::size_t n) {
    auto* b = static_cast<DataBytes*>(ctx);
    std::size_t left = b->size - b->pos;
    if (n > left) n = left;
    std::memcpy(dest, b->data + b->pos, n);
    b->pos += n;
    return n;
}

}  // namespace

void datafile_encode_header(int sheet, uint8_t* out) {
    std::memset(out, 0, DATAFILE_HEADER_SIZE);
    out[REC_TYPE] = OBJ_FILE_HEADER;
    auto magic = magic_bytes(DATAFILE_MAGIC_V1);
    std::memcpy(out + MAGIC_OFFSET, magic.data(), MAGIC_SIZE);
    out[HEADER_SHEET] = static_cast<uint8_t>(sheet);
}

uint16_t datafile_encode_record(const uint8_t* rec, const DataOffset* offset,
                                const char* part_name, uint8_t* out) {
    uint16_t n = record_size(rec);
    if (n == 0 || n > DATAFILE_MAX_RECORD) return 0;
    std::memcpy(out, rec, n);
    out[REC_FLAGS] &= F_SAVED;
    if (offset) {
        wr16(out + REC_X, rd16s(out + REC_X) + offset->dx);
        wr16(out + REC_Y, rd16s(out + REC_Y) + offset->dy);
        if (is_line_record(out)) {
            wr16(out + LINE_X2, rd16s(out + LINE_X2) + offset->dx);
            wr16(out + LINE_Y2, rd16s(out + LINE_Y2) + offset->dy);
        }
    }
    if (out[REC_TYPE] == OBJ_PART) {
        // The rectangles are meaningless in a file; an unknown part leaves
        // an empty name rather than rectangle bytes that read as one.
        std::memset(out + PART_FILE_NAME, 0, PART_FILE_NAME_SIZE);
        if (part_name) {
            std::size_t len = strnlen(part_name, PART_FILE_NAME_SIZE - 1);
            std::memcpy(out + PART_FILE_NAME, part_name, len);
        }
    }
    return n;
}

DataSource datafile_bytes_source(DataBytes& bytes) { return DataSource{read_bytes, &bytes}; }

int datafile_read_next(DataFileReader& reader, DataRecord& out) {
    DataSource& src = reader.source;
    uint8_t* rec = out.rec;
    if (src.read(src.ctx, rec, 1) != 1) return DATAFILE_END;
    const uint8_t type = rec[REC_TYPE];
    if (type > OBJ_FILE_HEADER && type != OBJ_COMMENT) return RESULT_MALFORMED;
    const bool first = reader.first;
    if (first && type != OBJ_FILE_HEADER) return RESULT_MALFORMED;
    reader.first = false;

    if (type == OBJ_COMMENT) {
        if (!read_exact(src, rec + 1, CMT_LENGTH + 2 - 1)) return RESULT_READ_FAILED;
        uint16_t len = rd16(rec + CMT_LENGTH);
        // The length word decides how much follows. One that ends the
        // record before its own text length, or runs past the work buffer,
        // cannot come from a writer.
        if (len < SIZE_COMMENT_MIN_ACCEPTED || len > DATAFILE_MAX_RECORD) return RESULT_MALFORMED;
        if (!read_exact(src, rec + CMT_LENGTH + 2, len - (CMT_LENGTH + 2))) return RESULT_READ_FAILED;
    } else {
        uint16_t len = record_size(rec);
        if (!read_exact(src, rec + 1, len - 1u)) return RESULT_READ_FAILED;
    }
    rec[REC_FLAGS] &= F_SAVED;

    out.part_name[0] = 0;
    out.first_header = false;
    out.known_version = false;
    out.sheet = -1;

    if (type == OBJ_OLD_COMMENT) {
        comment_from_old(rec, rec);  // converts in place
        return DATAFILE_OBJECT_RECORD;
    }
    if (type == OBJ_PART) {
        rec[PART_FILE_NAME + PART_FILE_NAME_SIZE - 1] = 0;
        std::memcpy(out.part_name, rec + PART_FILE_NAME, PART_FILE_NAME_SIZE);
        return DATAFILE_OBJECT_RECORD;
    }
    if (type != OBJ_FILE_HEADER) return DATAFILE_OBJECT_RECORD;

    out.first_header = first;
    auto v1 = magic_bytes(DATAFILE_MAGIC_V1);
    auto v0 = magic_bytes(DATAFILE_MAGIC_V0);
    if (std::memcmp(rec + MAGIC_OFFSET, v1.data(), MAGIC_SIZE) == 0) {
        out.known_version = true;
        out.sheet = sheet_from_code(rec[HEADER_SHEET]);
    } else if (std::memcmp(rec + MAGIC_OFFSET, v0.data(), MAGIC_SIZE) == 0) {
        out.known_version = true;
        // Version 0 kept the sheet size in the flags byte, which the read
        // above has already cut to its saved bits, as the old reader did.
        out.sheet = sheet_from_code(rec[REC_FLAGS]);
    }
    return DATAFILE_HEADER_RECORD;
}

bool datafile_find_part(DataRecord& got) {
    int16_t slot = 0, index = 0;
    if (library_find_part(got.part_name, &slot, &index) != 0) return false;
    wr16(&got.rec[PART_SLOT], slot);
    wr16(&got.rec[PART_NUMBER], index);
    return true;
}

int datafile_load_store(DataSource source, DataNotFound not_found, void* ctx, int* sheet) {
    store_clear();
    if (sheet) *sheet = -1;
    DataFileReader reader{source};
    DataRecord got;
    int result = 0;
    for (;;) {
        const int kind = datafile_read_next(reader, got);
        if (kind == DATAFILE_END) return result;
        if (kind < 0) return kind;
        if (kind == DATAFILE_HEADER_RECORD) {
            if (!got.first_header) continue;
            if (!got.known_version) result = RESULT_MALFORMED;
            if (sheet) *sheet = got.sheet;
            continue;
        }
        if (rec_type(got.rec) == OBJ_PART && !datafile_find_part(got)) {
            if (not_found) not_found(ctx, got.part_name);
            continue;
        }
        if (!store_append(got.rec)) return RESULT_STORE_REFUSED;
    }
}

// The object store: append, compaction, clearing and the text conversions.
#include "model/store.h"

#include "model/refnum.h"
#include "library/library.h"

uint8_t store_buffer[STORE_CAPACITY];
uint16_t store_used = 0;
uint16_t store_count = 0;
bool data_modified = false;
bool compaction_pending = false;

namespace {

constexpr uint16_t kTypeSizes[10] = {
    SIZE_JUNCTION, SIZE_ENTRY, SIZE_LINE, SIZE_LINE, SIZE_LINE,
    SIZE_LABEL, SIZE_TAG, SIZE_OLD_COMMENT, SIZE_PART, SIZE_FILE_HEADER,
};

// Coordinates are 16-bit values: a move past the end of the range wraps
// round, and the copy keeps exactly the bits the sum gives.
void add16(uint8_t* p, int16_t d) { wr16(p, uint16_t(rd16(p) + uint16_t(d))); }

}  // namespace

uint16_t record_size(const uint8_t* rec) {
    uint8_t t = rec[REC_TYPE];
    if (t < 10) return kTypeSizes[t];
    if (t < 16) return 0;
    return rd16(rec + CMT_LENGTH);
}

bool is_line_record(const uint8_t* rec) {
    uint8_t t = rec[REC_TYPE];
    return t == OBJ_BUS || t == OBJ_WIRE || t == OBJ_DASHLINE;
}

static uint8_t* append_impl(const uint8_t* rec, bool moved, int16_t dx, int16_t dy) {
    uint8_t t = rec[REC_TYPE];
    if (t > OBJ_FILE_HEADER && t != OBJ_COMMENT) return nullptr;
    bool line = is_line_record(rec);
    if (line && rec_x(rec) == rec_x2(rec) && rec_y(rec) == rec_y2(rec)) return nullptr;
    uint16_t n = record_size(rec);
    if (t == OBJ_COMMENT && (n < SIZE_COMMENT_MIN_ACCEPTED || n > SIZE_RECORD_MAX)) return nullptr;
    if (uint32_t(store_used) + n > STORE_LIMIT) return nullptr;

    uint8_t* copy = store_buffer + store_used;
    // The source may itself be a record of the store (block copy); it always
    // lies below store_used, so the ranges cannot overlap, but memmove keeps
    // that from mattering.
    std::memmove(copy, rec, n);
    store_used = uint16_t(store_used + n);
    store_count = uint16_t(store_count + 1);

    if (moved) {
        add16(copy + REC_X, dx);
        add16(copy + REC_Y, dy);
        if (line) {
            add16(copy + LINE_X2, dx);
            add16(copy + LINE_Y2, dy);
        }
    }
    if (line) {
        // Orientation is derived from the (moved) end points; the source's
        // selection and deletion bits are dropped on purpose.
        uint8_t f = 0;
        if (rec_x(copy) == rec_x2(copy))
            f = F_VERT;
        else if (rec_y(copy) == rec_y2(copy))
            f = F_HORIZ;
        copy[REC_FLAGS] = f;
    }
    if (t == OBJ_PART) {
        part_extent(copy);
        refnum_raise_from_part(copy);
    }
    data_modified = true;
    return copy;
}

uint8_t* store_append(const uint8_t* rec) { return append_impl(rec, false, 0, 0); }

uint8_t* store_append(const uint8_t* rec, int16_t dx, int16_t dy) {
    return append_impl(rec, true, dx, dy);
}

uint16_t store_compact() {
    uint16_t rd = 0, wr = 0, kept = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        uint8_t* r = store_buffer + rd;
        uint16_t n = record_size(r);
        // A record that cannot be walked past ends the walk: keeping the
        // records before it is better than moving bytes of unknown meaning.
        if (n == 0 || uint32_t(rd) + n > store_used) break;
        if (!(r[REC_FLAGS] & F_DELETED)) {
            if (wr != rd) std::memmove(store_buffer + wr, r, n);
            wr = uint16_t(wr + n);
            ++kept;
        }
        rd = uint16_t(rd + n);
    }
    store_count = kept;
    store_used = wr;
    compaction_pending = false;
    return store_used;
}

void store_clear() {
    store_count = 0;
    store_used = 0;
}

int32_t store_free_bytes() { return STORE_FREE_BASE - int32_t(store_used); }

uint16_t comment_from_old(const uint8_t* old_rec, uint8_t* dest) {
    if (old_rec[REC_TYPE] != OBJ_OLD_COMMENT) return 0;
    uint8_t n = old_rec[OLDC_TEXT];
    if (n > OLDC_TEXT_MAX) n = OLDC_TEXT_MAX;
    uint16_t size = uint16_t(SIZE_COMMENT_BASE + n);
    // Copy the text first: dest may be the old record itself.
    uint8_t text[OLDC_TEXT_MAX];
    std::memcpy(text, old_rec + OLDC_TEXT + 1, n);
    int16_t x = rec_x(old_rec), y = rec_y(old_rec);
    dest[REC_TYPE] = OBJ_COMMENT;
    dest[REC_FLAGS] = 0;
    wr16(dest + REC_X, x);
    wr16(dest + REC_Y, y);
    std::memset(dest + CMT_RESERVED, 0, 4);
    wr16(dest + CMT_LENGTH, size);
    dest[CMT_FONT] = CMT_FONT_SMALL;
    dest[CMT_TEXT] = n;
    std::memcpy(dest + CMT_TEXT + 1, text, n);
    return size;
}

int to_counted(const char* text, uint8_t* dest) {
    std::size_t n = std::strlen(text);
    if (n > 255) n = 255;
    dest[0] = uint8_t(n);
    std::memmove(dest + 1, text, n);
    return int(n);
}

int from_counted(const uint8_t* counted, char* dest) {
    uint8_t n = counted[0];
    std::memmove(dest, counted + 1, n);
    dest[n] = '\0';
    return n;
}

uint8_t* store_walk_next(StoreWalk& w) {
    while (w.index < w.end_count && w.index < store_count) {
        uint8_t* r = store_buffer + w.offset;
        uint16_t n = record_size(r);
        if (n == 0 || uint32_t(w.offset) + n > store_used) {
            w.index = w.end_count;  // damaged: stop here
            return nullptr;
        }
        w.offset = uint16_t(w.offset + n);
        ++w.index;
        if (!(r[REC_FLAGS] & F_DELETED)) return r;
    }
    return nullptr;
}

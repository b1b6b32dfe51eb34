// Feeds arbitrary records to the object store, then walks, hit-tests and
// compacts it. The store must refuse what it cannot hold, and every walk
// must end exactly at store_used, whatever bytes the records carry.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/hit.h"
#include "model/store.h"

namespace {

void check_walk() {
    uint16_t off = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        uint16_t n = record_size(store_buffer + off);
        if (n == 0) std::abort();
        off = uint16_t(off + n);
    }
    if (off != store_used || store_used > STORE_LIMIT) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    store_clear();
    size_t pos = 0;
    while (pos < size) {
        uint8_t op = data[pos++];
        if (op == 0xFF) {
            store_compact();
            continue;
        }
        uint8_t rec[SIZE_RECORD_MAX] = {};
        size_t take = size - pos < sizeof rec ? size - pos : sizeof rec;
        std::memcpy(rec, data + pos, take);
        uint16_t n = record_size(rec);
        pos += (n == 0 || n > take) ? take : n;
        uint8_t* p = (op & 1) ? store_append(rec, int16_t(op * 97), int16_t(op * -31))
                              : store_append(rec);
        if (p && (op & 2)) p[REC_FLAGS] |= F_DELETED;
    }
    check_walk();
    const ClipRect rects[] = {{0, 0, 639, 399}, {-32768, -32768, 32767, 32767}, {150, 50, 150, 50}};
    for (const ClipRect& r : rects) {
        store_for_each([&](uint8_t* rec) {
            hit_record(rec, r, 0);
            if (rec[REC_TYPE] == OBJ_LABEL || rec[REC_TYPE] == OBJ_TAG)
                hit_text_box(rec_x(rec), rec_y(rec), rec + LABEL_TEXT, true, r);
        });
    }
    store_for_each([](uint8_t* rec) { hit_record(rec, ClipRect{0, 0, 100, 100}, 0x0F); });
    store_compact();
    check_walk();
    return 0;
}

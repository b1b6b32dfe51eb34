// The reference-number counter: a 16-slot table of (type, prefix, last
// number) entries with cyclic replacement.
#include "model/refnum.h"

#include <cstring>

#include "model/store.h"

// Keeps the last number used for each pair of record type and text prefix. Texts are split into
// prefix and trailing number, refnum_find turns the pair into a slot, and the callers then raise,
// set or advance the number there. The table, the fill count and the replacement position are
// shared by all of these, and a lookup that misses already changes them.
uint16_t refnum_used = 0;
uint16_t refnum_next = 0;

namespace {

struct RefnumEntry {
    int16_t type;
    char prefix[REFNUM_PREFIX_SIZE];
    int16_t last;
};

RefnumEntry refnum_table[REFNUM_SLOTS];

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Part references hold at most 7 characters; a longer length byte (a damaged
// record) is cut so the split stays inside the field.
void split_limited(const uint8_t* counted, int max_len, char* prefix, int16_t* number) {
    uint8_t buf[1 + 255];
    int n = counted[0] > max_len ? max_len : counted[0];
    buf[0] = uint8_t(n);
    std::memcpy(buf + 1, counted + 1, std::size_t(n));
    *number = refnum_split(buf, prefix);
}

}  // namespace

int16_t refnum_split(const uint8_t* counted, char prefix[REFNUM_PREFIX_SIZE]) {
    int n = counted[0];
    const uint8_t* s = counted + 1;
    int start = n;
    while (start > 0 && is_digit(s[start - 1])) --start;
    // "IC12" gives start 2, prefix "IC" and 12; "IC40000" gives -25536 once the result is returned
    // as signed.
    uint16_t v = 0;  // 16-bit arithmetic: a long run of digits wraps
    for (int i = start; i < n; ++i) v = uint16_t(v * 10u + uint16_t(s[i] - '0'));
    int plen = start < REFNUM_PREFIX_SIZE - 1 ? start : REFNUM_PREFIX_SIZE - 1;
    std::memcpy(prefix, s, std::size_t(plen));
    prefix[plen] = '\0';
    return int16_t(v);
}

int16_t refnum_find(int16_t type, const char* prefix) {
    char key[REFNUM_PREFIX_SIZE];
    // Cutting the key at the same 11 characters as refnum_split lets a long prefix match its
    // stored entry.
    std::strncpy(key, prefix, REFNUM_PREFIX_SIZE - 1);
    key[REFNUM_PREFIX_SIZE - 1] = '\0';
    for (uint16_t i = 0; i < refnum_used; ++i) {
        if (refnum_table[i].type == type && std::strcmp(refnum_table[i].prefix, key) == 0)
            return int16_t(i);
    }
    uint16_t slot = refnum_next;
    RefnumEntry& e = refnum_table[slot];
    e.type = type;
    std::memcpy(e.prefix, key, sizeof key);
    e.last = 0;
    // Until the table is full this equals refnum_used, so new entries fill slots in order;
    // afterwards slot 15 is followed by 0, the oldest.
    refnum_next = uint16_t((refnum_next + 1) % REFNUM_SLOTS);
    if (refnum_used < REFNUM_SLOTS) ++refnum_used;
    return int16_t(slot);
}

int16_t refnum_value(int16_t slot) {
    if (slot < 0 || slot >= REFNUM_SLOTS) return 0;
    return refnum_table[slot].last;
}

void refnum_store(int16_t slot, int16_t number) {
    if (slot < 0 || slot >= REFNUM_SLOTS) return;
    refnum_table[slot].last = number;
}

int16_t refnum_advance(int16_t type, const char* prefix) {
    int16_t slot = refnum_find(type, prefix);
    int16_t v = int16_t(uint16_t(refnum_table[slot].last) + 1u);
    refnum_table[slot].last = v;
    return v;
}

void refnum_raise_from_part(const uint8_t* part_rec) {
    char prefix[REFNUM_PREFIX_SIZE];
    int16_t number;
    split_limited(part_rec + PART_REF, PART_REF_MAX, prefix, &number);
    // Leaving before the lookup keeps a purely numeric reference such as "12" from taking a slot.
    if (prefix[0] == '\0') return;
    int16_t slot = refnum_find(OBJ_PART, prefix);
    // With 7 stored, "IC3" leaves 7 and "IC9" makes it 9.
    if (number > refnum_table[slot].last) refnum_table[slot].last = number;
}

void refnum_set_from_text(int16_t type, const uint8_t* counted) {
    char prefix[REFNUM_PREFIX_SIZE];
    int16_t number = refnum_split(counted, prefix);
    refnum_table[refnum_find(type, prefix)].last = number;
}

void refnum_reset() {
    // Old entries stay in the array but are out of the search's reach, and refnum_find rewrites a
    // slot fully before reusing it.
    refnum_used = 0;
    refnum_next = 0;
}

// The object store: every object of the drawing as one packed record in a
// single 65520-byte buffer, in drawing order, with no index and no free
// list. Every part of the editor walks it (drawing, hit tests, commands,
// saving, printing). The record layouts are in base/records.h.
//
// Addresses returned by store_append or found by walking point into
// store_buffer and stay valid until the next store_compact, store_clear or
// load (which clears). Nothing else moves records.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/records.h"

// ---- store capacities -----------------------------------------------------
constexpr uint16_t STORE_CAPACITY = 65520;  // the buffer
constexpr uint16_t STORE_LIMIT = 63000;     // records may fill up to here
constexpr int32_t STORE_FREE_BASE = 64000;  // what "byte free" counts from

// ---- store state ----------------------------------------------------------
extern uint8_t store_buffer[STORE_CAPACITY];
extern uint16_t store_used;    // bytes occupied by records
extern uint16_t store_count;   // records, deleted ones included
extern bool data_modified;     // set by appends and other changes; cleared by Save/Load/Init
extern bool compaction_pending;  // set when records are marked F_DELETED

// Size of a record by its type: table value for 0..9, the length word at
// offset 10 for 16 and above, 0 for 10..15 (which never occur).
uint16_t record_size(const uint8_t* rec);

// True for bus, wire and dash line (types 2, 3, 4).
bool is_line_record(const uint8_t* rec);

// Copies rec (record_size bytes are read from it) to the end of the store,
// optionally moved by (dx, dy), and returns the copy's address, or nullptr
// when refused (unknown type, line with equal ends, comment with a bad length
// word, or the store would pass STORE_LIMIT). A refused append changes
// nothing. Line records get fresh orientation flags; part records get their
// rectangles from part_extent and raise the reference-number counter.
uint8_t* store_append(const uint8_t* rec);
uint8_t* store_append(const uint8_t* rec, int16_t dx, int16_t dy);

// Removes F_DELETED records keeping order, clears compaction_pending and
// returns the new store_used.
uint16_t store_compact();

// Empties the store (Init, and Load before reading).
void store_clear();

// 64000 - store_used: the quantity shown as "%5u byte free".
int32_t store_free_bytes();

// Converts a type-7 record into a type-16 comment at dest (needs up to
// 14 + 31 bytes) and returns the new record's size; any other type writes
// nothing and returns 0. The old text is at most 31 characters; a longer
// length byte is cut to 31 so that nothing past the old record is read.
uint16_t comment_from_old(const uint8_t* old_rec, uint8_t* dest);

// NUL-terminated text -> counted string at dest (length byte + characters);
// returns the length. Texts longer than 255 bytes are cut to 255 so the
// length byte stays true. Callers limit the length to the field beforehand.
int to_counted(const char* text, uint8_t* dest);

// Counted string -> NUL-terminated text at dest (length + 1 bytes written);
// returns the length.
int from_counted(const uint8_t* counted, char* dest);

// ---- walking --------------------------------------------------------------
// Record at a byte offset of the store (for callers that keep offsets).
inline uint8_t* store_record_at(uint16_t offset) { return store_buffer + offset; }

// Position of a walk over the store: byte offset and record index. A walk
// covers the records present when the StoreWalk was made, so a command that
// appends while walking (block copy) does not visit its own copies.
struct StoreWalk {
    uint16_t offset = 0;
    uint16_t index = 0;
    uint16_t end_count = store_count;
};

// Next record that is not deleted, or nullptr at the end; advances w. Stops
// early on a record whose size would leave the used area, so a damaged store
// can never make a walk run away.
uint8_t* store_walk_next(StoreWalk& w);

// Calls fn(rec) for every live record in store (drawing) order.
template <class Fn>
void store_for_each(Fn&& fn) {
    StoreWalk w;
    while (uint8_t* r = store_walk_next(w)) fn(r);
}

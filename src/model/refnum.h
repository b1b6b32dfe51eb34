// The reference-number counter: one program-wide table that remembers, per
// record type (label, tag, part) and text prefix, the last number used, so
// that "neXt" can give the next number of a series (IC3 -> IC4). Appending a
// part raises it (store_append), placing or editing a tag or label sets it
// (Place, Attribute), and Load and Init empty it (File menu).
//
// 16 slots; when all are in use a new entry replaces the one created longest
// ago (cyclic, however recently the old one was used). Numbers are signed
// 16-bit and wrap: after 32767 comes -32768.
#pragma once

#include <cstdint>

constexpr int REFNUM_SLOTS = 16;
constexpr int REFNUM_PREFIX_SIZE = 12;  // NUL-terminated; longer prefixes are cut to 11

extern uint16_t refnum_used;  // slots holding entries, at most 16
extern uint16_t refnum_next;  // slot the next new entry takes, 0..15

// Splits a counted text into its prefix (into prefix, NUL-terminated, at most
// 11 characters kept) and the value of its trailing run of decimal digits
// (0 when it does not end in a digit), computed in signed 16-bit arithmetic.
// Returns the number.
int16_t refnum_split(const uint8_t* counted, char prefix[REFNUM_PREFIX_SIZE]);

// Slot of the entry (type, prefix), created with last number 0 when absent.
// Prefixes compare case-sensitively.
int16_t refnum_find(int16_t type, const char* prefix);

// Last number of a slot, and setting it.
int16_t refnum_value(int16_t slot);
void refnum_store(int16_t slot, int16_t number);

// find + 1: the entry (type, prefix) advances by one (wrapping) and the new
// number is returned; what "neXt" writes after the prefix.
int16_t refnum_advance(int16_t type, const char* prefix);

// For every appended part record: when its reference text has a prefix, the
// entry (part, prefix) becomes the larger of its number and the text's.
void refnum_raise_from_part(const uint8_t* part_rec);

// A tag or label was placed or its text edited: the entry (type, prefix)
// takes the text's number, even a lower one.
void refnum_set_from_text(int16_t type, const uint8_t* counted);

// Empties the table (Load, Init).
void refnum_reset();

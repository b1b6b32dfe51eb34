// The editor's part libraries: 16 slots holding whole library files, part
// lookup by name, and the geometry every other module takes from a library
// (body and pin rectangles of a placed part, the pin table, the alternate
// form, the symbol images). The configuration reader loads the configured
// libraries, the Library option adds and removes others, Get lists and finds
// parts, the store and the commands ask for rectangles, and drawing,
// printing and the pin-information file read the pin table.
//
// A library is validated once when it is loaded (libformat_validate); every
// accessor here takes only slot numbers and indexes and checks them, so no
// caller can read outside a loaded library.
//
// Slots 0..library_configured-1 hold the configured libraries in the order of
// their KW.CFG lines; the added ones follow, newest last. Names of added
// libraries are kept in lower case so the two kinds can be told apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/libformat.h"

constexpr int LIBRARY_SLOTS = 16;
constexpr int LIBRARY_SLOT_NAME_SIZE = 10;  // field of each slot name
constexpr int LIBRARY_SLOT_NAME_MAX = 8;    // characters kept of the base name

// ---- slots ----------------------------------------------------------------
extern int16_t library_configured;  // c: configured libraries, slots 0..c-1
extern int16_t library_added;       // a: added libraries, slots c..c+a-1
extern char library_slot_name[LIBRARY_SLOTS][LIBRARY_SLOT_NAME_SIZE];
// Addresses of the 16 slot names, as choice_list takes them.
extern const char* const library_slot_names[LIBRARY_SLOTS];

// c + a, the number of loaded libraries.
int library_count();
// True when the slot holds a library.
bool library_slot_loaded(int slot);
// Empties every slot (start-up, before KW.CFG is read; tests).
void library_clear_all();

// Loads a library file into slot c + a. interactive 0: from KW.CFG, messages
// on the text console and the part names listed unless LIB_PRINT_INH;
// interactive 1: from the Library option, silent, slot name in lower case.
// Returns 0, -104 all slots used, -103 cannot open, -101 no memory, -105 read
// failed, -107 wrong magic or a damaged library. A failed load changes no
// slot and no counter.
int16_t library_load(const char* path, int interactive);
// The same from bytes in memory (copied); slot_name is the base name to keep.
// Prints only what follows the reading ("ID error", the damaged line, the
// part-name listing).
int16_t library_load_bytes(const uint8_t* bytes, std::size_t size, const char* slot_name,
                           int interactive);

// Unloads the most recently added library; nothing when none is added.
void library_remove_last();

// Looks a part name up: added libraries newest first, then the configured
// ones in order; the first equal name in a library's name table wins. The
// name is upper-cased in the caller's buffer. Returns 0 with *slot, *index
// set, or 1 when not found (an empty name is never found).
int16_t library_find_part(char* name, int16_t* slot, int16_t* index);

// Copies the name of the record's part into name (16 bytes: at most 15
// characters, zero-filled, byte 15 zero). Returns 1, or 0 without copying
// when the slot is empty or the index out of range.
int library_part_name(const uint8_t* rec, char* name);

// Number of part names in a slot (0 when empty).
uint16_t library_part_count(int slot);
// The slot's part names in name-table order, as choice_list takes them, or
// nullptr when the slot is empty. Valid until the slot is unloaded.
const char* const* library_name_table(int slot);

// ---- part definitions -------------------------------------------------------
// What drawing, Get and the commands need of one definition.
struct PartDef {
    uint8_t x = 0;            // body width in grid units
    uint8_t y = 0;            // body height in grid units
    uint8_t dp = 0;           // devices per package
    uint16_t rows_word = 0;   // the count word as stored (count and side bits)
    uint16_t pin_rows = 0;    // pin rows the editor uses (bits 0..8)
    uint16_t sides = 0;       // LIB_SIDE_* bits
    uint16_t pattern = LIB_NO_PATTERN;  // pattern index or LIB_NO_PATTERN
    const char* ref = "";     // REF string (zero-terminated, in the library)
};

// Fills *def for part index of slot; returns 0, or -1 when the slot is empty
// or the index is not below N.
int16_t part_definition(int slot, int index, PartDef* def);

// The part's symbol image for zoom 0 (full), 1 (half) or 2 (fifth scale):
// the bit image with its 4-byte header, inside the library. nullptr when the
// slot or index is bad, the part has no pattern, or zoom is out of range.
// *size receives the image's length in bytes when given.
const uint8_t* part_image(int slot, int index, int zoom, uint16_t* size = nullptr);

// ---- geometry -----------------------------------------------------------------
// Body rectangle (bytes 44..51) and pin rectangle (52..59) of a part record
// from its definition, position and orientation. Returns 0, or 1 leaving the
// record unchanged when its slot is empty or its index is out of range.
int16_t part_extent(uint8_t* rec);

// The pin table: 512 entries of 12 bytes, filled for one part at a time.
constexpr int PIN_TABLE_ENTRIES = 512;
constexpr int PIN_ENTRY_SIZE = 12;
constexpr int PIN_TABLE_SIZE = PIN_TABLE_ENTRIES * PIN_ENTRY_SIZE;
extern uint8_t pin_table[PIN_TABLE_SIZE];

// Entry layout.
constexpr int PIN_TAB_TYPE = 0;    // 0x80 bubble "N", 0x40 clock "C", 0x10 "S"
constexpr int PIN_TAB_DIR = 1;     // after turning: 0 left, 1 up, 2 right, 3 down
constexpr int PIN_TAB_X = 2;       // s16 outer end, sheet dots
constexpr int PIN_TAB_Y = 4;       // s16
constexpr int PIN_TAB_NUMBER = 6;  // pin-number word of the record's device
// Bytes 8..11 locate the pin name: u16 file offset of its counted string in
// the library and u16 slot, or 0xFFFF in both for a pin without name. Read it
// with pin_entry_name, which checks the slot is still loaded.
constexpr int PIN_TAB_NAME = 8;
constexpr int PIN_TAB_SLOT = 10;
constexpr uint8_t PIN_TYPE_N = 0x80;
constexpr uint8_t PIN_TYPE_C = 0x40;
constexpr uint8_t PIN_TYPE_S = 0x10;

// Fills table (PIN_ENTRY_SIZE bytes per entry) for pin rows first..last-1 of
// the record's part and returns how many; last is cut down to the number of
// pin rows. -1 when the slot is empty or the index out of range, -2 when
// first is not below last or not below the number of pin rows. A device
// number (record byte 11) not below DP reads the last device's numbers.
int16_t part_pin_list(const uint8_t* rec, int first, int last, uint8_t* table);

// The pin name of a pin-table entry as a counted string (length byte, then
// the characters, bit 7 = overbar) inside its library, or nullptr.
const uint8_t* pin_entry_name(const uint8_t* entry);

// The part's alternate form: the same name with a trailing "I" added, or
// removed when present, in the same library and with the same X, Y, DP, REF
// and count word. Returns 0 with *slot, *index set, or -1 when none.
int16_t part_alternate_form(const uint8_t* rec, int16_t* slot, int16_t* index);

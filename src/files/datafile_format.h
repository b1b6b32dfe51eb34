// The schematic data file (".KW2") as bytes: the one module that knows its
// layout. It turns records into file bytes and file bytes back into
// records, and talks to no one: no screen, no questions, no files of its
// own (the reader takes its bytes from a DataSource). The Save and Load
// commands around it (files/datafile.h) open the files, look parts up in
// the libraries, show the messages and redraw.
//
// Layout (all words little-endian). A file is a 60-byte header record
// followed by the object records of the store in store order, until end of
// file; there is no count and no trailer.
//
//   header (type 9, 60 bytes)
//     0   type 9            1  flags 0 (older files: sheet size code)
//     2   "KW DATA FILE $0001" 0x1A 0x00   (20 bytes; "$0000" still read)
//     22  zero (12)         34 sheet size code 0..4   35 zero (25)
//   object records: the store's byte image, with these differences
//     - flags keep only bits 0..3 (selection, deletion, horizontal cleared)
//     - part (type 8, 60 bytes): bytes 44..59 hold the part's name, up to 15
//       characters, zero-filled, byte 59 always 0; the library slot and part
//       index at 6..9 are rewritten by the loader after a lookup by name
//     - old comment (type 7, 38 bytes) is never written by this program;
//       read as a comment
//     - comment (type 16): total length in the word at 10, 14..256 bytes
//
// Result codes of the reader: -105 a record cut short by the end of the
// bytes, -110 a malformed file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/result_codes.h"

constexpr int DATAFILE_HEADER_SIZE = 60;
constexpr int DATAFILE_MAX_RECORD = 256;
constexpr const char* DATAFILE_EXT = ".KW2";
constexpr const char* DATAFILE_MAGIC_V1 = "KW DATA FILE $0001";
constexpr const char* DATAFILE_MAGIC_V0 = "KW DATA FILE $0000";
constexpr int DATAFILE_SHEET_CODES = 5;  // sheet size codes 0..4

// A shift applied to every written or read record (eXport / Import).
struct DataOffset {
    std::int16_t dx;
    std::int16_t dy;
};

// ---- writing: records in, bytes out ---------------------------------------

// The header of a file whose drawing has sheet size code `sheet`.
void datafile_encode_header(int sheet, std::uint8_t* out /* DATAFILE_HEADER_SIZE */);

// One store record as the file keeps it, at out (DATAFILE_MAX_RECORD bytes
// of room): saved flag bits only, shifted by offset when given, a part with
// part_name (up to 15 characters; nullptr or "" when its library part is
// unknown) in place of its rectangles. Returns the bytes written, or 0 for a
// record that cannot be written (size 0 or above 256 bytes).
std::uint16_t datafile_encode_record(const std::uint8_t* rec, const DataOffset* offset,
                                     const char* part_name, std::uint8_t* out);

// ---- reading: bytes in, records out ---------------------------------------

// Where the reader's bytes come from: read copies up to n bytes to dest and
// returns how many it copied (fewer only at the end).
struct DataSource {
    std::size_t (*read)(void* ctx, std::uint8_t* dest, std::size_t n);
    void* ctx;
};

// A source over bytes in memory; pos advances as they are read.
struct DataBytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};
DataSource datafile_bytes_source(DataBytes& bytes);

struct DataFileReader {
    DataSource source;
    bool first = true;  // the next record is the file's first
};

// What datafile_read_next found.
constexpr int DATAFILE_END = 0;
constexpr int DATAFILE_HEADER_RECORD = 1;
constexpr int DATAFILE_OBJECT_RECORD = 2;

struct DataRecord {
    // The record as the store takes it: flags cut to the saved bits, an old
    // comment already turned into a comment (type 16), at most 256 bytes;
    // what lies past its size is left from earlier records.
    std::uint8_t rec[DATAFILE_MAX_RECORD];
    // Part: its name from the file, NUL-terminated; the slot and number
    // fields still hold what the file had.
    char part_name[16];
    // Header: whether it is the file's first record, whether its magic
    // text names a known version, and the sheet size code it gives (0..4;
    // -1 when the code is unknown or the magic is not).
    bool first_header;
    bool known_version;
    int sheet;
};

// Reads the next record. Returns DATAFILE_HEADER_RECORD or
// DATAFILE_OBJECT_RECORD with out filled, DATAFILE_END when the bytes end
// cleanly between records, RESULT_READ_FAILED or RESULT_MALFORMED (a file
// not starting with a header, an unknown record type, or a comment whose
// length word ends it before its own text length or past 256 bytes).
int datafile_read_next(DataFileReader& reader, DataRecord& out);

// A part record read from a file names its part: finds the name among the
// loaded libraries (library_find_part) and writes the slot and part number
// into the record. False, leaving the record, when no library holds it.
bool datafile_find_part(DataRecord& got);

// Reads a whole drawing from source into the store, which it empties first:
// Load without the screen, for the tools. A part that no loaded library
// holds is left out, its name passed to not_found (when given). *sheet,
// when given, gets the sheet size code of the file's first header (-1 when
// it gives none). Returns 0, or RESULT_READ_FAILED, RESULT_MALFORMED or
// RESULT_STORE_REFUSED; the records read before an error stay in the store.
using DataNotFound = void (*)(void* ctx, const char* part_name);
int datafile_load_store(DataSource source, DataNotFound not_found, void* ctx, int* sheet = nullptr);

// The schematic data file (".KW2"): the only code that reads or writes it.
//
// File > Save and Edit > eXport write through datafile_write; File > Load,
// the command-line load and Edit > Import read through datafile_read_records.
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
//       index at 6..9 are rewritten by the reader after a lookup by name
//     - old comment (type 7, 38 bytes) is never written; read as a comment
//     - comment (type 16): total length in the word at 10, 12..256 bytes
//
// Result codes: 0, -1 / -2 (overwrite question declined / Shift+Escape),
// -103 cannot create, -105 record cut short, -106 write failed,
// -109 store refused a record, -110 malformed file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/safe_file.h"  // datafile_fail_after_bytes, the writers' test seam

constexpr int DATAFILE_HEADER_SIZE = 60;
constexpr int DATAFILE_MAX_RECORD = 256;
constexpr const char* DATAFILE_EXT = ".KW2";
constexpr const char* DATAFILE_MAGIC_V1 = "KW DATA FILE $0001";
constexpr const char* DATAFILE_MAGIC_V0 = "KW DATA FILE $0000";

// A shift applied to every written or read record (eXport / Import).
struct DataOffset {
    std::int16_t dx;
    std::int16_t dy;
};

// Writes the drawing to name (the default extension is added, the path is
// upper-cased). offset may be nullptr; selected_only writes only records
// with F_SEL1 or F_SEL2. Asks before overwriting, keeps a ".BAK" when
// BACKUP_FILE is on, and writes the ".PIN" file when PIN_INFO_FILE is on and
// no offset is given. The new file replaces the old one only once it is
// complete, so a failed save leaves the earlier file as it was.
int datafile_write(const char* name, const DataOffset* offset, int selected_only);

// Writes the whole drawing to path as it stands, through the same safe
// writer as a save, but asking nothing and showing nothing: no overwrite
// question, no backup, no pin-information file. 0, -103 or -106.
int datafile_write_quiet(const std::string& path);

// Reads the records of an open data file (positioned at its start) and
// appends them to the store, shifted by offset when given (then the header's
// sheet size is ignored). The caller empties the store first for a whole
// drawing and closes the file.
int datafile_read_records(std::FILE* f, const DataOffset* offset);

// Writes the pin-information text of the live parts to path (CR LF lines).
// Returns 0, -103 (cannot create) or -106 (write failed).
int write_pin_file(const char* path);


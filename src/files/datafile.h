// Saving and loading the drawing as a data file (".KW2"): the commands
// around the byte format of files/datafile_format.h. They open and replace
// files, ask before overwriting, look parts up in the libraries, put the
// records into the store, and say what went wrong.
//
// File > Save and Edit > eXport write through datafile_write; File > Load,
// the command-line load and Edit > Import read through datafile_read_records.
//
// Result codes: 0, -1 / -2 (overwrite question declined / Shift+Escape),
// -103 cannot create, -105 record cut short, -106 write failed,
// -109 store refused a record, -110 malformed file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/datafile_format.h"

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
// sheet size is ignored; else it is taken, without a redraw). A part whose
// name no library holds is left out with "Not found". The caller empties the
// store first for a whole drawing, closes the file and redraws.
int datafile_read_records(std::FILE* f, const DataOffset* offset);

// Writes the pin-information text of the live parts to path (CR LF lines).
// Returns 0, -103 (cannot create) or -106 (write failed).
int write_pin_file(const char* path);

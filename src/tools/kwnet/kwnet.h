// kwnet: the netlist of a drawing, from the command line
//
//   kwnet DRAWING.KW2 [-f generic|kicad|spice] [-o OUT] [--lib NAME]...
//
// The libraries are those of the LIB lines of KW.CFG, found as the editor
// finds it (config_file.h), each taken from the current directory or else
// from the directory of that KW.CFG, then those of --lib (a library added
// in the editor is not written to KW.CFG). The netlist
// goes to OUT or the standard output, warnings and the data file's own
// messages to the standard error. kwnet_main returns the exit status:
// 0 written (warnings or not), 1 a bad command line, 255 a file that cannot
// be read (the drawing, a library of KW.CFG or --lib) or an output that cannot be
// written.
#pragma once

#include <cstdio>

#include "files/datafile_format.h"

constexpr int KWNET_OK = 0;
constexpr int KWNET_USAGE = 1;
constexpr int KWNET_FILE_ERROR = 255;

int kwnet_main(int argc, char** argv);

// Reads the drawing at path (the default extension added, upper-cased)
// into the emptied store, leaving out parts no loaded library holds, each
// with "Not found". Returns 0 or the data file's code (-103 cannot open,
// -105, -109, -110), with its message on the standard error.
int kwnet_read_drawing(const char* path);

// The same from any source of data-file bytes, "Not found" lines going to
// messages (nullptr: none). The store is emptied first; the records read
// before an error stay in it.
int kwnet_load_records(DataSource source, std::FILE* messages);

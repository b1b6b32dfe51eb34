// kw2kicad: drawings and libraries into KiCad 6 files, from the command line
//
//   kw2kicad DRAWING.KW2 [--lib NAME]... [-o OUT.kicad_sch]
//   kw2kicad --library NAME.LIB [-o NAME.kicad_sym]
//
// A drawing is read with the libraries of the LIB lines of KW.CFG, found as
// the editor finds it (config_file.h), and those of --lib after them; the
// schematic goes to OUT, by default the drawing's name with the extension
// ".kicad_sch". --library writes one library as a symbol library, by
// default beside it as NAME.kicad_sym. The file is written through the safe
// writer: on any failure nothing is left of it. Messages (the data file's
// own, the library loader's) go to the standard error. kw2kicad_main
// returns the exit status.
#pragma once

constexpr int KW2KICAD_OK = 0;
constexpr int KW2KICAD_FILE_ERROR = 255;  // a file that cannot be read or written

// Arguments without the program's --help, --version and a lone "--"
// (cli_arguments); argv[0] is the program.
int kw2kicad_main(int argc, char** argv);

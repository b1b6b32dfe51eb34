// kw2kicad's command line as --help shows it and its options.
#pragma once

#include "cli/cli.h"

// kw2kicad_main matches these names itself and reads a value for both, from the next argument or
// after "=", so an option added here without a branch there ends as "unexpected option". --lib may
// repeat, while --library is refused once a name is set.
inline constexpr CliOption KW2KICAD_OPTIONS[] = {{"--lib", true}, {"--library", true}};

// Shared by main, which hands it to cli_run, and kw2kicad_main, which passes it to cli_bad_usage;
// inline keeps it one object in both. The text spells out 255 by hand, so it must change together
// with KW2KICAD_FILE_ERROR.
inline const CliProgram KW2KICAD_CLI = {
    "kw2kicad",
    "kw2kicad DRAWING.KW2 [--lib NAME]... [-o OUT.kicad_sch] | --library NAME.LIB [-o NAME.kicad_sym]",
    "Writes a drawing as a KiCad 6 schematic, with every symbol it uses in it,\n"
    "or a part library as a KiCad symbol library. A drawing is read with the\n"
    "libraries of the LIB lines of KW.CFG, found as the editor finds it (the\n"
    "current directory, the directory of kw2kicad, $XDG_CONFIG_HOME/kw or\n"
    "~/.config/kw, the package's share/kw), and those of --lib after them.\n"
    "\n"
    "  --lib NAME        a further library (NAME or NAME.LIB; repeatable)\n"
    "  --library NAME    write the library NAME.LIB as a symbol library\n"
    "  -o OUT            the output file (default: the input's name with\n"
    "                    .kicad_sch or .kicad_sym)\n"
    "  --help            this text\n"
    "  --version         the version line\n"
    "\n"
    "Nothing is left of OUT when the conversion fails. Exit status: 0 when\n"
    "written, 2 for a bad command line, 255 for a file that cannot be read or\n"
    "written.\n",
    KW2KICAD_OPTIONS};

// kwnet DRAWING.KW2 [-f generic|kicad|spice] [-o OUT] [--lib NAME]...: the
// netlist of a drawing.
#include "cli/cli.h"
#include "tools/kwnet/kwnet.h"

namespace {
// kwnet_main parses --lib itself, as two arguments or as --lib=NAME; an option added here needs a
// branch there too, or it ends in the usage line and status 1.
constexpr CliOption KWNET_OPTIONS[] = {{"--lib", true}};
// The synopsis is repeated in usage() of kwnet_run.cpp, so the two change together. Of the
// statuses listed, kwnet_main itself returns 0, 1 and 255, never 2.
const CliProgram KWNET_CLI = {
    "kwnet", "kwnet DRAWING.KW2 [-f generic|kicad|spice] [-o OUT] [--lib NAME]...",
    "Writes the netlist of the drawing to OUT or the standard output, with the\n"
    "libraries of the LIB lines of KW.CFG, found as the editor finds it (the\n"
    "current directory, the directory of kwnet, $XDG_CONFIG_HOME/kw or\n"
    "~/.config/kw, the package's share/kw); a library not found from the\n"
    "current directory is taken from the directory of that KW.CFG.\n"
    "\n"
    "  -f generic|kicad|spice  the form (default generic: net, reference and pin\n"
    "                          per line, tab-separated)\n"
    "  -o OUT                  the output file\n"
    "  --lib NAME              also load the library NAME (.LIB optional), after\n"
    "                          those of KW.CFG; repeatable\n"
    "  --help                  this text\n"
    "  --version               the version line\n"
    "\n"
    "Warnings go to the standard error. Exit status: 0 when written, 1 for a bad\n"
    "command line, 255 for a file that cannot be read or written, 2 for an\n"
    "unknown option.\n",
    KWNET_OPTIONS};
}  // namespace

int main(int argc, char** argv) {
    // kwnet_main reads its arguments from argv[1] on and passes argv[0] to the search for KW.CFG,
    // so the program name must stay first.
    return cli_run(argc, argv, KWNET_CLI, kwnet_main);
}

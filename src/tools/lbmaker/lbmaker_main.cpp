// lbmaker srcfile [destfile]: compiles a library source into a part library.
#include <cstdio>

#include "cli/cli.h"
#include "tools/lbmaker/lbmaker.h"

namespace {
// Handles the common command-line conventions first, then lets lbmaker_run do the whole job and
// prints the text it gathered.
const CliProgram LBMAKER_CLI = {
    "lbmaker", "lbmaker SRC [LIB]",
    "Compiles the part library source SRC (default extension .SRC) into the\n"
    "library LIB (default: SRC with the extension .LIB). Files named in\n"
    "#INCLUDE lines are read relative to the current directory.\n"
    "\n"
    "  --help       this text\n"
    "  --version    the version line\n"
    "\n"
    "Exit status: 0 when the library was written, 1 for a bad command line,\n"
    "255 for an error in the source (no library is written).\n"
    "See lbmaker(1) for the source language.\n"};
}  // namespace

int main(int argc, char** argv) {
    // Zero or more is a finished exit status, so 0 also ends here; only a negative value goes on
    // to compile.
    if (int status = cli_conventions(argc, argv, LBMAKER_CLI); status >= 0) return status;
    std::string out;
    int status = lbmaker_run(cli_arguments(argc, argv), out);
    // Printed whatever the status, because error lines are gathered in out too.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

// lbdump libfile: writes a part library as library source text.
#include <cstdio>

#include "cli/cli.h"
#include "tools/lbdump/lbdump.h"

namespace {
// The exit statuses listed here are those lbdump_run returns, passed on unchanged by main.
const CliProgram LBDUMP_CLI = {
    "lbdump", "lbdump LIB",
    "Writes the part library LIB (default extension .LIB) as library source\n"
    "text on standard output; lbmaker builds the same library from it.\n"
    "\n"
    "  --help       this text\n"
    "  --version    the version line\n"
    "\n"
    "Exit status: 0 when written; 1 for a file that is no library (\"ID error.\")\n"
    "or a damaged one (\"Library damaged.\"), told on standard error; 255 for a\n"
    "bad command line or a file that cannot be opened.\n"};
}  // namespace

int main(int argc, char** argv) {
    // Zero also ends the program; only a negative status goes on to the dump.
    if (int status = cli_conventions(argc, argv, LBDUMP_CLI); status >= 0) return status;
    std::string out, err;
    int status = lbdump_run(cli_arguments(argc, argv), out, err);
    // err holds the banner even on success, so it goes to standard error and a redirected output
    // gets nothing but source text.
    std::fwrite(err.data(), 1, err.size(), stderr);
    // Empty unless the dump succeeded.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

// kwprint STREAM [-o OUT.png] [--type ESCP|PCPR|NM]: a printer byte stream
// turned into one PNG per page.
#include <cstdio>

#include "cli/cli.h"
#include "tools/kwprint/kwprint.h"

namespace {
// The value that follows --type is taken by kwprint_run, which upper-cases it, so "nm" selects NM.
constexpr CliOption KWPRINT_OPTIONS[] = {{"--type", true}};
const CliProgram KWPRINT_CLI = {
    "kwprint", KWPRINT_SYNOPSIS,
    "Reads the printer byte stream STREAM (such as LPT1.PRN) as a 24-pin\n"
    "printer would and writes each page as a 1-bit PNG, one pixel per dot.\n"
    "\n"
    "  -o OUT.png              the page file (OUT-1.png, OUT-2.png, ... for\n"
    "                          several pages); default STREAM's name + .png\n"
    "  --type ESCP|PCPR|NM     the command set of every job; default guessed\n"
    "                          from each job's set-up sequence\n"
    "  --help                  this text\n"
    "  --version               the version line\n"
    "\n"
    "Exit status: 0 when written, 1 when the stream cannot be read or\n"
    "understood (the pages before the failure are written) or printed nothing,\n"
    "2 for a bad command line.\n",
    KWPRINT_OPTIONS};
}  // namespace

int main(int argc, char** argv) {
    // A status of 0 or more ends the program here, 0 included; only a negative one goes on to the
    // run.
    if (int status = cli_conventions(argc, argv, KWPRINT_CLI); status >= 0) return status;
    std::string err;
    // On success err stays empty, so the write below puts out nothing; a failure leaves whole
    // lines in it, such as the pages written before a sequence that was not understood.
    int status = kwprint_run(cli_arguments(argc, argv), err);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}

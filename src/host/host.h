// The host's command line and run: which host presents the machine, the
// host options, and the call into the program.
//
// Host options begin with "--" and are removed before the program sees its
// arguments: --export OUT [--zoom N] [--mono], --headless, --script FILE
// ("-" = standard input; implies --headless), --screenshot FILE, --scale N,
// --no-svga, --font16 PATH, --printer N=PATH, --beep-log FILE (headless),
// --help and --version, and "--" to end them. A bad option is one line, the
// usage, and status 2. The program's main names the machine model (kwat the
// PC/AT, kw98 the PC-9801); options and scripts are the same for both.
// SIGINT, SIGTERM and SIGHUP end the run at the program's next poll of
// input, with 128 + the signal (host_hooks.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "print/export.h"

enum HostMachine {
    HOST_PCAT,
    HOST_PC98,
};

struct HostOptions {
    bool headless = false;
    std::string script;       // empty: no script ("" with --headless: no input)
    std::string screenshot;
    std::string beep_log;     // headless: one line per beep appended here
    int scale = 0;
    bool no_svga = false;
    bool font16_given = false;
    std::string font16;
    std::array<std::string, 4> printer;  // "" = the default LPTn.PRN
    bool help = false;                   // --help: print the help, run nothing
    bool version = false;                // --version: print the version line
    std::string export_target;            // --export: a batch export instead of a run
    int zoom = -1;                        // --zoom 0..2
    bool mono = false;                    // --mono
    std::vector<std::string> libraries;   // --lib, each as given
};

// Takes the host options out of argv (argv[0] stays; argc is updated).
// Returns 0, or -1 with error set.
int host_parse_options(int& argc, char** argv, HostOptions& options, std::string& error);

// Parses the options, sets up the machine and the host, runs program with
// the remaining arguments and returns the process's exit status: the
// program's own, 2 for a bad host option or script, 1 when no window can be
// opened (or the program ended with 0 but a screenshot could not be
// written), 3 when a headless script ran out while the program waited.
//
// With --export the host runs headless with nobody to answer (a question on
// the text console is answered "n") and calls exporter instead of program,
// with the drawings named on the command line.
using HostExporter = int (*)(int argc, char** argv, const ExportRequest& request);
int host_run(int argc, char** argv, int (*program)(int, char**), HostMachine machine = HOST_PCAT,
             HostExporter exporter = nullptr);

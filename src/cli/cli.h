// The command-line conventions every KW program shares with other Linux
// tools: "--help" prints the usage and help on standard output, "--version"
// prints the program's version line, and an option starting with "--" that
// the program does not know is a one-line error on standard error, the usage
// after it, and exit status 2. Arguments after a lone "--" are never taken
// as options. A program's own DOS-style arguments (file names, "-o") pass
// through untouched.
//
// The tools call cli_conventions first thing in main; the editor's host
// parses its host options itself and prints through cli_print_help,
// cli_print_version and cli_bad_usage.
#pragma once

#include <span>
#include <string>
#include <vector>

// An option of the program's own that starts with "--".
struct CliOption {
    const char* name;  // "--type"
    bool takes_value;  // the next argument (or "=VALUE") is its value
};

struct CliProgram {
    const char* name;   // "lbmaker"
    const char* usage;  // "lbmaker SRC [LIB]"
    const char* help;   // what follows the usage in --help: arguments, options, files
    std::span<const CliOption> options = {};
};

// "NAME (KW) VERSION".
std::string cli_version_line(const char* name);

// Writes "usage: USAGE" and the help text to standard output.
void cli_print_help(const CliProgram& program);

// Writes the version line to standard output.
void cli_print_version(const CliProgram& program);

// Writes "NAME: MESSAGE" and the usage line to standard error; returns 2.
int cli_bad_usage(const CliProgram& program, const std::string& message);

// Looks at the arguments before a lone "--": "--help" and "--version" are
// answered (status 0), an unknown "--option" is refused (status 2). Returns
// -1 when the program should go on, else the exit status.
int cli_conventions(int argc, char** argv, const CliProgram& program);

// The arguments with the first lone "--" removed (argv[0] stays first).
std::vector<std::string> cli_arguments(int argc, char** argv);

// The whole main of a tool whose own entry takes C arguments: the
// conventions first, then tool_main with the arguments of cli_arguments.
// Returns the exit status.
int cli_run(int argc, char** argv, const CliProgram& program, int (*tool_main)(int argc, char** argv));

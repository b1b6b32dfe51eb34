/*
 * Gives command-line tools a shared front end. cli_run first lets cli_conventions scan the
 * arguments, and a status of 0 or more from it ends the run before the tool starts. Otherwise the
 * tool's own main gets a copy of the arguments without the "--" separator.
 */
#include "cli/cli.h"

#include <cstdio>
#include <cstring>

#ifndef KW_VERSION
#error "KW_VERSION comes from the project version in CMake"
#endif

std::string cli_version_line(const char* name) { return std::string(name) + " (KW) " + KW_VERSION; }

void cli_print_help(const CliProgram& p) {
    std::printf("usage: %s\n%s", p.usage, p.help);
    std::fflush(stdout);
}

void cli_print_version(const CliProgram& p) {
    std::printf("%s\n", cli_version_line(p.name).c_str());
    std::fflush(stdout);
}

int cli_bad_usage(const CliProgram& p, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nusage: %s\n", p.name, message.c_str(), p.usage);
    return 2;
}

// Returns 0 after help or version, 2 for an unknown option, -1 to go on. The first deciding
// argument wins: "--bogus --help" gives 2.
int cli_conventions(int argc, char** argv, const CliProgram& p) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--", 2) != 0) continue;
        if (a[2] == '\0') break;  // the rest are operands
        if (std::strcmp(a, "--help") == 0) {
            cli_print_help(p);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            cli_print_version(p);
            return 0;
        }
        const char* eq = std::strchr(a, '=');
        // Only the part before '=' is compared, and in full length: "--out=x" matches "--out",
        // "--ou" does not.
        const std::size_t len = eq ? static_cast<std::size_t>(eq - a) : std::strlen(a);
        const CliOption* known = nullptr;
        for (const CliOption& o : p.options)
            if (std::strlen(o.name) == len && std::strncmp(o.name, a, len) == 0) known = &o;
        if (!known) return cli_bad_usage(p, "unknown option " + std::string(a, len));
        // The value of an option is an argument of its own, not an option.
        if (known->takes_value && !eq) ++i;
    }
    return -1;
}

std::vector<std::string> cli_arguments(int argc, char** argv) {
    std::vector<std::string> args;
    bool ended = false;
    for (int i = 0; i < argc; ++i) {
        // Only the first "--" is dropped: "a -- b -- c" becomes "a b -- c".
        if (i > 0 && !ended && std::strcmp(argv[i], "--") == 0) {
            ended = true;
            continue;
        }
        args.emplace_back(argv[i]);
    }
    return args;
}

int cli_run(int argc, char** argv, const CliProgram& program, int (*tool_main)(int argc, char** argv)) {
    if (int status = cli_conventions(argc, argv, program); status >= 0) return status;
    std::vector<std::string> args = cli_arguments(argc, argv);
    std::vector<char*> av;
    // These pointers reach into args, so it must be complete by now and outlive the call.
    for (std::string& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    return tool_main(static_cast<int>(args.size()), av.data());
}

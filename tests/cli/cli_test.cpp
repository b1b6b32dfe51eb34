// --help, --version and an unknown --option on every program: what goes to
// which stream, and the exit status. The programs' own DOS-style arguments
// are tested with each program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../support/child_run.h"

namespace {

// The programs of the package that are built in this tree.
std::vector<std::string> programs() {
    std::vector<std::string> found;
    for (const char* p : {"kwat", "kw98", "lbmaker", "lbdump", "kwprint", "kwnet", "kw2kicad", "kwsoak"})
        if (std::filesystem::exists(kw_bin_dir() + "/" + p)) found.push_back(p);
    return found;
}

std::string scratch() {
    const auto dir = std::filesystem::temp_directory_path() / ("kwcli_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

}  // namespace

TEST(Conventions, EveryProgram) {
    const std::string dir = scratch();
    const std::vector<std::string> progs = programs();
    ASSERT_GE(progs.size(), 4u);
    for (const std::string& p : progs) {
        SCOPED_TRACE(p);
        const std::string exe = kw_bin_dir() + "/" + p;

        ChildRun r = run_in(dir, exe + " --help");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(starts_with(r.out, "usage: " + p + " ")) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
        EXPECT_TRUE(!r.out.empty() && r.out.back() == '\n') << "the help's last line ends";
        EXPECT_EQ(r.err, "");

        r = run_in(dir, exe + " --version");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, p + " (KW) 2.5.0\n");
        EXPECT_EQ(r.err, "");

        // Also after an argument, and in the =VALUE form.
        for (const char* bad : {"--no-such-option", "FILE --no-such-option=3"}) {
            r = run_in(dir, exe + " " + bad);
            EXPECT_EQ(r.status, 2) << bad;
            EXPECT_TRUE(starts_with(r.err, p + ": unknown option --no-such-option\nusage: " + p + " ")) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
            EXPECT_EQ(r.out, "") << bad;
        }
    }
    std::filesystem::remove_all(dir);
}

// Options are looked for only before a lone "--"; after it "--help" is a
// file name, and an option's value is not an option.
TEST(Conventions, EndOfOptionsAndValues) {
    const std::string dir = scratch();
    ChildRun r = run_in(dir, kw_bin_dir() + "/lbmaker -- --help");
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_NE(r.out.find("Can't open \"--help.SRC\"."), std::string::npos) << r.out;

    r = run_in(dir, kw_bin_dir() + "/kwprint missing.prn --type --help");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown printer type \"--help\""), std::string::npos) << r.err;

    if (std::filesystem::exists(kw_bin_dir() + "/kwsoak")) {
        r = run_in(dir, kw_bin_dir() + "/kwsoak --events 5 --seed --help");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(starts_with(r.err, "kwsoak: --seed needs a whole number\nusage: kwsoak ")) << r.err;
    }

    r = run_in(dir, kw_bin_dir() + "/kwat --headless --screenshot --version");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/--version")) << "the value names the screenshot";
    std::filesystem::remove_all(dir);
}

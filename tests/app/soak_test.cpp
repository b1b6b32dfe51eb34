// kwsoak's command line: a library named with or without its extension, and
// an editor that cannot start told apart from one that failed a check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/child_run.h"

namespace fs = std::filesystem;

TEST(Soak, LibraryNamesAndAStartThatFails) {
    const fs::path dir = fs::temp_directory_path() / ("kwsoak_lib_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(kw_bin_dir()) / "TTL.LIB", dir / "PRINT.LIB");
    fs::copy_file(fs::path(kw_bin_dir()) / "TTL.LIB", dir / "print2.lib");
    const std::string soak = "'" + kw_bin_dir() + "/kwsoak' --seed 5 --events 300 ";
    for (const char* lib : {"PRINT.LIB", "print", "Print2.Lib"}) {
        ChildRun r = run_in(dir.string(), soak + "--lib " + lib);
        EXPECT_EQ(r.status, 0) << lib << "\n" << r.out << r.err;
    }
    // A library that is missing, or a file that is none: the editor stops at
    // its LIB line before any command.
    std::ofstream(dir / "NOLIB.LIB") << "not a library";
    for (const char* lib : {"NOSUCH.LIB", "nolib"}) {
        ChildRun r = run_in(dir.string(), soak + "--lib " + lib);
        EXPECT_EQ(r.status, 2) << lib << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("the editor did not start"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("FAILED"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("reproducing"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

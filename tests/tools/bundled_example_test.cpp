// The bundled set-up as a new user meets it: KW.CFG, the starter libraries
// and EXAMPLE.KW2 copied from <build>/bin into a scratch directory, and every
// program that reads them run there as a child. The example is a clean
// drawing: nothing warns. What each program writes to the standard error
// besides warnings is known line by line (the library loader's progress
// lines, lbdump's banner), so the comparison is exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/child_run.h"
#include "tools_util.h"

using namespace tools_test;

namespace {

const char* const STARTER_LIBS[] = {"TTL", "DISCRETE", "ANALOG", "CONN"};

struct Bundled {
    TempDir dir;
    Bundled() {
        const std::filesystem::path from(kw_bin_dir());
        std::filesystem::copy_file(from / "KW.CFG", dir.path / "KW.CFG");
        std::filesystem::copy_file(from / "EXAMPLE.KW2", dir.path / "EXAMPLE.KW2");
        for (const char* lib : STARTER_LIBS)
            std::filesystem::copy_file(from / (std::string(lib) + ".LIB"), dir.path / (std::string(lib) + ".LIB"));
    }
};

}  // namespace

TEST(BundledExample, EveryProgramReadsItWithoutAWarning) {
    Bundled b;
    // kwnet and the batch export keep the standard output for the user, so
    // the loader's lines go to the standard error; nothing else may follow
    // them.
    std::string loading;
    for (const char* lib : STARTER_LIBS) loading += std::string("Reading  ") + lib + ".LIB  ...\n";
    for (const char* form : {"generic", "kicad", "spice"}) {
        auto r = run_tool("kwnet", std::string("EXAMPLE.KW2 -f ") + form, b.dir);
        EXPECT_EQ(r.status, 0) << form;
        EXPECT_FALSE(r.out.empty()) << form;
        EXPECT_EQ(r.err, loading) << form;
    }
    for (const char* lib : STARTER_LIBS) {
        auto r = run_tool("lbdump", std::string(lib) + ".LIB", b.dir);
        EXPECT_EQ(r.status, 0) << lib;
        EXPECT_EQ(r.err, "LBDUMP  Version 2.5  1989-1996  part library dump\n") << lib;
    }
    for (const char* editor : {"kwat", "kw98"})
        for (const char* picture : {"EX.png", "EX.svg", "EX.pdf", "EX.bid"}) {
            auto r = run_tool(editor, std::string("--export ") + picture + " EXAMPLE.KW2", b.dir);
            EXPECT_EQ(r.status, 0) << editor << " " << picture;
            // The batch export leaves the standard output empty too.
            EXPECT_EQ(r.out, "") << editor << " " << picture;
            EXPECT_EQ(r.err, loading) << editor << " " << picture;
            EXPECT_TRUE(b.dir.exists(picture)) << editor << " " << picture;
            std::filesystem::remove(b.dir.path / picture);
        }
}

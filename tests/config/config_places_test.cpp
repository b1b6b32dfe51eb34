// Where kwat finds KW.CFG and the libraries it names: whole runs of a copy
// of kwat laid out as an installed tree (<root>/bin/kwat beside
// <root>/share/kw), started from a work directory, with HOME and
// XDG_CONFIG_HOME pointing into the test's own directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "../support/child_run.h"

namespace fs = std::filesystem;

namespace {

enum Place { CWD, BIN, XDG, HOME_CONFIG, SHARE };
constexpr const char* PLACE_WORD[] = {"IN_CWD", "IN_BIN", "IN_XDG", "IN_HOME", "IN_SHARE"};

struct Tree {
    fs::path top, root, work, home, xdg;
    explicit Tree(const std::string& test) {
        top = kwat_run_dir("kwplaces", test);  // holds a copy of kwat
        root = top / "root";
        work = top / "work";
        home = top / "home";
        xdg = top / "xdg";
        for (const fs::path& d : {root / "bin", root / "share/kw", work, home / ".config/kw", xdg / "kw"})
            fs::create_directories(d);
        fs::rename(top / "kwat", root / "bin/kwat");
    }
    fs::path dir(Place p) const {
        switch (p) {
        case CWD: return work;
        case BIN: return root / "bin";
        case XDG: return xdg / "kw";
        case HOME_CONFIG: return home / ".config/kw";
        default: return root / "share/kw";
        }
    }
    // A KW.CFG whose unknown first word names its place, so the warning
    // line tells which file was read.
    void cfg(Place p, const std::string& more = "") const {
        std::ofstream(dir(p) / "KW.CFG") << PLACE_WORD[p] << "\n" << more;
    }
    // kwat from the work directory; xdg_value "" leaves XDG_CONFIG_HOME unset.
    ChildRun run(const std::string& xdg_value) const {
        std::string env = "env -u XDG_CONFIG_HOME HOME='" + home.string() + "'";
        if (!xdg_value.empty()) env += " XDG_CONFIG_HOME='" + xdg_value + "'";
        return run_in(work.string(), env + " ../root/bin/kwat --headless");
    }
};

std::string test_name() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

}  // namespace

TEST(ConfigPlaces, FirstPlaceThatHoldsOneIsRead) {
    struct Case {
        std::set<Place> holding;
        const char* xdg;  // "abs" = the test's xdg directory, "" = unset, else as given
        int expected;     // a Place, or -1 for none found
    } cases[] = {
        {{CWD, BIN, XDG, HOME_CONFIG, SHARE}, "abs", CWD},
        {{BIN, XDG, SHARE}, "abs", BIN},  // the program's own directory, as under DOS
        {{XDG, HOME_CONFIG, SHARE}, "abs", XDG},
        {{XDG, HOME_CONFIG, SHARE}, "", HOME_CONFIG},
        {{XDG, HOME_CONFIG}, "relative/dir", HOME_CONFIG},  // a relative XDG_CONFIG_HOME is ignored
        {{SHARE}, "abs", SHARE},
        {{}, "abs", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        Tree t(test_name() + std::to_string(n++));
        for (Place p : c.holding) t.cfg(p);
        std::string xdg = c.xdg == std::string("abs") ? t.xdg.string() : c.xdg;
        ChildRun r = t.run(xdg);
        const std::string all = r.out + r.err;
        SCOPED_TRACE("case " + std::to_string(n - 1) + ": " + all);
        if (c.expected < 0) {
            EXPECT_NE(all.find("Can not open \"KW.CFG\". Continue? (y/n)"), std::string::npos);
            continue;
        }
        EXPECT_NE(all.find(std::string("unknown keyword : ") + PLACE_WORD[c.expected]), std::string::npos);
        const std::string from = (t.dir(static_cast<Place>(c.expected)) / "KW.CFG").lexically_normal().string();
        EXPECT_NE(all.find("KW.CFG read from \"" + from + "\""), std::string::npos);
        for (Place p : c.holding)
            if (p != c.expected) { EXPECT_EQ(all.find(PLACE_WORD[p]), std::string::npos) << PLACE_WORD[p]; }
        fs::remove_all(t.top);
    }
}

// A library that is not found from the current directory is taken from the
// directory of the KW.CFG that names it; one in the current directory comes
// first, and a name found nowhere still ends start-up.
TEST(ConfigPlaces, LibrariesBesideTheConfigFile) {
    Tree t(test_name());
    const fs::path ttl = fs::path(kw_bin_dir()) / "TTL.LIB";
    std::ofstream(t.dir(XDG) / "KW.CFG") << "LIB ttl\n";
    fs::copy_file(ttl, t.dir(XDG) / "TTL.LIB");

    ChildRun r = t.run(t.xdg.string());
    const std::string beside = (t.dir(XDG) / "TTL.LIB").string();
    EXPECT_NE(r.out.find("Reading  " + beside), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("Error. KW.CFG"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.status, 3) << "start-up went on to wait for keys";

    fs::copy_file(ttl, t.work / "ttl.lib");
    r = t.run(t.xdg.string());
    EXPECT_NE(r.out.find("Reading  TTL.LIB"), std::string::npos) << r.out << r.err;

    std::ofstream(t.dir(XDG) / "KW.CFG") << "LIB ttl\nLIB NOSUCH\n";
    r = t.run(t.xdg.string());
    EXPECT_NE((r.out + r.err).find("Error. KW.CFG"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.status, 255);
    fs::remove_all(t.top);
}

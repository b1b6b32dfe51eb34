// LBDUMP: the source text it writes, column for column; refusal of files
// that are no library or a damaged one; the program's statuses; and the
// rebuild of every starter library from its dump.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "tools_util.h"

using namespace tools_test;

namespace {

// One pattern and two definitions, the second under three names: G and F from stacked #DEF lines,
// E from #EQU. Its pins cover a hidden number, an overbar and a pin without a name, and the
// spellings ic, b7 and CN come back from the dump as IC, B7 and NC.
const std::string kSource = blank_pattern("P1") +
                            "#DEF ABC\n2 1 1\nPTN P1\nL0 1 - IN\n#DEFEND\n"
                            "#DEF G\n#DEF F\n3 2 2\nREF ic\nT1 -b7 12 CN \\CS\nR2 3 4 -\n#DEFEND\n"
                            "#EQU E G\n";

// EXPECT rather than ASSERT, since a gtest ASSERT needs a function returning void. After a compile
// error the test goes on with whatever library came back, and the listing tells why.
std::vector<std::uint8_t> compiled(const std::string& src) {
    Compiled c = compile(src);
    EXPECT_EQ(c.code, LBM_OK) << c.listing;
    return c.lib;
}

}  // namespace

TEST(Lbdump, WritesTheFixedColumnSource) {
    std::string want = "#SORTOFF\n#USE_LOWER_CASE\n\n{     label        X   Y  }\n#PTN  P1           1   1\n";
    // A 1 x 1 pattern is 11 dots each way, so its rows are labelled {000} to {010}.
    for (int j = 0; j < 11; ++j) want += "{0" + std::string(j < 10 ? "0" : "") + std::to_string(j) + "}  ...........\n";
    want += "#PTNEND\n\n"
            "\n#DEF  ABC\n"
            "   { Xsize   Ysize   Devices_per_Package  }\n"
            "      2       1         1 \n"
            "      REF     U\n"
            "      PTN     P1\n"
            "   { Pos    No.  Type    Name}\n"
            "     L0     1     -      IN\n"
            "#DEFEND\n\n"
            // E sorts first of the three names of one definition, so it carries it.
            "\n#DEF  E\n"
            "   { Xsize   Ysize   Devices_per_Package  }\n"
            "      3       2         2 \n"
            "      REF     IC\n"
            "   { Pos    No.      Type    Name}\n"
            "     T1     -B7   12    NC      \\CS\n"
            "     R2     3   4     -      \n"
            "#DEFEND\n\n"
            "#EQU  F   E\n"
            "#EQU  G   E\n";
    std::string text;
    ASSERT_EQ(lbdump_text(compiled(kSource), text), LBD_OK);
    EXPECT_EQ(text, want);

    std::string empty;
    ASSERT_EQ(lbdump_text(compiled(""), empty), LBD_OK);
    EXPECT_EQ(empty, "#SORTOFF\n#USE_LOWER_CASE\n");

    // A name is written whole however long the file makes it.
    std::vector<std::uint8_t> lib = compiled("#DEF A\n1 1 1\n#DEFEND\n");
    // Name offsets count from the string pool, whose start is the header word at 38. The name to
    // be appended therefore lies at the present file size less that start, which has to be taken
    // before the insert.
    const unsigned long_name = static_cast<unsigned>(lib.size()) - u16(lib, 38);
    lib.insert(lib.end(), 700, 'N');
    lib.push_back(0);
    // The name table follows the 54-byte header, so these two bytes, low one first, are the entry
    // of the only name.
    lib[54] = static_cast<std::uint8_t>(long_name);
    lib[55] = static_cast<std::uint8_t>(long_name >> 8);
    std::string whole;
    ASSERT_EQ(lbdump_text(lib, whole), LBD_OK);
    EXPECT_NE(whole.find("\n#DEF  " + std::string(700, 'N') + "\n   { Xsize"), std::string::npos);

    // A name without characters is left out; the next name of its
    // definition then carries the definition instead of naming it.
    std::vector<std::uint8_t> two = compiled("#DEF A\n#DEF B\n1 1 1\n#DEFEND\n");
    // A sorts first and owns the entry at 54. The pool opens with the default reference "U", which
    // makes offset 1 an empty string.
    two[54] = 1;  // the zero byte that ends "U"
    two[55] = 0;
    std::string skipped;
    ASSERT_EQ(lbdump_text(two, skipped), LBD_OK);
    EXPECT_EQ(skipped.find("#EQU"), std::string::npos) << skipped;
    EXPECT_EQ(skipped.rfind("#SORTOFF\n#USE_LOWER_CASE\n\n#DEF  B\n", 0), 0u) << skipped;
}

TEST(Lbdump, RefusesWhatIsNoLibraryOrIsDamaged) {
    std::string text;
    for (const char* not_lib : {"LIB", "LIB FOR KW000\x1a" "X", "LIB FOR KW001\x1a\0", "lib for kw000\x1a\0"}) {
        // The length takes in the closing zero, so the third string is a full 15-byte signature
        // wrong only in its last digit, while the second has an X where the zero belongs.
        std::string s(not_lib, std::strlen(not_lib) + 1);
        EXPECT_EQ(lbdump_text(std::vector<std::uint8_t>(s.begin(), s.end()), text), LBD_ID_ERROR) << not_lib;
    }

    const std::vector<std::uint8_t> good = compiled(kSource);
    // Every cut of the file loses a referenced byte of the string pool.
    for (std::size_t len = 15; len < good.size(); ++len) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + len);
        EXPECT_EQ(lbdump_text(cut, text), LBD_DAMAGED) << "cut to " << len;
        EXPECT_TRUE(text.empty());
    }
    // Definitions keep source order, so defs is where ABC starts: pattern index at +8, row count
    // at +10, and its first pin row at +12 with the name offset as second word.
    const unsigned ptab = u16(good, 30), defs = u16(good, 26), index = u16(good, 22);
    // Each patch replaces one 16-bit word. Index 1 is the first bad one because the only pattern
    // is number 0, and the pin row patch claims 4095 rows where ABC has one.
    struct Patch {
        const char* what;
        std::size_t at;
        unsigned value;
    } patches[] = {
        {"part count", 16, 0x4000},
        {"name offset", 54, 0xFFF0},
        {"definition offset", index, 0xF000},
        {"string pool offset", 38, 0xFF00},
        {"pattern table after images", 30, u16(good, 34) + 8},
        {"pattern index", defs + 8, 1},
        {"pin name offset", defs + 14, 0x7000},
        {"pin rows", defs + 10, 0x8000 | 0x0FFF},
        {"image width", u16(good, 34), 0xFFFF},
        {"image offset", ptab, 0x9000},
    };
    for (const Patch& p : patches) {
        // A fresh copy each time, so that every refusal is due to one patch alone.
        std::vector<std::uint8_t> bad = good;
        bad[p.at] = static_cast<std::uint8_t>(p.value);
        bad[p.at + 1] = static_cast<std::uint8_t>(p.value >> 8);
        EXPECT_EQ(lbdump_text(bad, text), LBD_DAMAGED) << p.what;
    }
}

TEST(Lbdump, ProgramStatusesAndMessages) {
    TempDir dir;
    std::vector<std::uint8_t> lib = compiled(kSource);
    {
        std::ofstream f(dir.path / "Good.lib", std::ios::binary);
        f.write(reinterpret_cast<const char*>(lib.data()), static_cast<std::streamsize>(lib.size()));
    }
    std::vector<std::uint8_t> bad = lib;
    bad[16] = 0xFF;
    bad[17] = 0x7F;
    {
        std::ofstream f(dir.path / "BAD.LIB", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    }
    dir.write("EMPTY.LIB", "");
    dir.write("TEXT.LIB", "hello");
    std::string want_text;
    ASSERT_EQ(lbdump_text(lib, want_text), LBD_OK);

    // A file that is no library or a damaged one fails, telling so on the
    // standard error: what a redirected standard output receives must be
    // source text or nothing.
    struct Case {
        const char* args;
        int status;
        std::string out;
        const char* err_tail;  // what the standard error ends with
    } cases[] = {
        {"", 255, "", "USAGE:LBDUMP libfile \n"},
        {"a b", 255, "", "USAGE:LBDUMP libfile \n"},
        {"sub/", 255, "", "part library dump\n"},
        {"missing", 255, "", "Can not open \"missing.LIB\"\n"},
        {"good", 0, want_text, "part library dump\n"},  // ".LIB" added, found as Good.lib
        {"EMPTY", 1, "", "\nID error.\n"},
        {"TEXT", 1, "", "\nID error.\n"},
        {"BAD", 1, "", "\nLibrary damaged.\n"},
    };
    for (const Case& k : cases) {
        RunResult r = run_tool("lbdump", k.args, dir);
        EXPECT_EQ(r.status, k.status) << k.args;
        EXPECT_EQ(r.out, k.out) << k.args;
        EXPECT_TRUE(r.err.ends_with(k.err_tail)) << k.args << ": " << r.err;
    }

    std::vector<std::string> args = {"lbdump", "missing"};
    std::string out, err;
    EXPECT_EQ(lbdump_run(args, out, err), 255);
    EXPECT_EQ(err.substr(err.find('\n') + 1), "Can not open \"missing.LIB\"\n");
    err.clear();
    EXPECT_EQ(lbdump_run({"lbdump"}, out, err), 255);
    EXPECT_EQ(err.substr(err.find('\n') + 1), "USAGE:LBDUMP libfile \n");
}

TEST(Lbdump, RebuildFromDumpKeepsNamesDefinitionsPatternsAndStrings) {
    // A source using every feature, sorted, then every starter library as
    // built, through both programs.
    const std::string rich = "#USE_LOWER_CASE\n" + blank_pattern("Q", 2, 3) + kSource +
                             "#DEF zz\n4 4 3\nREF -\nPTN q\nB1 a1 -z511 9 S nWR\n* 1 2 3 N \\a\\b\nL3 4 5 6 C x\n#DEFEND\n";
    // Compiled without #SORTOFF, so the names are sorted here; the dump starts with #SORTOFF, and
    // the rebuild keeps the order in which it reads them.
    std::vector<std::uint8_t> lib = compiled(rich), rebuilt;
    std::string text;
    ASSERT_EQ(lbdump_text(lib, text), LBD_OK);
    rebuilt = compiled(text);
    // Decoded contents are compared, not bytes, so the rebuild may place its strings differently.
    EXPECT_EQ(decode(rebuilt), decode(lib));

    for (const char* name : {"TTL", "DISCRETE", "ANALOG", "CONN"}) {
        SCOPED_TRACE(name);
        // KW_BIN, when set, replaces the build's own bin directory as the source of the libraries.
        const char* bin = std::getenv("KW_BIN");
        const std::filesystem::path built = std::filesystem::path(bin ? bin : KW_BINARY_DIR "/bin") / (std::string(name) + ".LIB");
        TempDir dir;
        // Working on a copy under another name keeps the dump and the rebuilt library in the
        // scratch directory, away from the build.
        std::filesystem::copy_file(built, dir.path / "START.LIB");
        RunResult dump = run_tool("lbdump", "START", dir);
        ASSERT_EQ(dump.status, 0);
        dir.write("again.src", dump.out);
        RunResult make = run_tool("lbmaker", "again", dir);
        ASSERT_EQ(make.status, 0) << make.out;
        const Decoded before = decode(dir.read("START.LIB")), after = decode(dir.read("again.LIB"));
        EXPECT_EQ(after, before);
        // Two libraries decoded to nothing would also be equal, so this makes sure there was
        // something to compare.
        EXPECT_GT(before.names.size(), 10u);
        EXPECT_FALSE(before.patterns.empty());

        // The library in the build is the one its source makes today.
        std::string lower(name);
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        std::ifstream src(std::string(KW_SOURCE_DIR) + "/data/lib/" + lower + ".src", std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(src)), {});
        // Byte for byte this time: it fails when the source or the compiler has changed since the
        // library was built.
        EXPECT_EQ(compiled(source), dir.read("START.LIB"));
    }
}

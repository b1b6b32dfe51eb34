// The lbmaker program run as a child process: every source error with its
// report line and status, the command line, file names and write failures.
#include <gtest/gtest.h>

#include "tools_util.h"

using namespace tools_test;

namespace {

const std::string kPtn11 = blank_pattern("A");

// The index runs from 0 to n - 1, so a callback can give each piece its own name or number. No
// line break is added between pieces: callbacks that make whole lines end them themselves, and one
// that returns " 1" sixteen times builds the number columns of a single pin line.
std::string repeat(int n, const std::function<std::string(int)>& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line(i);
    return s;
}

// Strips the banner line every run prints first.
std::string after_banner(const std::string& out) {
    // EXPECT is used because an ASSERT macro needs a function returning void. With a wrong banner
    // the text is still cut at its first line end and returned, so the caller's comparison also
    // reports.
    EXPECT_EQ(out.rfind("LBMAKER", 0), 0u) << out;
    auto nl = out.find('\n');
    // Output without a line end gives an empty string, the same as a banner with nothing after it.
    return nl == std::string::npos ? std::string() : out.substr(nl + 1);
}

// One faulty source and the exact text it must produce. Names of parts accepted before the error
// are printed ahead of the message, so the listing also shows how far the compiler came.
struct ErrorCase {
    const char* what;
    std::string source;
    std::string listing;  // everything after the banner
    std::map<std::string, std::string> includes = {};
};

}  // namespace

// Each source is compiled in a directory of its own, and the whole output after the banner is
// compared. An error found at the end of the source carries the number of the last line, while one
// inside an included file carries that file's name and its own line count.
TEST(LbmakerProgram, EverySourceErrorStopsWithItsLineAndStatus255) {
    // The largest pattern that is accepted: 151 dot rows, so 153 source lines, and 3930 + 992 +
    // 190 = 5112 image bytes over the three scales. Twelve of them take 61344 bytes and still fit;
    // a thirteenth would need 66456 and is refused at its #PTN line, 12 * 153 + 1. Callers cut off
    // the first six characters, "#PTN B", to put a new name in front of the rest.
    const std::string big = blank_pattern("B", 20, 15);
    const ErrorCase cases[] = {
        {"pattern at end", "#PTN A 1 1\n...\n", "Can't find #PTNEND.   t.SRC:2\n"},
        {"keyword in pattern", "#PTN A 1 1\n#DEF X\n", "Can't find #PTNEND.   t.SRC:2\n"},
        {"REF in pattern", "#PTN A 1 1\nref X\n", "Can't find #PTNEND.   t.SRC:2\n"},
        {"other word in pattern", "#PTN A 1 1\n#XYZ\n", "Illegal character.   t.SRC:2\n"},
        {"part at end", "#DEF A\n1 1 1\n\n", "A\nCan't find #DEFEND.   t.SRC:3\n"},
        {"keyword after size", "#DEF A\n1 1 1\n#EQU B A\n", "A\nCan't find #DEFEND.   t.SRC:3\n"},
        {"REF after pin", "#DEF A\n1 1 1\nL1 1 -\nref X\n", "A\nCan't find #DEFEND.   t.SRC:4\n"},
        {"#SORTOFF after pin", "#DEF A\n1 1 1\nL1 1 -\n#sortoff\n", "A\nCan't find #DEFEND.   t.SRC:4\n"},
        {"other word after size", "#DEF A\n1 1 1\n#XYZ 1 -\n", "A\nIllegal character.   t.SRC:3\n"},
        {"unknown statement", "\n{c}\nHELLO\n", "Syntax error.   t.SRC:3\n"},
        {"empty pin name", "#DEF A\n1 1 1\nL1 1 - \\\n", "A\nOut of memory.   t.SRC:3\n"},
        {"image area full", repeat(13, [&](int i) { return "#PTN P" + std::to_string(i) + big.substr(6); }),
         "Out of memory.   t.SRC:" + std::to_string(12 * 153 + 1) + "\n"},
        // 31-character pin names of 32 bytes each fill the string pool at the
        // 467th pin of the fourth part: 2 + 4 * 3 + 1999 * 32 = 63982 bytes.
        {"string pool full",
         repeat(4, [](int p) {
             return "#DEF P" + std::to_string(p) + "\n1 1 1\n" + repeat(511, [p](int j) {
                        char name[40];
                        // Six characters of counter and 25 of padding make 31, the longest name
                        // stored uncut; its length byte makes 32. The counter runs on across the
                        // parts because equal names share one stored form and would not fill the
                        // pool.
                        std::snprintf(name, sizeof name, "N%05d%s", p * 511 + j, std::string(25, 'X').c_str());
                        return "L0 1 - " + std::string(name) + "\n";
                    }) + "#DEFEND\n";
         }),
         "P0\nP1\nP2\nP3\nOut of memory.   t.SRC:2011\n"},
        {"257th pattern", repeat(257, [](int i) { return blank_pattern("P" + std::to_string(i)); }),
         "Limit of PTN definition.   t.SRC:" + std::to_string(256 * 13 + 1) + "\n"},
        {"pattern name again", kPtn11 + "#ptn a 1 1\n", "Conflict PTN name.   t.SRC:14\n"},
        {"pattern name cut to 8", blank_pattern("ABCDEFGHX") + "#PTN ABCDEFGHY 1 1\n", "Conflict PTN name.   t.SRC:14\n"},
        {"no pattern name", "#PTN\n", "PTN name?   t.SRC:1\n"},
        {"no pattern X", "#PTN A\n", "PTN X size?   t.SRC:1\n"},
        {"pattern X 0", "#PTN A 0 1\n", "PTN X range : 0<X<21   t.SRC:1\n"},
        {"pattern X 21", "#PTN A 21 1\n", "PTN X range : 0<X<21   t.SRC:1\n"},
        {"no pattern Y", "#PTN A 1\n", "PTN Y size?   t.SRC:1\n"},
        {"pattern Y 0", "#PTN A 1 0\n", "PTN Y range : 0<Y   t.SRC:1\n"},
        {"bad dot", "#PTN A 1 1\n..x\n", "Illegal character.   t.SRC:2\n"},
        {"#PTN inside pattern", "#PTN A 1 1\n#PTN B 1 1\n", "Illegal character.   t.SRC:2\n"},
        {"bad pin position", "#DEF A\n1 1 1\nQ1 1 -\n", "A\nIllegal character.   t.SRC:3\n"},
        {"include without name", "#i\n", "Include filename?   t.SRC:1\n"},
        {"include missing", "#I nothere.inc\n", "File open error.   t.SRC:1\n"},
        {"include nested", "\n#I one.inc\n", "File open error.   one.inc:2\n", {{"one.inc", "\n#I two.inc\n"}, {"two.inc", ""}}},
        {"1025th REF", "#DEF A\n1 1 1\n" + repeat(1024, [](int i) { return "REF R" + std::to_string(i) + "\n"; }),
         "A\nLimit of REF definition   t.SRC:" + std::to_string(2 + 1024) + "\n"},
        {"no PTN name", "#DEF A\n1 1 1\nPTN\n", "A\nUndefined PTN name   t.SRC:3\n"},
        {"PTN not defined", kPtn11 + "#DEF A\n1 1 1\nPTN B\n", "A\nUndefined PTN name   t.SRC:16\n"},
        {"position 256", "#DEF A\n1 1 1\nL256 1 -\n", "A\nOut of range : pin position.   t.SRC:3\n"},
        {"position -1", "#DEF A\n1 1 1\n/ 1 -\n", "A\nOut of range : pin position.   t.SRC:3\n"},
        {"too few numbers", "#DEF A\n1 1 2\nL1 1\n", "A\nPin number ?   t.SRC:3\n"},
        {"no type", "#DEF A\n1 1 1\nL1 1\n", "A\nPin type ?   t.SRC:3\n"},
        {"unknown type", "#DEF A\n1 1 1\nL1 1 X\n", "A\nUnknown word.   t.SRC:3\n"},
        {"1025th name", repeat(1024, [](int i) { return "#DEF N" + std::to_string(i) + "\n"; }) + "1 1 1\n#DEFEND\n#EQU X N0\n",
         repeat(1024, [](int i) { return "N" + std::to_string(i) + "\n"; }) + "Limit of PART definition   t.SRC:1027\n"},
        {"no part name", "#DEF\n", "PART name?   t.SRC:1\n"},
        {"alias without old name", "#DEF A\n1 1 1\n#DEFEND\n#EQU B\n", "A\nPART name?   t.SRC:4\n"},
        {"part name again", "#DEF A\n1 1 1\n#DEFEND\n#DEF a\n", "A\nConflict part name   t.SRC:4\n"},
        {"alias name taken", "#DEF A\n#DEF B\n1 1 1\n#DEFEND\n#EQU B A\n", "A\nB\nConflict part name   t.SRC:5\n"},
        {"part name cut to 15", "#DEF ABCDEFGHIJKLMNO1\n#DEF ABCDEFGHIJKLMNO2\n", "ABCDEFGHIJKLMNO\nConflict part name   t.SRC:2\n"},
        {"size starts with letter", "#DEF A\nX1 1 1\n", "A\nPART x size ?   t.SRC:2\n"},
        {"X 0", "#DEF A\n0 1 1\n", "A\nPART x range : 0<X<150   t.SRC:2\n"},
        {"X 150", "#DEF A\n150 1 1\n", "A\nPART x range : 0<X<150   t.SRC:2\n"},
        {"no Y", "#DEF A\n1\n", "A\nPART y size ?   t.SRC:2\n"},
        {"Y 150", "#DEF A\n1 150 1\n", "A\nPART y range : 0<Y<150   t.SRC:2\n"},
        {"no DP", "#DEF A\n1 1\n", "A\nDevices/Package ?   t.SRC:2\n"},
        {"DP 17", "#DEF A\n1 1 17\n", "A\nDev/Pack range : 0<DP<17   t.SRC:2\n"},
        {"DP 0", "#DEF A\n1 1 0\n", "A\nDev/Pack range : 0<DP<17   t.SRC:2\n"},
        {"alias of nothing", "#EQU B A\n", "Undefined PART NAME.   t.SRC:1\n"},
        {"pattern 20 x 16", "#PTN A 20 16\n", "PTN too large.   t.SRC:1\n"},
        {"type read as number", "#DEF A\n1 1 2\nL1 1 -\n", "A\nInvalid Pin number   t.SRC:3\n"},
        {"hyphen and letter only", "#DEF A\n1 1 1\nL1 -B -\n", "A\nInvalid Pin number   t.SRC:3\n"},
        {"512 pin lines", "#DEF A\n1 1 1\n" + repeat(512, [](int i) { return "L" + std::to_string(i % 256) + " 1 -\n"; }),
         "A\nLimit of PIN definition : 511 pins   t.SRC:" + std::to_string(2 + 512) + "\n"},
        {"library over 64000 bytes",
         repeat(12, [&](int i) { return "#PTN P" + std::to_string(i) + big.substr(6); }) + "#DEF A\n1 1 16\n" +
             repeat(511, [](int i) { return "L" + std::to_string(i % 256) + repeat(16, [](int) { return " 1"; }) + " -\n"; }) +
             "#DEFEND\n",
         "A\nError : Object file too large.\n"},
    };
    // A fresh directory for every case keeps a library or include file of one case from affecting
    // the next.
    for (const ErrorCase& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        dir.write("t.src", k.source);
        for (const auto& [name, text] : k.includes) dir.write(name, text);
        // The file is t.src but the reports say t.SRC: with a single argument the program puts its
        // own extension on the name and finds the file whatever its case.
        RunResult r = run_tool("lbmaker", "t.src", dir);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(after_banner(r.out), k.listing);
        // Even errors found late, such as a full string pool, must leave no library behind.
        EXPECT_FALSE(dir.exists("t.LIB"));
    }
}

// Status 1 stands for a command line that cannot be used, including a path that ends in a slash
// and so names no file. Status 255 stands for a source that cannot be opened or a library that
// cannot be written.
TEST(LbmakerProgram, CommandLineAndFileNames) {
    struct Case {
        const char* args;
        int status;
        std::string listing;
        const char* written;  // file expected afterwards, or nullptr
    } cases[] = {
        {"", 1, "USAGE : LBMAKER srcfile [destfile]\n", nullptr},
        {"a b c", 1, "USAGE : LBMAKER srcfile [destfile]\n", nullptr},
        {"sub/", 1, "", nullptr},
        {"ttl.src sub/", 1, "", nullptr},
        {"ttl.txt", 0, "R\n", "ttl.LIB"},            // the extension is replaced
        {"TTL", 0, "R\n", "TTL.LIB"},                // found as ttl.src
        {"ttl out", 0, "R\n", "out.LIB"},
        {"other.x out.y", 0, "Q\n", "out.y"},        // given extensions stay
        {"other", 255, "Can't open \"other.SRC\".\n", nullptr},
        {"ttl nodir/out", 255, "R\nFile write error.\"nodir/out.LIB\"", nullptr},
    };
    // Both sources are present in every case, and their parts have different names, R and Q, so
    // the listing tells which one was compiled.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        TempDir dir;
        // This directory exists, so "sub/" fails for want of a file name. "nodir" is left out on
        // purpose: there the source compiles, R is listed, and the failure comes when the library
        // is written.
        std::filesystem::create_directory(dir.path / "sub");
        dir.write("ttl.src", "#DEF r\n1 1 1\n#DEFEND\n");
        dir.write("other.x", "#DEF q\n1 1 1\n#DEFEND\n");
        RunResult r = run_tool("lbmaker", k.args, dir);
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(after_banner(r.out), k.listing);
        if (k.written) {
            EXPECT_TRUE(dir.exists(k.written));
            // Header, name table entry, definition index entry, a definition without pins, then
            // the strings "U" and "R" with their zero bytes: 76 bytes. Both sources give this
            // size, as each has one part with a one-letter name.
            EXPECT_EQ(dir.read(k.written).size(), 54u + 4 + 2 + 12 + 2 + 2);
        }
    }
}

// The older library must survive two different failures, first an error in the source and then a
// failed write, before a good run replaces it.
TEST(LbmakerProgram, FailedRunLeavesOlderLibraryUntouched) {
    TempDir dir;
    dir.write("t.src", "#DEF A\n1 1 1\n#DEFEND\n#DEF A\n");
    dir.write("T.LIB", "old library");
    RunResult r = run_tool("lbmaker", "T", dir);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_banner(r.out), "A\nConflict part name   T.SRC:4\n");
    const std::vector<std::uint8_t> old = dir.read("T.LIB");
    EXPECT_EQ(std::string(old.begin(), old.end()), "old library");

    // A library the disk has no room for: the older one stays whole and the
    // part written beside it is gone.
    std::string src;
    // Forty parts make a library of 54 + 40 * 18 + 152 = 926 bytes: 18 for the tables and
    // definition of each part, and 152 for the strings.
    for (int i = 0; i < 40; ++i) src += "#DEF P" + std::to_string(i) + "\n1 1 1\n#DEFEND\n";
    dir.write("t.src", src);
    // This source has no errors, so the failure can come from writing alone.
    r = run_tool_on_full_disk("lbmaker", "T", dir);
    EXPECT_EQ(r.status, 255);
    // The listing of the forty part names comes before the message, so the message is searched for
    // and not compared with the whole output.
    EXPECT_NE(r.out.find("File write error.\"T.LIB\""), std::string::npos) << r.out;
    const std::vector<std::uint8_t> kept = dir.read("T.LIB");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old library");
    // Comparing the full list of names catches a leftover file under any name.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"T.LIB", "t.src"}));
    // The same run with room to spare makes a library too big for that disk.
    r = run_tool("lbmaker", "T", dir);
    EXPECT_EQ(r.status, 0) << r.out;
    // The old text was 11 bytes long, so this also shows that the new library has taken its place.
    EXPECT_GT(dir.read("T.LIB").size(), 512u);
}

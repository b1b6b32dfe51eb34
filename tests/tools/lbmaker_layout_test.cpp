// Library bytes produced by the compiler for small sources worked out by
// hand, and the language features that shape them.
#include <gtest/gtest.h>

#include "tools_util.h"

using namespace tools_test;

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> v) {
    return std::vector<std::uint8_t>(v.begin(), v.end());
}

void append(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) { a.insert(a.end(), b.begin(), b.end()); }

std::vector<std::uint8_t> header(int n, std::initializer_list<int> offsets) {
    std::vector<std::uint8_t> h = bytes({'L', 'I', 'B', ' ', 'F', 'O', 'R', ' ', 'K', 'W', '0', '0', '0', 0x1A, 0, 0});
    append(h, bytes({n & 0xFF, n >> 8}));
    for (int o : offsets) append(h, bytes({o & 0xFF, o >> 8, 0, 0}));
    h.resize(54, 0);
    return h;
}

// The first pin row of the first definition (a part with one device).
struct FirstPin {
    unsigned word, name, number;
};
FirstPin first_pin(const Compiled& c) {
    const unsigned defs = u16(c.lib, 26);
    return {u16(c.lib, defs + 12), u16(c.lib, defs + 14), u16(c.lib, defs + 16)};
}

std::string pool_string(const Compiled& c, unsigned off) {
    const unsigned pool = u16(c.lib, 38);
    return std::string(c.lib.begin() + pool + off + 1, c.lib.begin() + pool + off + 1 + c.lib.at(pool + off));
}

}  // namespace

TEST(LbmakerLayout, OnePatternOnePartIsTheHandWorked141Bytes) {
    Compiled c = compile(blank_pattern("P1") + "#DEF ABC\n2 1 1\nPTN P1\nL0 1 - IN\n#DEFEND\n");
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    std::vector<std::uint8_t> want = header(1, {54, 58, 60, 78, 86, 129});
    append(want, bytes({5, 0, 0, 0}));                                    // name table
    append(want, bytes({0, 0}));                                          // definition index
    append(want, bytes({2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80}));      // definition
    append(want, bytes({0, 0, 9, 0, 1, 0}));                              // its pin row
    append(want, bytes({0, 0, 26, 0, 36, 0}));                            // pattern table
    append(want, bytes({2, 0}));                                          // pattern names
    append(want, bytes({11, 0, 11, 0}));
    want.resize(want.size() + 22, 0);                                     // full image
    append(want, bytes({6, 0, 6, 0, 0, 0, 0, 0, 0, 0}));                  // half image
    append(want, bytes({3, 0, 3, 0, 0, 0, 0}));                           // fifth image
    append(want, bytes({'U', 0, 'P', '1', 0, 'A', 'B', 'C', 0, 2, 'I', 'N'}));
    ASSERT_EQ(want.size(), 141u);
    EXPECT_EQ(c.lib, want);
    EXPECT_EQ(c.listing, "ABC\n");
}

TEST(LbmakerLayout, EmptySourceIsHeaderAndDefaultRef) {
    Compiled c = compile("");
    ASSERT_EQ(c.code, LBM_OK);
    std::vector<std::uint8_t> want = header(0, {54, 54, 54, 54, 54, 54});
    append(want, bytes({'U', 0}));
    EXPECT_EQ(c.lib, want);
}

TEST(LbmakerLayout, PartWithoutPinsAndAliasesShareOneDefinition) {
    // Two #DEF lines and an #EQU name one 12-byte definition; names are cut
    // to 15 characters and upper-cased.
    Compiled c = compile("#def b\n#DEF averyveryverylongname\n3 4 2\nREF ic\n#DEFEND\n#equ a b\n");
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    EXPECT_EQ(c.listing, "B\nAVERYVERYVERYLO\nA\n");
    Decoded d = decode(c.lib);
    EXPECT_EQ(d.names, (std::vector<std::string>{"A", "AVERYVERYVERYLO", "B"}));
    EXPECT_EQ(d.def_of_name, (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(d.defs.size(), 1u);
    EXPECT_EQ(d.defs[0], (Definition{3, 4, 2, 0xFFFF, 0, "IC", {}}));
    EXPECT_EQ(u16(c.lib, 30) - u16(c.lib, 26), 12u);  // one definition of 12 bytes
}

TEST(LbmakerLayout, SortsByUnsignedBytesUnlessSortoff) {
    // 0xB1 (a half-width katakana) sorts after every ASCII letter; a digit
    // sorts before a letter at the first differing place.
    const std::string parts = "#DEF ZZ\n1 1 1\n#DEFEND\n#DEF \xB1X\n1 1 1\n#DEFEND\n"
                              "#DEF A1\n1 1 1\n#DEFEND\n#DEF AB\n1 1 1\n#DEFEND\n#DEF 1A\n1 1 1\n#DEFEND\n";
    Compiled sorted = compile(parts);
    ASSERT_EQ(sorted.code, LBM_OK);
    EXPECT_EQ(decode(sorted.lib).names, (std::vector<std::string>{"1A", "A1", "AB", "ZZ", "\xB1X"}));
    // Definitions keep source order; only the tables move.
    EXPECT_EQ(u16(sorted.lib, u16(sorted.lib, 22)), 48u);  // 1A is the fifth definition

    Compiled kept = compile(parts + "#sortoff\n");
    ASSERT_EQ(kept.code, LBM_OK);
    EXPECT_EQ(decode(kept.lib).names, (std::vector<std::string>{"ZZ", "\xB1X", "A1", "AB", "1A"}));
}

TEST(LbmakerLayout, PinPositionsSidesAndTypes) {
    Compiled c = compile("#DEF P\n4 4 1\n"
                         "L1 1 -\n* 2 n\n* 3 C\n** 4 nc\n/ 5 CN\n"
                         "t2 6 S\nR 7 -\nB3 8 -\n#DEFEND\n");
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    const Definition def = decode(c.lib).defs.at(0);
    std::vector<unsigned> words;
    for (const PinRow& r : def.pins) words.push_back(r.pin_word);
    EXPECT_EQ(words, (std::vector<unsigned>{0x0001, 0x8002, 0x4003, 0xC005, 0xC004, 0x1102, 0x0200, 0x0303}));
    EXPECT_EQ(def.count_word, 0xF000u | 8);
    EXPECT_EQ(def.pins[0].name, "<none>");
}

TEST(LbmakerLayout, PinNumberWords) {
    struct Case {
        const char* word;
        unsigned stored;
    } cases[] = {
        {"12", 12},          {"-7", 0x8007},          {"-b7", 0x8000 | (2 << 10) | 7},
        {"A12", (1 << 10) | 12}, {"-A12", 0x8000 | (1 << 10) | 12}, {"z511", (26 << 10) | 511},
        {"513", 1},          {"0", 0},
    };
    for (const Case& k : cases) {
        Compiled c = compile(std::string("#DEF P\n1 1 1\nL0 ") + k.word + " -\n#DEFEND\n");
        ASSERT_EQ(c.code, LBM_OK) << k.word << ": " << c.listing;
        EXPECT_EQ(first_pin(c).number, k.stored) << k.word;
    }
}

TEST(LbmakerLayout, PinNamesOverbarsCaseAndSharing) {
    struct Case {
        const char* source;  // pin name as written
        bool lower;          // after #USE_LOWER_CASE
        std::string stored;
    } cases[] = {
        {"\\reset", false, "\xD2" "ESET"},
        {"\\C\\S", false, "\xC3\xD3"},
        {"a\\", false, "A"},
        {"\\\\x", false, "\xDCX"},
        {"nWr", true, "nWr"},
        {"\\oe", true, "\xEF" "e"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        // 31 characters as written: fifteen overbarred letters and a lone backslash.
        {"\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p", false,
         "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"},
    };
    for (const Case& k : cases) {
        Compiled c = compile(std::string(k.lower ? "#USE_LOWER_CASE\n" : "") + "#DEF P\n1 1 1\nL0 1 - " +
                             k.source + "\n#DEFEND\n");
        ASSERT_EQ(c.code, LBM_OK) << k.source << ": " << c.listing;
        EXPECT_EQ(pool_string(c, first_pin(c).name), k.stored) << k.source;
    }

    // One stored form per distinct name, whichever part uses it; a different
    // overbar is a different name.
    Compiled c = compile("#DEF P\n1 3 1\nREF IC\nL0 1 - \\CS\nL1 2 - cs\nL2 3 - \\cs\n#DEFEND\n"
                         "#DEF Q\n1 2 1\nREF IC\nL0 1 - CS\nL1 2 - \\CS\n#DEFEND\n");
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    const std::vector<std::uint8_t> want_pool = bytes({'U', 0, 'P', 0, 'I', 'C', 0, 2, 0xC3, 'S', 2, 'C', 'S', 'Q', 0});
    const unsigned pool = u16(c.lib, 38);
    EXPECT_EQ(std::vector<std::uint8_t>(c.lib.begin() + pool, c.lib.end()), want_pool);
    Decoded d = decode(c.lib);
    EXPECT_EQ(d.defs[0].pins[0].name, d.defs[0].pins[2].name);
    EXPECT_EQ(d.defs[1].pins[1].name, "\xC3S");
}

TEST(LbmakerLayout, PatternImagesAtThreeScales) {
    // A 2 x 1 pattern: 21 x 11 dots. Dots at (0,0), (20,10) and (11,5).
    std::string src = "#PTN  D  2 1\n";
    for (int j = 0; j <= 10; ++j) {
        std::string row(21, '.');
        if (j == 0) row[0] = '*';
        if (j == 10) row[20] = '*';
        if (j == 5) row[11] = '*';
        src += "{" + std::to_string(j) + "}  " + row + "  ignored words\n";
    }
    src += "#PTNEND\n";
    Compiled c = compile(src);
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    Pattern p = decode(c.lib).patterns.at(0);
    EXPECT_EQ(p.name, "D");
    std::vector<std::uint8_t> full = bytes({21, 0, 11, 0});
    full.resize(4 + 3 * 11, 0);
    full[4] = 0x80;                   // (0,0)
    full[4 + 5 * 3 + 1] = 0x10;       // (11,5)
    full[4 + 10 * 3 + 2] = 0x08;      // (20,10)
    EXPECT_EQ(p.full, full);
    // Half: 11 x 6, 2 bytes a row; (11,5) falls in (5,2), (20,10) in (10,5).
    std::vector<std::uint8_t> half = bytes({11, 0, 6, 0, 0x80, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0x20});
    EXPECT_EQ(p.half, half);
    // Fifth: 5 x 3; (11,5) in (2,1), (20,10) alone in the last column and row.
    EXPECT_EQ(p.fifth, bytes({5, 0, 3, 0, 0x80, 0x20, 0x08}));
}

TEST(LbmakerLayout, MissingShortAndSurplusPatternRowsStayInTheImage) {
    Compiled few = compile("#PTN A 1 1\n***\n*\n#PTNEND\n");
    ASSERT_EQ(few.code, LBM_OK) << few.listing;
    std::vector<std::uint8_t> want = bytes({11, 0, 11, 0, 0xE0, 0, 0x80, 0});
    want.resize(4 + 22, 0);
    EXPECT_EQ(decode(few.lib).patterns.at(0).full, want);

    std::string many = "#PTN A 1 1\n";
    for (int j = 0; j < 40; ++j) many += "***********************\n";  // 23 dots, 40 rows
    Compiled c = compile(many + "#PTNEND\n");
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    Pattern p = decode(c.lib).patterns.at(0);
    for (int j = 0; j < 11; ++j) {
        EXPECT_EQ(p.full[4 + 2 * j], 0xFF);
        EXPECT_EQ(p.full[5 + 2 * j], 0xE0) << "row " << j;
    }
    EXPECT_EQ(p.full.size(), 26u);
    EXPECT_EQ(p.half, bytes({6, 0, 6, 0, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC}));
}

TEST(LbmakerLayout, LargestPatternFitsAndLayoutFollowsIt) {
    Compiled c = compile(blank_pattern("BIG", 20, 15) + blank_pattern("SMALL"));
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    const unsigned ptab = u16(c.lib, 30), images = u16(c.lib, 34);
    EXPECT_EQ(images - ptab, 16u);
    // full 4 + 26 * 151, half 4 + 13 * 76, fifth 4 + 6 * 31
    EXPECT_EQ(u16(c.lib, ptab + 2), 3930u);
    EXPECT_EQ(u16(c.lib, ptab + 4), 3930u + 992);
    EXPECT_EQ(u16(c.lib, ptab + 6), 3930u + 992 + 190);
}

TEST(LbmakerLayout, CommentsWordsAndLongLines) {
    // A comment ends the word it touches; letters glued behind it are no
    // word. A double-byte character whose second byte is '}' stays inside.
    Compiled c = compile("{ parts } #DEF{x}junk P\n{\x81}still a comment}\n 2 1 1 {size}\n"
                         "\tREF\tQ{x}Z\n#DEFEND\n");
    ASSERT_EQ(c.code, LBM_OK) << c.listing;
    EXPECT_EQ(decode(c.lib).defs.at(0).ref, "Q");

    // A line of more than 510 characters is read as two lines.
    std::string pad(506, ' ');
    Compiled split = compile("#DEF P\n1 1 1\n" + pad + "L0 1 -\n#DEFEND\n");
    EXPECT_EQ(split.code, LBM_PIN_TYPE);
    EXPECT_EQ(split.listing, "P\nPin type ?   T.SRC:3\n");

    // Read as DOS reads a text file: CR LF is one line end, so a line of
    // exactly 510 characters before it stays one line; Ctrl-Z ends the file.
    std::string full(504, ' ');
    Compiled crlf = compile("#DEF P\r\n1 1 1\r\n" + full + "L0 1 -\r\nL1 1 X\r\n");
    EXPECT_EQ(crlf.listing, "P\nUnknown word.   T.SRC:4\n");
    Compiled eof = compile("#DEF P\r\n1 1 1\r\n#DEFEND\r\n\x1a#DEF\r\n");
    EXPECT_EQ(eof.code, LBM_OK) << eof.listing;
}

TEST(LbmakerLayout, IncludesAreTextualAndCountTheirOwnLines) {
    const std::map<std::string, std::string> files = {
        {"pins.inc", "\n1 1 1\nL0 1 - IN\n"},
        {"bad.inc", "\n\n#DEF Q\n1 1 1\nL0 -\n"},
        {"nest.inc", "#i pins.inc\n"},
    };
    Compiled ok = compile("#DEF P\n#I pins.inc\n#DEFEND\n", files);
    ASSERT_EQ(ok.code, LBM_OK) << ok.listing;
    EXPECT_EQ(decode(ok.lib).defs.at(0).pins.at(0).name, "IN");

    struct Case {
        const char* src;
        std::string listing;
    } cases[] = {
        {"#I bad.inc\n", "Q\nInvalid Pin number   bad.inc:5\n"},
        {"\n#I nest.inc\n", "File open error.   nest.inc:1\n"},
        {"\n\n#I missing.inc\n", "File open error.   T.SRC:3\n"},
        {"#I\n", "Include filename?   T.SRC:1\n"},
        {"#I a b\n", "Include filename?   T.SRC:1\n"},
        {"#DEF P\n#I pins.inc\n\n", "P\nCan't find #DEFEND.   T.SRC:3\n"},
    };
    for (const Case& k : cases) {
        Compiled c = compile(k.src, files);
        EXPECT_NE(c.code, LBM_OK) << k.src;
        EXPECT_EQ(c.listing, k.listing) << k.src;
        EXPECT_TRUE(c.lib.empty());
    }
}

TEST(LbmakerLayout, ScaleImageCutsEdgeBlocksShort) {
    // 11 x 3 image with dots only in the last column (10): that column alone
    // makes the last column of both reduced images.
    const std::uint8_t rows[] = {0x00, 0x20, 0x00, 0x00, 0x00, 0x20};
    std::vector<std::uint8_t> out;
    lbmaker_scale_image(rows, 11, 3, 5, 3, 1, out);
    EXPECT_EQ(out, bytes({3, 0, 1, 0, 0x20}));
    lbmaker_scale_image(rows, 11, 3, 2, 6, 2, out);
    EXPECT_EQ(out, bytes({6, 0, 2, 0, 0x04, 0x04}));
}

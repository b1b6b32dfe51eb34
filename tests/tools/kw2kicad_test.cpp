// kw2kicad's mapping in process (the test library loaded, records appended
// to the store, the schematic text read back) and the program as a child.
// That KiCad reads the files as meant is tested with KiCad itself in
// tests/kicad.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/records.h"
#include "library/library.h"
#include "model/store.h"
#include "drawing_fixture.h"
#include "machine/safe_file.h"
#include "tools/kw2kicad/kicad_sch.h"
#include "tools/kw2kicad/kw2kicad.h"
#include "tools_util.h"

namespace {

using namespace drawing_fixture;

struct Loaded {
    Loaded() {
        library_clear_all();
        store_clear();
        auto lib = tools_test::compile(LIBRARY_SOURCE);
        EXPECT_EQ(lib.code, 0) << lib.listing;
        EXPECT_EQ(library_load_bytes(lib.lib.data(), lib.lib.size(), "PARTS", 1), 0);
    }
    ~Loaded() {
        store_clear();
        library_clear_all();
    }
    // Appends a record; a part is looked up by the name it carries.
    uint8_t* add(Record r) {
        if (r[REC_TYPE] == OBJ_PART) {
            char name[PART_FILE_NAME_SIZE] = {};
            std::memcpy(name, &r[PART_FILE_NAME], PART_FILE_NAME_SIZE - 1);
            int16_t slot = 0, index = 0;
            EXPECT_EQ(library_find_part(name, &slot, &index), 0) << name;
            wr16(&r[PART_SLOT], slot);
            wr16(&r[PART_NUMBER], index);
        }
        return store_append(r.data());
    }
};

double num(const std::string& s) { return std::stod(s); }

TEST(Kw2kicad, LengthsTagShapesAndPaper) {
    const std::pair<long, const char*> lengths[] = {
        {0, "0"}, {KICAD_DOT, "0.127"}, {10 * KICAD_DOT, "1.27"}, {-KICAD_DOT / 2, "-0.0635"}, {100 * KICAD_DOT, "12.7"}};
    for (const auto& [units, text] : lengths) EXPECT_EQ(kicad_mm(units), text) << units;
    // Tag shapes: the end pointed towards the wire makes an input.
    const char* const shapes[2][4] = {{"passive", "input", "output", "bidirectional"},
                                      {"passive", "output", "input", "bidirectional"}};
    for (int at_right = 0; at_right < 2; ++at_right)
        for (int shape = 0; shape < 4; ++shape)
            EXPECT_STREQ(kicad_tag_shape(shape, at_right), shapes[at_right][shape]) << shape << " " << at_right;
    for (const auto& [name, bus] : {std::pair{"D[0:3]", "D[0..3]"}, {"A[10:15]", "A[10..15]"}, {"D[0:3", "D[0:3"},
                                    {"D[a:3]", "D[a:3]"}, {"DATA", "DATA"}, {"X[:1]", "X[:1]"}})
        EXPECT_EQ(kicad_bus_name(name), bus) << name;
    // Each sheet with its margin on the smallest ISO paper that holds it.
    for (const auto& [code, paper] : {std::pair{0, "A5"}, {1, "A5"}, {2, "A4"}, {3, "A3"}, {4, "A3"}, {9, "A4"}})
        EXPECT_STREQ(kicad_paper(code), paper) << code;
}

// Where KiCad 6 puts a symbol's point (x, y) (y up) of a symbol placed at
// angle a, mirrored or not, as measured by placing a one-pin symbol in each
// of the twelve ways and reading KiCad's netlist: offsets on the sheet.
std::pair<double, double> kicad_place(double x, double y, int angle, bool mirror) {
    switch (angle + (mirror ? 1 : 0)) {
    case 0: return {x, -y};
    case 1: return {-x, -y};
    case 90: return {-y, -x};
    case 91: return {y, -x};
    case 180: return {-x, y};
    case 181: return {x, y};
    case 270: return {y, x};
    default: return {-y, x};
    }
}

// In all eight orientations every pin of the converted symbol, placed as
// KiCad places it, lands on the pin end the editor draws.
TEST(Kw2kicad, PinsLandOnTheEditorsPinEndsInEveryOrientation) {
    Loaded lib;
    for (int orient = 0; orient < 8; ++orient) {
        store_clear();
        uint8_t* rec = lib.add(part("GATE", 200, 300, "U1", "G", orient, 1));
        ASSERT_NE(rec, nullptr);
        const std::string sch = kicad_schematic(2, "T");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(sch, m, std::regex(R"(\(symbol \(lib_id "parts:GATE"\) \(at ([-\d.]+) ([-\d.]+) (\d+)\)( \(mirror y\))? \(unit 2\))")))
            << sch;
        const double sx = num(m[1]), sy = num(m[2]);
        const int angle = std::stoi(m[3]);
        const bool mirror = m[4].matched;
        // The pins of unit 2 in the embedded symbol.
        const size_t unit = sch.find("(symbol \"GATE_2_1\"");
        ASSERT_NE(unit, std::string::npos);
        const std::string pins = sch.substr(unit, sch.find("\n      )", unit) - unit);
        std::vector<std::pair<double, double>> got;
        const std::regex pin_at(R"(\(pin passive \w+ \(at ([-\d.]+) ([-\d.]+) \d+\))");
        for (auto it = std::sregex_iterator(pins.begin(), pins.end(), pin_at); it != std::sregex_iterator(); ++it) {
            auto [dx, dy] = kicad_place(num((*it)[1]), num((*it)[2]), angle, mirror);
            got.push_back({sx + dx, sy + dy});
        }
        const int n = part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table);
        ASSERT_EQ(int(got.size()), n) << orient;
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
            EXPECT_NEAR(got[size_t(i)].first, (rd16s(e + PIN_TAB_X) + KICAD_MARGIN_DOTS) * 0.127, 1e-6) << orient << " pin " << i;
            EXPECT_NEAR(got[size_t(i)].second, (rd16s(e + PIN_TAB_Y) + KICAD_MARGIN_DOTS) * 0.127, 1e-6) << orient << " pin " << i;
        }
    }
}

TEST(Kw2kicad, PowerSymbolsUnitsDeMorganAndNames) {
    Loaded lib;
    lib.add(part("GATE", 100, 100, "U1", "G", 0, 0));
    lib.add(part("GATEI", 200, 100, "U1", "G", 0, 1));
    lib.add(part("VCC", 300, 100, "", "+5V"));
    lib.add(part("VCC", 400, 100, "", "VCC"));
    lib.add(part("R", 500, 100, "", "1K"));
    lib.add(wire(110, 90, 200, 90));
    lib.add(tag(70, 90, "OUT"));             // its right end (110, 90) lies on the wire
    lib.add(label(120, 90, "OUT"));          // the tag's name: a global label
    lib.add(label(130, 90, "SIG"));
    lib.add(rec_comment(100, 300, "\x93\xfa\x96\x7b"));  // "日本" in Shift JIS, large
    const std::string sch = kicad_schematic(2, "T");
    ASSERT_TRUE(kicad_sexpr_balanced(sch));
    for (const char* want : {
             "(kicad_sch (version 20211123) (generator kw2kicad)",
             // One symbol for both forms: GATEI is GATE's De Morgan form.
             "(symbol \"parts:GATE\" (in_bom yes)", "(symbol \"GATE_0_2\"", "(symbol \"GATE_2_2\"",
             "(symbol (lib_id \"parts:GATE\") (at 25.4 25.4 0) (unit 1) (in_bom yes)",
             "(unit 2) (convert 2) (in_bom yes)",
             // Power symbols: hidden power inputs named by the value.
             "(symbol \"parts:VCC_+5V\" (power)", "(pin power_in line", "hide\n          (name \"+5V\"",
             "(symbol \"parts:VCC\" (power)", "(reference \"#PWR1\")", "(reference \"#PWR2\")",
             // A part without a reference stays out of KiCad's netlist.
             "(reference \"#KW1\")",
             "(global_label \"OUT\" (shape passive) (at 26.67 24.13 180)",
             "(global_label \"OUT\" (shape passive) (at 27.94 24.13 0)", "(label \"SIG\" (at 29.21 24.13 0)",
             "(text \"\xe6\x97\xa5\xe6\x9c\xac\" (at", "(paper \"A4\")"})
        EXPECT_NE(sch.find(want), std::string::npos) << want << "\n" << sch;
    EXPECT_EQ(sch.find("parts:GATEI"), std::string::npos);
}

// The page follows the drawing's sheet size, or KW.CFG's SHEET for a file
// whose header gives none, as the editor then keeps its own.
TEST(Kw2kicad, PaperFromTheDrawingOrKwCfg) {
    Sheet sheet;
    sheet.dir.write("KW.CFG", "lib parts\nSHEET 0\n");
    for (const auto& [code, paper] : {std::pair{4, "A3"}, {2, "A4"}, {7, "A5"}}) {
        std::string bytes = drawing({wire(10, 10, 50, 10)});
        bytes[34] = char(code);
        sheet.dir.write("T.KW2", bytes);
        auto r = tools_test::run_tool("kw2kicad", "T", sheet.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto sch = sheet.dir.read("T.kicad_sch");
        EXPECT_NE(std::string(sch.begin(), sch.end()).find(std::string("(paper \"") + paper + "\")"), std::string::npos)
            << code;
    }
}

// A disk that fills up half way through the schematic: the file it was to
// replace stays as it was, and nothing else is left in the directory.
TEST(Kw2kicad, AFailedWriteLeavesNothing) {
    Sheet sheet;
    sheet.dir.write("T.KW2", drawing({part("R", 100, 100, "R1"), wire(110, 90, 150, 90)}));
    sheet.dir.write("OLD.kicad_sch", "old");
    const auto before = std::filesystem::current_path();
    ASSERT_EQ(::chdir(sheet.dir.path.c_str()), 0);
    static std::size_t room;
    room = 1000;
    safe_file_set_writer([](const void* data, std::size_t n, std::FILE* f) -> std::size_t {
        const std::size_t take = std::min(n, room);
        room -= take;
        return std::fwrite(data, 1, take, f);
    });
    char* argv[] = {const_cast<char*>("kw2kicad"), const_cast<char*>("T"), const_cast<char*>("-o"),
                    const_cast<char*>("OLD.kicad_sch"), nullptr};
    const int status = kw2kicad_main(4, argv);
    safe_file_set_writer(nullptr);
    std::filesystem::current_path(before);
    EXPECT_EQ(status, KW2KICAD_FILE_ERROR);
    const auto old = sheet.dir.read("OLD.kicad_sch");
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(sheet.dir.path)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"KW.CFG", "OLD.kicad_sch", "PARTS.LIB", "T.KW2"}));
    store_clear();
    library_clear_all();
}

TEST(Kw2kicad, BalancedExpressions) {
    const std::pair<const char*, bool> cases[] = {
        {"(a (b \"c)\"))", true}, {"(a \"\\\"(\")", true}, {"(a (b)", false},
        {"(a))(", false}, {"(a \"open)", false}, {"", false}};
    for (const auto& [text, balanced] : cases) EXPECT_EQ(kicad_sexpr_balanced(text), balanced) << text;
}

TEST(Kw2kicad, CommandLineFilesAndFailures) {
    Sheet sheet;
    auto help = tools_test::run_tool("kw2kicad", "--help", sheet.dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: kw2kicad DRAWING.KW2"), std::string::npos) << help.out;
    EXPECT_EQ(tools_test::run_tool("kw2kicad", "--bogus T", sheet.dir).status, 2);
    EXPECT_EQ(tools_test::run_tool("kw2kicad", "", sheet.dir).status, 2);
    EXPECT_EQ(tools_test::run_tool("kw2kicad", "T --library PARTS", sheet.dir).status, 2);

    auto ok = sheet.run("kw2kicad", {part("R", 100, 100, "R1"), wire(110, 90, 150, 90)});
    EXPECT_EQ(ok.status, 0) << ok.err;
    ASSERT_TRUE(sheet.dir.exists("T.kicad_sch"));
    const auto sch = sheet.dir.read("T.kicad_sch");
    EXPECT_TRUE(kicad_sexpr_balanced(std::string(sch.begin(), sch.end())));

    // A drawing that cannot be read leaves nothing behind, and the data
    // file's message says why.
    sheet.dir.write("BAD.KW2", std::string("\x03garbage", 8));
    auto bad = tools_test::run_tool("kw2kicad", "bad.kw2 -o BAD.kicad_sch", sheet.dir);
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("-110 Read error. \"BAD.KW2\"."), std::string::npos) << bad.err;
    EXPECT_FALSE(sheet.dir.exists("BAD.kicad_sch"));
    auto missing = tools_test::run_tool("kw2kicad", "NONE", sheet.dir);
    EXPECT_EQ(missing.status, 255);
    EXPECT_NE(missing.err.find("Can not open \"NONE.KW2\"."), std::string::npos) << missing.err;
    // An output that cannot be written is refused, and the old file stays.
    auto nodir = tools_test::run_tool("kw2kicad", "T -o no/such/T.kicad_sch", sheet.dir);
    EXPECT_EQ(nodir.status, 255);

    // --lib adds a library after those of KW.CFG.
    sheet.dir.write("KW.CFG", "; no libraries\n");
    auto nolib = sheet.run("kw2kicad", {part("R", 100, 100, "R1")}, "-o X.kicad_sch");
    EXPECT_NE(nolib.err.find("Not found \"R\"."), std::string::npos) << nolib.err;
    auto withlib = sheet.run("kw2kicad", {part("R", 100, 100, "R1")}, "--lib parts.lib -o Y.kicad_sch");
    EXPECT_EQ(withlib.status, 0) << withlib.err;
    const auto y = sheet.dir.read("Y.kicad_sch");
    EXPECT_NE(std::string(y.begin(), y.end()).find("(lib_id \"PARTS:R\")"), std::string::npos);

    // A library: one symbol a name, GATEI inside GATE.
    auto l = tools_test::run_tool("kw2kicad", "--library PARTS", sheet.dir);
    EXPECT_EQ(l.status, 0) << l.err;
    const auto symbytes = sheet.dir.read("PARTS.kicad_sym");
    const std::string sym(symbytes.begin(), symbytes.end());
    EXPECT_TRUE(kicad_sexpr_balanced(sym));
    for (const char* name : {"\n  (symbol \"R\"", "\n  (symbol \"Q\"", "\n  (symbol \"VCC\" (power)",
                             "\n  (symbol \"GATE\"", "\n  (symbol \"BGA\"", "(symbol \"GATE_0_2\""})
        EXPECT_NE(sym.find(name), std::string::npos) << name << "\n" << sym;
    EXPECT_EQ(sym.find("\"GATEI\""), std::string::npos);
    EXPECT_EQ(tools_test::run_tool("kw2kicad", "--library NOLIB", sheet.dir).status, 255);
}

}  // namespace

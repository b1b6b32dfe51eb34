// Drawings converted by kw2kicad, read by KiCad 6's eeschema: the netlist
// KiCad writes for each must have exactly the components, nets and nodes of
// the one kwnet writes in KiCad's form (kwnet -f kicad), and KiCad's ERC
// with the converted libraries must find no symbol-library problem.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../support/child_run.h"
#include "base/records.h"
#include "drawing_fixture.h"
#include "library/library.h"
#include "model/store.h"
#include "tools_util.h"

namespace {

using namespace drawing_fixture;
namespace fs = std::filesystem;

// A netlist as sets: components "ref=value lib:part", nets name -> "ref:pin" nodes
// (with the pin's function, its name, when it has one).
struct Netlist {
    std::set<std::string> components;
    std::map<std::string, std::set<std::string>> nets;
    bool operator==(const Netlist&) const = default;
};

Netlist parse(const std::string& text) {
    Netlist n;
    const std::regex comp(
        R"re(\(comp \(ref "([^"]*)"\)\s*\(value "([^"]*)"\)\s*\(libsource \(lib "([^"]*)"\) \(part "([^"]*)"\))re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), comp); it != std::sregex_iterator(); ++it)
        n.components.insert((*it)[1].str() + "=" + (*it)[2].str() + " " + (*it)[3].str() + ":" + (*it)[4].str());
    const size_t nets = text.find("(nets");
    if (nets == std::string::npos) return n;
    const std::regex item(
        R"re(\(net \(code "?\d+"?\) \(name "([^"]*)"\)|\(node \(ref "([^"]*)"\) \(pin "([^"]*)"\)( \(pinfunction "[^"]*"\))?)re");
    std::string current;
    for (auto it = std::sregex_iterator(text.begin() + long(nets), text.end(), item); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) current = (*it)[1];
        else n.nets[current].insert((*it)[2].str() + ":" + (*it)[3].str() + (*it)[4].str());
    }
    return n;
}

std::string dump(const Netlist& n) {
    std::string s;
    for (const auto& c : n.components) s += c + "\n";
    for (const auto& [name, nodes] : n.nets) {
        s += name + ":";
        for (const auto& node : nodes) s += " " + node;
        s += "\n";
    }
    return s;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the eeschema driver under its own virtual X server; its status.
int eeschema(const TempDir& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.path.string() + "' && timeout -k 5 150 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                            std::string(KW_SOURCE_DIR) + "/tests/kicad/eeschema_run.sh' " + args +
                            " >eeschema.out 2>&1 </dev/null";
    int rc = -1;
    // xvfb-run -a can lose the race for a display number to another server
    // starting at the same moment; one more try then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        rc = std::system(cmd.c_str());
        if (read_text(dir.path / "eeschema.out").find("xvfb-run: error") == std::string::npos) break;
    }
    return rc;
}

// Converts T.KW2 in dir, has KiCad write its netlist and compares it with
// kwnet's in KiCad's form.
void expect_same_nets(const TempDir& dir, const std::string& what) {
    auto conv = tools_test::run_tool("kw2kicad", "T", dir);
    ASSERT_EQ(conv.status, 0) << what << "\n" << conv.err;
    auto net = tools_test::run_tool("kwnet", "T -f kicad -o T.KWNET", dir);
    ASSERT_EQ(net.status, 0) << what << "\n" << net.err;
    ASSERT_EQ(eeschema(dir, "netlist T.kicad_sch T.net"), 0) << what << "\n" << read_text(dir.path / "eeschema.out");
    const Netlist kicad = parse(read_text(dir.path / "T.net"));
    const Netlist ours = parse(read_text(dir.path / "T.KWNET"));
    EXPECT_FALSE(kicad.nets.empty()) << what;
    EXPECT_FALSE(kicad.components.empty()) << what;
    EXPECT_EQ(kicad, ours) << what << "\nKiCad:\n" << dump(kicad) << "kwnet:\n" << dump(ours);
}

struct Starter {
    TempDir dir;
    Starter() {
        for (const char* f : {"KW.CFG", "TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB", "EXAMPLE.KW2"})
            fs::copy_file(kw_bin_dir() + "/" + f, dir.path / (std::string(f) == "EXAMPLE.KW2" ? "T.KW2" : f));
    }
};

TEST(Kicad, ExampleNetsAreKwnetsNets) {
    Starter s;
    expect_same_nets(s.dir, "the example");
}

// Every part of the starter libraries placed once, as Get places it (the
// name as value), and the example: with the libraries converted by
// --library in the project's library table, ERC finds each symbol in its
// library and equal to the one the schematic embeds.
TEST(Kicad, ErcFindsNoLibraryProblem) {
    Starter s;
    std::string libs;
    library_clear_all();
    std::vector<Record> every;
    for (const char* l : {"TTL", "DISCRETE", "ANALOG", "CONN"}) {
        auto r = tools_test::run_tool("kw2kicad", std::string("--library ") + l + ".LIB", s.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        libs += std::string(" ") + l + ".kicad_sym";
        const std::string path = (s.dir.path / (std::string(l) + ".LIB")).string();
        ASSERT_EQ(library_load(path.c_str(), 1), 0) << path;
        const int slot = library_count() - 1;
        for (int i = 0; i < library_part_count(slot); ++i) {
            const std::string name = library_name_table(slot)[i];
            const int k = int(every.size());
            every.push_back(part(name, 150 + 150 * (k % 19), 150 + 120 * (k / 19), "P" + std::to_string(k + 1), name));
        }
    }
    library_clear_all();
    ASSERT_LT(every.size() * SIZE_PART, 63000u);
    std::string bytes = drawing(every);
    bytes[34] = 4;  // the largest sheet
    s.dir.write("EVERY.KW2", bytes);
    for (const char* drawing_name : {"T", "EVERY"}) {
        auto conv = tools_test::run_tool("kw2kicad", drawing_name, s.dir);
        ASSERT_EQ(conv.status, 0) << conv.err;
        EXPECT_EQ(conv.err.find("Not found"), std::string::npos) << conv.err;
        const std::string sch = std::string(drawing_name) + ".kicad_sch", rpt = std::string(drawing_name) + ".rpt";
        ASSERT_EQ(eeschema(s.dir, "erc " + sch + " " + rpt + libs), 0) << read_text(s.dir.path / "eeschema.out");
        const std::string report = read_text(s.dir.path / rpt);
        EXPECT_NE(report.find("ERC report"), std::string::npos) << report;
        EXPECT_EQ(report.find("lib_symbol_issues"), std::string::npos) << drawing_name << "\n" << report;
        // KiCad did look at the symbols: their open pins are reported.
        if (std::string(drawing_name) == "EVERY") {
            EXPECT_NE(report.find("pin_not_connected"), std::string::npos) << report;
        }
    }

    // Without the libraries the same check speaks up, so the ones above
    // have something to find.
    ASSERT_EQ(eeschema(s.dir, "erc T.kicad_sch BARE.rpt"), 0);
    EXPECT_NE(read_text(s.dir.path / "BARE.rpt").find("lib_symbol_issues"), std::string::npos);
}

// Pin ends of a part placed in the store with the test library.
std::vector<std::pair<Record, int>> wired_part(const Record& p) {
    Record r = p;
    char name[PART_FILE_NAME_SIZE] = {};
    std::memcpy(name, &r[PART_FILE_NAME], PART_FILE_NAME_SIZE - 1);
    int16_t slot = 0, index = 0;
    EXPECT_EQ(library_find_part(name, &slot, &index), 0);
    wr16(&r[PART_SLOT], slot);
    wr16(&r[PART_NUMBER], index);
    std::vector<std::pair<Record, int>> out;
    const int n = part_pin_list(r.data(), 0, PIN_TABLE_ENTRIES, pin_table);
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
        const int x = rd16s(e + PIN_TAB_X), y = rd16s(e + PIN_TAB_Y);
        static constexpr int DX[4] = {-20, 0, 20, 0}, DY[4] = {0, -20, 0, 20};
        out.push_back({wire(x, y, x + DX[e[PIN_TAB_DIR] & 3], y + DY[e[PIN_TAB_DIR] & 3]), i});
    }
    return out;
}

// Every kind of object and all eight orientations on one sheet.
TEST(Kicad, EveryObjectKindAndOrientation) {
    Sheet sheet;
    auto lib = tools_test::compile(LIBRARY_SOURCE);
    library_clear_all();
    ASSERT_EQ(library_load_bytes(lib.lib.data(), lib.lib.size(), "PARTS", 1), 0);
    std::vector<Record> d;
    for (int o = 0; o < 8; ++o) {
        const int x = 100 + 120 * (o % 4), y = 100 + 120 * (o / 4);
        const Record g = part(o % 2 ? "GATEI" : "GATE", x, y, "U" + std::to_string(o + 1), "G", o, o / 4);
        d.push_back(g);
        for (const auto& [w, pin] : wired_part(g)) {
            d.push_back(w);
            // Some ends named, some left as unnamed nets.
            if (pin == 0) d.push_back(label(rec_x2(w.data()), rec_y2(w.data()), "P" + std::to_string(o)));
        }
    }
    // Two resistors joined through a T with a junction, a power symbol on
    // one, a tag of each shape, a bus with an entry of each kind, a comment
    // and a dash line.
    d.push_back(part("R", 100, 400, "R1", "1K"));
    d.push_back(part("R", 200, 400, "R2", "2K"));
    d.push_back(part("R", 170, 460, "R3", "3K"));
    d.push_back(wire(110, 390, 170, 390));
    d.push_back(wire(140, 390, 140, 450));
    d.push_back(junction(140, 390));
    d.push_back(part("VCC", 80, 340, "", "+5V"));
    d.push_back(wire(70, 350, 70, 390));
    d.push_back(wire(180, 450, 220, 450));
    for (int k = 0; k < 4; ++k) {
        Record t = tag(300 + 80 * k, 450, "T" + std::to_string(k));
        t[REC_FLAGS] = uint8_t(k);
        d.push_back(t);
    }
    d.push_back(wire(210, 390, 300, 390));
    d.push_back(wire(300, 390, 300, 450));
    d.push_back(label(250, 390, "T0"));
    d.push_back(bus(600, 300, 600, 500));
    for (int k = 0; k < 4; ++k) {
        const int y = 340 + 40 * k, left = k & 1;
        const int lower_x = left ? 610 : 590;  // the upper end lies on the bus
        d.push_back(entry(lower_x, y + 10, uint8_t(k)));
        d.push_back(wire(lower_x, y + 10, left ? lower_x + 30 : lower_x - 30, y + 10));
        d.push_back(label(left ? lower_x + 10 : lower_x - 20, y + 10, "D" + std::to_string(k)));
    }
    // A tag and a label named as the power symbol's net join it.
    d.push_back(part("R", 900, 400, "R5", "5K"));
    d.push_back(wire(910, 390, 950, 390));
    d.push_back(tag(950, 390, "+5V"));
    d.push_back(part("R", 900, 500, "R6", "6K"));
    d.push_back(wire(910, 490, 950, 490));
    d.push_back(label(930, 490, "+5V"));
    d.push_back(part("R", 700, 400, "R4", "4K"));
    d.push_back(wire(670, 390, 640, 390));
    d.push_back(label(645, 390, "D1"));
    d.push_back(rec_comment(100, 600, "\x93\xfa\x96\x7b"));  // two Shift JIS characters, large
    d.push_back(rec_line(OBJ_DASHLINE, 0, 100, 620, 300, 680));
    library_clear_all();
    sheet.dir.write("T.KW2", drawing(d));
    expect_same_nets(sheet.dir, "every kind");
    // The comparison sees the pins' names: KiCad reads the overbar too.
    EXPECT_NE(read_text(sheet.dir.path / "T.net").find("(pinfunction \"~{Q}\")"), std::string::npos);
}

// A store filled to its limit.
TEST(Kicad, FullStore) {
    Sheet sheet;
    std::vector<Record> d;
    size_t used = 0;
    for (int k = 0; used + 88 <= 63000 - 60; ++k) {
        const int x = 60 + 60 * (k % 48), y = 40 + 40 * (k / 48);
        d.push_back(part("R", x, y, "R" + std::to_string(k + 1), "1K"));
        d.push_back(wire(x + 10, y - 10, x + 30, y - 10));
        d.push_back(label(x + 20, y - 10, "N" + std::to_string(k / 3)));
        used += SIZE_PART + SIZE_LINE + SIZE_LABEL;
    }
    std::string bytes = drawing(d);
    bytes[34] = 4;  // the largest sheet
    sheet.dir.write("T.KW2", bytes);
    expect_same_nets(sheet.dir, "a full store");
}

}  // namespace

// kwnet as a user runs it: small drawings written with the data file's own
// record writer into a scratch directory beside a KW.CFG and a test library,
// the real program run as a child, its netlist and warnings compared with
// what each drawing shows, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../support/records.h"
#include "base/records.h"
#include "files/datafile_format.h"
#include "tools/kwnet/netlist.h"
#include "drawing_fixture.h"
#include "tools/kwnet/netlist_out.h"
#include "tools_util.h"

namespace {

using namespace drawing_fixture;
using tools_test::TempDir;

struct Case {
    const char* what;
    std::vector<Record> records;
    const char* netlist;
};

// One drawing per rule, with its nets written out by hand. R1 at (100,100)
// has its pins at (70,90) and (110,90); R2 at (200,100) at (170,90) and
// (210,90); R3 at (170,160) at (140,150) and (180,150).
TEST(Kwnet, EachRuleJoinsWhatTheDrawingShows) {
    const Record r1 = part("R", 100, 100, "R1"), r2 = part("R", 200, 100, "R2"), r3 = part("R", 170, 160, "R3");
    const Case cases[] = {
        {"wire ends that coincide",
         {r1, r2, wire(110, 90, 140, 90), wire(140, 90, 170, 90)},
         "N1\tR1\t2\nN1\tR2\t1\n"},
        {"a wire end on another wire's interior, no junction",
         {r1, r2, r3, wire(110, 90, 170, 90), wire(140, 90, 140, 150)},
         "N1\tR1\t2\nN1\tR2\t1\nN2\tR3\t1\n"},
        {"a wire end on another wire's interior, with a junction",
         {r1, r2, r3, wire(110, 90, 170, 90), wire(140, 90, 140, 150), junction(140, 90)},
         "N1\tR1\t2\nN1\tR2\t1\nN1\tR3\t1\n"},
        {"crossing wires, no junction",
         {r1, r2, r3, wire(110, 90, 170, 90), wire(140, 40, 140, 150)},
         "N1\tR1\t2\nN1\tR2\t1\nN2\tR3\t1\n"},
        {"crossing wires with a junction",
         {r1, r2, r3, wire(110, 90, 170, 90), wire(140, 40, 140, 150), junction(140, 90)},
         "N1\tR1\t2\nN1\tR2\t1\nN1\tR3\t1\n"},
        {"pin ends that touch, no wire", {r1, part("R", 140, 100, "R2")}, "N1\tR1\t2\nN1\tR2\t1\n"},
        {"a label at its anchor on a wire's interior names the net",
         {r1, wire(110, 90, 160, 90), label(130, 90, "SIG")},
         "SIG\tR1\t2\n"},
        {"a tag names the wire at the right end of its frame (3 characters: 40 dots)",
         {r1, wire(110, 90, 150, 90), tag(70, 90, "OUT")},
         "OUT\tR1\t2\n"},
        {"nets with the same name are one net",
         {r1, r2, wire(110, 90, 130, 90), label(120, 90, "A"), wire(150, 90, 170, 90), label(160, 90, "A")},
         "A\tR1\t2\nA\tR2\t1\n"},
        {"wires on entries of a bus join by their labels",
         {r1, r2, bus(140, 20, 140, 200), wire(110, 90, 130, 90), entry(130, 90, 0), label(115, 90, "D0"),
          wire(150, 150, 210, 150), entry(150, 150, 1), label(160, 150, "D0"), wire(210, 150, 210, 90)},
         "D0\tR1\t2\nD0\tR2\t2\n"},
        {"a power symbol's value names the net of its pin",
         {r1, part("VCC", 80, 40, "", "+5V"), wire(70, 50, 70, 90)},
         "+5V\tR1\t1\n"},
        {"unnamed nets are numbered in the store order of their first wire; a net without pins stands alone",
         {r1, wire(300, 300, 400, 300), wire(110, 90, 130, 90), wire(500, 300, 600, 300), label(550, 300, "LONE")},
         "LONE\nN1\nN2\tR1\t2\n"},
        {"natural order of references and pin numbers as the part shows them",
         {part("R", 100, 100, "R10"), part("R", 100, 200, "R2"), part("BGA", 100, 300, "U1"),
          wire(70, 90, 40, 90), wire(40, 90, 40, 290), wire(70, 290, 40, 290), wire(70, 190, 40, 190),
          junction(40, 190)},
         "N1\tR2\t1\nN1\tR10\t1\nN1\tU1\tA12\n"},
    };
    Sheet sheet;
    for (const Case& c : cases) {
        auto r = sheet.net(c.records);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, c.netlist) << c.what << "\n" << r.err;
    }
}

// A tag between two wires, one at each end of its frame (3 characters: 40
// dots): both wires carry its name, so they are one net, and neither end
// under the frame dangles.
TEST(Kwnet, ATagJoinsTheWiresAtBothEndsOfItsFrame) {
    Sheet sheet;
    auto r = sheet.net({part("R", 100, 100, "R1"), part("R", 210, 100, "R2"), wire(110, 90, 130, 90),
                        tag(130, 90, "OUT"), wire(170, 90, 180, 90)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "OUT\tR1\t2\nOUT\tR2\t1\n") << r.err;
    EXPECT_EQ(r.err.find("dangling"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("two different names"), std::string::npos) << r.err;
}

// Q has one pin; its end, worked out by turning and mirroring the symbol
// by hand (body 30 x 30 with its bottom-right corner at (100, 200)).
TEST(Kwnet, PinEndsInAllEightOrientations) {
    struct End {
        int orient, x, y;
    } ends[] = {{0, 60, 180}, {1, 90, 160}, {2, 110, 190}, {3, 80, 210},
                {4, 110, 180}, {5, 80, 160}, {6, 60, 190}, {7, 90, 210}};
    Sheet sheet;
    for (const End& e : ends) {
        auto r = sheet.net({part("Q", 100, 200, "Q1", "V", e.orient), wire(e.x, e.y, 300, 300),
                            label(300, 300, "P")});
        EXPECT_EQ(r.out, "P\tQ1\t1\n") << "orientation " << e.orient << "\n" << r.err;
        EXPECT_EQ(r.err.find("Warning"), std::string::npos) << "orientation " << e.orient << "\n" << r.err;
    }
}

// Two symbols of one package share its hidden power pin: the pin wired on
// the first symbol connects the second one's too, and is listed once.
TEST(Kwnet, HiddenPinsConnectAndAPackageIsOnePart) {
    Sheet sheet;
    auto r = sheet.net({part("GATE", 100, 100, "U1", "GATE", 0, 0), part("GATE", 300, 100, "U1", "GATE", 0, 1),
                        part("VCC", 90, 40, "", "+5V"), wire(80, 50, 80, 70), wire(60, 90, 260, 90)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "+5V\tU1\t14\nN1\tU1\t1\nN1\tU1\t4\n") << r.err;
    EXPECT_NE(r.err.find("pin left open: U1 pin 2 at (110, 90)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("pin left open: U1 pin 14"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("same reference"), std::string::npos) << r.err;

    auto spice = sheet.net({part("GATE", 100, 100, "U1", "GATE", 0, 0), part("GATE", 300, 100, "U1", "GATE", 0, 1),
                            part("VCC", 90, 40, "", "+5V"), wire(80, 50, 80, 70), wire(60, 90, 260, 90)},
                           "-f spice");
    EXPECT_EQ(spice.out, "* T.KW2\nXU1 N1 NC_U1_2 N1 NC_U1_5 +5V GATE\n.end\n");
}

TEST(Kwnet, EveryWarningNamesItsPlace) {
    Sheet sheet;
    auto r = sheet.net({
        part("R", 100, 100, "R1"),
        part("R", 300, 100, "R1"),              // same reference, same device
        part("R", 500, 100, ""),                // no reference
        wire(110, 90, 150, 90),                 // dangling at (150, 90)
        label(120, 90, "A"), label(140, 90, "B"),  // two names on one net
        label(700, 700, "X"), tag(800, 800, "T"),
        bus(900, 100, 900, 300), entry(890, 210, 0), wire(890, 210, 860, 210),  // on a bus without a name
    });
    EXPECT_EQ(r.status, 0);
    for (const char* w : {
             "Warning: two parts with the same reference R1: R at (100, 100) and R at (300, 100)",
             "Warning: part without a reference: R at (500, 100)",
             "Warning: dangling wire end at (150, 90)",
             "Warning: pin left open: R1 pin 1 at (70, 90)",
             "Warning: label \"X\" touches no wire at (700, 700)",
             "Warning: tag \"T\" touches no wire at (800, 800)",
             "Warning: two different names on one net: \"A\" at (120, 90) and \"B\" at (140, 90)",
             "Warning: wire on a bus entry without a name at (890, 210)",
         })
        EXPECT_NE(r.err.find(w), std::string::npos) << w << "\n" << r.err;
}

TEST(Kwnet, KicadNetlistIsBalancedAndCarriesWhatTheImporterReads) {
    Sheet sheet;
    auto r = sheet.net({part("R", 100, 100, "R1", "10K"), part("R", 200, 100, "R2", "4\"7\n1%"),
                        wire(110, 90, 170, 90), label(140, 90, "MID")},
                       "-f kicad -o T.NET");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    auto bytes = sheet.dir.read("T.NET");
    const std::string k(bytes.begin(), bytes.end());
    int depth = 0, least = 0;
    bool in_string = false;
    for (size_t i = 0; i < k.size(); ++i) {
        if (in_string) {
            if (k[i] == '\\') ++i;
            else if (k[i] == '"') in_string = false;
            continue;
        }
        if (k[i] == '"') in_string = true;
        if (k[i] == '(') ++depth;
        if (k[i] == ')' && --depth < least) least = depth;
        // Nothing but the line end follows the closing of (export ...).
        if (depth == 0 && k[i] == ')') {
            EXPECT_EQ(k.substr(i + 1), "\n");
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(least, 0);
    EXPECT_FALSE(in_string);
    EXPECT_EQ(k.rfind("(export (version \"E\")", 0), 0u) << k;
    // The label's net is named on the sheet, as KiCad names it; the pins
    // left open are nets of their own.
    for (const char* field : {"(design", "(source \"T.KW2\")", "(components", "(comp (ref \"R1\")",
                              "(value \"10K\")", "(value \"4\\\"7?1%\")", "(libsource (lib \"PARTS\") (part \"R\")",
                              "(nets", "(net (code \"1\") (name \"/MID\")",
                              "(node (ref \"R1\") (pin \"2\") (pintype \"passive\"))",
                              "(node (ref \"R2\") (pin \"1\") (pintype \"passive\"))",
                              "(name \"unconnected-(R1-Pad1)\")", "(name \"unconnected-(R2-Pad2)\")"})
        EXPECT_NE(k.find(field), std::string::npos) << field << "\n" << k;
}

// Texts in Shift JIS: the netlist names them in UTF-8, as KiCad does for
// the schematic kw2kicad makes of the drawing, so the nets of the two match.
TEST(Kwnet, KicadNetlistTextsAreThoseOfTheConvertedSchematic) {
    Sheet sheet;
    const std::string nihon = "\x93\xfa\x96\x7b", nihon_utf8 = "\xe6\x97\xa5\xe6\x9c\xac";
    const std::vector<drawing_fixture::Record> d = {part("R", 100, 100, "R1", nihon), part("R", 200, 100, "R2"),
                                                    wire(110, 90, 170, 90), label(140, 90, nihon)};
    ASSERT_EQ(sheet.net(d, "-f kicad -o T.NET").status, 0);
    auto bytes = sheet.dir.read("T.NET");
    const std::string k(bytes.begin(), bytes.end());
    for (const std::string& field : {"(value \"" + nihon_utf8 + "\")", "(name \"/" + nihon_utf8 + "\")"})
        EXPECT_NE(k.find(field), std::string::npos) << field << "\n" << k;
    ASSERT_EQ(sheet.run("kw2kicad", d).status, 0);
    bytes = sheet.dir.read("T.kicad_sch");
    const std::string sch(bytes.begin(), bytes.end());
    EXPECT_NE(sch.find("(label \"" + nihon_utf8 + "\""), std::string::npos) << sch;
}

TEST(Kwnet, CommandLineAndFileErrors) {
    Sheet sheet;
    sheet.dir.write("T.KW2", drawing({}));
    for (const char* args : {"", "-f", "T -f verilog", "T -o", "T U", "T -x"}) {
        auto r = tools_test::run_tool("kwnet", args, sheet.dir);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("usage: kwnet"), std::string::npos) << args;
    }
    auto unwritable = tools_test::run_tool("kwnet", "T -o NO/SUCH/DIR.NET", sheet.dir);
    EXPECT_EQ(unwritable.status, 255);
    EXPECT_NE(unwritable.err.find("File \"NO/SUCH/DIR.NET\" open error."), std::string::npos) << unwritable.err;

    // A netlist the disk has no room for leaves the older one as it was,
    // and nothing beside it. The resistors touch end to end, so that only
    // two warnings take room on the disk.
    std::vector<Record> parts;
    for (int i = 0; i < 10; ++i) parts.push_back(part("R", 100 + 40 * i, 100, "R" + std::to_string(i + 1)));
    sheet.dir.write("T.KW2", drawing(parts));
    sheet.dir.write("T.NET", "old netlist");
    const auto before = sheet.dir.names();
    auto full = tools_test::run_tool_on_full_disk("kwnet", "T -f kicad -o T.NET", sheet.dir);
    EXPECT_EQ(full.status, 255);
    EXPECT_NE(full.err.find("File write error."), std::string::npos) << full.err;
    const std::vector<uint8_t> kept = sheet.dir.read("T.NET");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old netlist");
    EXPECT_EQ(sheet.dir.names(), before);
    EXPECT_EQ(tools_test::run_tool("kwnet", "T -f kicad -o T.NET", sheet.dir).status, 0);
    EXPECT_GT(sheet.dir.read("T.NET").size(), 512u);

    auto missing = tools_test::run_tool("kwnet", "NONE", sheet.dir);
    EXPECT_EQ(missing.status, 255);
    EXPECT_NE(missing.err.find("Can not open \"NONE.KW2\"."), std::string::npos) << missing.err;

    sheet.dir.write("BAD.KW2", std::string("\x03garbage", 8));
    auto bad = tools_test::run_tool("kwnet", "bad.kw2", sheet.dir);
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("-110 Read error. \"BAD.KW2\"."), std::string::npos) << bad.err;

    // A part no library holds is left out, as the editor leaves it out.
    auto unknown = sheet.net({part("NOSUCH", 100, 100, "U9"), wire(10, 10, 50, 10)});
    EXPECT_EQ(unknown.status, 0);
    EXPECT_NE(unknown.err.find("Not found \"NOSUCH\"."), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "N1\n");

    sheet.dir.write("KW.CFG", "LIB MISSING\n");
    auto nolib = sheet.net({});
    EXPECT_EQ(nolib.status, 255);
    EXPECT_NE(nolib.err.find("Open error MISSING.LIB"), std::string::npos) << nolib.err;
    EXPECT_NE(nolib.err.find("Error. KW.CFG"), std::string::npos) << nolib.err;
}

// A library added in the editor is not in KW.CFG: --lib loads it, with or
// without its extension, after the configured ones.
TEST(Kwnet, LibrariesBeyondKwCfg) {
    Sheet sheet;
    sheet.dir.write("KW.CFG", "; no libraries\n");
    sheet.dir.write("T.KW2", drawing({part("R", 100, 100, "R1"), part("R", 140, 100, "R2")}));
    const struct {
        const char* args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"T", 0, "", "Not found \"R\"."},
        {"T --lib parts.lib", 0, "N1\tR1\t2\nN1\tR2\t1\n", "Reading  PARTS.LIB"},
        {"--lib=PARTS T", 0, "N1\tR1\t2\nN1\tR2\t1\n", "Reading  PARTS.LIB"},
        {"T --lib NOSUCH", 255, "", "Can not load the library \"NOSUCH.LIB\" of --lib."},
        {"T --lib", 1, "", "usage: kwnet"},
    };
    for (const auto& c : cases) {
        auto r = tools_test::run_tool("kwnet", c.args, sheet.dir);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

// What a part becomes in the SPICE netlist: its element from its pin names,
// else from its reference's letters and pin count, else a subcircuit call;
// nodes in the element's order; ground as node 0; every node a plain word.
TEST(Kwnet, SpiceElementsNodesAndNames) {
    struct Pin {
        const char *number, *name, *net;
        bool hidden;
    };
    auto part = [](const char* ref, const char* value, std::vector<Pin> pins) {
        NetPart p;
        p.ref = ref;
        p.value = value;
        p.name = "PART";
        for (const Pin& q : pins) {
            p.pins.push_back({ref, q.number, q.name, q.hidden, ""});
            p.pin_nets.push_back(q.net);
        }
        return p;
    };
    const struct {
        const char* what;
        NetPart part;
        const char* line;
    } cases[] = {
        {"a diode by its pin names, whatever their numbers",
         part("D1", "1N4148", {{"1", "K", "GND", false}, {"2", "A", "IN", false}}), "D1 IN 0 1N4148"},
        {"names win over the reference: a diode called CR1",
         part("CR1", "", {{"1", "a", "IN", false}, {"2", "k", "OUT", false}}), "DCR1 IN OUT PART"},
        {"a bipolar transistor: collector, base, emitter",
         part("Q1", "2SC1815", {{"1", "E", "GND", false}, {"2", "C", "OUT", false}, {"3", "B", "IN", false}}),
         "Q1 OUT IN 0 2SC1815"},
        {"a field-effect transistor is an M with the bulk on the source",
         part("Q3", "2N7000", {{"1", "S", "GND", false}, {"2", "G", "IN", false}, {"3", "D", "OUT", false}}),
         "MQ3 OUT IN 0 0 2N7000"},
        {"with a bulk pin of its own",
         part("M2", "NM", {{"1", "B", "SUB", false}, {"2", "S", "GND", false}, {"3", "G", "IN", false},
                           {"4", "D", "OUT", false}}),
         "M2 OUT IN 0 SUB NM"},
        {"D/G/S with a J reference is a junction field-effect transistor",
         part("J4", "J310", {{"1", "D", "OUT", false}, {"2", "G", "IN", false}, {"3", "S", "GND", false}}),
         "J4 OUT IN 0 J310"},
        {"by its reference: a resistor, in pin-number order",
         part("R12", "4.7K", {{"1", "", "IN", true}, {"2", "", "OUT", true}}), "R12 IN OUT 4.7K"},
        {"a value written with a blank keeps its scale: 4.7_uF would be 4.7 farad",
         part("C1", "4.7 uF", {{"1", "", "IN", false}, {"2", "", "GND", false}}), "C1 IN 0 4.7uF"},
        {"a source keeps its whole value",
         part("V1", "DC 5", {{"1", "", "+5V", false}, {"2", "", "GND", false}}), "V1 +5V 0 DC 5"},
        {"a three-pin M has its bulk on the third pin",
         part("M1", "NM", {{"1", "", "OUT", false}, {"2", "", "IN", false}, {"3", "", "GND", false}}),
         "M1 OUT IN 0 0 NM"},
        {"a connector: CN is no capacitor",
         part("CN1", "CONN", {{"1", "", "IN", false}, {"2", "", "GND", false}}), "XCN1 IN 0 CONN"},
        {"a J with six pins is no JFET",
         part("J1", "", {{"1", "", "A", false}, {"2", "", "B", false}, {"3", "", "C", false},
                         {"4", "", "D", false}, {"5", "", "E", false}, {"6", "", "F", false}}),
         "XJ1 A B C D E F PART"},
        {"a gate package: hidden power pins after the others, open pins on nodes of their own",
         part("U1", "74LS04", {{"1", "", "IN", false}, {"2", "", "", false}, {"7", "", "GND", true},
                               {"13", "", "OUT", false}, {"14", "", "+5V", true}}),
         "XU1 IN NC_U1_2 OUT 0 +5V 74LS04"},
        {"node names the simulator reads, the same in any case made different",
         part("U2", "X", {{"1", "", "D[0]", false}, {"2", "", "d[0]", false}, {"3", "", "+3.3V", false},
                          {"4", "", "0", false}, {"5", "", "信号", false}}),
         "XU2 D_0_ d_0__2 +3_3V 0 ______ X"},
    };
    for (const auto& c : cases) {
        Netlist n;
        n.parts.push_back(c.part);
        std::set<std::string> names;
        for (const std::string& net : c.part.pin_nets)
            if (!net.empty()) names.insert(net);
        for (const std::string& name : names) n.nets.push_back({name, true, {}});
        const std::string text = net_format_spice(n, "T.KW2");
        EXPECT_NE(text.find("\n" + std::string(c.line) + "\n"), std::string::npos) << c.what << "\n" << text;
        EXPECT_TRUE(text.starts_with("* T.KW2\n") && text.ends_with("\n.end\n")) << text;
    }

    // A name with a line break in it (a damaged or hand-made file) stays
    // inside the comment that tells its node: the simulator reads every
    // other line as a part.
    Netlist n;
    n.parts.push_back(part("U3", "X", {{"1", "", "A\nR9 A 0 1", false}}));
    n.nets.push_back({"A\nR9 A 0 1", true, {}});
    const std::string text = net_format_spice(n, "T.KW2");
    EXPECT_EQ(text, "* T.KW2\n* net A R9 A 0 1 is node A_R9_A_0_1\nXU3 A_R9_A_0_1 X\n.end\n");
}

// A circuit drawn with the starter libraries, netlisted and simulated by
// ngspice with a test bench added: a 5 V supply on +5V and models for the
// diode and the transistor. Body bottom-right corners and pin ends:
//   R  (4 x 2)      pin 1 (x-50, y-10), pin 2 (x+10, y-10)
//   D  (4 x 2)      A (x-50, y-10), K (x+10, y-10)
//   2SC1815 (3 x 4) B (x-40, y-20), C (x-10, y-50), E (x-10, y+10)
//   +5V, GND        (x-10, y+10), (x-10, y-20)
// R1-R2 divide +5V at MID; R3 feeds D1 at DA; R4 biases Q1's base, R5 is
// its collector load.
TEST(Kwnet, SpiceNetlistOfTheStarterPartsSimulates) {
    if (!tools_test::have_program("ngspice")) GTEST_FAIL() << "ngspice is not installed (scripts/deps.sh test)";
    TempDir dir;
    const char* bin = std::getenv("KW_BIN");
    const std::filesystem::path built = bin ? bin : KW_BINARY_DIR "/bin";
    for (const char* lib : {"DISCRETE.LIB", "CONN.LIB"}) std::filesystem::copy_file(built / lib, dir.path / lib);
    dir.write("KW.CFG", "LIB DISCRETE\nLIB CONN\n");
    auto supply = [](int x, int y) { return part("+5V", x, y, "", "+5V"); };
    auto ground = [](int x, int y) { return part("GND", x, y, "", "GND"); };
    dir.write("T.KW2",
              drawing({part("R", 200, 100, "R1", "10K"), part("R", 300, 100, "R2", "10K"), wire(210, 90, 250, 90),
                       label(230, 90, "MID"), supply(160, 60), wire(150, 70, 150, 90), ground(320, 130),
                       wire(310, 90, 310, 110),

                       part("R", 200, 200, "R3", "1K"), part("D", 300, 200, "D1", "1N4148"), wire(210, 190, 250, 190),
                       label(230, 190, "DA"), supply(160, 160), wire(150, 170, 150, 190), ground(320, 230),
                       wire(310, 190, 310, 210),

                       part("R", 200, 310, "R4", "430K"), part("2SC1815", 300, 320, "Q1", "2SC1815"),
                       wire(210, 300, 260, 300), label(230, 300, "BASE"), supply(160, 270), wire(150, 280, 150, 300),
                       part("R", 400, 260, "R5", "1K"), wire(290, 270, 290, 250), wire(290, 250, 350, 250),
                       label(320, 250, "COLL"), supply(420, 220), wire(410, 230, 410, 250), ground(300, 360),
                       wire(290, 330, 290, 340)}));
    auto r = tools_test::run_tool("kwnet", "T -f spice -o T.CIR", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    auto bytes = dir.read("T.CIR");
    std::string deck(bytes.begin(), bytes.end());
    EXPECT_EQ(deck,
              "* T.KW2\n"
              "D1 DA 0 1N4148\n"
              "Q1 COLL BASE 0 2SC1815\n"
              "R1 +5V MID 10K\n"
              "R2 MID 0 10K\n"
              "R3 +5V DA 1K\n"
              "R4 +5V BASE 430K\n"
              "R5 COLL +5V 1K\n"
              ".end\n");
    ASSERT_TRUE(deck.ends_with(".end\n"));
    deck.resize(deck.size() - 5);
    deck += "V1 +5V 0 DC 5\n"
            ".model 1N4148 D(IS=1e-14 N=1)\n"
            ".model 2SC1815 NPN(IS=1e-14 BF=100)\n"
            ".op\n.end\n";
    dir.write("BENCH.CIR", deck);
    auto sim = tools_test::run_command("ngspice -b BENCH.CIR", dir);
    ASSERT_EQ(sim.status, 0) << sim.out << sim.err;

    // By hand, at 27 C (kT/q = 25.865 mV): the divider halves 5 V; the
    // diode's current is (5 - Vd) / 1K with Vd = Vt ln(I / IS + 1); the base
    // current (5 - Vbe) / 430K sets Ic = 100 Ib with Vbe = Vt ln(Ic / IS + 1),
    // and the collector sits Ic x 1K below 5 V. Each is a fixed point that a
    // few rounds find.
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19, is = 1e-14;
    double vd = 0.7, vbe = 0.7;
    for (int k = 0; k < 50; ++k) {
        vd = vt * std::log((5 - vd) / 1e3 / is + 1);
        vbe = vt * std::log(100 * (5 - vbe) / 430e3 / is + 1);
    }
    const double vc = 5 - 100 * (5 - vbe) / 430e3 * 1e3;
    const struct {
        const char* node;
        double volts;
    } want[] = {{"mid", 2.5}, {"da", vd}, {"base", vbe}, {"coll", vc}};
    // The operating point's table of node voltages: "\tNODE   VALUE".
    for (const auto& w : want) {
        const std::string key = std::string("\n\t") + w.node + " ";
        const std::size_t at = sim.out.find(key);
        ASSERT_NE(at, std::string::npos) << key << "\n" << sim.out;
        EXPECT_NEAR(std::stod(sim.out.substr(at + key.size())), w.volts, 2e-3) << w.node << "\n" << sim.out;
    }
}

// The bundled example: the gated RC clock of data/example, its nets read
// off the circuit: the inverter ring U1A-U1B with R1 in feedback, C1 from
// U1A's input to U1B's output (CLK, which gates U2A), the data lines of J1
// over the bus, D0 on to the gate's second input.
TEST(Kwnet, ExampleDrawingGivesTheCircuitItShows) {
    TempDir dir;
    const std::string bin = std::getenv("KW_BIN") ? std::getenv("KW_BIN") : KW_BINARY_DIR "/bin";
    const std::string cmd = "cd '" + bin + "' && ./kwnet EXAMPLE.KW2 -o '" + (dir.path / "EX.NET").string() + "'" +
                            " 2>'" + (dir.path / "err.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto out = dir.read("EX.NET");
    EXPECT_EQ(std::string(out.begin(), out.end()),
              "+5V\tJ1\t1\n"
              "CLK\tC1\t2\nCLK\tU1\t4\nCLK\tU2\t1\n"
              "D0\tJ1\t2\nD0\tU2\t2\n"
              "D1\tJ1\t3\nD2\tJ1\t4\nD3\tJ1\t5\n"
              "GCLK\tU2\t3\n"
              "GND\tJ1\t6\n"
              "N1\tR1\t2\nN1\tU1\t2\nN1\tU1\t3\n"
              "N2\tC1\t1\nN2\tR1\t1\nN2\tU1\t1\n");
}

TEST(Kwnet, NaturalOrder) {
    const struct {
        const char *a, *b;
        int sign;
    } cases[] = {{"R2", "R10", -1}, {"R10", "R2", 1}, {"N9", "N10", -1}, {"A", "B", -1},
                 {"U1", "U1", 0},   {"R1", "R1A", -1}, {"R01", "R1", -1}, {"A12", "B1", -1}};
    for (const auto& c : cases) {
        int got = net_natural_compare(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(net_pin_number_text(0x8000 | (1 << 10) | 12), "A12");
    EXPECT_EQ(net_pin_number_text(7), "7");
}

}  // namespace

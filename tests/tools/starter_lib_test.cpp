// The bundled starter libraries as built: valid for every reader, drawn to
// the size of their bodies, pins on the body outline, and alternate forms
// that the editor can switch to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "../support/child_run.h"
#include "library/libformat.h"
#include "../support/records.h"
#include "tools_util.h"

using namespace tools_test;

// Checks each library in two passes: the byte validator first, then the decoded view name by name.
// Aliases share a definition, so one definition may be checked under several names.
TEST(StarterLibraries, AreValidAndDrawnToTheirBodies) {
    const std::filesystem::path dir(kw_bin_dir());
    for (const char* name : {"TTL", "DISCRETE", "ANALOG", "CONN"}) {
        SCOPED_TRACE(name);
        TempDir tmp;
        std::filesystem::copy_file(dir / (std::string(name) + ".LIB"), tmp.path / "L.LIB");
        const std::vector<std::uint8_t> lib = tmp.read("L.LIB");
        // Must pass before decoding, because decode follows the offsets it reads from the bytes. A
        // failure here ends the whole test, so the libraries after this one are not looked at.
        ASSERT_EQ(libformat_validate(lib), LIBF_OK);
        const Decoded d = decode(lib);
        for (std::size_t i = 0; i < d.names.size(); ++i) {
            const std::string& part = d.names[i];
            const Definition& def = d.defs[d.def_of_name[i]];
            SCOPED_TRACE(part);
            if (def.pattern != LIB_NO_PATTERN) {
                const Pattern& p = d.patterns.at(def.pattern);
                // An image starts with its width and height in dots. A grid unit is 10 dots and
                // the closing line adds one, so a body 4 units wide needs an image 41 dots wide.
                EXPECT_EQ(u16(p.full, 0), 10 * def.x + 1);
                EXPECT_EQ(u16(p.full, 2), 10 * def.y + 1);
            }
            std::set<unsigned> places;
            for (const PinRow& pin : def.pins) {
                // Bits 8 and 9 hold the side and the low byte the position along it. Odd sides run
                // along x and even ones along y: word 0x0302 is side 3, position 2, and is held
                // against def.x.
                const unsigned side = (pin.pin_word >> 8) & 3, pos = pin.pin_word & 0xFF;
                EXPECT_LE(pos, side % 2 ? def.x : def.y);
                // The mask keeps side and position and drops the type bits, so a plain and a
                // bubbled pin at the same spot still collide.
                EXPECT_TRUE(places.insert(pin.pin_word & 0x3FF).second) << "two pins at one place";
                for (unsigned n : pin.numbers) EXPECT_NE(n & PNUM_VALUE, 0u);
            }
            // A name ending in I is the other drawing of the same package.
            if (part.size() > 1 && part.back() == 'I') {
                auto base = std::find(d.names.begin(), d.names.end(), part.substr(0, part.size() - 1));
                ASSERT_NE(base, d.names.end());
                const Definition& other = d.defs[d.def_of_name[base - d.names.begin()]];
                EXPECT_EQ(other.x, def.x);
                EXPECT_EQ(other.y, def.y);
                EXPECT_EQ(other.dp, def.dp);
                EXPECT_EQ(other.ref, def.ref);
                EXPECT_EQ(other.count_word, def.count_word);
                // The loop below indexes both lists with one counter, so unequal lengths have to
                // stop the test here. Pins are paired by row, which means both forms must list
                // them in the same order. Their words are not compared, since the bubbles may
                // differ.
                ASSERT_EQ(other.pins.size(), def.pins.size());
                for (std::size_t k = 0; k < def.pins.size(); ++k) EXPECT_EQ(other.pins[k].numbers, def.pins[k].numbers);
            }
        }
    }
}

namespace {

// Decodes a bundled library by its file name. The result holds copies of everything, so it
// outlives the scratch directory, which is removed on return.
Decoded starter(const char* name) {
    TempDir tmp;
    std::filesystem::copy_file(std::filesystem::path(kw_bin_dir()) / name, tmp.path / "L.LIB");
    return decode(tmp.read("L.LIB"));
}

// The reference points into d, so d must outlive it. An unknown name is reported as a failure and
// then answered with the definition of the first name, which keeps the reference valid for the
// caller.
const Definition& definition(const Decoded& d, const std::string& part) {
    auto it = std::find(d.names.begin(), d.names.end(), part);
    EXPECT_NE(it, d.names.end()) << part;
    return d.defs.at(d.def_of_name.at(it == d.names.end() ? 0 : it - d.names.begin()));
}

}  // namespace

TEST(StarterLibraries, GatesComputeTheirFunctionInBothForms) {
    // What a body drawing computes from its (possibly inverted) inputs; the
    // bubbles then invert inputs and the output where the pins carry them.
    const std::map<std::string, std::function<bool(bool, bool)>> shapes = {
        {"AND", [](bool a, bool b) { return a && b; }},  {"ORI", [](bool a, bool b) { return a && b; }},
        {"OR", [](bool a, bool b) { return a || b; }},   {"ANDI", [](bool a, bool b) { return a || b; }},
        {"XOR", [](bool a, bool b) { return a != b; }},  {"INV", [](bool a, bool) { return a; }},
        {"SCHMITT", [](bool a, bool) { return a; }},
    };
    const struct {
        const char* part;
        std::function<bool(bool, bool)> function;
    } gates[] = {
        {"74LS00", [](bool a, bool b) { return !(a && b); }}, {"74LS02", [](bool a, bool b) { return !(a || b); }},
        {"74LS04", [](bool a, bool) { return !a; }},          {"74LS08", [](bool a, bool b) { return a && b; }},
        {"74LS14", [](bool a, bool) { return !a; }},          {"74LS32", [](bool a, bool b) { return a || b; }},
        {"74LS86", [](bool a, bool b) { return a != b; }},
    };
    // Each gate is worked out from its drawing alone, body shape plus bubbles, and compared with
    // the function its part number stands for.
    const Decoded d = starter("TTL.LIB");
    for (const auto& g : gates) {
        for (const std::string form : {"", "I"}) {
            const std::string part = g.part + form;
            if (form == "I" && part == "74LS86I") continue;  // no other form
            SCOPED_TRACE(part);
            const Definition& def = definition(d, part);
            ASSERT_NE(def.pattern, LIB_NO_PATTERN);
            // The pattern's name selects the body function, so a gate drawn with a pattern missing
            // from shapes fails at the next line.
            const auto shape = shapes.find(d.patterns.at(def.pattern).name);
            ASSERT_NE(shape, shapes.end());
            std::vector<bool> in_bubble, out_bubble;
            for (const PinRow& pin : def.pins) {
                const bool bubble = pin.pin_word & PINW_TYPE_N;
                ((pin.pin_word & PINW_SIDE) >> PINW_SIDE_SHIFT == PIN_SIDE_LEFT ? in_bubble : out_bubble).push_back(bubble);
            }
            // Every pin that is not on the left counts as an output, and the formula below handles
            // exactly one.
            ASSERT_EQ(out_bubble.size(), 1u);
            ASSERT_GE(in_bubble.size(), 1u);
            // Bit 0 of v is input a and bit 1 is input b, which covers all four combinations. A
            // gate with one input simply sees each of its values twice.
            for (int v = 0; v < 4; ++v) {
                const bool a = v & 1, b = (v & 2) != 0;
                // Comparing with != inverts the input exactly when its pin has a bubble.
                const bool x = a != in_bubble[0];
                const bool y = in_bubble.size() > 1 ? b != in_bubble[1] : x;
                // An OR body with two bubbled inputs and a plain output gives !a || !b, the same
                // as the !(a && b) expected of 74LS00. For a = b = 1 both x and y are false, the
                // body gives false, and so does the gate.
                EXPECT_EQ(shape->second(x, y) != out_bubble[0], g.function(a, b)) << "inputs " << a << b;
            }
        }
    }
}

TEST(StarterLibraries, ActiveLowNamesAreOverbarredWhole) {
    for (const char* lib : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"}) {
        const Decoded d = starter(lib);
        for (const Definition& def : d.defs) {
            for (const PinRow& pin : def.pins) {
                if (pin.name == "<none>") continue;
                // The top bit of a stored character marks its overbar: 0xD1 is Q, 0x51, with a
                // bar. The count must be zero or the full length, so a name barred only in part
                // fails.
                const auto barred = std::count_if(pin.name.begin(), pin.name.end(),
                                                  [](char c) { return (c & 0x80) != 0; });
                EXPECT_TRUE(barred == 0 || barred == static_cast<long>(pin.name.size())) << lib << " " << pin.name;
            }
        }
    }
}

// Pin names are always drawn, inside the body beside their pins: on the
// small symbols of the diodes none may touch a line of the symbol, in any
// of the eight ways a part is placed. (The transistors keep the body and
// pin ends that drawings made with them rely on, so their names stand over
// the circle.) The sheet is drawn by the editor's batch export as the
// screen shows it.
TEST(StarterLibraries, PinNamesStandClearOfTheDiscreteSymbols) {
    const Decoded d = starter("DISCRETE.LIB");
    TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(kw_bin_dir()) / "DISCRETE.LIB", dir.path / "DISCRETE.LIB");
    // Makes the editor load the copy of the library that lies beside the drawing.
    dir.write("KW.CFG", "LIB DISCRETE\n");
    std::vector<Bytes> parts;
    std::set<int> drawn;
    for (std::size_t i = 0; i < d.names.size(); ++i) {
        const Definition& def = d.defs[d.def_of_name[i]];
        const bool named = std::any_of(def.pins.begin(), def.pins.end(), [](const PinRow& p) { return p.name != "<none>"; });
        // The insert comes last so that only parts passing the other two tests are counted. It
        // also drops aliases, which would draw the same definition again.
        if (!named || def.pins.size() != 2 || !drawn.insert(d.def_of_name[i]).second) continue;
        // The set already contains this definition, so columns start at 1 and the first part
        // stands at x = 120. Its eight orientations go down the sheet from y = 100 to y = 800.
        const int column = int(drawn.size());
        for (int orient = 0; orient < 8; ++orient)
            parts.push_back(rec_part_file(120 * column, 100 + 100 * orient, d.names[i], "", "", 0, uint8_t(orient)));
    }
    // Without a minimum, a library whose pins had lost their names would leave nothing to draw and
    // nothing to find.
    ASSERT_GE(drawn.size(), 4u) << "the diodes name their pins";
    const Bytes file = file_of(parts);
    dir.write("P.KW2", std::string(file.begin(), file.end()));
    const RunResult r = run_tool("kwat", "--export P.PNG --zoom 0 P.KW2", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot shot = read_shot((dir.path / "P.PNG").string());
    ASSERT_TRUE(shot.ok);

    constexpr int NAME = 11, SYMBOL = 14;  // cyan and yellow, the default colours
    long name_dots = 0, touching = 0;
    std::string first;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
            // Each name dot is tested against the 3 by 3 block around it, so a symbol dot that
            // meets it only at a corner counts as touching.
            if (shot.at(x, y) != NAME) continue;
            ++name_dots;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touches = touches || shot.at(x + dx, y + dy) == SYMBOL;
            // The counter goes up only for touching dots, and its old value is 0 just once, so the
            // position kept is the first in reading order.
            if (touches && touching++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
        }
    // If no name were drawn, or drawn in another colour, the zero expected below would prove
    // nothing.
    EXPECT_GT(name_dots, 0);
    EXPECT_EQ(touching, 0) << "dots of pin names touching a symbol, the first at " << first;
}

// The bundled starter libraries as built: valid for every reader, drawn to
// the size of their bodies, pins on the body outline, and alternate forms
// that the editor can switch to.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "library/libformat.h"
#include "tools_util.h"

using namespace tools_test;

TEST(StarterLibraries, AreValidAndDrawnToTheirBodies) {
    const char* bin = std::getenv("KW_BIN");
    const std::filesystem::path dir(bin ? bin : KW_BINARY_DIR "/bin");
    for (const char* name : {"TTL", "DISCRETE", "ANALOG", "CONN"}) {
        SCOPED_TRACE(name);
        TempDir tmp;
        std::filesystem::copy_file(dir / (std::string(name) + ".LIB"), tmp.path / "L.LIB");
        const std::vector<std::uint8_t> lib = tmp.read("L.LIB");
        ASSERT_EQ(libformat_validate(lib), LIBF_OK);
        const Decoded d = decode(lib);
        for (std::size_t i = 0; i < d.names.size(); ++i) {
            const std::string& part = d.names[i];
            const Definition& def = d.defs[d.def_of_name[i]];
            SCOPED_TRACE(part);
            if (def.pattern != LIB_NO_PATTERN) {
                const Pattern& p = d.patterns.at(def.pattern);
                EXPECT_EQ(u16(p.full, 0), 10 * def.x + 1);
                EXPECT_EQ(u16(p.full, 2), 10 * def.y + 1);
            }
            std::set<unsigned> places;
            for (const PinRow& pin : def.pins) {
                const unsigned side = (pin.pin_word >> 8) & 3, pos = pin.pin_word & 0xFF;
                EXPECT_LE(pos, side % 2 ? def.x : def.y);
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
                ASSERT_EQ(other.pins.size(), def.pins.size());
                for (std::size_t k = 0; k < def.pins.size(); ++k) EXPECT_EQ(other.pins[k].numbers, def.pins[k].numbers);
            }
        }
    }
}

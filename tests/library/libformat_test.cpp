// The library layout and its validator: the 141-byte one-part example, the
// edge layouts that must be accepted, damaged files that must be refused, and
// the fields of the pin-number word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "library/libformat.h"
#include "libfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tests that need just the verdict leave the layout null.
int16_t validate(const Bytes& b, LibLayout* l = nullptr) {
    return libformat_validate(std::span<const uint8_t>(b.data(), b.size()), l);
}

TEST(LibFormat, ExampleLibraryIsByteExactAndValid) {
    const Bytes lib = fixture::example();
    ASSERT_EQ(lib.size(), 141u);
    // Header: magic, N, the six offsets with zero high words, zero tail.
    EXPECT_EQ(0, std::memcmp(lib.data(), "LIB FOR KW000\x1A\0", 15));
    EXPECT_EQ(lib_get16(&lib[16]), 1);
    // Each offset is the one before plus that section's length: the header ends at 54, one name
    // entry takes 4 bytes, one index entry 2, the definition 12 plus a pin row of 6, the pattern
    // tables 6 plus 2, and the three images 26, 10 and 7, which puts the pool at 129.
    const unsigned offsets[6] = {54, 58, 60, 78, 86, 129};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lib_get16(&lib[18 + 4 * i]), offsets[i]) << "offset " << i;
        EXPECT_EQ(lib_get16(&lib[20 + 4 * i]), 0) << "high word " << i;
    }
    // The count word 0x8001 holds one pin row and, in its top bit, the use of the left side
    // (0x8000 >> 0). The pin row is word 0, pool offset 9 for the name IN, and number 1.
    const Bytes definition = {2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80,
                              0, 0, 9, 0, 1, 0};
    EXPECT_EQ(Bytes(lib.begin() + 60, lib.begin() + 78), definition);
    // Image offsets count from the start of the image area: the full image takes 4 + 11 * 2 = 26
    // bytes and the half one 4 + 6 * 1 = 10, so the third starts at 36. The closing 2 is the pool
    // offset of P1.
    const Bytes ptable = {0, 0, 26, 0, 36, 0, 2, 0};
    EXPECT_EQ(Bytes(lib.begin() + 78, lib.begin() + 86), ptable);
    const Bytes pool = {'U', 0, 'P', '1', 0, 'A', 'B', 'C', 0, 2, 'I', 'N'};
    EXPECT_EQ(Bytes(lib.begin() + 129, lib.end()), pool);
    // Image headers: 11 x 11, 6 x 6, 3 x 3.
    EXPECT_EQ(lib_get16(&lib[86]), 11);
    EXPECT_EQ(lib_get16(&lib[112]), 6);
    EXPECT_EQ(lib_get16(&lib[122 + 2]), 3);

    LibLayout l;
    ASSERT_EQ(validate(lib, &l), LIBF_OK);
    EXPECT_EQ(l.name_count, 1);
    EXPECT_EQ(l.pattern_count, 1);
    EXPECT_EQ(l.pattern_names, 84);
    EXPECT_EQ(l.pool, 129);
    EXPECT_EQ(l.size, 141);
}

TEST(LibFormat, EdgeLayoutsAreAccepted) {
    // No patterns: P is 0 and the pattern name table is empty.
    fixture::Part bare;
    bare.names = {"R"};
    LibLayout l;
    Bytes lib = fixture::build({}, {bare});
    ASSERT_EQ(validate(lib, &l), LIBF_OK);
    EXPECT_EQ(l.pattern_count, 0);
    EXPECT_EQ(l.patterns, l.images);
    EXPECT_EQ(lib_get16(&lib[l.defs + LIBD_ROWS]), 0) << "no pins, count word 0";
    EXPECT_EQ(l.patterns - l.defs, LIB_DEF_HEADER_SIZE);

    // Two names for one definition: equal index entries, one definition.
    bare.names = {"RES", "R"};
    // The fixture writes a definition once for each part, not for each name, so both index entries
    // hold offset 0 and the area keeps the size of one bare header.
    lib = fixture::build({}, {bare});
    ASSERT_EQ(validate(lib, &l), LIBF_OK);
    EXPECT_EQ(lib_get16(&lib[l.index]), lib_get16(&lib[l.index + 2]));
    EXPECT_EQ(l.patterns - l.defs, LIB_DEF_HEADER_SIZE);

    // No parts at all.
    ASSERT_EQ(validate(fixture::build({}, {})), LIBF_OK);

    // Exactly the size limit is still a library.
    lib = fixture::example();
    // The offsets stay as they were, so the added zeros fall behind the last pool string and just
    // the total length is put to the test.
    lib.resize(LIB_MAX_BYTES, 0);
    EXPECT_EQ(validate(lib), LIBF_OK);
}

TEST(LibFormat, ImagesMustFitTheTurningPiece) {
    // 20 by 15 units: the full image has 151 rows of 26 bytes (3926, within
    // the compiler's limit) and fits the editor's 8000-byte piece either way.
    fixture::Pattern big{"BIG", 20, 15, {std::string(201, '*')}};
    fixture::Part p;
    p.names = {"P"};
    p.pattern = 0;
    Bytes lib = fixture::build({big}, {p});
    LibLayout l;
    ASSERT_EQ(validate(lib, &l), LIBF_OK);
    EXPECT_EQ(lib_get16(&lib[l.images]), 201);
    EXPECT_EQ(lib_get16(&lib[l.images + 2]), 151);

    // 4000 by 9 dots still lies inside the image area (4504 bytes) but turned
    // a quarter it needs 8004.
    ASSERT_GE(l.pool - l.images, 4504);
    // Rows are padded to whole bytes, so upright this is 9 rows of 500 bytes plus the 4-byte image
    // header, and turned it is 4000 rows of 2 bytes plus 4. The area check above makes sure the
    // refusal cannot come from the image running out of its section.
    fixture::put16(lib, l.images, 4000);
    fixture::put16(lib, l.images + 2, 9);
    EXPECT_EQ(validate(lib), LIBF_DAMAGED);
}

// Each case damages the example (offsets as in ExampleLibraryIsByteExactAndValid).
struct Damage {
    const char* what;
    std::function<void(Bytes&)> change;
    int16_t expected;
};

class LibFormatDamage : public testing::TestWithParam<Damage> {};

TEST_P(LibFormatDamage, IsRefused) {
    Bytes lib = fixture::example();
    GetParam().change(lib);
    EXPECT_EQ(validate(lib), GetParam().expected) << GetParam().what;
}

const Damage damages[] = {
    {"first magic byte", [](Bytes& b) { b[0] = 'l'; }, LIBF_BAD_MAGIC},
    {"0x1A missing", [](Bytes& b) { b[13] = 0; }, LIBF_BAD_MAGIC},
    {"no zero after the magic", [](Bytes& b) { b[14] = 'X'; }, LIBF_BAD_MAGIC},
    {"shorter than the magic", [](Bytes& b) { b.resize(10); }, LIBF_BAD_MAGIC},
    {"over 64000 bytes", [](Bytes& b) { b.resize(LIB_MAX_BYTES + 1, 0); }, LIBF_DAMAGED},
    {"header cut short", [](Bytes& b) { b.resize(40); }, LIBF_DAMAGED},
    {"N over 1024", [](Bytes& b) { fixture::put16(b, LIBH_COUNT, 1025); }, LIBF_DAMAGED},
    {"N runs past the name table", [](Bytes& b) { fixture::put16(b, LIBH_COUNT, 2); },
     LIBF_DAMAGED},
    {"name table inside the header", [](Bytes& b) { fixture::put16(b, LIBH_NAMES, 50); },
     LIBF_DAMAGED},
    {"sections out of order", [](Bytes& b) { fixture::put16(b, LIBH_DEFS, 57); },
     LIBF_DAMAGED},
    {"pool past the end", [](Bytes& b) { fixture::put16(b, LIBH_POOL, 142); }, LIBF_DAMAGED},
    {"name offset past the end", [](Bytes& b) { fixture::put16(b, 54, 12); }, LIBF_DAMAGED},
    {"name runs off the end", [](Bytes& b) { fixture::put16(b, 54, 10); }, LIBF_DAMAGED},
    {"definition offset past its area", [](Bytes& b) { fixture::put16(b, 58, 7); },
     LIBF_DAMAGED},
    {"pin rows past the definition area", [](Bytes& b) { fixture::put16(b, 70, 0x8002); },
     LIBF_DAMAGED},
    {"stored row count past the area", [](Bytes& b) { fixture::put16(b, 70, 0x8201); },
     LIBF_DAMAGED},
    {"zero devices per package", [](Bytes& b) { b[62] = 0; }, LIBF_DAMAGED},
    {"17 devices per package", [](Bytes& b) { b[62] = 17; }, LIBF_DAMAGED},
    {"REF offset past the end", [](Bytes& b) { fixture::put16(b, 66, 300); }, LIBF_DAMAGED},
    {"pattern index not below P", [](Bytes& b) { fixture::put16(b, 68, 1); }, LIBF_DAMAGED},
    {"pin name past the end", [](Bytes& b) { b[138] = 3; }, LIBF_DAMAGED},
    {"pin name offset past the end", [](Bytes& b) { fixture::put16(b, 74, 12); },
     LIBF_DAMAGED},
    {"image offset past its area", [](Bytes& b) { fixture::put16(b, 82, 40); }, LIBF_DAMAGED},
    {"image rows past its area", [](Bytes& b) { fixture::put16(b, 122 + 2, 9); },
     LIBF_DAMAGED},
    {"image larger than the work piece", [](Bytes& b) { fixture::put16(b, 86, 1); fixture::put16(b, 88, 8000); },
     LIBF_DAMAGED},
    {"pattern name past the end", [](Bytes& b) { fixture::put16(b, 84, 200); }, LIBF_DAMAGED},
};

INSTANTIATE_TEST_SUITE_P(Cases, LibFormatDamage, testing::ValuesIn(damages));

TEST(LibFormat, EveryTruncationIsRefused) {
    const Bytes lib = fixture::example();
    for (std::size_t n = 0; n < lib.size(); ++n) {
        Bytes cut(lib.begin(), lib.begin() + long(n));
        // Short prefixes fail on the magic and longer ones on the layout, so any refusal counts.
        // Even losing the last byte matters, because the pin name IN at the end of the pool then
        // has one character fewer than its length byte says.
        EXPECT_NE(validate(cut), LIBF_OK) << "cut to " << n << " bytes";
    }
}

// The fuzz target's seed corpus is made here. With KW_REGEN_CORPUS set the
// files are written anew; otherwise each committed seed must still be valid.
TEST(LibFormat, SeedCorpus) {
    fixture::Pattern box{"BOX", 2, 2, {"*********************", "*", "*    *", "*         *"}};
    fixture::Part gate;
    gate.names = {"74LS00", "74LS00I"};
    gate.x = 2;
    gate.y = 2;
    gate.dp = 4;
    gate.pattern = 0;
    // Four numbers are stored per row because dp is 4; the last pin gives one, and its other three
    // are stored as 0.
    gate.pins = {{fixture::pin_word(0, 0), "A", {1, 4, 9, 12}},
                 {fixture::pin_word(0, 2, PINW_TYPE_C), "\xC2", {2, 5, 10, 13}},
                 {fixture::pin_word(2, 1, PINW_TYPE_N), "Y", {3, 6, 8, 11}},
                 {fixture::pin_word(1, 1, PINW_TYPE_S), "", {0x8000 | 14}}};
    fixture::Part res;
    res.names = {"R"};
    res.x = 3;
    res.ref = "R";
    res.pins = {{fixture::pin_word(0, 0), "", {1}}, {fixture::pin_word(2, 0), "", {2}}};
    const std::vector<std::pair<const char*, Bytes>> seeds = {
        {"example.lib", fixture::example()},
        {"gates.lib", fixture::build({box}, {gate, res})},
        {"empty.lib", fixture::build({}, {})},
    };
    const std::filesystem::path dir = std::filesystem::path(KW_SOURCE_DIR) / "fuzz/corpus/library";
    // Setting the variable is enough; its value is not looked at, so even 0 rewrites the files.
    const bool regen = std::getenv("KW_REGEN_CORPUS") != nullptr;
    if (regen) std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : seeds) {
        // Checked before writing, so a seed the validator refuses stops the test and does not
        // reach the corpus.
        ASSERT_EQ(validate(bytes), LIBF_OK) << name;
        if (regen) {
            fixture::write_file(dir / name, bytes);
            continue;
        }
        std::ifstream f(dir / name, std::ios::binary);
        ASSERT_TRUE(f) << name << " missing; run with KW_REGEN_CORPUS=1";
        Bytes on_disk{std::istreambuf_iterator<char>(f), {}};
        // Comparing every byte against a seed that has just been validated also proves the file on
        // disk valid. A change to the fixture's output or to the parts above therefore calls for a
        // new corpus.
        EXPECT_EQ(on_disk, bytes) << name << " is stale; run with KW_REGEN_CORPUS=1";
    }
}

}  // namespace

// The pin-number word as every reader decodes it: the letter field names a
// letter only for 1..26, bit 9 and the hidden bit are never part of the
// number, and the longest text fits the four characters callers reserve.
TEST(LibFormat, PinNumberWordFields) {
    struct Case {
        uint16_t word;
        unsigned value, letter;
        bool hidden;
        const char* text;
    } cases[] = {
        {0x0000, 0, 0, false, "0"},
        {0x01FF, 511, 0, false, "511"},
        {0x0200 | 7, 7, 0, false, "7"},
        {0x8000 | (1 << 10) | 12, 12, 1, true, "A12"},
        {(26 << 10) | 511, 511, 26, false, "Z511"},
        {(27 << 10) | 5, 5, 27, false, "5"},
        {0xFFFF, 511, 31, true, "511"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib_pnum_value(c.word), c.value) << c.word;
        EXPECT_EQ(lib_pnum_letter(c.word), c.letter) << c.word;
        EXPECT_EQ(lib_pnum_hidden(c.word), c.hidden) << c.word;
        char text[PNUM_TEXT_MAX + 1] = {};
        EXPECT_EQ(std::string(text, lib_pnum_text(c.word, text)), c.text) << c.word;
        EXPECT_EQ(text[PNUM_TEXT_MAX], 0) << c.word;
    }
}

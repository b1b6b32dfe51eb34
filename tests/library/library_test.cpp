// Library slots: loading from files with the console texts and result codes,
// lookup order across configured and added libraries, and the geometry of a
// placed part in all eight orientations, worked out by hand by turning the
// drawing of the unturned part.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "library/library.h"
#include "libfixture.h"
#include "machine/dosfs.h"
#include "model/store.h"

namespace {

using Bytes = std::vector<uint8_t>;

fixture::Part part(std::vector<std::string> names, uint8_t x = 1, uint8_t y = 1) {
    fixture::Part p;
    p.names = std::move(names);
    p.x = x;
    p.y = y;
    return p;
}

// Makes one part per name rather than aliases of one part, so a name's position in the list is its
// part index in the library.
Bytes library_of(std::vector<std::string> names) {
    std::vector<fixture::Part> parts;
    for (auto& n : names) parts.push_back(part({n}));
    return fixture::build({}, parts);
}

// Sets just the fields that choose and place a part: type, reference point, slot, index,
// orientation and device. The rest is zero, including the body and pin rectangles that part_extent
// fills in later.
std::array<uint8_t, SIZE_PART> part_record(int slot, int index, int x, int y, int orient,
                                           int device = 0) {
    std::array<uint8_t, SIZE_PART> rec{};
    rec[REC_TYPE] = OBJ_PART;
    wr16(&rec[REC_X], x);
    wr16(&rec[REC_Y], y);
    wr16(&rec[PART_SLOT], slot);
    wr16(&rec[PART_NUMBER], index);
    rec[PART_ORIENT] = uint8_t(orient);
    rec[PART_DEVICE] = uint8_t(device);
    return rec;
}

// The slots, their counts and the print switch are globals shared by all tests in the process, so
// each test starts and ends with the slots emptied and gets its own scratch directory named after
// it.
class Library : public testing::Test {
protected:
    void SetUp() override {
        library_clear_all();
        LIB_PRINT_INH = false;
        dir = fixture::scratch_dir(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        library_clear_all();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name, const Bytes& bytes) {
        fixture::write_file(dir / name, bytes);
        return (dir / name).string();
    }
    // Loads while swallowing the console text, for tests that care about the result code alone.
    // With interactive 0 the library counts as configured, with 1 as added. The path string is a
    // temporary that lives until the call returns.
    int16_t load_quiet(const Bytes& bytes, const char* name, int interactive) {
        testing::internal::CaptureStdout();
        int16_t r = library_load(file(name, bytes).c_str(), interactive);
        testing::internal::GetCapturedStdout();
        return r;
    }
    // library_find_part writes the upper-cased name back into its argument, so a literal cannot be
    // passed directly; the copy holds up to 31 characters.
    int16_t find(const char* name, int16_t* slot, int16_t* index) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s", name);
        return library_find_part(buf, slot, index);
    }
    std::filesystem::path dir;
};

TEST_F(Library, ConfiguredLoadPrintsAndListsAndFillsSlot) {
    const std::string path = file("TTL.LIB", library_of({"7400", "7404"}));
    testing::internal::CaptureStdout();
    ASSERT_EQ(library_load(path.c_str(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Reading  " + path + "  ...\n1     7400\n2     7404\n");
    EXPECT_EQ(library_configured, 1);
    EXPECT_EQ(library_added, 0);
    EXPECT_STREQ(library_slot_names[0], "TTL");
    EXPECT_EQ(library_part_count(0), 2);
    ASSERT_NE(library_name_table(0), nullptr);
    EXPECT_STREQ(library_name_table(0)[1], "7404");

    // LIB_PRINT_INH keeps the reading line and drops the listing.
    LIB_PRINT_INH = true;
    const std::string second = file("SECONDLIBRARY.LIB", library_of({"X"}));
    testing::internal::CaptureStdout();
    ASSERT_EQ(library_load(second.c_str(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading  " + second + "  ...\n");
    EXPECT_STREQ(library_slot_names[1], "SECONDLI") << "8 characters of the base name";
}

TEST_F(Library, AddedLoadIsSilentAndNamedInLowerCase) {
    const std::string path = file("MyParts.LIB", library_of({"A"}));
    testing::internal::CaptureStdout();
    ASSERT_EQ(library_load(path.c_str(), 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(library_added, 1);
    // The slot name keeps the letters of the file's base name in lower case, where a configured
    // library gets them in upper case. With nothing configured, the added library takes slot 0.
    EXPECT_STREQ(library_slot_names[0], "myparts");
}

TEST_F(Library, OpeningIgnoresLetterCase) {
    // The configuration reader upper-cases the whole name; the file on disk
    // and its directories are in lower or mixed case.
    std::filesystem::create_directories(dir / "Libs");
    fixture::write_file(dir / "Libs" / "ttl.lib", library_of({"7400"}));
    const std::string upper = dos_upper((dir / "Libs" / "ttl.lib").string());
    // If the path had no lower-case letters, the load below would succeed without any case
    // matching and prove nothing.
    ASSERT_NE(upper, (dir / "Libs" / "ttl.lib").string());
    testing::internal::CaptureStdout();
    EXPECT_EQ(library_load(upper.c_str(), 0), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(library_slot_names[0], "TTL");
}

struct LoadFailure {
    const char* what;
    Bytes bytes;  // empty: no file
    int16_t code;
    const char* console_tail;  // what follows the reading line
};

TEST_F(Library, FailedLoadsReportAndChangeNothing) {
    Bytes wrong = fixture::example();
    wrong[3] = 'x';
    Bytes damaged = fixture::example();
    fixture::put16(damaged, LIBH_POOL, 500);
    Bytes large = fixture::example();
    large.resize(LIB_MAX_BYTES + 1);
    const LoadFailure cases[] = {
        {"missing file", {}, -103, nullptr},
        {"wrong magic", wrong, -107, "ID error\n"},
        {"damaged offsets", damaged, -107, "ID error: damaged library\n"},
        {"over 64000 bytes", large, -107, "ID error: damaged library\n"},
        {"one-byte file", Bytes{0}, -107, "ID error\n"},
    };
    // This library takes slot 0, so a failed load that left traces would show as a second count or
    // as data in slot 1.
    ASSERT_EQ(load_quiet(library_of({"KEEP"}), "KEEP.LIB", 0), 0);
    for (const LoadFailure& c : cases) {
        for (int interactive = 0; interactive <= 1; ++interactive) {
            SCOPED_TRACE(std::string(c.what) + (interactive ? " (added)" : " (configured)"));
            const std::string path = (dir / "BAD.LIB").string();
            std::filesystem::remove(path);
            if (!c.bytes.empty()) file("BAD.LIB", c.bytes);
            testing::internal::CaptureStdout();
            EXPECT_EQ(library_load(path.c_str(), interactive), c.code);
            const std::string out = testing::internal::GetCapturedStdout();
            std::string expected;
            if (!interactive) {
                // A file that does not open gives the open error in place of the reading line;
                // refused contents give the reading line and then the tail. An added library
                // prints nothing, so its expected text stays empty.
                expected = c.console_tail ? "Reading  " + path + "  ...\n" + c.console_tail
                                          : "Open error " + path + "\n";
            }
            EXPECT_EQ(out, expected);
            EXPECT_EQ(library_configured, 1);
            EXPECT_EQ(library_added, 0);
            EXPECT_FALSE(library_slot_loaded(1));
            EXPECT_STREQ(library_slot_names[1], "");
        }
    }
}

TEST_F(Library, SeventeenthLibraryIsRefusedWithoutOpening) {
    const std::string path = file("ONE.LIB", library_of({"P"}));
    testing::internal::CaptureStdout();
    // The limit of 16 covers both kinds together, here 10 configured and 6 added. Loading one file
    // many times is allowed and takes a slot each time.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(library_load(path.c_str(), 0), 0);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(library_load(path.c_str(), 1), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(library_count(), 16);
    testing::internal::CaptureStdout();
    // A missing file would give -103 and an open error if it were tried; -104 with no text shows
    // that the limit is checked first.
    EXPECT_EQ(library_load((dir / "NOSUCH.LIB").string().c_str(), 0), -104);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(library_load_bytes(fixture::example().data(), 141, "X", 1), -104);
    EXPECT_EQ(library_count(), 16);
}

TEST_F(Library, LookupOrderAddedNewestFirstThenConfiguredInOrder) {
    int16_t slot = -1, index = -1;
    EXPECT_EQ(find("X", &slot, &index), 1) << "nothing loaded";

    ASSERT_EQ(load_quiet(library_of({"X", "ONLYA"}), "A.LIB", 0), 0);   // slot 0
    ASSERT_EQ(load_quiet(library_of({"Z", "X"}), "B.LIB", 0), 0);       // slot 1
    ASSERT_EQ(load_quiet(library_of({"Q", "X", "Y"}), "C.LIB", 1), 0);  // slot 2
    ASSERT_EQ(load_quiet(library_of({"Y"}), "D.LIB", 1), 0);            // slot 3

    struct Want { const char* name; int16_t slot, index; };
    // Both results are reset before each search, so a lookup that leaves them alone cannot pass on
    // the values of the last one.
    auto expect = [&](std::initializer_list<Want> wants) {
        for (const Want& w : wants) {
            slot = index = -1;
            EXPECT_EQ(find(w.name, &slot, &index), 0) << w.name;
            EXPECT_EQ(slot, w.slot) << w.name;
            EXPECT_EQ(index, w.index) << w.name;
        }
    };
    // Y is in both added libraries and the newest, slot 3, wins. X is in slots 0, 1 and 2, and the
    // added slot 2 comes before the configured ones. Lower-case names match because the search
    // upper-cases them first.
    expect({{"Y", 3, 0}, {"X", 2, 1}, {"z", 1, 0}, {"onlya", 0, 1}});
    library_remove_last();
    expect({{"Y", 2, 2}, {"X", 2, 1}});
    library_remove_last();
    // With slot 2 gone, X falls to slot 0 and not slot 1: configured libraries are searched in
    // loading order, the reverse of the added ones.
    expect({{"X", 0, 0}, {"Z", 1, 0}});
    EXPECT_EQ(find("Y", &slot, &index), 1);
    library_remove_last();  // no added library left: configured ones stay
    EXPECT_EQ(library_configured, 2);
    expect({{"X", 0, 0}});

    EXPECT_EQ(find("", &slot, &index), 1);
    EXPECT_EQ(find("NOPE", &slot, &index), 1);
    EXPECT_EQ(find("X ", &slot, &index), 1) << "exact on the stored names";

    char buf[] = "onlya";
    ASSERT_EQ(library_find_part(buf, &slot, &index), 0);
    EXPECT_STREQ(buf, "ONLYA") << "upper-cased in the caller's buffer";
}

TEST_F(Library, PartNameCopiesFifteenCharactersZeroFilled) {
    ASSERT_EQ(load_quiet(library_of({"SHORT", "ABCDEFGHIJKLMNOPQ"}), "N.LIB", 0), 0);
    char name[16];
    // Filling with x shows that the tail is really zeroed: SHORT must be followed by 11 zeros to
    // make 16 bytes.
    std::memset(name, 'x', sizeof name);
    auto rec = part_record(0, 0, 0, 0, 0);
    ASSERT_EQ(library_part_name(rec.data(), name), 1);
    EXPECT_EQ(std::string(name, 16), std::string("SHORT") + std::string(11, '\0'));
    rec = part_record(0, 1, 0, 0, 0);
    ASSERT_EQ(library_part_name(rec.data(), name), 1);
    EXPECT_EQ(std::string(name, 16), std::string("ABCDEFGHIJKLMNO") + '\0');

    std::memset(name, 'x', sizeof name);
    // Part index 2 is one past the two names, slot 1 is empty, 16 is one past the last slot, and
    // 0xFFFF is out of range whether read as signed or as unsigned.
    for (auto bad : {part_record(0, 2, 0, 0, 0), part_record(1, 0, 0, 0, 0),
                     part_record(16, 0, 0, 0, 0), part_record(0xFFFF, 0, 0, 0, 0)}) {
        EXPECT_EQ(library_part_name(bad.data(), name), 0);
        EXPECT_EQ(name[0], 'x') << "nothing copied";
    }
}

// A 4 x 3 part at (100, 200) with six pins: L1, T1, R3, B1, L0, T4.
fixture::Part six_pin_part() {
    fixture::Part p = part({"SIX"}, 4, 3);
    p.dp = 2;
    // The two pins called IN get one shared pool string, which the name test relies on.
    p.pins = {{fixture::pin_word(0, 1), "IN", {1, 11}},
              {fixture::pin_word(1, 1, PINW_TYPE_N), "", {2, 12}},
              {fixture::pin_word(2, 3, PINW_TYPE_C | PINW_TYPE_S), "OUT", {3, 13}},
              {fixture::pin_word(3, 1), "IN", {4, 14}},
              {fixture::pin_word(0, 0), "", {5, 15}},
              {fixture::pin_word(1, 4), "", {6, 16}}};
    return p;
}

// Directions run 0 left, 1 top, 2 right, 3 bottom, and x, y is the outer end of the pin, 10 units
// beyond the body edge.
struct PinEnd { int dir, x, y; };

TEST_F(Library, PinEndsInAllEightOrientations) {
    ASSERT_EQ(load_quiet(fixture::build({}, {six_pin_part()}), "G.LIB", 0), 0);
    // Turning is clockwise on the sheet about the reference point (the body's
    // bottom-right corner stays there); mirroring flips the turned body left
    // to right in place.
    const PinEnd want[8][6] = {
        {{0, 50, 180}, {1, 70, 160}, {2, 110, 200}, {3, 70, 210}, {0, 50, 170}, {1, 100, 160}},
        {{1, 90, 150}, {2, 110, 170}, {3, 70, 210}, {0, 60, 170}, {1, 100, 150}, {2, 110, 200}},
        {{2, 110, 190}, {3, 90, 210}, {0, 50, 170}, {1, 90, 160}, {2, 110, 200}, {3, 60, 210}},
        {{3, 80, 210}, {0, 60, 190}, {1, 100, 150}, {2, 110, 190}, {3, 70, 210}, {0, 60, 160}},
        {{2, 110, 180}, {1, 90, 160}, {0, 50, 200}, {3, 90, 210}, {2, 110, 170}, {1, 60, 160}},
        {{1, 80, 150}, {0, 60, 170}, {3, 100, 210}, {2, 110, 170}, {1, 70, 150}, {0, 60, 200}},
        {{0, 50, 190}, {3, 70, 210}, {2, 110, 170}, {1, 70, 160}, {0, 50, 200}, {3, 100, 210}},
        {{3, 90, 210}, {2, 110, 190}, {1, 70, 150}, {0, 60, 190}, {3, 100, 210}, {2, 110, 160}},
    };
    // Orientations 4 to 7 are 0 to 3 mirrored. Pin L1 shows it: unturned, the body spans 60 to 100
    // by 170 to 200, so the pin ends at (60 - 10, 170 + 10) = (50, 180). One turn makes the body
    // 70 to 100 by 160 to 200 and L1 points up at (90, 150). Mirroring the unturned body sends x
    // to 160 - x, giving (110, 180).
    for (int k = 0; k < 8; ++k) {
        auto rec = part_record(0, 0, 100, 200, k);
        // The fill keeps results of the orientation before from passing and makes a write past the
        // sixth entry visible.
        std::memset(pin_table, 0xEE, sizeof pin_table);
        ASSERT_EQ(part_pin_list(rec.data(), 0, PIN_TABLE_ENTRIES, pin_table), 6);
        for (int i = 0; i < 6; ++i) {
            const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
            EXPECT_EQ(e[PIN_TAB_DIR], want[k][i].dir) << "orientation " << k << " pin " << i;
            EXPECT_EQ(rd16s(e + PIN_TAB_X), want[k][i].x) << "orientation " << k << " pin " << i;
            EXPECT_EQ(rd16s(e + PIN_TAB_Y), want[k][i].y) << "orientation " << k << " pin " << i;
        }
        EXPECT_EQ(pin_table[6 * PIN_ENTRY_SIZE], 0xEE) << "nothing written past the pins";
    }
}

TEST_F(Library, PinEntryTypeNumberAndName) {
    ASSERT_EQ(load_quiet(fixture::build({}, {six_pin_part()}), "G.LIB", 0), 0);
    auto rec = part_record(0, 0, 100, 200, 0, 1);
    ASSERT_EQ(part_pin_list(rec.data(), 0, 512, pin_table), 6);
    const uint8_t* e = pin_table;
    EXPECT_EQ(e[PIN_TAB_TYPE], 0);
    EXPECT_EQ(pin_table[PIN_ENTRY_SIZE + PIN_TAB_TYPE], PIN_TYPE_N);
    EXPECT_EQ(pin_table[2 * PIN_ENTRY_SIZE + PIN_TAB_TYPE], PIN_TYPE_C | PIN_TYPE_S);
    EXPECT_EQ(rd16(e + PIN_TAB_NUMBER), 11) << "the second device's number";
    // The name comes back in its stored form, a length byte and then the characters without a
    // terminating zero, so three bytes are compared.
    const uint8_t* name = pin_entry_name(e);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), 3), "\x02IN");
    EXPECT_EQ(pin_entry_name(pin_table + PIN_ENTRY_SIZE), nullptr) << "pin without name";
    // The fourth pin shares the first one's name string.
    EXPECT_EQ(pin_entry_name(pin_table + 3 * PIN_ENTRY_SIZE), name);

    // A device past the package reads the last device, never the next row.
    rec = part_record(0, 0, 100, 200, 0, 7);
    ASSERT_EQ(part_pin_list(rec.data(), 0, 1, pin_table), 1);
    EXPECT_EQ(rd16(pin_table + PIN_TAB_NUMBER), 11);

    // Once the library is gone the entry names nothing.
    library_clear_all();
    // The table entry itself is still there; the name is looked up in the loaded library, so it
    // can be asked for just as long as that library stays loaded.
    EXPECT_EQ(pin_entry_name(e), nullptr);
}

TEST_F(Library, PinListRange) {
    fixture::Part p = part({"FOURTEEN"}, 2, 7);
    // Seven pins go on the left and seven on the right, and pin i has number i + 1, so a number
    // tells which row it came from.
    for (int i = 0; i < 14; ++i)
        p.pins.push_back({fixture::pin_word(i < 7 ? 0 : 2, i % 7), "", {uint16_t(i + 1)}});
    ASSERT_EQ(load_quiet(fixture::build({}, {p, part({"NOPINS"})}), "R.LIB", 0), 0);
    auto rec = part_record(0, 0, 0, 0, 0);
    EXPECT_EQ(part_pin_list(rec.data(), 0, 512, pin_table), 14);
    // The range is half open: 3 to 6 yields rows 3, 4 and 5, and they are written from entry 0 of
    // the table on. An end beyond the row count is cut back to it.
    EXPECT_EQ(part_pin_list(rec.data(), 3, 6, pin_table), 3);
    EXPECT_EQ(rd16(pin_table + PIN_TAB_NUMBER), 4) << "entry 0 is row 3";
    EXPECT_EQ(part_pin_list(rec.data(), 13, 100, pin_table), 1);
    // A start at or past the count, an empty range and a negative start all give -2.
    EXPECT_EQ(part_pin_list(rec.data(), 14, 100, pin_table), -2);
    EXPECT_EQ(part_pin_list(rec.data(), 5, 5, pin_table), -2);
    EXPECT_EQ(part_pin_list(rec.data(), -1, 5, pin_table), -2);
    rec = part_record(0, 1, 0, 0, 0);
    EXPECT_EQ(part_pin_list(rec.data(), 0, 512, pin_table), -2) << "no pin rows";
    rec = part_record(0, 2, 0, 0, 0);
    // -1 means that the record leads to no part at all, as opposed to -2 for a part without pins
    // in the range.
    EXPECT_EQ(part_pin_list(rec.data(), 0, 512, pin_table), -1) << "index past N";
    rec = part_record(5, 0, 0, 0, 0);
    EXPECT_EQ(part_pin_list(rec.data(), 0, 512, pin_table), -1) << "empty slot";
}

TEST_F(Library, RectanglesInAllEightOrientations) {
    // 3 x 2 with pins on the left and top only.
    fixture::Part p = part({"LT"}, 3, 2);
    // Two free sides show that a side without pins keeps the body edge, while a side with pins
    // moves it out by 10.
    p.pins = {{fixture::pin_word(0, 1), "", {1}}, {fixture::pin_word(1, 1), "", {2}}};
    ASSERT_EQ(load_quiet(fixture::build({}, {p, six_pin_part()}), "E.LIB", 0), 0);
    struct Rects { int body[4]; int pins[4]; };
    const Rects want[8] = {
        {{70, 180, 100, 200}, {60, 170, 100, 200}},  // left, top
        {{80, 170, 100, 200}, {80, 160, 110, 200}},  // top, right
        {{70, 180, 100, 200}, {70, 180, 110, 210}},  // right, bottom
        {{80, 170, 100, 200}, {70, 170, 100, 210}},  // bottom, left
        {{70, 180, 100, 200}, {70, 170, 110, 200}},  // mirrored: right, top
        {{80, 170, 100, 200}, {70, 160, 100, 200}},  // top, left
        {{70, 180, 100, 200}, {60, 180, 100, 210}},  // left, bottom
        {{80, 170, 100, 200}, {80, 170, 110, 210}},  // bottom, right
    };
    // Rectangles are left, top, right, bottom. Unturned, the body runs from 100 - 30 = 70 and 200
    // - 20 = 180 to (100, 200), and the pins push left to 60 and top to 170. At a quarter turn
    // width and height swap, giving 80 and 170, and the same pins now push the top to 160 and the
    // right to 110.
    for (int k = 0; k < 8; ++k) {
        auto rec = part_record(0, 0, 100, 200, k);
        ASSERT_EQ(part_extent(rec.data()), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rd16s(&rec[PART_BODY_L + 2 * i]), want[k].body[i]) << k << " body " << i;
            EXPECT_EQ(rd16s(&rec[PART_PIN_L + 2 * i]), want[k].pins[i]) << k << " pins " << i;
        }
        // Every pin end lies on the edge of the pin rectangle.
        auto six = part_record(0, 1, 100, 200, k);
        ASSERT_EQ(part_extent(six.data()), 0);
        ASSERT_EQ(part_pin_list(six.data(), 0, 512, pin_table), 6);
        for (int i = 0; i < 6; ++i) {
            int px = rd16s(pin_table + i * PIN_ENTRY_SIZE + PIN_TAB_X);
            int py = rd16s(pin_table + i * PIN_ENTRY_SIZE + PIN_TAB_Y);
            EXPECT_TRUE(px >= rd16s(&six[PART_PIN_L]) && px <= rd16s(&six[PART_PIN_R]) &&
                        py >= rd16s(&six[PART_PIN_T]) && py <= rd16s(&six[PART_PIN_B]))
                << "orientation " << k << " pin " << i;
        }
    }
    // The pins of the 3 x 2 part itself: unturned, the left pin at position 1
    // ends at (60, 190); one turn makes it point up from the top edge.
    const PinEnd lt_want[2][2] = {{{0, 60, 190}, {1, 80, 170}}, {{1, 90, 160}, {2, 110, 180}}};
    for (int k = 0; k < 2; ++k) {
        auto lt = part_record(0, 0, 100, 200, k);
        ASSERT_EQ(part_pin_list(lt.data(), 0, 512, pin_table), 2);
        for (int i = 0; i < 2; ++i) {
            const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
            EXPECT_EQ(e[PIN_TAB_DIR], lt_want[k][i].dir) << "orientation " << k << " pin " << i;
            EXPECT_EQ(rd16s(e + PIN_TAB_X), lt_want[k][i].x) << "orientation " << k << " pin " << i;
            EXPECT_EQ(rd16s(e + PIN_TAB_Y), lt_want[k][i].y) << "orientation " << k << " pin " << i;
        }
    }
    // An empty slot leaves the record as it was.
    auto rec = part_record(3, 0, 100, 200, 0);
    // part_extent writes into the record, so the whole of it is compared to show that the failed
    // call wrote nothing.
    const auto before = rec;
    EXPECT_EQ(part_extent(rec.data()), 1);
    EXPECT_EQ(rec, before);
}

TEST_F(Library, AlternateForm) {
    fixture::Part gate = part({"74LS00"}, 2, 2);
    gate.pins = {{fixture::pin_word(0, 1), "A", {1}}};
    fixture::Part inv = gate;
    inv.names = {"74LS00I"};
    inv.pins[0].word |= PINW_TYPE_N;  // a different drawing of the same pins
    fixture::Part other = gate;
    other.names = {"7404"};
    fixture::Part wider = gate;
    // Fits 7404 by name but is 3 wide against 2, so the pair must not be made.
    wider.names = {"7404I"};
    wider.x = 3;
    fixture::Part longest = gate;
    longest.names = {"ABCDEFGHIJKLMNO"};
    fixture::Part i_only = gate;
    i_only.names = {"I"};
    fixture::Part lonely = gate;
    lonely.names = {"LONE"};
    ASSERT_EQ(load_quiet(fixture::build({}, {gate, inv, other, wider, longest, i_only, lonely}),
                         "ALT.LIB", 0),
              0);
    // 74LS00I here has its first form in the other library, which must not count.
    ASSERT_EQ(load_quiet(library_of({"74LS00I"}), "ALT2.LIB", 0), 0);

    int16_t slot = -1, index = -1;
    auto rec = part_record(0, 0, 0, 0, 0);
    ASSERT_EQ(part_alternate_form(rec.data(), &slot, &index), 0);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(index, 1);
    rec = part_record(0, 1, 0, 0, 0);
    ASSERT_EQ(part_alternate_form(rec.data(), &slot, &index), 0);
    EXPECT_EQ(index, 0) << "the alternate of the alternate is the first";

    for (int none : {2, 4, 5, 6}) {  // size differs, 15 characters, "I", no partner
        rec = part_record(0, none, 0, 0, 0);
        EXPECT_EQ(part_alternate_form(rec.data(), &slot, &index), -1) << "part " << none;
    }
    rec = part_record(1, 0, 0, 0, 0);
    EXPECT_EQ(part_alternate_form(rec.data(), &slot, &index), -1) << "only in its own library";
    rec = part_record(0, 9, 0, 0, 0);
    EXPECT_EQ(part_alternate_form(rec.data(), &slot, &index), -1);
    rec = part_record(7, 0, 0, 0, 0);
    EXPECT_EQ(part_alternate_form(rec.data(), &slot, &index), -1);
}

TEST_F(Library, DefinitionAndImages) {
    fixture::Pattern dot{"DOT", 1, 1, {"", "", "", "", "", "", "", "", "", "", "          *"}};
    fixture::Part p = part({"D"}, 1, 1);
    p.ref = "Q";
    p.dp = 3;
    p.pattern = 0;
    p.pins = {{fixture::pin_word(3, 0), "", {1, 2, 3}}};
    ASSERT_EQ(load_quiet(fixture::build({dot}, {p, part({"PLAIN"})}), "IMG.LIB", 0), 0);

    PartDef def;
    ASSERT_EQ(part_definition(0, 0, &def), 0);
    EXPECT_EQ(def.x, 1);
    EXPECT_EQ(def.dp, 3);
    EXPECT_EQ(def.pin_rows, 1);
    EXPECT_EQ(def.sides, LIB_SIDE_BOTTOM);
    EXPECT_EQ(def.pattern, 0);
    EXPECT_STREQ(def.ref, "Q");
    ASSERT_EQ(part_definition(0, 1, &def), 0);
    EXPECT_EQ(def.pattern, LIB_NO_PATTERN);
    EXPECT_STREQ(def.ref, "U");
    EXPECT_EQ(part_definition(0, 2, &def), -1);
    EXPECT_EQ(part_definition(1, 0, &def), -1);

    // The one dot at (10, 10) of the full image is the bottom-right dot of
    // every scale.
    struct Want { int w, h, last_byte_bit; };
    // A dot at column 10 shrinks to column 10 / 2 = 5 and 10 / 5 = 2. With the leftmost dot in the
    // top bit of each byte, column 10 falls in the second byte as 0x80 >> 2 = 0x20, column 5 gives
    // 0x04 and column 2 gives 0x20.
    const Want want[3] = {{11, 11, 0x20}, {6, 6, 0x04}, {3, 3, 0x20}};
    for (int zoom = 0; zoom < 3; ++zoom) {
        uint16_t size = 0;
        const uint8_t* img = part_image(0, 0, zoom, &size);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(lib_get16(img), want[zoom].w);
        EXPECT_EQ(lib_get16(img + 2), want[zoom].h);
        EXPECT_EQ(size, lib_image_size(want[zoom].w, want[zoom].h));
        EXPECT_EQ(img[size - 1], want[zoom].last_byte_bit) << "zoom " << zoom;
    }
    // Zoom goes from 0 to 2. The size pointer may be left out.
    EXPECT_EQ(part_image(0, 0, 3), nullptr);
    EXPECT_EQ(part_image(0, 1, 0), nullptr) << "no pattern";
}

}  // namespace

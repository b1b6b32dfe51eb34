// Reference-number counter: splitting, per-type series, raising and setting,
// cyclic replacement, 16-bit wrap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/refnum.h"
#include "model/store.h"

namespace {

// Puts reference-number series through their whole life: splitting a text into prefix and number,
// finding or creating an entry, storing, raising and advancing its value. Counted turns a C string
// into the length-prefixed bytes that the text-based calls take, while the find and advance calls
// take plain strings. The entries, refnum_used and refnum_next are shared by the whole program, so
// each test starts from the fixture's reset. Within a test the order of calls matters, since a
// lookup can itself create an entry.
struct Counted {
    uint8_t b[256];
    explicit Counted(const char* s) { to_counted(s, b); }
};

class RefnumTest : public ::testing::Test {
protected:
    void SetUp() override { refnum_reset(); }
};

TEST_F(RefnumTest, Split) {
    const struct { const char* text; const char* prefix; int number; } cases[] = {
        {"IC3", "IC", 3},
        {"R10", "R", 10},
        {"D", "D", 0},
        {"", "", 0},
        {"123", "", 123},
        {"A1B", "A1B", 0},
        {"U007", "U", 7},
        {"N32767", "N", 32767},
        {"N32768", "N", -32768},      // signed 16-bit arithmetic
        {"X99999", "X", -31073},      // 99999 mod 65536 = 34463
        {"ABCDEFGHIJKLM5", "ABCDEFGHIJK", 5},  // prefix field keeps 11
    };
    for (auto c : cases) {
        char prefix[REFNUM_PREFIX_SIZE];
        // Filling with 'z' leaves no stray zero byte, so the string comparison also shows that the
        // prefix gets its terminator.
        std::memset(prefix, 'z', sizeof prefix);
        EXPECT_EQ(refnum_split(Counted(c.text).b, prefix), c.number) << c.text;
        EXPECT_STREQ(prefix, c.prefix) << c.text;
    }
}

TEST_F(RefnumTest, NewEntryStartsAtZeroAndSetFromTextMayLower) {
    EXPECT_EQ(refnum_advance(OBJ_LABEL, "D"), 1) << "D9 without an entry gives D1";
    refnum_set_from_text(OBJ_LABEL, Counted("D9").b);
    EXPECT_EQ(refnum_advance(OBJ_LABEL, "D"), 10);
    refnum_set_from_text(OBJ_LABEL, Counted("D2").b);
    EXPECT_EQ(refnum_advance(OBJ_LABEL, "D"), 3) << "placing sets, even lower";
}

TEST_F(RefnumTest, SeriesArePerTypeAndCaseSensitive) {
    refnum_set_from_text(OBJ_TAG, Counted("A5").b);
    EXPECT_EQ(refnum_advance(OBJ_LABEL, "A"), 1);
    EXPECT_EQ(refnum_advance(OBJ_TAG, "A"), 6);
    EXPECT_EQ(refnum_advance(OBJ_TAG, "a"), 1);
    // Label A, tag A and tag a each take an entry; advancing tag A finds the one already holding
    // 5.
    EXPECT_EQ(refnum_used, 3);
}

TEST_F(RefnumTest, PartsRaiseToTheHighestAndIgnoreEmptyPrefix) {
    uint8_t part[SIZE_PART] = {OBJ_PART};
    // With R3 last, a plain overwrite would leave 3 instead of 7.
    for (const char* ref : {"R1", "R7", "R3"}) {
        to_counted(ref, part + PART_REF);
        refnum_raise_from_part(part);
    }
    EXPECT_EQ(refnum_value(refnum_find(OBJ_PART, "R")), 7);
    for (const char* ref : {"", "42"}) {
        to_counted(ref, part + PART_REF);
        refnum_raise_from_part(part);
    }
    EXPECT_EQ(refnum_used, 1) << "no prefix, no entry";
    // Typing R2 sets the series to 2 even though R7 exists.
    refnum_store(refnum_find(OBJ_PART, "R"), 2);
    EXPECT_EQ(refnum_advance(OBJ_PART, "R"), 3);

    // A damaged length byte is cut to the 7-character field.
    std::memcpy(part + PART_REF, "\x0a" "Q001234999", 11);
    // Length 10 cut to 7 leaves Q001234, hence 1234; the trailing 999 must not count.
    refnum_raise_from_part(part);
    EXPECT_EQ(refnum_value(refnum_find(OBJ_PART, "Q")), 1234);
}

TEST_F(RefnumTest, SeventeenthEntryReplacesTheOldestCreated) {
    for (int i = 0; i < 16; ++i) {
        std::string p = "P" + std::string(1, char('a' + i));
        EXPECT_EQ(refnum_find(OBJ_LABEL, p.c_str()), i);
        refnum_store(int16_t(i), int16_t(100 + i));
    }
    EXPECT_EQ(refnum_used, 16);
    // After sixteen creations the replacement index has come round to slot 0.
    EXPECT_EQ(refnum_next, 0);
    for (int i = 0; i < 16; ++i) {
        std::string p = "P" + std::string(1, char('a' + i));
        EXPECT_EQ(refnum_find(OBJ_LABEL, p.c_str()), i) << "all 16 still found";
    }
    // Using the first entry recently does not protect it.
    EXPECT_EQ(refnum_advance(OBJ_LABEL, "Pa"), 101);
    EXPECT_EQ(refnum_find(OBJ_LABEL, "new"), 0);
    EXPECT_EQ(refnum_value(0), 0);
    EXPECT_EQ(refnum_next, 1);
    EXPECT_EQ(refnum_used, 16);
    EXPECT_EQ(refnum_find(OBJ_LABEL, "Pb"), 1);
    EXPECT_EQ(refnum_value(1), 101);
    // Slot 1 is next in turn, so bringing Pa back pushes out Pb and its 101.
    EXPECT_EQ(refnum_advance(OBJ_LABEL, "Pa"), 1) << "Pa was replaced; it starts again";
    EXPECT_EQ(refnum_find(OBJ_LABEL, "Pa"), 1);
}

TEST_F(RefnumTest, WrapsAfter32767AndResetEmpties) {
    refnum_set_from_text(OBJ_TAG, Counted("N32767").b);
    EXPECT_EQ(refnum_advance(OBJ_TAG, "N"), -32768);
    refnum_reset();
    EXPECT_EQ(refnum_used, 0);
    EXPECT_EQ(refnum_next, 0);
    EXPECT_EQ(refnum_advance(OBJ_TAG, "N"), 1);
}

}  // namespace

// Appending a part record: the store fills in its body and pin rectangles
// from the loaded library and feeds the reference-number counter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/refnum.h"
#include "library/libformat.h"
#include "library/library.h"
#include "model/hit.h"
#include "model/store.h"

namespace {

// A library of one part "TESTPART": body 3 x 2 grid units, one device, REF
// "IC", one pin on the left side at position 1.
std::vector<uint8_t> one_part_library() {
    const char pool[] = "U\0TESTPART\0IC";  // offsets 0, 2, 11
    const int defs_size = LIB_DEF_HEADER_SIZE + lib_pin_row_size(1);
    const int names = LIB_HEADER_SIZE, index = names + LIB_NAME_ENTRY_SIZE;
    const int defs = index + LIB_INDEX_ENTRY_SIZE, patterns = defs + defs_size;
    std::vector<uint8_t> b(patterns + sizeof pool, 0);
    std::memcpy(&b[LIBH_MAGIC], LIB_MAGIC, LIB_MAGIC_SIZE);
    lib_put16(&b[LIBH_COUNT], 1);
    lib_put16(&b[LIBH_NAMES], names);
    lib_put16(&b[LIBH_INDEX], index);
    lib_put16(&b[LIBH_DEFS], defs);
    lib_put16(&b[LIBH_PATTERNS], patterns);
    lib_put16(&b[LIBH_IMAGES], patterns);
    lib_put16(&b[LIBH_POOL], patterns);
    lib_put16(&b[names], 2);
    lib_put16(&b[index], 0);
    uint8_t* d = &b[defs];
    d[LIBD_X] = 3;
    d[LIBD_Y] = 2;
    d[LIBD_DP] = 1;
    lib_put16(d + LIBD_REF, 11);
    lib_put16(d + LIBD_PATTERN, LIB_NO_PATTERN);
    lib_put16(d + LIBD_ROWS, 1 | LIB_SIDE_LEFT);
    lib_put16(d + LIBD_PIN_ROWS + LIBP_WORD, 1 | (PIN_SIDE_LEFT << PINW_SIDE_SHIFT));
    lib_put16(d + LIBD_PIN_ROWS + LIBP_NAME, LIB_NO_NAME);
    lib_put16(d + LIBD_PIN_ROWS + LIBP_NUMBERS, 1);
    std::memcpy(&b[patterns], pool, sizeof pool);
    return b;
}

class PartAppendTest : public ::testing::Test {
protected:
    void SetUp() override {
        library_clear_all();
        auto lib = one_part_library();
        ASSERT_EQ(library_load_bytes(lib.data(), lib.size(), "TEST", 1), 0);
        store_clear();
        refnum_reset();
    }
    void TearDown() override { library_clear_all(); }
};

TEST_F(PartAppendTest, RectanglesFollowTheOrientation) {
    // Reference point (200, 100). Turns exchange width and height; the pin
    // side turns with the part and the mirror swaps left and right.
    const struct { uint8_t orient; int body[4]; int pins[4]; } cases[] = {
        {0, {170, 80, 200, 100}, {160, 80, 200, 100}},
        {1, {180, 70, 200, 100}, {180, 60, 200, 100}},
        {2, {170, 80, 200, 100}, {170, 80, 210, 100}},
        {3, {180, 70, 200, 100}, {180, 70, 200, 110}},
        {4, {170, 80, 200, 100}, {170, 80, 210, 100}},
        {5, {180, 70, 200, 100}, {180, 60, 200, 100}},
        {6, {170, 80, 200, 100}, {160, 80, 200, 100}},
        {7, {180, 70, 200, 100}, {180, 70, 200, 110}},
    };
    for (auto c : cases) {
        uint8_t part[SIZE_PART] = {OBJ_PART};
        wr16(part + REC_X, 190);
        wr16(part + REC_Y, 90);
        part[PART_ORIENT] = c.orient;
        std::memset(part + PART_BODY_L, 0x77, 16);  // whatever the source held
        uint8_t* p = store_append(part, 10, 10);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rd16s(p + PART_BODY_L + 2 * i), c.body[i]) << "orient " << int(c.orient) << " body " << i;
            EXPECT_EQ(rd16s(p + PART_PIN_L + 2 * i), c.pins[i]) << "orient " << int(c.orient) << " pins " << i;
        }
    }
}

TEST_F(PartAppendTest, AppendedPartIsHitByItsBodyAndRaisesItsSeries) {
    uint8_t part[SIZE_PART] = {OBJ_PART};
    wr16(part + REC_X, 200);
    wr16(part + REC_Y, 100);
    to_counted("IC4", part + PART_REF);
    uint8_t* p = store_append(part);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hit_part(p, ClipRect{185, 90, 185, 90}, 0), 5);
    EXPECT_EQ(hit_part(p, ClipRect{150, 50, 250, 150}, 0), 11);
    EXPECT_EQ(refnum_advance(OBJ_PART, "IC"), 5);
}

}  // namespace

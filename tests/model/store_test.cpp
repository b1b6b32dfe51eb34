// Object store: append limits and flags, compaction, old comments, counted
// strings and walking.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "model/refnum.h"
#include "model/store.h"
#include "../support/records.h"

namespace {

// Fills the store with junctions (6 bytes) and wires (10 bytes) to exactly
// `used` bytes, which must be even.
void fill_to(uint16_t used) {
    // Wires alone reach only multiples of 10, so junctions go in first to make up the remainder.
    // For 62992 the table gives 2 junctions (12 bytes), and 6298 wires fill the other 62980. Odd
    // remainders have the entry 0 because no mix of 6 and 10 reaches them.
    store_clear();
    static const int kJunctions[10] = {0, 0, 2, 0, 4, 0, 1, 0, 3, 0};  // 6k = used (mod 10)
    for (int i = 0; i < kJunctions[used % 10]; ++i)
        ASSERT_NE(store_append(rec_point(OBJ_JUNCTION, 0, 1, 1).data()), nullptr);
    auto w = rec_line(OBJ_WIRE, 0, 0, 0, 10, 0);
    while (store_used + 10 <= used) ASSERT_NE(store_append(w.data()), nullptr);
    // An ASSERT in a helper ends only the helper; the calling test runs on, though it is marked as
    // failed.
    ASSERT_EQ(store_used, used) << "fixture cannot reach this size";
}

// The store, its flags and the reference counters are globals that outlive a test, so each test
// starts by putting them back.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_clear();
        data_modified = false;
        compaction_pending = false;
        refnum_reset();
    }
};

TEST_F(StoreTest, RecordSizesByType) {
    const struct { uint8_t type; uint16_t size; } cases[] = {
        {0, 6}, {1, 6}, {2, 10}, {3, 10}, {4, 10}, {5, 18}, {6, 18},
        {7, 38}, {8, 60}, {9, 60}, {10, 0}, {12, 0}, {15, 0},
    };
    // Size 0 marks a type without a known record layout. Comments are counted from their text: a
    // 14-byte head with the count byte, plus 3 characters, makes 17.
    for (auto c : cases) {
        uint8_t rec[16] = {c.type};
        EXPECT_EQ(record_size(rec), c.size) << "type " << int(c.type);
    }
    auto cm = rec_comment(0, 0, "abc");
    EXPECT_EQ(record_size(cm.data()), 17);
    uint8_t t20[12] = {20};
    wr16(t20 + 10, 123);
    EXPECT_EQ(record_size(t20), 123) << "types of 16 and up carry their own length";

    for (uint8_t t = 0; t < 20; ++t) {
        uint8_t rec[12] = {t};
        EXPECT_EQ(is_line_record(rec), t >= 2 && t <= 4) << int(t);
    }
}

TEST_F(StoreTest, AppendStopsExactlyAtTheLimit) {
    auto w = rec_line(OBJ_WIRE, 0, 0, 0, 10, 0);
    // 62990 + 10 lands on 63000, the last size an append may reach. Free bytes are counted against
    // 64000 instead, so 1000 are still reported when no further record fits.
    fill_to(62990);
    EXPECT_NE(store_append(w.data()), nullptr);
    EXPECT_EQ(store_used, 63000);
    EXPECT_EQ(store_free_bytes(), 1000);

    // 62992 + 10 would be 63002, two bytes over.
    fill_to(62992);
    uint16_t count = store_count;
    // The appends in fill_to have set this flag, so it must be cleared before the refusal can be
    // seen to leave it alone.
    data_modified = false;
    EXPECT_EQ(store_append(w.data()), nullptr);
    EXPECT_EQ(store_used, 62992);
    EXPECT_EQ(store_count, count);
    EXPECT_FALSE(data_modified) << "a refused append changes nothing";
    // The last 8 bytes still take a junction (6) but not a wire.
    EXPECT_NE(store_append(rec_point(OBJ_JUNCTION, 0, 5, 5).data()), nullptr);
    EXPECT_EQ(store_used, 62998);
}

TEST_F(StoreTest, AppendRefusesWhenOneByteOver) {
    // 62991 cannot be reached with even-sized records alone; a one-character
    // comment (15 bytes) gets there.
    fill_to(62976);
    ASSERT_NE(store_append(rec_comment(0, 0, "1").data()), nullptr);
    ASSERT_EQ(store_used, 62991);
    // 62991 + 10 = 63001 is refused, while the junction after it ends at 62997 and fits.
    EXPECT_EQ(store_append(rec_line(OBJ_WIRE, 0, 0, 0, 10, 0).data()), nullptr);
    EXPECT_EQ(store_used, 62991);
    EXPECT_NE(store_append(rec_point(OBJ_JUNCTION, 0, 0, 0).data()), nullptr);
    EXPECT_EQ(store_used, 62997);
}

TEST_F(StoreTest, LineOrientationFlagsAndRefusals) {
    // A line's flags byte is worked out afresh from its end points and not merged with the
    // incoming one: selection, deleted and low bits are dropped, and so is an F_VERT that does not
    // suit a slanted line. A line whose ends coincide is refused.
    const struct { int x1, y1, x2, y2; uint8_t in_flags; bool ok; uint8_t flags; } cases[] = {
        {100, 50, 100, 50, 0, false, 0},
        {100, 50, 100, 90, 0, true, F_VERT},
        {100, 50, 150, 50, 0, true, F_HORIZ},
        {100, 50, 150, 90, 0, true, 0},
        {100, 50, 150, 50, F_SEL1 | F_DELETED, true, F_HORIZ},
        {100, 50, 150, 90, F_SEL1 | F_SEL2 | F_VERT | 0x03, true, 0},
    };
    for (uint8_t type : {OBJ_BUS, OBJ_WIRE, OBJ_DASHLINE}) {
        for (auto c : cases) {
            // Emptying the store for each case makes the new record the first one, which is why
            // its address must equal store_buffer.
            store_clear();
            auto r = rec_line(type, c.in_flags, c.x1, c.y1, c.x2, c.y2);
            uint8_t* p = store_append(r.data());
            ASSERT_EQ(p != nullptr, c.ok) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
            if (p) {
                EXPECT_EQ(p, store_buffer);
                EXPECT_EQ(p[REC_FLAGS], c.flags);
            } else {
                EXPECT_EQ(store_used, 0);
                EXPECT_EQ(store_count, 0);
            }
        }
    }
    // Other types keep their flags byte unchanged.
    uint8_t* j = store_append(rec_point(OBJ_JUNCTION, F_SEL1 | 0x01, 1, 2).data());
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j[REC_FLAGS], F_SEL1 | 0x01);
}

TEST_F(StoreTest, AppendRefusesUnknownTypesAndBadCommentLengths) {
    // Types 17 and 200 carry a plausible length of 20 in their length word and are still refused,
    // so a non-zero record_size alone does not admit a record.
    for (uint8_t t : {10, 12, 15, 17, 200}) {
        uint8_t rec[64] = {t};
        wr16(rec + 10, 20);
        EXPECT_EQ(store_append(rec), nullptr) << int(t);
    }
    auto cm = rec_comment(0, 0, "x");
    // Lengths up to 13 are shorter than the 14-byte head. The source here holds just 15 bytes, so
    // the long lengths have to be refused before anything is copied.
    for (int len : {0, 1, 12, 13, 257, 65535}) {
        wr16(&cm[CMT_LENGTH], len);
        EXPECT_EQ(store_append(cm.data()), nullptr) << len;
    }
    EXPECT_EQ(store_used, 0);
    EXPECT_EQ(store_count, 0);
    EXPECT_FALSE(data_modified);
}

TEST_F(StoreTest, AppendWithOffsetMovesBothEndsOfLinesAndSetsModified) {
    auto w = rec_line(OBJ_WIRE, 0, 100, 50, 150, 50);
    uint8_t* p = store_append(w.data(), 10, -20);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(rec_x(p), 110);
    EXPECT_EQ(rec_y(p), 30);
    EXPECT_EQ(rec_x2(p), 160);
    EXPECT_EQ(rec_y2(p), 30);
    EXPECT_EQ(p[REC_FLAGS], F_HORIZ);

    auto cm = rec_comment(5, 6, "hi");
    uint8_t* c = store_append(cm.data(), -5, 4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rec_x(c), 0);
    EXPECT_EQ(rec_y(c), 10);
    EXPECT_EQ(rd16(c + CMT_LENGTH), 16) << "the length word is not an end point";
    // 10 bytes for the wire and 14 + 2 for the comment.
    EXPECT_EQ(store_used, 26);
    EXPECT_EQ(store_count, 2);
}

TEST_F(StoreTest, PartAppendRaisesTheReferenceCounter) {
    uint8_t part[SIZE_PART] = {};
    part[REC_TYPE] = OBJ_PART;
    wr16(part + PART_SLOT, 15);  // no library loaded there
    to_counted("R7", part + PART_REF);
    ASSERT_NE(store_append(part), nullptr);
    // The lower number comes second on purpose: the counter keeps the highest number seen, so
    // after R7 and R3 the next is 8. Neither append depends on a library being loaded in the slot.
    to_counted("R3", part + PART_REF);
    ASSERT_NE(store_append(part), nullptr);
    EXPECT_EQ(refnum_advance(OBJ_PART, "R"), 8);
}

TEST_F(StoreTest, CompactionKeepsOrderAndClearsPending) {
    const int xs[] = {10, 20, 30, 40, 50};
    for (int x : xs) ASSERT_NE(store_append(rec_point(OBJ_JUNCTION, 0, x, 0).data()), nullptr);
    ASSERT_NE(store_append(rec_comment(60, 0, "abc").data()), nullptr);
    // Junctions take 6 bytes each, so record n starts at byte 6 * n.
    store_buffer[6 * 1 + REC_FLAGS] |= F_DELETED;   // x = 20
    store_buffer[6 * 3 + REC_FLAGS] |= F_DELETED;   // x = 40
    compaction_pending = true;
    // The result is the number of bytes still used. Survivors slide down over the gaps, x = 30
    // from byte 12 to byte 6, so record pointers taken before a compaction must not be used after
    // it.
    EXPECT_EQ(store_compact(), 3 * 6 + 17);
    EXPECT_EQ(store_count, 4);
    EXPECT_FALSE(compaction_pending);
    std::vector<int> seen;
    store_for_each([&](uint8_t* r) { seen.push_back(rec_x(r)); });
    EXPECT_EQ(seen, (std::vector<int>{10, 30, 50, 60}));

    store_for_each([](uint8_t* r) { r[REC_FLAGS] |= F_DELETED; });
    EXPECT_EQ(store_compact(), 0);
    EXPECT_EQ(store_count, 0);
    EXPECT_EQ(store_used, 0);
}

TEST_F(StoreTest, WalkSkipsDeletedAndIgnoresRecordsAppendedDuringIt) {
    for (int x : {1, 2, 3}) store_append(rec_point(OBJ_JUNCTION, 0, x, 0).data());
    store_buffer[6 + REC_FLAGS] |= F_DELETED;
    int visited = 0;
    // The end of the walk has to be fixed before the first call. Otherwise each copy would be
    // visited and copied in turn until the store was full.
    store_for_each([&](uint8_t* r) {
        ++visited;
        store_append(r);  // block copy appends while it walks
    });
    EXPECT_EQ(visited, 2);
    // Three records, the deleted one still counted until a compaction, plus two copies.
    EXPECT_EQ(store_count, 5);
}

TEST_F(StoreTest, ClearAndFreeBytes) {
    EXPECT_EQ(store_free_bytes(), 64000);
    store_append(rec_point(OBJ_JUNCTION, 0, 0, 0).data());
    EXPECT_EQ(store_free_bytes(), 64000 - 6);
    store_clear();
    EXPECT_EQ(store_used, 0);
    EXPECT_EQ(store_count, 0);
    EXPECT_EQ(store_free_bytes(), 64000);
}

TEST_F(StoreTest, OldCommentConversion) {
    uint8_t old[SIZE_OLD_COMMENT] = {};
    old[REC_TYPE] = OBJ_OLD_COMMENT;
    old[REC_FLAGS] = 0x85;
    wr16(old + REC_X, -30);
    wr16(old + REC_Y, 400);
    to_counted("ABC", old + OLDC_TEXT);
    uint8_t dest[64];
    std::memset(dest, 0xEE, sizeof dest);
    ASSERT_EQ(comment_from_old(old, dest), 17);
    // The old flags 0x85 are not carried over. The words are stored low byte first: -30 is FFE2h,
    // 400 is 0190h, and the length is 14 + 3 = 17.
    const uint8_t want[17] = {16, 0, 0xE2, 0xFF, 0x90, 0x01, 0, 0, 0, 0, 17, 0, 0, 3, 'A', 'B', 'C'};
    EXPECT_EQ(0, std::memcmp(dest, want, sizeof want));
    EXPECT_EQ(dest[17], 0xEE) << "nothing written past the new record";
    EXPECT_NE(store_append(dest), nullptr);

    // A damaged length byte cannot make it read past the 38-byte record.
    old[OLDC_TEXT] = 200;
    // The count of 200 is cut to 31.
    EXPECT_EQ(comment_from_old(old, dest), 14 + 31);
    EXPECT_EQ(dest[CMT_TEXT], 31);

    // Converting in place works too.
    to_counted("in place", old + OLDC_TEXT);
    // The text moves up behind the longer head, over its own old place, so the copy must cope with
    // overlap. The buffer needs 14 + n bytes: 22 here, and 38 bytes would hold at most 24
    // characters.
    EXPECT_EQ(comment_from_old(old, old), 22);
    char text[64];
    from_counted(old + CMT_TEXT, text);
    EXPECT_STREQ(text, "in place");

    // Any other type: nothing written.
    std::memset(dest, 0xEE, sizeof dest);
    auto j = rec_point(OBJ_JUNCTION, 0, 1, 1);
    EXPECT_EQ(comment_from_old(j.data(), dest), 0);
    EXPECT_EQ(dest[0], 0xEE);
}

TEST_F(StoreTest, CountedStrings) {
    uint8_t counted[300];
    char text[300];
    EXPECT_EQ(to_counted("", counted), 0);
    EXPECT_EQ(counted[0], 0);
    EXPECT_EQ(from_counted(counted, text), 0);
    EXPECT_STREQ(text, "");

    // Counts are in bytes, not characters, so this text has length 3.
    const char sjis[] = "\x82\xa0X";  // a double-byte character and an 'X'
    EXPECT_EQ(to_counted(sjis, counted), 3);
    EXPECT_EQ(0, std::memcmp(counted, "\x03\x82\xa0X", 4));
    // Filling with 'Z' first shows that from_counted writes the closing zero itself.
    std::memset(text, 'Z', sizeof text);
    EXPECT_EQ(from_counted(counted, text), 3);
    EXPECT_STREQ(text, sjis);

    std::string long_text(280, 'q');
    // The count is a single byte, so longer text is cut at 255, and a destination of 256 bytes is
    // enough for any input.
    EXPECT_EQ(to_counted(long_text.c_str(), counted), 255);
    EXPECT_EQ(counted[0], 255);
}

}  // namespace

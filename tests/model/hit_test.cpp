// Hit tests: result bits and selection marks of every record kind against a
// rectangle, as one table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/hit.h"
#include "model/store.h"
#include "../support/records.h"

namespace {

// Flags as store_append would set them for a line.
Bytes line(int x1, int y1, int x2, int y2) { return rec_line_stored(OBJ_WIRE, 0, x1, y1, x2, y2); }

Bytes part(int bl, int bt, int br, int bb, int pl, int pt, int pr, int pb) {
    Bytes r = rec_point(OBJ_PART, 0, br, bb);
    r.resize(SIZE_PART);
    const int v[8] = {bl, bt, br, bb, pl, pt, pr, pb};
    for (int i = 0; i < 8; ++i) wr16(&r[PART_BODY_L + 2 * i], v[i]);
    return r;
}

constexpr ClipRect kBox{100, 0, 200, 100};
constexpr uint8_t S1 = F_SEL1, S2 = F_SEL2;

struct HitCase {
    const char* name;
    Bytes rec;
    ClipRect rect;
    uint8_t mask;
    int16_t result;
    uint8_t marks;  // selection bits expected afterwards
};

class HitTable : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTable, ResultAndMarks) {
    const HitCase& c = GetParam();
    Bytes r = c.rec;
    EXPECT_EQ(hit_record(r.data(), c.rect, c.mask), c.result);
    EXPECT_EQ(r[REC_FLAGS] & (S1 | S2), c.marks);
    // The same test with mask 0 gives the same result and changes nothing.
    Bytes q = c.rec;
    EXPECT_EQ(hit_record(q.data(), c.rect, 0), c.result);
    EXPECT_EQ(q, c.rec);
}

const HitCase kCases[] = {
    // Junctions: the border counts as inside.
    {"JunctionInside", rec_point(OBJ_JUNCTION, 0, 150, 50), kBox, 8, 15, S1},
    {"JunctionOnBorder", rec_point(OBJ_JUNCTION, 0, 200, 100), kBox, 1, 15, S1},
    {"JunctionJustOutside", rec_point(OBJ_JUNCTION, 0, 201, 50), kBox, 15, 0, 0},
    // Lines.
    {"HorizontalAcross", line(0, 50, 300, 50), kBox, 2, 3, S1 | S2},
    {"HorizontalAcrossMask8", line(0, 50, 300, 50), kBox, 8, 3, 0},
    {"HorizontalAbove", line(0, -10, 300, -10), kBox, 2, 0, 0},
    {"HorizontalBelow", line(150, 120, 300, 120), kBox, 2, 0, 0},
    {"VerticalAcross", line(150, -50, 150, 300), kBox, 2, 3, S1 | S2},
    {"VerticalLeftOfBox", line(50, -50, 50, 300), kBox, 2, 0, 0},
    {"SlantedBothOutside", line(0, 0, 300, 100), kBox, 2, 1, 0},
    {"SlantedBothOutsideMask1", line(0, 0, 300, 100), kBox, 1, 1, 0},
    {"FirstEndInsideMask8", line(150, 50, 300, 50), kBox, 8, 11, S1},
    {"SecondEndInsideMask8", line(300, 50, 150, 50), kBox, 8, 11, S2},
    {"FirstEndInsideMask4", line(150, 50, 300, 50), kBox, 4, 11, 0},
    {"BothEndsInside", line(120, 10, 180, 90), kBox, 4, 15, S1 | S2},
    {"BothEndsInsideMask2", line(120, 10, 180, 90), kBox, 2, 15, S1 | S2},
    {"LineRejectedRight", line(250, 10, 300, 90), kBox, 15, 0, 0},
    // Entries: kind bit 0 sends the upper end to the left.
    {"EntryBothInside", rec_point(OBJ_ENTRY, 0, 150, 50), kBox, 4, 7, S1},
    {"EntryUpperEndOutside", rec_point(OBJ_ENTRY, 0, 195, 50), kBox, 4, 3, 0},
    {"EntryLeftKindInside", rec_point(OBJ_ENTRY, 1, 105, 50), kBox, 4, 3, 0},
    {"EntryLeftKindBoth", rec_point(OBJ_ENTRY, 3, 115, 50), kBox, 4, 7, S1},
    {"EntryPastTheCorner", rec_point(OBJ_ENTRY, 1, 105, 105), kBox, 2, 1, 0},
    {"EntryPastTheCornerMask1", rec_point(OBJ_ENTRY, 1, 105, 105), kBox, 1, 1, S1},
    {"EntryRejected", rec_point(OBJ_ENTRY, 0, 150, 150), kBox, 15, 0, 0},
    // Labels: box (x, y)-(x + 8n, y - 8), vertical (x, y)-(x - 8, y + 8n).
    {"LabelInside", rec_text(OBJ_LABEL, 0, 110, 50, "ABC"), kBox, 4, 7, S1},
    {"LabelSticksOut", rec_text(OBJ_LABEL, 0, 180, 50, "ABCDE"), kBox, 4, 3, 0},
    {"LabelSticksOutMask2", rec_text(OBJ_LABEL, 0, 180, 50, "ABCDE"), kBox, 2, 3, S1},
    {"LabelLeftOfBox", rec_text(OBJ_LABEL, 0, 40, 50, "ABCDE"), kBox, 2, 0, 0},
    {"LabelReachingIn", rec_text(OBJ_LABEL, 0, 70, 50, "ABCDE"), kBox, 2, 3, S1},
    {"LabelVertical", rec_text(OBJ_LABEL, F_VERT, 150, 50, "ABCDEFGHIJ"), kBox, 4, 3, 0},
    {"LabelVerticalInside", rec_text(OBJ_LABEL, F_VERT, 150, 10, "ABCDEFGHIJ"), kBox, 4, 7, S1},
    // Comments: height 16 for the large font, 8 for the small.
    {"CommentLargeTop", rec_comment(110, 10, "AB", CMT_FONT_LARGE), kBox, 4, 3, 0},
    {"CommentSmallTop", rec_comment(110, 10, "AB", CMT_FONT_SMALL), kBox, 4, 7, S1},
    {"CommentAbove", rec_comment(110, -1, "AB", CMT_FONT_SMALL), kBox, 15, 0, 0},
    // Tags: (x, y + 5)-(x + W, y - 5), W = tag_width(n).
    {"TagInside", rec_text(OBJ_TAG, 0, 110, 50, "CLK"), kBox, 8, 15, S1},
    {"TagFrameOutside", rec_text(OBJ_TAG, 0, 110, 2, "CLK"), kBox, 8, 1, 0},
    {"TagFrameOutsideMask1", rec_text(OBJ_TAG, 0, 110, 2, "CLK"), kBox, 1, 1, S1},
    {"TagRight", rec_text(OBJ_TAG, 0, 201, 50, "CLK"), kBox, 1, 0, 0},
    // Parts: stored body and pin rectangles.
    {"PartPinsStickOut", part(110, 10, 190, 90, 100, 0, 201, 90), kBox, 4, 7, S1},
    {"PartAllInside", part(110, 10, 190, 90, 100, 0, 200, 100), kBox, 8, 11, S1},
    {"PartAllInsideMask4", part(110, 10, 190, 90, 100, 0, 200, 100), kBox, 4, 11, 0},
    {"PartBodyStraddles", part(50, 10, 150, 90, 40, 10, 160, 90), kBox, 2, 5, 0},
    {"PartBodyStraddlesMask1", part(50, 10, 150, 90, 40, 10, 160, 90), kBox, 1, 5, S1},
    {"PartOutside", part(210, 10, 290, 90, 200, 0, 300, 100), kBox, 15, 0, 0},
    // A point rectangle, as the Attribute menu uses.
    {"PointInPartBody", part(110, 10, 190, 90, 100, 0, 200, 100), ClipRect{150, 50, 150, 50}, 0, 5, 0},
    {"PointOnLabelText", rec_text(OBJ_LABEL, 0, 110, 50, "ABC"), ClipRect{115, 45, 115, 45}, 0, 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Records, HitTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Hit, MarksAreOnlyAddedNeverCleared) {
    Bytes r = line(0, 50, 300, 50);
    r[REC_FLAGS] |= S1 | S2;
    EXPECT_EQ(hit_line(r.data(), ClipRect{1000, 1000, 1100, 1100}, 15), 0);
    EXPECT_EQ(r[REC_FLAGS] & (S1 | S2), S1 | S2);
}

TEST(Hit, CoordinatesNearTheEndsOfTheRangeDoNotWrap) {
    // A label at the far right: x + 8n passes 32767; it must not wrap round
    // and appear to reach into a rectangle on the left.
    Bytes r = rec_text(OBJ_LABEL, 0, 32760, 50, "ABCDEFGHIJK");
    EXPECT_EQ(hit_label(r.data(), kBox, 0), 0);
}

TEST(Hit, TagWidths) {
    const int16_t want[13] = {20, 20, 30, 40, 50, 60, 70, 80, 80, 90, 100, 110, 120};
    for (int n = 0; n < 13; ++n) EXPECT_EQ(tag_width(n), want[n]) << n;
    EXPECT_EQ(tag_width(40), 120);
}

TEST(Hit, TextBox) {
    uint8_t abc[4];
    to_counted("ABC", abc);
    const struct { int x, y; bool vertical; int16_t want; } cases[] = {
        {150, 50, false, 1},
        {80, 50, false, 1},     // reaches in from the left
        {70, 50, false, 0},     // ends at 94
        {150, 108, false, 1},   // top at 100
        {150, 109, false, 0},
        {150, -20, true, 1},    // runs down to 4
        {150, -25, true, 0},    // ends at -1
        {208, 50, true, 1},     // left edge at 200
        {209, 50, true, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(hit_text_box(int16_t(c.x), int16_t(c.y), abc, c.vertical, kBox), c.want)
            << c.x << "," << c.y << (c.vertical ? " vertical" : "");
}

}  // namespace

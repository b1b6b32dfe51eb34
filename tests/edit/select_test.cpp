// Block selection by record type, and trimming the drawing to the cursor
// limits, which asks every record the same question.
#include "edit/edit_select.h"
#include "edit/edit_trim.h"
#include "edit_fixture.h"
#include "model/store.h"
#include "view/view.h"

namespace {

class Select : public EditTest {};

// One row of the table: a raw record, and whether the rectangle must pick it. The count, byte
// total, marks and list entry expected below all follow from that one flag.
struct SelCase {
    const char* name;
    Bytes rec;
    bool selected;
};

TEST_F(Select, EachKindOfRecordByItsOwnRule) {
    // Both limits belong to the rectangle: the junction at 200,100 is taken and the one at 201,150
    // is not. The entry at 95,110 starts left of it, so it can qualify only through its other end.
    const ClipRect r{100, 100, 200, 200};
    const std::vector<SelCase> cases = {
        {"junction inside", rec_point(OBJ_JUNCTION, 0, 150, 150), true},
        {"junction on the edge", rec_point(OBJ_JUNCTION, 0, 200, 100), true},
        {"junction outside", rec_point(OBJ_JUNCTION, 0, 201, 150), false},
        {"entry with its upper end inside", rec_point(OBJ_ENTRY, 0, 95, 110), true},
        {"entry with both ends outside", rec_point(OBJ_ENTRY, 0, 85, 100), false},
        {"wire with one end inside", rec_line(OBJ_WIRE, 0, 50, 150, 120, 150), true},
        {"straight wire across", rec_line(OBJ_WIRE, 0, 50, 150, 250, 150), true},
        {"slanted wire across, no end inside", rec_line(OBJ_WIRE, 0, 50, 90, 250, 210), false},
        {"dash line beside", rec_line(OBJ_DASHLINE, 0, 50, 90, 250, 90), false},
        {"label reaching in from the left", rec_text(OBJ_LABEL, 0, 60, 150, "ABCDEFG"), true},
        {"label beyond the right edge", rec_text(OBJ_LABEL, 0, 210, 150, "A"), false},
        {"tag straddling the top", rec_text(OBJ_TAG, 0, 150, 98, "T"), true},
        {"comment above", rec_comment(120, 90, "C"), false},
        {"comment straddling", rec_comment(190, 150, "LONGER"), true},
        {"part straddling the left edge", rec_part(110, 150, "R", "", "R1"), true},
        {"part far away", rec_part(500, 500, "R", "", "R1"), false},
    };
    ASSERT_EQ(edit_list_open(), 0);
    for (const SelCase& c : cases) {
        SCOPED_TRACE(c.name);
        store_clear();
        // This also puts the tested record second in the store, so list entry 0 must be found by
        // selection and not by store position.
        put(rec_point(OBJ_JUNCTION, 0, 900, 900));  // never selected
        uint8_t* rec = put(c.rec);
        EXPECT_EQ(select_in_rect(r), c.selected ? 1 : 0);
        // The total must start over with each call; bytes carried over from the previous case
        // would show here.
        EXPECT_EQ(edit_sel_bytes, c.selected ? record_size(rec) : 0u);
        uint8_t want = 0;
        // A selected line has both end marks set even if one end lies outside, as with the wire
        // from x 50 to 120. Other records, parts included, get the first mark alone.
        if (c.selected) want = is_line_record(rec) ? (F_SEL1 | F_SEL2) : F_SEL1;
        // The mask leaves out the other bits of the flags byte, such as the direction that append
        // works out for lines.
        EXPECT_EQ(rec_flags(rec) & (F_SEL1 | F_SEL2), want);
        if (c.selected) {
            EXPECT_EQ(edit_list_at(0), rec);
        }
    }
}

TEST_F(Select, DeletedRecordsAreSkippedAndTheListKeepsStoreOrder) {
    ASSERT_EQ(edit_list_open(), 0);
    uint8_t* a = put(rec_point(OBJ_JUNCTION, 0, 110, 110));
    uint8_t* gone = put(rec_point(OBJ_JUNCTION, 0, 120, 120));
    uint8_t* b = put(rec_line(OBJ_WIRE, 0, 110, 150, 190, 150));
    // All three records lie inside the rectangle, so the deleted flag alone can keep this one out.
    gone[REC_FLAGS] |= F_DELETED;
    ASSERT_EQ(select_in_rect(ClipRect{100, 100, 200, 200}), 2);
    EXPECT_EQ(edit_list_at(0), a);
    EXPECT_EQ(edit_list_at(1), b);
    EXPECT_EQ(edit_sel_bytes, uint32_t(SIZE_JUNCTION + SIZE_LINE));
    EXPECT_EQ(rec_flags(gone) & F_SEL1, 0);
    edit_clear_marks();
    EXPECT_EQ(marked_records(), 0);
}

TEST_F(Select, TrimmingDeletesWhatLiesWhollyBeyondASmallerFrame) {
    put(rec_point(OBJ_JUNCTION, 0, 300, 200));                 // inside: kept
    put(rec_point(OBJ_JUNCTION, 0, 1000, 800));                // beyond: deleted
    put(rec_line(OBJ_WIRE, 0, 600, 300, 900, 300));            // straddles: kept
    put(rec_line(OBJ_WIRE, 0, 700, 300, 900, 300));            // beyond: deleted
    put(rec_text(OBJ_LABEL, 0, 620, 380, "ABCDEFG"));          // straddles: kept
    put(rec_part(1200, 900, "R", "", "R1"));                   // beyond: deleted
    // Snapshot in store order; the indices used after the trim refer to the six records put above.
    const std::vector<Obj> all = live_objects(false);
    sheet_set_index(0);  // 640 x 400
    set_cursor_limits(nullptr);
    view_fit();

    // A refusal also returns 0, so the result does not tell whether anything was deleted; the
    // object list does.
    type({ch('N')});
    EXPECT_EQ(trim_to_sheet(), 0);
    EXPECT_EQ(live_objects(false), all);

    // Cleared first, so that the flag found set below can only come from the trim.
    data_modified = false;
    type({ch('Y')});
    EXPECT_EQ(trim_to_sheet(), 0);
    EXPECT_EQ(live_objects(false),
              (std::vector<Obj>{all[0], all[2], all[4]}));
    // The count drops from 6 to 3, so trimmed records no longer count in the store.
    EXPECT_EQ(store_count, 3);
    EXPECT_TRUE(data_modified);
    EXPECT_TRUE(screen_is_fresh_redraw());
}

}  // namespace

// Preparing a drag: which records and line ends follow the block, how wires
// are cut at the block and at the pins of a part the block cuts, and a
// preparation the store cannot hold leaving the drawing as it was.
#include <cstring>

#include "edit/edit_drag.h"
#include "edit/edit_select.h"
#include "edit_fixture.h"
#include "files/datafile.h"
#include "machine/pcat/speaker.h"
#include "library/library.h"
#include "model/store.h"

namespace {

// Expected lists must be written in tuple order, because live_objects() sorts by type first and
// then by coordinates: j(30, 50) comes before both wires, and the wire from x 0 before the one
// from x 30.
struct DragCase {
    const char* name;
    std::vector<Bytes> records;
    ClipRect block;
    std::vector<Obj> after;  // live records after a drag by (0, 20), sorted
};

Bytes wire(int x, int y, int x2, int y2) { return rec_line(OBJ_WIRE, 0, x, y, x2, y2); }
Bytes junction(int x, int y) { return rec_point(OBJ_JUNCTION, 0, x, y); }
Obj w(int x, int y, int x2, int y2) { return Obj{OBJ_WIRE, x, y, x2, y2}; }
Obj j(int x, int y) { return Obj{OBJ_JUNCTION, x, y, 0, 0}; }

// Prepares, gathers and applies the offset as the dRag command does.
void drag_by(const ClipRect& b, int16_t dx, int16_t dy) {
    // The pointer list must be open before the drag is prepared and gathered. A failed ASSERT here
    // returns only from this helper, so the calling test still goes on to its own checks.
    ASSERT_EQ(edit_list_open(), 0);
    ASSERT_EQ(drag_prepare(b), 0);
    edit_gather_marked();
    edit_apply_offset(dx, dy);
    edit_clear_marks();
    store_compact();
}

class Drag : public EditTest {};

TEST_F(Drag, WiresAreCutAtTheBlockAndTheNearestJunctions) {
    // The corners are left, top, right, bottom. In the first case only the end at x 100 is inside,
    // so its y goes from 50 to 70 while the end at x 0 stays.
    const ClipRect block{80, 40, 200, 60};
    const std::vector<DragCase> cases = {
        {"one end inside stretches", {wire(0, 50, 100, 50)}, block, {w(0, 50, 100, 70)}},
        {"junction outside holds the far part",
         {wire(0, 50, 100, 50), junction(30, 50)},
         block,
         {j(30, 50), w(0, 50, 30, 50), w(30, 50, 100, 70)}},
        {"junction inside a crossing wire moves, both sides stretch",
         {wire(0, 50, 300, 50), junction(120, 50)},
         block,
         {j(120, 70), w(0, 50, 120, 70), w(120, 70, 300, 50)}},
        {"crossing wire without a junction stays", {wire(0, 50, 300, 50)}, block,
         {w(0, 50, 300, 50)}},
        {"both ends inside moves whole", {wire(100, 50, 150, 50)}, block, {w(100, 70, 150, 70)}},
        {"diagonal with one end inside stretches uncut", {wire(100, 50, 300, 150)}, block,
         {w(100, 70, 300, 150)}},
        {"bus with one end inside stretches uncut", {rec_line(OBJ_BUS, 0, 100, 50, 300, 50)},
         block, {Obj{OBJ_BUS, 100, 70, 300, 50}}},
        {"vertical wire high end inside, low end outside",
         {wire(120, 0, 120, 50), junction(120, 20)},
         block,
         {j(120, 20), w(120, 0, 120, 20), w(120, 20, 120, 70)}},
        {"piece whose ends meet is deleted", {wire(100, 50, 100, 70)}, block, {}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not per row, so the records of the previous case
        // have to go here.
        store_clear();
        for (const Bytes& r : c.records) put(r);
        // The distance of 20 matters to the last row: the end at y 50 is inside and lands on y 70,
        // where the other end lies outside and stays, leaving a wire of no length.
        drag_by(c.block, 0, 20);
        EXPECT_EQ(live_objects(), c.after);
        EXPECT_EQ(marked_records(), 0);
    }
}

TEST_F(Drag, MarksOfTheFirstWireCaseAreOnTheStoredPiece) {
    put(wire(0, 50, 100, 50));
    ASSERT_EQ(edit_list_open(), 0);
    ASSERT_EQ(drag_prepare(ClipRect{80, 40, 200, 60}), 0);
    ASSERT_EQ(edit_gather_marked(), 1);
    const uint8_t* piece = edit_list_at(0);
    EXPECT_EQ(rec_x(piece), 0);
    EXPECT_EQ(rec_x2(piece), 100);
    // Only the second end, x 100, lies between 80 and 200, so F_SEL1 has to be clear; with both
    // set the piece would move whole instead of stretching.
    EXPECT_EQ(rec_flags(piece) & (F_SEL1 | F_SEL2), F_SEL2);
    EXPECT_TRUE(compaction_pending);
}

TEST_F(Drag, APartHalfInsidePullsTheWiresOnItsOtherPins) {
    // The part straddles the block's right edge: its right pin lies outside.
    uint8_t* part = put(rec_part(200, 200, "R", "", "R1"));
    ASSERT_EQ(part_pin_list(part, 0, PIN_TABLE_ENTRIES, pin_table), 2);
    int px[2], py[2];
    for (int i = 0; i < 2; ++i) {
        px[i] = rd16s(pin_table + i * PIN_ENTRY_SIZE + PIN_TAB_X);
        py[i] = rd16s(pin_table + i * PIN_ENTRY_SIZE + PIN_TAB_Y);
    }
    // The order of the pin table is not assumed; the pin with the larger x is the one beyond the
    // cut.
    const int right = px[0] > px[1] ? 0 : 1;
    const int qx = px[right], qy = py[right];
    const int16_t body_l = rd16s(part + PART_BODY_L), body_r = rd16s(part + PART_BODY_R);
    const int16_t body_t = rd16s(part + PART_BODY_T), body_b = rd16s(part + PART_BODY_B);
    ASSERT_LT(body_l, body_r);
    // The right edge runs through the middle of the body and the other three sides clear it by 50,
    // so the part is cut on its right side only.
    const ClipRect block{int16_t(body_l - 50), int16_t(body_t - 50),
                         int16_t((body_l + body_r) / 2), int16_t(body_b + 50)};
    ASSERT_NE(clip_outcode(int16_t(qx), int16_t(qy), block), 0);

    // From the pin: a wire to a junction 40 dots away, and on beyond it; a
    // junction sits on the pin itself.
    put(wire(qx, qy, qx + 40, qy));
    put(wire(qx + 40, qy, qx + 100, qy));
    put(junction(qx + 40, qy));
    put(junction(qx, qy));
    put(wire(qx + 100, qy + 30, qx + 200, qy + 30));  // not connected: stays

    drag_by(block, 0, 20);
    // The pin moves with its part although it lies outside the block, taking along the junction on
    // it and the near end of the first wire. The junction at qx + 40 stays and holds the second
    // wire in place.
    std::vector<Obj> want = {
        Obj{OBJ_PART, 200, 220, 0, 0},
        j(qx, qy + 20),
        j(qx + 40, qy),
        w(qx, qy + 20, qx + 40, qy),
        w(qx + 40, qy, qx + 100, qy),
        w(qx + 100, qy + 30, qx + 200, qy + 30),
    };
    std::sort(want.begin(), want.end());
    EXPECT_EQ(live_objects(), want);
}

TEST_F(Drag, AStoreTooFullForThePiecesLeavesTheDrawingAsItWas) {
    // Cutting this wire needs two pieces; there is room for one.
    put(junction(120, 50));
    put(wire(0, 50, 300, 50));
    put(wire(10, 300, 300, 300));
    fill_store_to(STORE_LIMIT - 15);
    // The 15 bytes left give room for one piece but not two only while a line record takes 8 to 15
    // bytes; these checks stop the test if that no longer holds.
    ASSERT_GE(STORE_LIMIT - store_used, SIZE_LINE);
    ASSERT_LT(STORE_LIMIT - store_used, 2 * SIZE_LINE);
    // Whole bytes are kept, so a stray mark or delete flag would show as well as a changed
    // coordinate.
    const Bytes before(store_buffer, store_buffer + store_used);
    const uint16_t count = store_count;
    compaction_pending = false;

    ASSERT_EQ(edit_list_open(), 0);
    EXPECT_EQ(drag_prepare(ClipRect{80, 40, 200, 60}), -109);
    EXPECT_EQ(Bytes(store_buffer, store_buffer + store_used), before);
    EXPECT_EQ(store_count, count);
    EXPECT_FALSE(compaction_pending);
    EXPECT_EQ(marked_records(), 0);
}

TEST_F(Drag, TheDragCommandRefusedByAFullStoreBeepsAndChangesNothing) {
    put(junction(120, 50));
    put(wire(0, 50, 300, 50));
    fill_store_to(STORE_LIMIT - 15);
    const Bytes before(store_buffer, store_buffer + store_used);
    ASSERT_EQ(datafile_write("BEFORE", nullptr, 0), 0);
    const uint32_t beeps = spk_beep_count();
    // Block from (80, 40) to (200, 60), then dRag.
    std::vector<TypedKey> keys = {ch('B')};
    // Twelve steps of 10 go from x 80 to 200, and the two steps down from y 40 to 60.
    for (int i = 0; i < 12; ++i) keys.push_back(key(KK_RIGHT));
    keys.push_back(key(KK_DOWN));
    keys.push_back(key(KK_DOWN));
    keys.push_back(ch('R'));
    keys.push_back(peek([&] {
        EXPECT_EQ(spk_beep_count(), beeps + 1);
        EXPECT_EQ(marked_records(), 0);
    }));
    keys.push_back(esc());
    EXPECT_EQ(edit(80, 40, keys), -1);
    EXPECT_EQ(Bytes(store_buffer, store_buffer + store_used), before);
    ASSERT_EQ(datafile_write("AFTER", nullptr, 0), 0);
    EXPECT_EQ(file_bytes("AFTER.KW2"), file_bytes("BEFORE.KW2"));
}

}  // namespace

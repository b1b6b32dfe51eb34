// The Edit menu in-process, typed through the keyboard: the block, Copy,
// Move, Delete with its order of kinds and Undo(del), eXport and Import with
// their offsets and failures, and the pointer list that may not be had.
#include <cstdio>

#include "../support/fail_writes.h"
#include "base/settings.h"
#include "edit/edit_menu.h"
#include "edit/edit_select.h"
#include "../support/fail_writes.h"
#include "edit_fixture.h"
#include "heap_refusal.h"
#include "files/datafile.h"
#include "model/store.h"
#include "view/view.h"

namespace {

// Drives the Edit menu with scripted keys and compares the record store, the screen, the messages
// and the written files with what the commands should leave. A test puts records into the global
// store, builds a key list with repeat and join, and passes it to edit() with a start position;
// peek entries in the list run checks while the menu is still open. In these tests edit() gives -1
// when the menu is left by Escape, -2 for Shift+Escape and -101 when the pointer list cannot be
// allocated. One cursor key moves 10 units, which is how the block corners and offsets are worked
// out.
class EditMenu : public EditTest {};

// n must not be negative, since the cast would turn it into a huge count.
std::vector<TypedKey> repeat(KbdKey k, int n) { return std::vector<TypedKey>(size_t(n), key(k)); }

// Strings the pieces together in order, so a script can mix brace lists, repeated keys and typed
// text.
std::vector<TypedKey> join(std::initializer_list<std::vector<TypedKey>> parts) {
    std::vector<TypedKey> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes junction(int x, int y) { return rec_point(OBJ_JUNCTION, 0, x, y); }
Bytes wire(int x, int y, int x2, int y2) { return rec_line(OBJ_WIRE, 0, x, y, x2, y2); }

TEST_F(EditMenu, EscapeForgetsTheBlockFirstAndLeavesSecond) {
    put(junction(300, 300));
    EXPECT_EQ(edit(300, 300,
                   join({{ch('B')}, repeat(KK_RIGHT, 3), {esc(), peek([] {
                             // The outline is gone: the screen is a plain redraw.
                             EXPECT_TRUE(screen_is_fresh_redraw());
                         }),
                         esc()}})),
              -1);
    // No key left over shows that the first Escape did not leave the menu; not running dry shows
    // that the second one did.
    EXPECT_EQ(keys_left(), 0);
    EXPECT_FALSE(ran_dry());
}

TEST_F(EditMenu, TheListChoosesCommandsAndShiftEscapeUnwindsFromPlacing) {
    put(junction(300, 300));
    put(junction(310, 300));
    // Enter, Escape in the list: nothing; Enter, "Delete" chosen in the list.
    EXPECT_EQ(edit(300, 300,
                   join({{enter(), esc(), enter()}, repeat(KK_DOWN, 4),
                         {enter(), peek([] { EXPECT_EQ(live_objects().size(), 1u); })},
                         {key(KK_RIGHT), ch('M'), key(KK_RIGHT), shift_esc()}})),
              -2);
    EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_JUNCTION, 310, 300, 0, 0}}));
    EXPECT_EQ(marked_records(), 0);
    // The deleted record leaves the store when the menu closes, so one of the two is left.
    EXPECT_EQ(store_count, 1);
    EXPECT_FALSE(ran_dry());
}

TEST_F(EditMenu, NoRoomForThePointerListBeepsAndReturns) {
    heap_refuse_next(EDIT_LIST_BYTES);
    // The key list is empty because the menu has to return before it reads a key.
    EXPECT_EQ(edit(300, 300, {}), -101);
    EXPECT_FALSE(edit_list_is_open());
}

TEST_F(EditMenu, DeleteAtThePointTakesOneRecordByKindAndUndoBringsBackTheLast) {
    put(wire(200, 300, 400, 300));
    put(junction(300, 300));
    // Wire and junction both lie on (300, 300). The first D takes the junction, the second the
    // wire, and U brings back the last deletion only.
    EXPECT_EQ(edit(300, 300,
                   {ch('D'), peek([] {
                        EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_WIRE, 200, 300, 400, 300}}));
                    }),
                    ch('D'), peek([] { EXPECT_TRUE(live_objects().empty()); }), ch('U'),
                    peek([] {
                        EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_WIRE, 200, 300, 400, 300}}));
                        EXPECT_TRUE(screen_is_fresh_redraw());
                        EXPECT_EQ(marked_records(), 0);
                    }),
                    ch('U'),  // disabled now: nothing happens
                    esc()}),
              -1);
    EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_WIRE, 200, 300, 400, 300}}));
    EXPECT_EQ(store_count, 1);  // the junction went when the menu was left
}

TEST_F(EditMenu, ABlockDeleteIsUndoneWholeEvenAfterANewBlock) {
    // Ten columns by three rows, from (200, 200) to (290, 220). The block below runs from (190,
    // 190) to (300, 230) and encloses them all; the junction at (600, 600) stays outside.
    for (int i = 0; i < 30; ++i) put(junction(200 + 10 * (i % 10), 200 + 10 * (i / 10)));
    put(junction(600, 600));
    const std::vector<Obj> all = live_objects();
    const uint16_t used = store_used;
    EXPECT_EQ(edit(190, 190,
                   join({{ch('B')}, repeat(KK_RIGHT, 11), repeat(KK_DOWN, 4), {ch('D')},
                         {peek([] {
                             EXPECT_EQ(live_objects().size(), 1u);
                             EXPECT_TRUE(screen_is_fresh_redraw());
                         })},
                         {ch('B'), esc(), ch('U')},
                         {peek([&] { EXPECT_EQ(live_objects(), all); })},
                         {ch('D')},  // nothing at the cursor point
                         {esc()}})),
              -1);
    EXPECT_EQ(live_objects(), all);
    // The records came back in place: the store is as long as before and leaving the menu had
    // nothing to remove.
    EXPECT_EQ(store_used, used);
}

TEST_F(EditMenu, AnotherCommandAfterADeleteEndsUndoAndLeavingCompacts) {
    for (int i = 0; i < 5; ++i) put(junction(200 + 10 * i, 200));
    put(junction(600, 600));
    const uint16_t used = store_used;
    EXPECT_EQ(edit(190, 190,
                   join({{ch('B')}, repeat(KK_RIGHT, 6), repeat(KK_DOWN, 1), {ch('D')},
                         {ch('C')},  // nothing under the cursor: ends at once
                         {ch('U')},  // no longer offered
                         {esc()}})),
              -1);
    EXPECT_EQ(store_count, 1);
    // With the undo gone, leaving the menu removes the five deleted junctions and the store
    // shrinks by just their size.
    EXPECT_EQ(store_used, used - 5 * SIZE_JUNCTION);
    EXPECT_FALSE(compaction_pending);
}

TEST_F(EditMenu, CopyPlacesOneCopyPerPosition) {
    put(wire(300, 300, 350, 300));
    put(junction(300, 300));
    // The block runs from (290, 290) to (360, 310) and holds both records. Five steps down shift
    // the copy by 50; the second Enter at the same spot adds nothing, so the count is 4 and not 6.
    // Ten steps right and p place the next copy at a shift of (100, 50).
    EXPECT_EQ(edit(290, 290,
                   join({{ch('B')}, repeat(KK_RIGHT, 7), repeat(KK_DOWN, 2), {ch('C')},
                         repeat(KK_DOWN, 5), {enter(), enter()},
                         {peek([] { EXPECT_EQ(store_count, 4); })},
                         repeat(KK_RIGHT, 10), {ch('p')},
                         {peek([] { EXPECT_EQ(store_count, 6); })},
                         {esc(), peek([] {
                              EXPECT_TRUE(screen_is_fresh_redraw());
                              EXPECT_EQ(marked_records(), 0);
                          }),
                          esc()}})),
              -1);
    EXPECT_EQ(live_objects(), (std::vector<Obj>{
                                  Obj{OBJ_JUNCTION, 300, 300, 0, 0},
                                  Obj{OBJ_JUNCTION, 300, 350, 0, 0},
                                  Obj{OBJ_JUNCTION, 400, 350, 0, 0},
                                  Obj{OBJ_WIRE, 300, 300, 350, 300},
                                  Obj{OBJ_WIRE, 300, 350, 350, 350},
                                  Obj{OBJ_WIRE, 400, 350, 450, 350},
                              }));
    // Copied lines keep their orientation.
    store_for_each([](const uint8_t* r) {
        if (is_line_record(r)) {
            // Equality, not a bit test: a selection mark left on a copy would fail here too.
            EXPECT_EQ(rec_flags(r), F_HORIZ);
        }
    });
}

TEST_F(EditMenu, CopyWithoutRoomForTheSelectionSaysSoAndCopiesNothing) {
    for (int i = 0; i < 500; ++i) put(junction(200 + 2 * (i % 50), 200 + 2 * (i / 50)));
    // The 500 selected junctions take 3000 bytes at 6 each, but the store is filled to 2500 below
    // STORE_FREE_BASE. The copy is therefore refused before placing starts, and the script has no
    // placing keys.
    fill_store_to(STORE_FREE_BASE - 2500);
    const uint16_t used = store_used;
    EXPECT_EQ(edit(190, 190,
                   join({{ch('B')}, repeat(KK_RIGHT, 11), repeat(KK_DOWN, 3), {ch('C')},
                         {enter()},  // answers the message
                         {esc()}})),
              -1);
    EXPECT_EQ(store_used, used);
    EXPECT_NE(messages().find(EDIT_COPY_FULL), std::string::npos);
    EXPECT_EQ(marked_records(), 0);
}

TEST_F(EditMenu, ACopyCutShortByTheStoreLimitSaysSo) {
    // Room by the free count, but the store stops at its limit part way.
    for (int i = 0; i < 100; ++i) put(junction(200 + 2 * (i % 50), 200 + 2 * (i / 50)));
    fill_store_to(STORE_LIMIT - 300);
    // The selection needs 100 x 6 = 600 bytes. With less free, Copy would be refused at the start,
    // as in the test above, and the store limit would not be reached.
    ASSERT_GE(store_free_bytes(), 600);
    const uint16_t used = store_used;
    EXPECT_EQ(edit(190, 190,
                   join({{ch('B')}, repeat(KK_RIGHT, 11), repeat(KK_DOWN, 2), {ch('C')},
                         repeat(KK_DOWN, 20), {enter()},
                         {peek([] { EXPECT_NE(typed_keys_left(), 0); })},
                         {enter()},  // answers the message
                         {peek([] {
                             EXPECT_TRUE(screen_is_fresh_redraw());
                             EXPECT_EQ(marked_records(), 0);
                         })},
                         {esc()}})),
              -1);
    // The copies that fitted stay: 300 bytes are 50 of the 100 junctions.
    EXPECT_EQ(store_used, used + 300);
    EXPECT_NE(messages().find(EDIT_COPY_FULL), std::string::npos);
}

TEST_F(EditMenu, MoveKeepsTheBlockInsideTheFrameAndWiresStraight) {
    put(junction(100, 150));
    put(wire(120, 170, 180, 170));
    put(junction(300, 300));  // outside the block
    // The block spans (100, 150) to (200, 200). Twenty steps left would be 200 units, but its left
    // edge reaches the frame at x = 10 after 90, so the cursor stops at 110 and the wire start
    // goes from 120 to 30.
    EXPECT_EQ(edit(100, 150,
                   join({{ch('B')}, repeat(KK_RIGHT, 10), repeat(KK_DOWN, 5), {ch('M')},
                         repeat(KK_LEFT, 20),
                         {peek([] { EXPECT_EQ(cursor_x, 200 - 90); })},
                         {enter()},
                         {peek([] {
                             EXPECT_TRUE(screen_is_fresh_redraw());
                             EXPECT_EQ(cursor_min_x, 10);  // limits back to the frame
                         })},
                         {esc()}})),
              -1);
    EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_JUNCTION, 10, 150, 0, 0},
                                                Obj{OBJ_JUNCTION, 300, 300, 0, 0},
                                                Obj{OBJ_WIRE, 30, 170, 90, 170}}));
    store_for_each([](const uint8_t* r) {
        if (is_line_record(r)) {
            EXPECT_EQ(rec_flags(r), F_HORIZ);
        }
    });
    EXPECT_TRUE(data_modified);
}

TEST_F(EditMenu, ABlockOfOnePointMovesWhatLiesUnderTheCursor) {
    put(junction(300, 300));
    put(wire(300, 300, 300, 400));
    put(junction(310, 300));
    // B and M without a step between them give a block of one point. Unlike Delete at a point,
    // Move takes all that touches it, here the junction and the wire's end, but not the junction
    // 10 units away.
    EXPECT_EQ(edit(300, 300, join({{ch('B'), ch('M')}, repeat(KK_RIGHT, 2), {enter(), esc()}})), -1);
    EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_JUNCTION, 310, 300, 0, 0},
                                                Obj{OBJ_JUNCTION, 320, 300, 0, 0},
                                                Obj{OBJ_WIRE, 320, 300, 320, 400}}));
}

TEST_F(EditMenu, ManyObjectsPreviewAsTheShiftedOutline) {
    // Three junctions exceed the limit of 2, so the move shows the outline instead of the objects.
    // Escape has to wipe that outline without a trace.
    DETAILED_MOVE_LIMIT = 2;
    for (int i = 0; i < 3; ++i) put(junction(300 + 10 * i, 300));
    EXPECT_EQ(edit(300, 300,
                   join({{ch('B')}, repeat(KK_RIGHT, 2), repeat(KK_DOWN, 1), {ch('M')},
                         repeat(KK_DOWN, 3), {esc()},
                         {peek([] {
                             EXPECT_TRUE(screen_is_fresh_redraw());
                             EXPECT_EQ(marked_records(), 0);
                         })},
                         {esc()}})),
              -1);
    EXPECT_EQ(live_objects()[0], (Obj{OBJ_JUNCTION, 300, 300, 0, 0}));
}

TEST_F(EditMenu, ExportShiftsTheBlockToTheFrameAndImportPutsItAtTheCursor) {
    put(junction(230, 140));
    put(wire(240, 150, 300, 150));
    put(junction(600, 600));
    // The block's corner (230, 140) goes to (10, 10), a shift of -220 and -130, so the wire start
    // (240, 150) is written as (20, 20). Enter accepts the offered name.
    EXPECT_EQ(edit(230, 140,
                   join({{ch('B')}, repeat(KK_RIGHT, 7), repeat(KK_DOWN, 2), {ch('X'), enter()},
                         {esc()}})),
              -1);
    EXPECT_EQ(file_bytes("TEMP.KW2"),
              cat({header(2), junction(10, 10), rec_line(OBJ_WIRE, 0, 20, 20, 80, 20)}));
    EXPECT_EQ(marked_records(), 0);

    // Emptied so that what is found afterwards can come from the file alone.
    store_clear();
    EXPECT_EQ(edit(400, 300,
                   join({{ch('I')}, repeat(KK_BS, 5), keys_text("temp"), {enter(), esc()}})),
              -1);
    EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_JUNCTION, 410, 310, 0, 0},
                                                Obj{OBJ_WIRE, 420, 320, 480, 320}}));
}

TEST_F(EditMenu, ImportOfADamagedFileAddsNothingAndSaysWhy) {
    put(junction(600, 600));
    // The second record breaks off after three bytes. The whole junction before it must not stay
    // in the store either.
    put_file("BAD.KW2", cat({header(2), junction(10, 10), Bytes{OBJ_WIRE, 0, 1}}));
    put_file("ALIEN.KW2", cat({header(2, "NOT A KW DATA FILE"), junction(10, 10)}));
    data_modified = false;
    const Bytes before(store_buffer, store_buffer + store_used);
    EXPECT_EQ(edit(400, 300,
                   join({{ch('I')}, repeat(KK_BS, 5), keys_text("BAD"), {enter(), enter()},
                         {ch('I')}, repeat(KK_BS, 5), keys_text("ALIEN"), {enter(), enter()},
                         {ch('I')}, repeat(KK_BS, 5), keys_text("NONE"), {enter(), enter()},
                         {esc()}})),
              -1);
    EXPECT_EQ(Bytes(store_buffer, store_buffer + store_used), before);
    EXPECT_FALSE(data_modified);
    const std::string m = messages();
    EXPECT_NE(m.find("Read error. \"BAD.KW2\"."), std::string::npos) << m;
    EXPECT_NE(m.find("Read error. \"ALIEN.KW2\"."), std::string::npos) << m;
    EXPECT_NE(m.find("Can not open \"NONE.KW2\"."), std::string::npos) << m;
}

TEST_F(EditMenu, ImportByPatternListsTheFilesAndAPatternMatchingNothingIsQuiet) {
    put_file("ONE.KW2", cat({header(2), junction(10, 10)}));
    EXPECT_EQ(edit(400, 300,
                   join({{ch('I')}, repeat(KK_BS, 5), keys_text("Q*"), {enter()},
                         {ch('I'), enter(), enter()},  // "*.KW2": the list, first file
                         {esc()}})),
              -1);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(live_objects(), (std::vector<Obj>{Obj{OBJ_JUNCTION, 410, 310, 0, 0}}));
}

TEST_F(EditMenu, ExportThatCannotBeWrittenKeepsTheOldFile) {
    put(junction(230, 140));
    put(junction(240, 150));
    // Its junction differs from the exported ones, so even a partly replaced file would show.
    put_file("OLD.KW2", cat({header(2), junction(70, 70)}));
    const Bytes old = file_bytes("OLD.KW2");
    fail_writes_after(70);
    EXPECT_EQ(edit(230, 140,
                   join({{ch('B')}, repeat(KK_RIGHT, 1), repeat(KK_DOWN, 1), {ch('X')},
                         repeat(KK_BS, 4), keys_text("OLD"), {enter(), ch('Y'), enter()},
                         {esc()}})),
              -1);
    // The failure setting outlasts the menu, so it is switched off before files are used again.
    fail_writes_after(-1);
    EXPECT_EQ(file_bytes("OLD.KW2"), old);
    EXPECT_NE(messages().find("File write error."), std::string::npos);
    // No half-written file stays behind beside the old one.
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"OLD.KW2"}));
    EXPECT_EQ(marked_records(), 0);
}

TEST_F(EditMenu, ExportIsOfferedOnlyWithABlock) {
    put(junction(300, 300));
    // The first X comes before there is a block and is ignored. The second asks for a name, and
    // Escape there ends the export without creating a file.
    EXPECT_EQ(edit(300, 300, {ch('X'), ch('B'), ch('X'), esc(), esc()}), -1);
    EXPECT_TRUE(dir_files().empty());
}

}  // namespace

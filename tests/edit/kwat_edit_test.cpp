// The Edit menu in whole runs of the real kwat: a drawing written here is
// loaded from the command line, a key script works on it, and the drawing
// saved at the end is compared record by record with what the commands must
// give; screenshots after a command that redraws are compared with a fresh
// redraw (the main menu's Escape). The sheet cursor starts at (320, 230),
// and the window shows the sheet from (0, 0), so screen = sheet + 20 rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/kwat_run.h"
#include "../support/records.h"
#include "edit/edit_menu.h"
#include "library/library.h"

namespace fs = std::filesystem;

namespace {

Bytes junction(int x, int y) { return rec_point(OBJ_JUNCTION, 0, x, y); }
Bytes wire(int x, int y, int x2, int y2) { return rec_line(OBJ_WIRE, 0, x, y, x2, y2); }

Bytes bytes_of(const fs::path& p) {
    const std::string s = slurp(p.string());
    return Bytes(s.begin(), s.end());
}

void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Saving the drawing as OUT.KW2 and quitting.
const std::string SAVE_QUIT = " F S S-BS \"out\" Enter F Q y";

class KwatEdit : public KwatRun {
protected:
    KwatEdit() : KwatRun("kwedit") {}
    void SetUp() override {
        KwatRun::SetUp();
        std::ofstream(dir / "KW.CFG", std::ios::binary) << "ERROR_LOG\n";
    }
    // Writes IN.KW2 from the records and runs the script on it.
    int run(const std::vector<Bytes>& records, const std::string& script) {
        write_bytes(dir / "IN.KW2", file_of(records));
        return run_kwat(script, "IN.KW2").status;
    }
    Bytes out() { return bytes_of(dir / "OUT.KW2"); }
    std::string log() { return slurp((dir / "KW2.$ER").string()); }
    // The sheet area of two screenshots is the same.
    bool same_sheet(const std::string& a, const std::string& b) {
        Shot s = read_shot((dir / a).string()), t = read_shot((dir / b).string());
        return s.ok && t.ok && s.w == t.w && s.same_area(t, 0, 20, s.w - 1, s.h - 1);
    }
};

TEST_F(KwatEdit, DragStretchesTheWiresToTheNearestJunctionOutside) {
    // The block (280, 220)-(400, 240) holds the junction at 320 on a wire
    // that crosses it: both halves of the wire stretch to the moved junction.
    ASSERT_EQ(run({wire(200, 230, 500, 230), junction(320, 230), junction(320, 300)},
                  "E Left*4 Up B Right*12 Down*2 R Down*2 Enter shot drag.png Esc Esc shot fresh.png" +
                      SAVE_QUIT),
              0);
    EXPECT_EQ(out(), file_of({junction(320, 250), junction(320, 300), wire(200, 230, 320, 250),
                            wire(320, 250, 500, 230)}));
    EXPECT_TRUE(same_sheet("drag.png", "fresh.png"));
}

TEST_F(KwatEdit, DragWithAJunctionOutsideCutsTheWireThere) {
    // One end of the wire in the block, a junction at 230 outside it.
    ASSERT_EQ(run({wire(200, 230, 330, 230), junction(230, 230)},
                  "E Left*4 Up B Right*12 Down*2 R Down*2 Enter Esc" + SAVE_QUIT),
              0);
    EXPECT_EQ(out(), file_of({junction(230, 230), wire(200, 230, 230, 230), wire(230, 230, 330, 250)}));
}

TEST_F(KwatEdit, DeleteAtThePointTakesTheJunctionFirstAndUndoBringsBackTheWire) {
    ASSERT_EQ(run({wire(300, 230, 400, 230), junction(320, 230)},
                  "E D D U shot undo.png Esc Esc shot fresh.png" + SAVE_QUIT),
              0);
    EXPECT_EQ(out(), file_of({wire(300, 230, 400, 230)}));
    EXPECT_TRUE(same_sheet("undo.png", "fresh.png"));
}

TEST_F(KwatEdit, UndoAfterABlockDeleteOfThirtyObjectsRestoresThemAll) {
    std::vector<Bytes> recs;
    for (int i = 0; i < 30; ++i) recs.push_back(junction(330 + 10 * (i % 10), 240 + 10 * (i / 10)));
    recs.push_back(junction(100, 100));
    ASSERT_EQ(run(recs, "E B Right*11 Down*4 D shot deleted.png U shot undo.png Esc Esc shot fresh.png" +
                            SAVE_QUIT),
              0);
    EXPECT_EQ(out(), file_of(recs));
    EXPECT_TRUE(same_sheet("undo.png", "fresh.png"));
    // Screen rows are sheet rows + 20: the junctions were gone in between.
    const Shot del = read_shot((dir / "deleted.png").string());
    const Shot undo = read_shot((dir / "undo.png").string());
    EXPECT_GT(del.count(0, 325, 255, 425, 285), undo.count(0, 325, 255, 425, 285));
}

TEST_F(KwatEdit, ExportedBlockImportsTenDotsRightOfAndBelowTheCursor) {
    // Block top-left (230, 140): the file holds the records shifted by
    // (-220, -130); imported at (400, 300) the corner lands at (410, 310).
    ASSERT_EQ(run({junction(230, 140), wire(240, 150, 300, 150), junction(600, 600)},
                  "E Left*9 Up*9 B Right*7 Down*2 X Enter Right*10 Down*14 "
                  "I S-BS \"temp\" Enter Esc" + SAVE_QUIT),
              0);
    EXPECT_EQ(bytes_of(dir / "TEMP.KW2"), file_of({junction(10, 10), wire(20, 20, 80, 20)}));
    EXPECT_EQ(out(), file_of({junction(230, 140), wire(240, 150, 300, 150), junction(600, 600),
                            junction(410, 310), wire(420, 320, 480, 320)}));
}

TEST_F(KwatEdit, APartHalfInTheBlockPullsTheWireOnItsPinOutside) {
    // The resistor R of the starter library, its geometry taken from the
    // same library here.
    fs::copy_file(fs::path(kw_bin_dir()) / "DISCRETE.LIB", dir / "DISCRETE.LIB");
    std::ofstream(dir / "KW.CFG", std::ios::binary) << "ERROR_LOG\nLIB DISCRETE\n";
    library_clear_all();
    ASSERT_EQ(library_load((kw_bin_dir() + "/DISCRETE.LIB").c_str(), 1), 0);
    char name[] = "R";
    int16_t slot = -1, index = -1;
    ASSERT_EQ(library_find_part(name, &slot, &index), 0);
    Bytes part = rec_part_file(400, 250, "R", "", "R1");
    put16(part, PART_SLOT, slot);
    put16(part, PART_NUMBER, index);
    ASSERT_EQ(part_extent(part.data()), 0);
    ASSERT_EQ(part_pin_list(part.data(), 0, PIN_TABLE_ENTRIES, pin_table), 2);
    int qx = 0, qy = 0;  // the pin on the right
    for (int i = 0; i < 2; ++i) {
        const int x = rd16s(pin_table + i * PIN_ENTRY_SIZE + PIN_TAB_X);
        if (x > qx) {
            qx = x;
            qy = rd16s(pin_table + i * PIN_ENTRY_SIZE + PIN_TAB_Y);
        }
    }
    library_clear_all();
    // The block (340, 220)-(380, 260) holds the left half of the body.
    ASSERT_GT(qx, 380);
    ASSERT_TRUE(qy >= 220 && qy <= 260);
    Bytes in_part = part;
    std::fill(in_part.begin() + PART_FILE_NAME, in_part.end(), 0);
    in_part[PART_FILE_NAME] = 'R';
    ASSERT_EQ(run({in_part, wire(qx, qy, qx + 40, qy), wire(qx + 40, qy, qx + 100, qy),
                   junction(qx + 40, qy), junction(qx, qy)},
                  "E Right*2 Up B Right*4 Down*4 R Down*2 Enter Esc" + SAVE_QUIT),
              0);
    Bytes moved = in_part;
    put16(moved, REC_Y, 270);
    EXPECT_EQ(out(), file_of({moved, wire(qx + 40, qy, qx + 100, qy), junction(qx + 40, qy),
                            junction(qx, qy + 20), wire(qx, qy + 20, qx + 40, qy)}));
}

// A drawing of exactly `used` store bytes: the records, then far-away
// junctions and one comment as filler.
std::vector<Bytes> filled(std::vector<Bytes> recs, int used) {
    int n = 0;
    for (const Bytes& r : recs) n += int(r.size());
    while (used - n > SIZE_COMMENT_MAX) {
        recs.push_back(junction(1500, 1100));
        n += SIZE_JUNCTION;
    }
    recs.push_back(rec_comment(1500, 1100, std::string(size_t(used - n - SIZE_COMMENT_BASE), 'F')));
    return recs;
}

TEST_F(KwatEdit, CopyOfMoreThanIsFreeSaysSoAndCopiesNothing) {
    // 3000 bytes in the block, 2500 free.
    std::vector<Bytes> block;
    for (int i = 0; i < 500; ++i) block.push_back(junction(330 + 2 * (i % 50), 240 + 2 * (i / 50)));
    const std::vector<Bytes> recs = filled(block, STORE_FREE_BASE - 2500);
    ASSERT_EQ(run(recs, "E B Right*11 Down*3 C shot full.png Enter Esc" + SAVE_QUIT), 0);
    EXPECT_NE(log().find(EDIT_COPY_FULL), std::string::npos);
    EXPECT_TRUE(read_shot((dir / "full.png").string()).text(0, 10, EDIT_COPY_FULL, 15));
    EXPECT_EQ(out(), file_of(recs));
}

TEST_F(KwatEdit, ADragRefusedByAFullStoreLeavesTheDrawingAsItWas) {
    // Cutting the wire at the junction needs two pieces; one fits.
    const std::vector<Bytes> recs =
        filled({wire(200, 230, 500, 230), junction(320, 230)}, STORE_LIMIT - 15);
    ASSERT_EQ(run(recs, "E Left*4 Up B Right*12 Down*2 R Down*2 Enter Esc Esc" + SAVE_QUIT), 0);
    EXPECT_EQ(out(), bytes_of(dir / "IN.KW2"));
}

}  // namespace

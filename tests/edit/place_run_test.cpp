// The Place menu in whole runs of the real kwat: a key script draws, File >
// Save writes the drawing, and the saved records are compared byte for byte
// with the records the commands must make. Screenshots show the rubber band
// and the screen after Escape; the beep log shows what the user heard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/kwat_run.h"
#include "../support/records.h"
#include "base/settings.h"
#include "files/datafile.h"
#include "files/datafile_format.h"
#include "model/store.h"
#include "view/view.h"

namespace fs = std::filesystem;

namespace {

Bytes bytes_of(const fs::path& p) {
    const std::string b = slurp(p.string());
    return Bytes(b.begin(), b.end());
}

// Expected records are as the file keeps them: flag bits 0..3 only, so a
// vertical line keeps F_VERT and a horizontal one loses F_HORIZ.
Bytes line(uint8_t type, int x1, int y1, int x2, int y2) { return rec_line_saved(type, 0, x1, y1, x2, y2); }

// The sheet cursor starts at (320, 230); this takes it to (100, 100).
const std::string TO_100_100 = " Left*22 Up*13 ";
// Saves as OUT.KW2; the run then ends in the File menu, the script used up.
const std::string SAVE = " F S S-BS \"out\" Enter";
constexpr int RAN_OUT = 3;

class PlaceRun : public KwatRun {
protected:
    PlaceRun() : KwatRun("kwplace") {}
    void SetUp() override {
        KwatRun::SetUp();
        std::ofstream(dir / "KW.CFG") << "; no libraries\n";
    }
    int run(const std::string& script, const std::string& args = "") {
        return run_kwat(script, "--beep-log beeps.txt " + args).status;
    }
    // The records of the saved drawing, without the file header.
    Bytes saved(const char* name = "OUT.KW2") {
        Bytes b = bytes_of(dir / name);
        if (b.size() < DATAFILE_HEADER_SIZE) return {};
        return Bytes(b.begin() + DATAFILE_HEADER_SIZE, b.end());
    }
    std::vector<std::string> beeps() {
        std::ifstream in(dir / "beeps.txt");
        std::vector<std::string> v;
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

TEST_F(PlaceRun, CommandsRecordWhatWasDrawn) {
    // Shift JIS of the comment text typed through the script.
    const std::string nihon = "\x93\xFA\x96\x7B" "A";
    struct Case {
        const char* what;
        std::string keys;
        Bytes records;
    } cases[] = {
        {"wire run turning at each confirmation; Enter without a move records nothing",
         TO_100_100 + "P W B Enter Right*3 Down*2 Enter Right*2 Enter Enter Esc Esc",
         cat({line(OBJ_WIRE, 100, 100, 130, 100), line(OBJ_WIRE, 130, 100, 130, 120),
              line(OBJ_WIRE, 130, 120, 150, 120)})},
        {"a diagonal first step makes the first leg vertical",
         TO_100_100 + "P W B mouse 8 8 mouse 8 0 Enter Esc Esc",
         line(OBJ_WIRE, 100, 100, 100, 110)},
        {"confirming at the corner lets the next move choose anew",
         TO_100_100 + "P W B Right*2 Enter Enter Right Enter Esc Esc",
         cat({line(OBJ_WIRE, 100, 100, 120, 100), line(OBJ_WIRE, 120, 100, 130, 100)})},
        {"bus run with Shift and Ctrl steps",
         TO_100_100 + "P B B S-Right C-Down*3 Enter Enter Esc Esc",
         cat({line(OBJ_BUS, 100, 100, 140, 100), line(OBJ_BUS, 140, 100, 140, 103)})},
        {"mouse: movement steps, left button confirms, right button goes back",
         TO_100_100 + "P W lclick mouse 24 0 mouse 0 16 lclick rclick rclick",
         line(OBJ_WIRE, 100, 100, 130, 100)},
        {"junction confirmed twice at one place, and again after moving away and back",
         TO_100_100 + "P J Enter p Right Left Enter Right P Esc",
         cat({rec_point(OBJ_JUNCTION, 0, 100, 100), rec_point(OBJ_JUNCTION, 0, 110, 100)})},
        {"entry of kind 3: at (200, 150)",
         TO_100_100 + "Right*10 Down*5 P E 3 Enter Esc Esc", rec_point(OBJ_ENTRY, 2, 200, 150)},
        {"entry kind chosen from the list",
         TO_100_100 + "P E Enter Down Enter P Esc Esc", rec_point(OBJ_ENTRY, 1, 100, 100)},
        {"dash line at an angle, back in its ready state afterwards",
         TO_100_100 + "Left*5 Up*5 P D B Right*7 Down*3 Enter B Right Enter Esc",
         cat({line(OBJ_DASHLINE, 50, 50, 120, 80), line(OBJ_DASHLINE, 120, 80, 130, 80)})},
        {"dash line with Ctrl single-dot steps",
         TO_100_100 + "P D B C-Right*3 C-Down Enter Esc", line(OBJ_DASHLINE, 100, 100, 103, 101)},
        {"tag D7 with shape 4, then an empty prompt",
         TO_100_100 + "P T \"D7\" Enter 4 P Enter", rec_text(OBJ_TAG, 3, 100, 100, "D7")},
        {"vertical label; V then H gives a horizontal one",
         TO_100_100 + "P L \"N1\" Enter V P \"n2\" Enter V H Right P Esc",
         cat({rec_text(OBJ_LABEL, F_VERT, 100, 100, "N1"), rec_text(OBJ_LABEL, 0, 110, 100, "n2")})},
        {"comment with Shift JIS characters, large; a second one small",
         TO_100_100 + "P C \"日本A\" Enter P \"ab\" Enter Down L S P Enter",
         cat({rec_comment(100, 100, nihon, CMT_FONT_LARGE), rec_comment(100, 110, "ab", CMT_FONT_SMALL)})},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.keys + SAVE), RAN_OUT) << c.what;
        EXPECT_EQ(saved(), c.records) << c.what;
        EXPECT_TRUE(beeps().empty()) << c.what;
        fs::remove(dir / "OUT.KW2");
    }
}

TEST_F(PlaceRun, ABrokenShiftJisPairIsRefusedWithABeep) {
    // A lead byte before a byte that cannot trail it, and a lead byte typed
    // last: neither is stored, each beeps, and the Enter after the last one
    // still ends the entry.
    ASSERT_EQ(run(TO_100_100 + "P C \"x\" byte 88 byte 20 \"y\" byte 9F Enter P Enter" + SAVE), RAN_OUT);
    EXPECT_EQ(saved(), rec_comment(100, 100, "xy", CMT_FONT_LARGE));
    EXPECT_EQ(beeps().size(), 2u);
}

TEST_F(PlaceRun, TheRubberBandLeavesNothingBehindAfterEscape) {
    // Over a drawing with objects under the band, at the nearest and the
    // farthest zoom: the screen after Escape (cursor moved back) equals the
    // screen before the command, pixel for pixel.
    const std::string drawing = "P W B Right*5 Enter Esc Esc P J Right*2 Enter Esc Left*7 ";
    for (const std::string zoom : {"", "Z O O Esc "}) {
        ASSERT_EQ(run(drawing + zoom + "shot before.png P B B Right*3 Down*2 shot band.png Esc Esc "
                                       "Left*3 Up*2 shot after.png"),
                  RAN_OUT)
            << zoom;
        Shot before = shot("before.png"), band = shot("band.png"), after = shot("after.png");
        ASSERT_TRUE(before.ok && band.ok && after.ok);
        EXPECT_TRUE(before.same_area(after, 0, 0, before.w - 1, before.h - 1)) << zoom;
        EXPECT_FALSE(before.same_area(band, 0, 20, before.w - 1, before.h - 1)) << zoom;
    }
    // At zoom 0 the band's first leg is a thick bus (three rows) and its
    // second leg a dashed guide: some pixels of the vertical leg are lit,
    // others are not.
    ASSERT_EQ(run("shot before.png P B B Right*3 Down*2 shot band.png Esc Esc"), 0 + RAN_OUT);
    Shot band = shot("band.png");
    EXPECT_EQ(band.count(COL_MOVE, 321, 249, 349, 251), 3 * 29);
    const int lit = band.count(COL_MOVE, 350, 253, 350, 268);
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 16);
}

TEST_F(PlaceRun, AFullStoreRefusesTheNextWireWithoutDrawingIt) {
    // A drawing 6 bytes short of the limit: a wire (10 bytes) does not fit,
    // a junction (6) does.
    store_clear();
    uint8_t j[SIZE_JUNCTION] = {OBJ_JUNCTION, 0, 20, 0, 20, 0};
    while (store_used + SIZE_JUNCTION <= STORE_LIMIT - SIZE_JUNCTION) store_append(j);
    ASSERT_EQ(store_used, STORE_LIMIT - SIZE_JUNCTION);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    ASSERT_EQ(datafile_write("FULL.KW2", nullptr, 0), 0);
    fs::current_path(old);
    store_clear();
    const Bytes full = saved("FULL.KW2");

    ASSERT_EQ(run("shot before.png P W B Right*3 Enter shot refused.png Esc Esc Left*3 shot after.png "
                  "F S S-BS \"same\" Enter Esc P J Enter Esc shot junction.png" + SAVE,
                  "FULL.KW2"),
              RAN_OUT);
    EXPECT_EQ(saved("SAME.KW2"), full) << "the refused wire is not recorded";
    EXPECT_EQ(saved(), cat({full, rec_point(OBJ_JUNCTION, 0, 320, 230)}));
    ASSERT_EQ(beeps().size(), 1u);
    EXPECT_NE(beeps()[0].find(" 1200"), std::string::npos) << beeps()[0];

    Shot before = shot("before.png"), refused = shot("refused.png"), after = shot("after.png"),
         junction = shot("junction.png");
    EXPECT_TRUE(refused.text(512, 10, " 1006 byte free", 15));
    EXPECT_TRUE(junction.text(512, 10, " 1000 byte free", 15));
    EXPECT_TRUE(before.same_area(after, 0, 0, before.w - 1, before.h - 1))
        << "nothing of the refused wire stays on the screen";
    // The run turned at the corner as after a recorded leg: no wire, and no
    // band left along the refused leg.
    EXPECT_EQ(refused.count(COL_WIRE, 321, 250, 349, 250), 0);
    EXPECT_EQ(refused.count(COL_MOVE, 321, 250, 349, 250), 0);
}

// A drawing whose store holds used bytes: junctions at (20, 20), far from
// where the tests place anything, topped up with one comment to the byte.
Bytes filled_drawing(int used) {
    const int pad = SIZE_COMMENT_BASE + (used - SIZE_COMMENT_BASE) % SIZE_JUNCTION;
    std::vector<Bytes> records;
    for (int n = 0; n + pad < used; n += SIZE_JUNCTION) records.push_back(rec_point(OBJ_JUNCTION, 0, 20, 20));
    records.push_back(rec_comment(20, 30, std::string(size_t(pad - SIZE_COMMENT_BASE), 'x'), CMT_FONT_SMALL));
    return file_of(records);
}

// The same keys with the store one byte short of the first object and with
// room to spare: every screen is the same, apart from the objects the full
// store refused and the free-space line. The full store beeps once per
// refused object, records nothing and keeps the count of free bytes true.
TEST_F(PlaceRun, AFullStoreChangesNothingButTheRefusedObjects) {
    settings_reset();
    copy_from_bin("TTL.LIB");
    std::ofstream(dir / "KW.CFG") << "LIB TTL\n";
    struct Case {
        const char* what;
        std::string keys;  // "@" takes a screenshot
        int first_size;    // of the first object confirmed
        size_t refused;
    } cases[] = {
        {"wire run: the run turns at each corner",
         "P W B Right*3 Down*2 Enter @ Right*2 @ Enter @ Down Esc @ Esc @", SIZE_LINE, 2},
        {"dash line: back in the ready state", "P D B Right*3 Down*2 Enter @ Right @ B Down @ Esc @ Esc @",
         SIZE_LINE, 1},
        {"junction: the same spot again does nothing", "P J Enter @ P @ Right Enter @ Esc @", SIZE_JUNCTION, 2},
        {"entry: the same spot again does nothing", "P E 2 Enter Enter @ Esc @ Esc @", SIZE_ENTRY, 1},
        {"tag: the prompt comes next", "P T \"A1\" Enter 2 P @ \"B2\" Enter @ Esc @ Esc @", SIZE_TAG, 1},
        {"label: the prompt comes next", "P L \"A1\" Enter V P @ \"B2\" Enter @ Esc @ Esc @", SIZE_LABEL, 1},
        {"comment: the prompt comes next", "P C \"abc\" Enter P @ \"4\" Enter @ Esc @ Enter @",
         SIZE_COMMENT_BASE + 3, 1},
        {"part: the same spot again does nothing", "G \"74LS00\" Enter P @ P @ R P @ Esc @ S-Esc @",
         SIZE_PART, 2},
    };
    // Previews and the arrow are drawn by exclusive-or, so a pixel of a
    // refused object differs from the run with room by that object's colour
    // even where the preview or the arrow lies over it.
    const std::vector<int> colours = {COL_WIRE, COL_DLINE, COL_LABEL, COL_COMMENT, COL_PART,
                                      COL_NUM,  COL_VAL,   COL_PNUM,  COL_PVAL};
    auto object_colour = [&](int px) { return std::find(colours.begin(), colours.end(), px) != colours.end(); };
    for (const Case& c : cases) {
        const int full_used = STORE_LIMIT - c.first_size + 1;
        // The same pile with fewer junctions under the same comment: the
        // same sheet, with room for a few objects.
        const Bytes drawings[2] = {filled_drawing(full_used), filled_drawing(full_used - 100 * SIZE_JUNCTION)};
        int shots = 0;
        for (const bool full : {true, false}) {
            const Bytes& in = drawings[full ? 0 : 1];
            std::ofstream(dir / "IN.KW2", std::ios::binary)
                .write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
            std::string keys;
            shots = 0;
            for (char k : c.keys)
                keys += k == '@' ? " shot " + std::string(full ? "full" : "room") + std::to_string(shots++) + ".png "
                                 : std::string(1, k);
            fs::remove(dir / "beeps.txt");
            fs::remove(dir / "OUT.KW2");
            ASSERT_EQ(run(keys + SAVE, "IN.KW2"), RAN_OUT) << c.what;
            const Bytes records(in.begin() + DATAFILE_HEADER_SIZE, in.end());
            if (full) {
                EXPECT_EQ(beeps().size(), c.refused) << c.what;
                EXPECT_EQ(saved(), records) << c.what;
            } else {
                EXPECT_TRUE(beeps().empty()) << c.what;
                EXPECT_GT(saved().size(), records.size()) << c.what << ": the run with room places its objects";
            }
        }
        char free_line[32];
        std::snprintf(free_line, sizeof free_line, "%5d byte free", STORE_FREE_BASE - full_used);
        for (int i = 0; i < shots; ++i) {
            const std::string n = std::to_string(i);
            Shot f = shot("full" + n + ".png"), r = shot("room" + n + ".png");
            ASSERT_TRUE(f.ok && r.ok) << c.what << " shot " << i;
            EXPECT_TRUE(f.text(512, 10, free_line, 15)) << c.what << " shot " << i;
            EXPECT_TRUE(f.same_area(r, 0, 0, 511, 19)) << c.what << " shot " << i << ": the menu area";
            int stray = 0;
            for (int y = VIEW_TOP_ROW; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                    if (f.at(x, y) != r.at(x, y) && !object_colour(f.at(x, y) ^ r.at(x, y))) ++stray;
            EXPECT_EQ(stray, 0) << c.what << " shot " << i << ": pixels other than the refused objects";
        }
    }
}

}  // namespace

// Get and Attribute in whole runs: kwat started headless in a directory of
// its own with a library built there by lbmaker, driven by a key script.
// Each run saves its drawing, and the saved records are compared byte by
// byte with records built here from what the commands must produce. Where
// the objects do not overlap, the sheet after a command is compared with a
// fresh redraw of the same drawing (Escape in the main menu), so a preview
// left behind or an object not drawn back shows up as differing pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/kwat_run.h"
#include "../support/records.h"

namespace fs = std::filesystem;

namespace {

// The test library: slot 0. Names are kept in source order.
const char* const TEST_SRC = R"(#SORTOFF
#DEF  QUAD
  2 2 4
  REF IC
  L1  1 2 3 4  -
#DEFEND
#DEF  RES
  2 1 1
  REF R
  L1  1  -
#DEFEND
#DEF  JUMPER
  1 1 1
  REF -
#DEFEND
)";
constexpr int QUAD = 0, RES = 1, JUMPER = 2;
constexpr int SLOT_TEST = 0, SLOT_LISTS = 1, SLOT_TTL = 2;

std::string lists_src() {
    std::string s;
    for (int i = 1; i <= 12; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "P%02d", i);
        s += std::string("#DEF ") + name + "\n 1 1 1\n#DEFEND\n";
    }
    return s;
}

// The cursor starts here on a 640 x 480 screen; every position below is
// reached from it with 10-dot arrow steps and stays clear of scrolling.
constexpr int HOME_X = 320, HOME_Y = 230;

struct PartRec {
    int x, y, slot, index;
    std::string name, value, ref;
    int orient = 0, device = 0;
    int vdx = 2, vdy = 20, rdx = 2, rdy = 10;
};

// The part as a saved drawing holds it: its name, and the slot and number
// it had in the run.
Bytes part_rec(const PartRec& p) {
    Bytes b = rec_part_file(p.x, p.y, p.name, p.value, p.ref, uint8_t(p.device), uint8_t(p.orient));
    put16(b, PART_SLOT, p.slot);
    put16(b, PART_NUMBER, p.index);
    put16(b, PART_VALUE_DX, p.vdx);
    put16(b, PART_VALUE_DY, p.vdy);
    put16(b, PART_REF_DX, p.rdx);
    put16(b, PART_REF_DY, p.rdy);
    return b;
}

Bytes label_rec(int x, int y, const std::string& t) { return rec_text(OBJ_LABEL, 0, x, y, t); }

// The records of a data file after its header.
std::vector<Bytes> records_of(const Bytes& f) {
    std::vector<Bytes> out;
    size_t i = 60;
    while (i < f.size()) {
        size_t n;
        switch (f[i]) {
        case 0: case 1: n = 6; break;
        case 2: case 3: case 4: n = 10; break;
        case 5: case 6: n = 18; break;
        case 8: n = 60; break;
        case 16: n = i + 12 <= f.size() ? size_t(f[i + 10] | f[i + 11] << 8) : 0; break;
        default: n = 0; break;
        }
        if (n == 0 || i + n > f.size()) {
            ADD_FAILURE() << "bad record at " << i;
            break;
        }
        out.emplace_back(f.begin() + long(i), f.begin() + long(i + n));
        i += n;
    }
    return out;
}

std::string hex(const Bytes& b) {
    std::string s;
    char h[4];
    for (uint8_t c : b) {
        std::snprintf(h, sizeof h, "%02X ", c);
        s += h;
    }
    return s;
}

void expect_records(const std::vector<Bytes>& got, const std::vector<Bytes>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(hex(got[i]), hex(want[i])) << "record " << i;
}

// Arrow steps from the home position to (x, y).
std::string go(int x, int y) {
    std::string s;
    int dx = (x - HOME_X) / 10, dy = (y - HOME_Y) / 10;
    if (dx) s += std::string(dx > 0 ? " Right*" : " Left*") + std::to_string(dx > 0 ? dx : -dx);
    if (dy) s += std::string(dy > 0 ? " Down*" : " Up*") + std::to_string(dy > 0 ? dy : -dy);
    return s + " ";
}
// From (x1, y1) to (x2, y2).
std::string go(int x1, int y1, int x2, int y2) { return go(HOME_X + x2 - x1, HOME_Y + y2 - y1); }

const std::string SAVE = " F S S-BS \"out\" Enter F Q y";

class EditRuns : public KwatRun {
protected:
    EditRuns() : KwatRun("kwedit") {}
    void SetUp() override {
        KwatRun::SetUp();
        copy_from_bin("lbmaker");
        copy_from_bin("TTL.LIB");
        compile("TEST", TEST_SRC);
        compile("LISTS", lists_src());
        std::ofstream(dir / "KW.CFG", std::ios::binary)
            << "LIB_PRINT_INH\nLIB TEST\nLIB LISTS\nLIB TTL\n";
    }
    void compile(const std::string& name, const std::string& src) {
        std::ofstream(dir / (name + ".SRC"), std::ios::binary) << src;
        ChildRun r = run_in(dir.string(), "./lbmaker " + name + ".SRC");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    void drawing(const std::vector<Bytes>& recs) {
        Bytes f = file_of(recs);
        std::ofstream(dir / "IN.KW2", std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    // Runs the script on IN.KW2 (when one was written), then saves OUT.KW2
    // and quits; returns the saved records.
    std::vector<Bytes> run(const std::string& script) {
        fs::remove(dir / "OUT.KW2");
        const bool in = fs::exists(dir / "IN.KW2");
        ChildRun r = run_kwat(script + SAVE, in ? "IN.KW2" : "");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        std::ifstream f(dir / "OUT.KW2", std::ios::binary);
        return records_of(Bytes(std::istreambuf_iterator<char>(f), {}));
    }
    Shot shot(const std::string& name) { return read_shot((dir / name).string()); }
    // The sheet in shot name + ".png" equals the one after a fresh redraw
    // (name + "_redraw.png"); checked for every name given.
    void expect_no_stale_pixels(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            Shot a = shot(n + ".png"), b = shot(n + "_redraw.png");
            ASSERT_TRUE(a.ok && b.ok) << n;
            EXPECT_TRUE(a.same_area(b, 0, 20, a.w - 1, a.h - 1)) << n;
        }
    }
};

// After a command: its screen, then a redraw from the main menu.
std::string compare_shot(const std::string& name) {
    return " shot " + name + ".png Esc shot " + name + "_redraw.png ";
}

TEST_F(EditRuns, GetFindsPartsByNameInAnyCaseOrThroughBothLists) {
    const int x2 = HOME_X + 100, x3 = HOME_X - 100, x4 = HOME_X - 200, y2 = HOME_Y + 100;
    const std::string script =
        // By name in small letters: straight to placing.
        "G \"quad\" Enter shot placing.png P Esc shot prompt.png S-Esc" + compare_shot("quad") +
        // A name found nowhere: the library list; the second library, its
        // twelfth part, scrolled into view.
        go(x2, HOME_Y) + "G \"nothing\" Enter shot libs.png Down Enter Down*11 shot parts.png Enter P S-Esc" +
        compare_shot("p12") +
        // Nothing typed: the lists again; Escape there goes back to the prompt.
        go(x2, HOME_Y, x3, HOME_Y) + "G Enter Esc shot back.png Enter Enter Down Enter P S-Esc" +
        compare_shot("res") +
        // REF "-" gives no reference text.
        go(x3, HOME_Y, x4, y2) + "G \"Jumper\" Enter P S-Esc" + compare_shot("jumper");
    std::vector<Bytes> got = run(script);
    expect_records(got, {
        part_rec({HOME_X, HOME_Y, SLOT_TEST, QUAD, "QUAD", "QUAD", "IC"}),
        part_rec({x2, HOME_Y, SLOT_LISTS, 11, "P12", "P12", "U"}),
        part_rec({x3, HOME_Y, SLOT_TEST, RES, "RES", "RES", "R"}),
        part_rec({x4, y2, SLOT_TEST, JUMPER, "JUMPER", "JUMPER", ""}),
    });
    EXPECT_TRUE(shot("placing.png").text(0, 10, "Place  Rotate  Mirror", 15));
    Shot prompt = shot("prompt.png");
    EXPECT_TRUE(prompt.text(0, 0, "Get", 15));
    EXPECT_EQ(prompt.count(15, 0, 10, 511, 19), prompt.count(15, 0, 10, 7, 19)) << "an empty prompt";
    Shot libs = shot("libs.png");
    EXPECT_TRUE(libs.text(12, 35, "LISTS", 15) &&
                libs.text(12, 45, "TTL", 15));
    // The list scrolled by two: P03 in the first row, P11 above the bar.
    Shot parts = shot("parts.png");
    EXPECT_TRUE(parts.text(12, 25, "P03", 15) && parts.text(12, 25 + 80, "P11", 15));
    EXPECT_TRUE(shot("back.png").text(0, 0, "Get", 15));
    expect_no_stale_pixels({"quad", "p12", "res", "jumper"});
}

TEST_F(EditRuns, RotateAndMirrorEachPlacedAtTheSameSpotGiveOneRecordPerOrientation) {
    // P twice without moving records one part; every Rotate and Mirror lets
    // the same spot take another.
    std::vector<Bytes> got = run("G \"quad\" Enter P P R P R P Enter Down Enter P R P M P M P P S-Esc");
    std::vector<Bytes> want;
    for (int orient : {0, 1, 2, 3, 0, 4, 0})
        want.push_back(part_rec({HOME_X, HOME_Y, SLOT_TEST, QUAD, "QUAD", "QUAD", "IC", orient}));
    expect_records(got, want);
}

TEST_F(EditRuns, OtherObjectCyclesThroughOverlappingPartsInStoreOrder) {
    drawing({part_rec({HOME_X + 10, HOME_Y + 10, SLOT_TEST, QUAD, "QUAD", "QUAD", "IC1"}),
             part_rec({HOME_X + 10, HOME_Y + 10, SLOT_TEST, RES, "RES", "RES", "R1"})});
    // First: a turn; second: a mirror; back to the first: another turn.
    std::vector<Bytes> got = run("A shot first.png R O shot second.png M O R Esc");
    expect_records(got, {
        part_rec({HOME_X + 10, HOME_Y + 10, SLOT_TEST, QUAD, "QUAD", "QUAD", "IC1", 2}),
        part_rec({HOME_X + 10, HOME_Y + 10, SLOT_TEST, RES, "RES", "RES", "R1", 4}),
    });
    EXPECT_TRUE(shot("first.png").text(0, 0, "Attribute : Part", 15));
    // Chg_dev is offered for the four-device package only.
    const int chg_x = 8 * (5 + 2 + 6 + 2 + 4 + 2 + 3 + 2 + 3 + 2 + 3 + 2);
    EXPECT_TRUE(shot("first.png").text(chg_x, 10, "Chg_dev", 15));
    EXPECT_TRUE(shot("second.png").text(chg_x, 10, "Chg_dev", 9));
}

TEST_F(EditRuns, NextNumbersEachSeriesByTypeAndPrefix) {
    const int y1 = HOME_Y - 50, y2 = HOME_Y + 50;
    const int xs[5] = {HOME_X - 200, HOME_X - 100, HOME_X, HOME_X + 100, HOME_X + 200};
    auto at_label = [](int x, int y, const std::string& t) { return label_rec(x - 10, y + 5, t); };
    auto at_tag = [](int x, int y, const std::string& t) { return rec_text(OBJ_TAG, 0, x - 10, y, t); };
    auto at_part = [](int x, int y, const std::string& ref) {
        return part_rec({x + 10, y + 10, SLOT_TEST, RES, "RES", "RES", ref});
    };
    drawing({at_label(xs[0], y1, "D9"), at_label(xs[1], y1, "D3"), at_tag(xs[2], y1, "A5"),
             at_label(xs[3], y1, "A5"), at_label(xs[4], y1, "GONE"),
             at_part(xs[0], y2, "R1"), at_part(xs[1], y2, "R7"), at_part(xs[2], y2, "R3"),
             at_part(xs[3], y2, "7")});
    std::string s;
    // No entry for labels D yet: D9 becomes D1.
    s += go(xs[0], y1) + "A X Esc";
    // Typing D9 into another label sets the series; neXt then gives D10.
    s += go(xs[0], y1, xs[1], y1) + "A T BS BS \"D9\" Enter Esc" + compare_shot("label_text");
    s += go(xs[1], y1, xs[0], y1) + "A X Esc";
    // Tags and labels with prefix A are separate series.
    s += go(xs[0], y1, xs[2], y1) + "A X X Esc";
    s += go(xs[2], y1, xs[3], y1) + "A X Esc" + compare_shot("label_next");
    // An emptied label is deleted.
    s += go(xs[3], y1, xs[4], y1) + "A T BS*4 Enter" + compare_shot("label_gone");
    // Parts loaded with R1, R7, R3: neXt continues above the highest.
    s += go(xs[4], y1, xs[0], y2) + "A X X Esc";
    // Typing R2 sets the series to 2, below R7.
    s += go(xs[0], y2, xs[2], y2) + "A N BS BS \"R2\" Enter Enter Esc";
    s += go(xs[2], y2, xs[1], y2) + "A X Esc" + compare_shot("part_next");
    // A reference of digits only has no prefix: neXt leaves it.
    s += go(xs[1], y2, xs[3], y2) + "A X Esc";
    std::vector<Bytes> got = run(s);
    expect_records(got, {at_label(xs[0], y1, "D10"), at_label(xs[1], y1, "D9"), at_tag(xs[2], y1, "A2"),
                         at_label(xs[3], y1, "A1"), at_part(xs[0], y2, "R9"), at_part(xs[1], y2, "R3"),
                         at_part(xs[2], y2, "R2"), at_part(xs[3], y2, "7")});
    expect_no_stale_pixels({"label_text", "label_next", "label_gone", "part_next"});
}

TEST_F(EditRuns, PartEditorsChangeTextsOffsetsDevicesAndForms) {
    const int xs[4] = {HOME_X - 150, HOME_X - 50, HOME_X + 50, HOME_X + 150};
    auto at = [](int x, int slot, int index, const std::string& name, const std::string& ref) {
        return PartRec{x + 10, HOME_Y + 10, slot, index, name, name, ref};
    };
    PartRec quad = at(xs[0], SLOT_TEST, QUAD, "QUAD", "IC1");
    PartRec res = at(xs[1], SLOT_TEST, RES, "RES", "R1");
    PartRec ttl00 = at(xs[2], SLOT_TTL, -1, "74LS00", "U1");
    PartRec ttl74 = at(xs[3], SLOT_TTL, -1, "74LS74", "U2");
    // Index in TTL: read back from the name table order of the library the
    // run loads (sorted by lbmaker); the saved file tells it below.
    drawing({part_rec(quad), part_rec(res), part_rec(ttl00), part_rec(ttl74)});
    std::string s;
    // Four devices: Chg_dev three times gives device 3; the fourth time 0
    // again is checked on the next part through a fresh Attribute.
    s += go(xs[0], HOME_Y) + "A C C C Esc";
    // A new value moved 1 + 4 dots right and 4 down; the reference moved,
    // then a turn puts both texts back to their places.
    s += go(xs[0], HOME_Y, xs[1], HOME_Y) + "A V BS*3 \"10K\" Enter Right S-Right S-Down Enter" +
         " N Enter Left*3 Enter Esc" + compare_shot("moved");
    s += go(xs[1], HOME_Y, xs[2], HOME_Y) + "A N Enter Up*2 Enter R Esc ";
    // Inv on 74LS00 switches to 74LS00I; on 74LS74 (no twin) it turns grey.
    s += "A I Esc " + go(xs[2], HOME_Y, xs[3], HOME_Y) + "A I shot grey.png Esc" + compare_shot("inv");
    std::vector<Bytes> got = run(s);
    ASSERT_EQ(got.size(), 4u);
    quad.device = 3;
    res.value = "10K";
    res.vdx = 7, res.vdy = 24, res.rdx = -1;
    ttl00.orient = 1;
    ttl00.name = "74LS00I";
    // The switch keeps the slot and takes the twin's index.
    ttl00.index = got[2][8] | got[2][9] << 8;
    ttl74.index = got[3][8] | got[3][9] << 8;
    expect_records(got, {part_rec(quad), part_rec(res), part_rec(ttl00), part_rec(ttl74)});
    const int inv_x = 8 * (5 + 2 + 6 + 2 + 4 + 2 + 3 + 2 + 3 + 2);
    EXPECT_TRUE(shot("grey.png").text(inv_x, 10, "Inv", 9));
    expect_no_stale_pixels({"moved", "inv"});
}

TEST_F(EditRuns, ChgDevWrapsAfterTheLastDevice) {
    drawing({part_rec({HOME_X + 10, HOME_Y + 10, SLOT_TEST, QUAD, "QUAD", "QUAD", "IC1", 0, 3})});
    std::vector<Bytes> got = run("A C Esc");
    expect_records(got, {part_rec({HOME_X + 10, HOME_Y + 10, SLOT_TEST, QUAD, "QUAD", "QUAD", "IC1", 0, 0})});
}

TEST_F(EditRuns, AnEditedCommentMovesToTheEndOrStaysWhenTheStoreIsFull) {
    // Store nearly full: junctions far from the comment fill all but 20
    // bytes, so the comment (16 bytes) cannot grow to 8 characters (22).
    auto build = [&](int free) {
        std::vector<Bytes> recs;
        recs.push_back(rec_comment(HOME_X - 10, HOME_Y + 5, "AB"));
        const int n = (63000 - 16 - free) / 6;
        for (int i = 0; i < n; ++i) recs.push_back(rec_point(OBJ_JUNCTION, 0, 100, 100));
        recs.push_back(label_rec(HOME_X + 100, HOME_Y, "LAST"));
        return recs;
    };
    {
        std::vector<Bytes> full = build(20 + 18);
        drawing(full);
        std::vector<Bytes> got = run("A T \"CDEFGH\" Enter shot full.png Enter Esc" + compare_shot("kept"));
        EXPECT_TRUE(shot("full.png").text(0, 10, "No room for the longer comment.", 15));
        ASSERT_EQ(got.size(), full.size());
        EXPECT_EQ(hex(got.front()), hex(full.front()));
        EXPECT_EQ(hex(got.back()), hex(full.back()));
        expect_no_stale_pixels({"kept"});
    }
    {
        std::vector<Bytes> roomy = build(20 + 18 + 6);
        drawing(roomy);
        // Now the longer text fits: it comes last, in the old place and font,
        // and a second edit in the same visit (to the small font) acts on it.
        std::vector<Bytes> got = run("A T \"CDEFGH\" Enter S Esc" + compare_shot("moved"));
        ASSERT_EQ(got.size(), roomy.size());
        EXPECT_EQ(hex(got.back()), hex(rec_comment(HOME_X - 10, HOME_Y + 5, "ABCDEFGH", 0)));
        EXPECT_EQ(hex(got.front()), hex(roomy[1]));
        expect_no_stale_pixels({"moved"});
    }
    // Other_object after an edit reaches the new record: the label between,
    // then the comment again, now last in the store.
    drawing({rec_comment(HOME_X - 10, HOME_Y + 5, "AB"), label_rec(HOME_X - 10, HOME_Y + 5, "N5")});
    expect_records(run("A T \"CD\" Enter O X O S Esc"),
                   {label_rec(HOME_X - 10, HOME_Y + 5, "N1"), rec_comment(HOME_X - 10, HOME_Y + 5, "ABCD", 0)});
    // An emptied comment is gone.
    drawing({rec_comment(HOME_X - 10, HOME_Y + 5, "AB"), label_rec(HOME_X + 100, HOME_Y, "LAST")});
    expect_records(run("A T BS BS Enter"), {label_rec(HOME_X + 100, HOME_Y, "LAST")});
}

}  // namespace

// Whole runs of the editor: kwat started headless in a directory of its own
// with its own KW.CFG, driven by a key script, judged by its exit status,
// its console output and its screenshots (palette PNGs, compared pixel by
// pixel and cell by cell against the 8x8 glyphs).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/kwat_run.h"
#include "machine/pcat/vga.h"
#include "platform/font.h"

namespace fs = std::filesystem;

namespace {

const char* const MAIN_TITLE = "\x7F\x7F\x7F\x7F\x7F  KWAT Version 2.5  \x7F\x7F\x7F\x7F\x7F";
constexpr int GET_X = 8 * (9 + 2) + 8 * (4 + 2);  // after "Attribute" and "File"
const std::string QUIT = " F Q y ";

class Editor : public KwatRun {
protected:
    Editor() : KwatRun("kwed") {}
    void cfg(const std::string& text) { std::ofstream(dir / "KW.CFG", std::ios::binary) << text; }
    // What a user finds beside kwat: KW.CFG, the libraries and the example.
    void bundled_setup() {
        starter_libs();
        copy_from_bin("KW.CFG");
        copy_from_bin("EXAMPLE.KW2");
    }
    // Runs kwat with a script; "final.png" is the screenshot at the end.
    ChildRun run(const std::string& script, const std::string& args = "") {
        return run_kwat(script, "--screenshot final.png " + args);
    }
};

// Where the frame of a sheet of w x h dots lies on a 640 x 480 screen at
// zoom 0 with the sheet's top-left dot at the window's top-left (screen
// row 20): a double line along each edge, the inner one 10 dots in and
// 9 dots short of the far edges; zone letters A, B, ... along the top and
// bottom and digits 1, 2, ... along the sides every 200 dots from 90.
// Worked out from those rules alone; edges beyond the screen are left out.
struct FrameShape {
    std::vector<uint8_t> ink;  // 1 where the frame or a mark is drawn
    explicit FrameShape(int w, int h) : ink(640 * 480, 0) {
        const int mx = w - 1, my = h - 1;
        auto dot = [&](int x, int y) {
            if (x >= 0 && x < 640 && y >= 0 && y + 20 < 480) ink[size_t((y + 20) * 640 + x)] = 1;
        };
        for (int x = 0; x <= mx; ++x) dot(x, 0), dot(x, my);
        for (int x = 10; x <= mx - 9; ++x) dot(x, 10), dot(x, my - 9);
        for (int y = 0; y <= my; ++y) dot(0, y), dot(mx, y);
        for (int y = 10; y <= my - 9; ++y) dot(10, y), dot(mx - 9, y);
        auto mark = [&](int x, int y, char c) {
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b)
                    if (font8_table[size_t(c) * 8 + size_t(r)] & (0x80 >> b)) dot(x + b, y + 1 + r);
        };
        int k = 0;
        for (int x = 90; x < mx - 10; x += 200, ++k) mark(x, 0, char('A' + k)), mark(x, my - 10, char('A' + k));
        k = 0;
        for (int y = 90; y < my - 10; y += 200, ++k)
            mark(2, y, char('0' + (k + 1) % 10)), mark(mx - 8, y, char('0' + (k + 1) % 10));
    }
};

// Pixels of the sheet area (rows 20..479) that are not as the frame of an
// empty sheet says, outside the 16 x 16 box of the sheet cursor's arrow
// whose tip is at (ax, ay).
int frame_mismatches(const Shot& s, const FrameShape& f, int ax, int ay) {
    int bad = 0;
    for (int y = 20; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x >= ax && x < ax + 16 && y >= ay && y < ay + 16) continue;
            bad += s.at(x, y) != (f.ink[size_t(y * 640 + x)] ? 15 : 0);
        }
    return bad;
}

size_t occurrences(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST_F(Editor, StartsShowsTheMainMenuAndQuits) {
    starter_libs();
    cfg("lib    ttl   ; the logic library\n");
    ChildRun r = run("shot start.png" + QUIT);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("KWAT Version 2.5 1994-99\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Reading  TTL.LIB  ...\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1     74HC00\n"), std::string::npos) << "part names listed";
    Shot s = shot("start.png");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.w, 640);
    EXPECT_EQ(s.h, 480);
    EXPECT_TRUE(s.text(0, 0, MAIN_TITLE, 14));
    EXPECT_TRUE(s.text(0, 10, "Attribute  File  Get  Place  Edit  Zoom  Option", 15));
    EXPECT_TRUE(s.text(512, 10, "64000 byte free", 15));
    // The empty 1600 x 1200 sheet from its top-left corner: its frame in
    // COL_FRAME and nothing else but the arrow at the cursor (320, 230).
    EXPECT_GT(s.count(15, 0, 20, 639, 479), 1000);
    EXPECT_EQ(s.count(10, 0, 20, 639, 479), 0);
    EXPECT_EQ(frame_mismatches(s, FrameShape(1600, 1200), 320, 250), 0);
    EXPECT_GT(s.count(0, 320, 250, 335, 265), 0) << "the arrow leaves background in its box";
    EXPECT_LT(s.count(0, 320, 250, 335, 265), 256) << "the arrow is drawn";
}

TEST_F(Editor, GetIsOfferedOnlyWithALibrary) {
    cfg("; no library\n");
    ChildRun r = run("shot nolib.png g shot still.png" + QUIT);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Shot s = shot("nolib.png");
    EXPECT_TRUE(s.text(GET_X, 10, "Get", 9));
    EXPECT_TRUE(s.text(0, 10, "Attribute  File", 15));
    EXPECT_TRUE(shot("still.png").same_area(s, 0, 0, 639, 479)) << "G does nothing";
}

TEST_F(Editor, CommandLineLoadsOneDataFile) {
    bundled_setup();
    ChildRun one = run("shot one.png" + QUIT, "example.kw2");
    EXPECT_EQ(one.status, 0) << one.out << one.err;
    Shot s1 = shot("one.png");
    ASSERT_TRUE(s1.ok);
    EXPECT_GT(s1.count(10, 0, 20, 639, 479), 100) << "wires drawn";
    EXPECT_GT(s1.count(14, 0, 20, 639, 479), 100) << "parts drawn";
    EXPECT_FALSE(s1.text(512, 10, "64000 byte free", 15));
    // The same drawing loaded through File > Load gives the same sheet and
    // status lines.
    ChildRun menu = run("F L S-BS \"example\" Enter shot menu.png" + QUIT);
    EXPECT_EQ(menu.status, 0);
    Shot sm = shot("menu.png");
    EXPECT_TRUE(sm.same_area(s1, 0, 20, 639, 479)) << "sheet";
    EXPECT_TRUE(sm.same_area(s1, 512, 0, 639, 19)) << "status lines";

    ChildRun two = run("shot two.png" + QUIT, "EXAMPLE.KW2 OTHER.KW2");
    EXPECT_EQ(two.status, 0);
    Shot s2 = shot("two.png");
    EXPECT_EQ(s2.count(10, 0, 20, 639, 479), 0) << "two arguments: empty sheet";
    EXPECT_TRUE(s2.text(512, 10, "64000 byte free", 15));
    ChildRun none = run("shot none.png" + QUIT);
    EXPECT_TRUE(s2.same_area(shot("none.png"), 0, 0, 639, 479)) << "as started without a file";
}

// s in the text screen's row (8 x 16 cells, the ROM font's glyphs one row
// down, light grey on black) of a text-mode screenshot.
bool text_screen_row(const Shot& s, int row, const std::string& text) {
    const uint8_t* font = vga_bios_font14();
    for (size_t i = 0; i < text.size(); ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t c = static_cast<uint8_t>(text[i]);
                bool ink = y >= 1 && y < 15 && (font[c * 14 + y - 1] & (0x80 >> x));
                if (s.at(int(i) * 8 + x, row * 16 + y) != (ink ? 7 : 0)) return false;
            }
    return true;
}

TEST_F(Editor, MissingConfigurationAsksToContinue) {
    ChildRun yes = run("shot q.png y shot y.png" + QUIT);
    EXPECT_EQ(yes.status, 0) << yes.out << yes.err;
    EXPECT_NE(yes.out.find("\aCan not open \"KW.CFG\". Continue? (y/n)\n"), std::string::npos);
    EXPECT_TRUE(shot("y.png").text(GET_X, 10, "Get", 9)) << "no library";
    // The question is on the text screen too, as the console printed it.
    Shot q = shot("q.png");
    EXPECT_EQ(q.w, 640);
    EXPECT_EQ(q.h, 400);
    EXPECT_TRUE(text_screen_row(q, 0, "KWAT Version 2.5 1994-99"));
    EXPECT_TRUE(text_screen_row(q, 1, "Can not open \"KW.CFG\". Continue? (y/n)"));

    ChildRun no = run("n");
    EXPECT_EQ(no.status, 255);
    EXPECT_NE(no.out.find("Continue? (y/n)"), std::string::npos);
}

TEST_F(Editor, AFont16FileThatCannotBeReadIsReportedOnce) {
    bundled_setup();
    ChildRun r = run("shot s.png" + QUIT, "--font16 /nonexistent/unifont.hex EXAMPLE.KW2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(occurrences(r.err, "kwat: cannot read the font \"/nonexistent/unifont.hex\""), 1u) << r.err;
    ChildRun none = run("shot s.png" + QUIT, "--font16 \"\" EXAMPLE.KW2");
    EXPECT_EQ(none.err.find("cannot read the font"), std::string::npos) << "none asked for: " << none.err;
}

TEST_F(Editor, ConfigurationErrorsEndStartUp) {
    struct Case {
        const char* cfg;
        const char* before;  // the line printed before "Error. KW.CFG"
    };
    const Case cases[] = {
        {"SHEET 1\nlib   nosuch  ; gone\nSHEET 3\n", "Open error NOSUCH.LIB\n"},
        {"PRINTER LASER\n", "Invalid PRINTER TYPE\n"},
    };
    for (const Case& c : cases) {
        cfg(c.cfg);
        ChildRun r = run("shot never.png");
        EXPECT_EQ(r.status, 255) << c.cfg;
        std::string tail = std::string(c.before) + "Error. KW.CFG\nKW.CFG read from \"" +
                           (fs::canonical(dir) / "KW.CFG").string() + "\".\n";
        ASSERT_GE(r.out.size(), tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
        EXPECT_FALSE(fs::exists(dir / "never.png")) << "graphics never opened";
    }
}

TEST_F(Editor, UnknownKeywordsWarnOnceAndGoOn) {
    cfg("FOO\nBAR 1\nSHEET 0\n");
    ChildRun r = run("x shot s.png" + QUIT);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Warning  unknown keyword : FOO\nWarning  unknown keyword : BAR\nKW.CFG read from \"" +
                         (fs::canonical(dir) / "KW.CFG").string() + "\".\n\aHit any key.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(occurrences(r.out, "\aHit any key."), 1u);
    // SHEET 0 (640 x 400) was still read: the frame ends at screen row 419.
    Shot s = shot("s.png");
    EXPECT_EQ(s.at(639, 419), 15);
    EXPECT_EQ(s.count(15, 0, 420, 639, 479), 0);
    // The whole frame is on the screen, all four sides with their marks;
    // the cursor starts at (320, 230).
    EXPECT_EQ(frame_mismatches(s, FrameShape(640, 400), 320, 250), 0);
}

TEST_F(Editor, MainListEnterEscapeRestoresTheSheet) {
    bundled_setup();
    ChildRun r = run("shot a.png Enter shot b.png Down*3 shot c.png Esc shot d.png Esc shot e.png" + QUIT,
                "EXAMPLE");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Shot a = shot("a.png"), b = shot("b.png"), c = shot("c.png"), d = shot("d.png"), e = shot("e.png");
    // The list at (0, 20): seven items, "Attribute" the widest, highlighted.
    EXPECT_TRUE(b.text(12, 35, "File", 15));
    EXPECT_TRUE(b.text(12, 45, "Get", 15));
    EXPECT_EQ(b.at(3, 50), 12) << "double frame in COL_MENU";
    EXPECT_EQ(b.at(4, 50), 12);
    EXPECT_EQ(b.at(5, 50), 0);
    EXPECT_EQ(c.at(9, 55 + 9), 15) << "bar moved to Place";
    EXPECT_TRUE(d.same_area(a, 0, 0, 639, 479));
    EXPECT_TRUE(e.same_area(a, 0, 0, 639, 479));
}

TEST_F(Editor, ZoomMenuChangesTheViewAndItsFlags) {
    bundled_setup();
    ChildRun r = run("shot z0.png Z shot m0.png O shot m1.png O shot m2.png O i shot back1.png "
                "Enter Down Enter shot m2b.png S-Esc shot main.png" + QUIT,
                "EXAMPLE");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    Shot m0 = shot("m0.png"), m1 = shot("m1.png"), m2 = shot("m2.png");
    EXPECT_TRUE(m0.text(0, 0, "Zoom", 15));
    EXPECT_TRUE(m0.text(0, 10, "In", 9));
    EXPECT_TRUE(m0.text(32, 10, "Out", 15));
    EXPECT_TRUE(m1.text(0, 10, "In  Out", 15));
    EXPECT_TRUE(m2.text(0, 10, "In", 15));
    EXPECT_TRUE(m2.text(32, 10, "Out", 9));
    EXPECT_FALSE(m1.same_area(m0, 0, 20, 639, 479)) << "zoomed out";
    EXPECT_FALSE(m2.same_area(m1, 0, 20, 639, 479));
    // The 1600 x 1200 sheet's frame, two and five dots to a pixel from the
    // sheet's top-left corner: at 1/2 its top and left lines (rows 20 and
    // 25, columns 0 and 5) run off the screen; at 1/5 the whole frame shows,
    // its outer line on columns 0 and 319 and rows 20 and 259, the inner
    // one on columns 2 and 318 and rows 22 and 258.
    EXPECT_TRUE(m1.all(15, 0, 20, 639, 20) && m1.all(15, 5, 25, 639, 25));
    EXPECT_TRUE(m1.all(15, 0, 20, 0, 479) && m1.all(15, 5, 25, 5, 479));
    EXPECT_TRUE(m2.all(15, 0, 20, 319, 20) && m2.all(15, 0, 259, 319, 259));
    EXPECT_TRUE(m2.all(15, 0, 20, 0, 259) && m2.all(15, 319, 20, 319, 259));
    EXPECT_TRUE(m2.all(15, 2, 22, 318, 22) && m2.all(15, 2, 258, 318, 258));
    EXPECT_TRUE(m2.all(15, 2, 22, 2, 258) && m2.all(15, 318, 22, 318, 258));
    EXPECT_TRUE(m2.all(0, 320, 20, 639, 479) && m2.all(0, 0, 260, 319, 479)) << "nothing outside";
    // O at zoom 2 does nothing; i zooms back in.
    EXPECT_TRUE(shot("back1.png").same_area(m1, 0, 20, 639, 479));
    // From the list: "Out" again.
    EXPECT_TRUE(shot("m2b.png").same_area(m2, 0, 20, 639, 479));
    EXPECT_TRUE(shot("main.png").text(0, 0, MAIN_TITLE, 14));
}

TEST_F(Editor, MacrosFromTheConfigurationReplayWithWaits) {
    starter_libs();
    copy_from_bin("EXAMPLE.KW2");
    // F4 opens Zoom and waits: the user zooms out twice and ends the wait
    // with Enter (opening the Zoom list), then the macro chooses In and
    // leaves the menu.
    cfg("LIB TTL\nLIB DISCRETE\nLIB ANALOG\nLIB CONN\nLIB_PRINT_INH\nF4 Z#WI#E\nc zo#e\n");
    ChildRun r = run("F4 O O Enter shot macro.png C-c shot ctrl.png" + QUIT, "EXAMPLE");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    ChildRun ref = run("Z O shot ref1.png O shot ref2.png Esc" + QUIT, "EXAMPLE");
    EXPECT_EQ(ref.status, 0);
    Shot m = shot("macro.png"), c = shot("ctrl.png");
    EXPECT_TRUE(m.text(0, 0, MAIN_TITLE, 14)) << "the macro left the Zoom menu";
    EXPECT_TRUE(m.same_area(shot("ref1.png"), 0, 20, 639, 479)) << "zoom 1 after the macro";
    EXPECT_TRUE(c.same_area(shot("ref2.png"), 0, 20, 639, 479)) << "Ctrl+C zoomed out again";
}

TEST_F(Editor, ErrorLogRecordsTheMessagesShown) {
    cfg("ERROR_LOG\n");
    // The file named on the command line does not exist: the load says so
    // and waits for a key.
    ChildRun r = run("shot msg.png Space" + QUIT, "NOSUCH");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(shot("msg.png").text(0, 10, "Can not open \"NOSUCH.KW2\".", 15));
    EXPECT_EQ(slurp(dir / "KW2.$ER"), "Can not open \"NOSUCH.KW2\".\n");

    fs::remove(dir / "KW2.$ER");
    cfg("");
    run("Space" + QUIT, "NOSUCH");
    EXPECT_FALSE(fs::exists(dir / "KW2.$ER")) << "no log without ERROR_LOG";
}

TEST_F(Editor, ErrorLogFileIsCreatedWhenAsked) {
    cfg("ERROR_LOG\n");
    ChildRun r = run(QUIT);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(dir / "KW2.$ER"));
}

TEST_F(Editor, SvgaSettingOpensTheLargeScreen) {
    cfg("SVGA_800X600\n");
    ChildRun big = run("shot big.png" + QUIT);
    EXPECT_EQ(big.status, 0) << big.out << big.err;
    Shot b = shot("big.png");
    EXPECT_EQ(b.w, 800);
    EXPECT_EQ(b.h, 600);
    EXPECT_TRUE(b.text(0, 0, MAIN_TITLE, 14));
    EXPECT_TRUE(b.text(512, 0, " 400, 290  C2", 15)) << "cursor in the middle of the larger screen";

    // An adapter without the mode keeps 640 x 480.
    ChildRun small = run("shot small.png" + QUIT, "--no-svga");
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(shot("small.png").w, 640);
}

}  // namespace

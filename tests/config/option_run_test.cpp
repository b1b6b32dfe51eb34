// The Option menu in whole runs of kwat on the example drawing: the screen
// switched to 800 x 600 and back, each time the same screen a start in that
// mode shows; an adapter without the mode keeps 640 x 480 and the SVGA row
// stays disabled; PART_BODY redraws the sheet with body outlines; printer
// settings changed in the Printer option make the next printout the one
// KW.CFG would have asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/child_run.h"

namespace fs = std::filesystem;

namespace {

const std::string QUIT = " F Q y ";
// Option > Display, Down twice to SVGA, flip it, leave the screen.
const std::string SWITCH_SVGA = " O D Down Down Enter Esc ";

class OptionRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = kwat_run_dir("kwopt", testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* f : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB", "KW.CFG",
                              "EXAMPLE.KW2"})
            fs::copy_file(fs::path(kw_bin_dir()) / f, dir / f);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    void add_cfg(const std::string& line) {
        std::ofstream(dir / "KW.CFG", std::ios::app) << line << "\n";
    }
    ChildRun run(const std::string& script, const std::string& args = "") {
        std::ofstream(dir / "script.txt") << script << "\n";
        return run_in(dir.string(),
                      "./kwat --headless --script script.txt " + args + " EXAMPLE.KW2");
    }
    Shot shot(const std::string& name) { return read_shot((dir / name).string()); }
};

bool same(const Shot& a, const Shot& b) { return a.ok && b.ok && a.w == b.w && a.h == b.h && a.px == b.px; }

TEST_F(OptionRun, SvgaOnAndOffLooksLikeAStartInThatMode) {
    // Zoomed out first: the switch must bring zoom 0 back.
    ChildRun r = run("Z O Esc" + SWITCH_SVGA + "shot big.png" + SWITCH_SVGA + "shot back.png" + QUIT);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ChildRun fresh = run("shot small_start.png" + QUIT);
    ASSERT_EQ(fresh.status, 0);
    add_cfg("SVGA_800X600");
    ChildRun fresh_big = run("shot big_start.png" + QUIT);
    ASSERT_EQ(fresh_big.status, 0);

    const Shot big = shot("big.png"), back = shot("back.png");
    ASSERT_TRUE(big.ok && back.ok);
    EXPECT_EQ(big.w, 800);
    EXPECT_EQ(big.h, 600);
    EXPECT_TRUE(big.text(512, 0, " 400, 290  C2", 15)) << "cursor in the middle of the larger screen";
    EXPECT_GT(big.count(10, 0, 20, 799, 599), 100) << "the drawing's wires are drawn again";
    EXPECT_TRUE(same(big, shot("big_start.png"))) << "as if started in 800 x 600";
    EXPECT_EQ(back.w, 640);
    EXPECT_TRUE(same(back, shot("small_start.png"))) << "as if started in 640 x 480";
}

TEST_F(OptionRun, RefusedModeKeepsTheScreenAndDisablesTheRow) {
    ChildRun r = run(SWITCH_SVGA + "shot refused.png O D shot second.png Down Down Enter Esc " +
                         "shot third.png" + QUIT,
                     "--no-svga");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ChildRun fresh = run("shot start.png" + QUIT, "--no-svga");
    ASSERT_EQ(fresh.status, 0);
    const Shot refused = shot("refused.png"), second = shot("second.png");
    EXPECT_TRUE(same(refused, shot("start.png"))) << "640 x 480 with the sheet redrawn";
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.text(4, 42, "SVGA      ", 9));
    EXPECT_TRUE(second.text(84, 42, "ON", 9));
    EXPECT_TRUE(second.text(108, 42, "OFF", 9));
    EXPECT_TRUE(same(shot("third.png"), shot("start.png"))) << "Enter on the disabled row changes nothing";
}

TEST_F(OptionRun, PartBodyRedrawsTheSheetWithOutlines) {
    ChildRun r = run("shot before.png O D Down Enter Esc shot after.png" + QUIT);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const Shot before = shot("before.png"), after = shot("after.png");
    ASSERT_TRUE(before.ok && after.ok);
    // Body outlines are drawn in COL_VISIBLE_BODY (blue, 9).
    EXPECT_EQ(before.count(9, 0, 20, 639, 479), 0);
    EXPECT_GT(after.count(9, 0, 20, 639, 479), 50);
}

TEST_F(OptionRun, PrinterOptionReachesTheNextPrintout) {
    add_cfg("SHEET_FEEDER");
    // LEFT_MARGIN 100, PRINTER PCPR, PRINT_NO_FRAME on; then File > Print_out.
    // The job reads keys typed while it prints, so each run ends with the
    // script (status 3) once the job is done.
    const std::string PRINT = " F P Enter";
    ChildRun r = run("O P Down Down Down Enter S-BS \"100\" Enter Down Down Enter Down Down Enter"
                     " Esc" + PRINT);
    ASSERT_EQ(r.status, 3) << r.out << r.err;
    const std::string changed = slurp((dir / "LPT1.PRN").string());
    fs::remove(dir / "LPT1.PRN");
    ASSERT_EQ(run(PRINT).status, 3);
    const std::string plain = slurp((dir / "LPT1.PRN").string());
    fs::remove(dir / "LPT1.PRN");
    add_cfg("PRINTER PCPR\nLEFT_MARGIN 100\nPRINT_NO_FRAME");
    ASSERT_EQ(run(PRINT).status, 3);
    const std::string configured = slurp((dir / "LPT1.PRN").string());

    ASSERT_GT(changed.size(), 1000u);
    EXPECT_NE(changed, plain) << "the settings changed the printout";
    EXPECT_TRUE(changed == configured) << "as if KW.CFG had set them";
}

}  // namespace

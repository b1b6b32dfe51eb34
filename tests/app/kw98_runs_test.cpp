// Whole runs of kw98 beside kwat: the same headless scripts on the same
// input give the same drawings, pin files and printouts; kw98's screen is
// kwat's picture in the PC-9801's three planes (640 x 400, 8 colours); the
// PC-9801's own keys have script names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/kwat_run.h"

namespace fs = std::filesystem;

namespace {

class Kw98Runs : public KwatRun {
protected:
    Kw98Runs() : KwatRun("kw98run") {}
    // Each program gets a directory and a copy of its own, so that the
    // KW.CFG of the build directory stays out of these runs.
    void SetUp() override {
        KwatRun::SetUp();
        for (const char* sub : {"at", "98"}) {
            fs::create_directories(dir / sub);
            starter_libs(sub);
            copy_from_bin("EXAMPLE.KW2", sub);
        }
        fs::rename(dir / "kwat", dir / "at" / "kwat");
        copy_from_bin("kw98", "98");
    }
    void cfg(const char* sub, const std::string& extra) {
        std::ofstream(dir / sub / "KW.CFG", std::ios::binary)
            << "LIB TTL\nLIB DISCRETE\nLIB ANALOG\nLIB CONN\n" << extra;
    }
    // kwat's sheet window is 80 rows taller, so its cursor starts 40 dots
    // lower; four steps up put it where kw98's starts, and from there the
    // same keys do the same.
    ChildRun run(const char* sub, const std::string& script, const std::string& args = "EXAMPLE") {
        const bool at = std::string(sub) == "at";
        std::ofstream(dir / sub / "keys.txt") << (at ? "Up*4 " : "") << script << "\n";
        const std::string prog = at ? "./kwat" : "./kw98";
        return run_in((dir / sub).string(), prog + " --script keys.txt " + args);
    }
    std::string file(const char* sub, const char* name) { return slurp((dir / sub / name).string()); }
    Shot shot(const char* sub, const char* name) { return read_shot((dir / sub / name).string()); }
};

// Dots of rows 0 .. rows - 1 where kw98's picture is not kwat's colour
// without its bright bit; *ink counts kw98's dots that are not black.
int colour_mismatches(const Shot& at, const Shot& n98, int rows, int* ink) {
    int bad = 0;
    *ink = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < at.w; ++x) {
            bad += n98.at(x, y) != (at.at(x, y) & 7);
            *ink += n98.at(x, y) != 0;
        }
    return bad;
}

TEST_F(Kw98Runs, TheScreenIsKwatsPictureInEightColours) {
    cfg("at", "");
    cfg("98", "SVGA_800X600\n");   // accepted, and without effect
    const std::string script = "shot main.png Z O shot zoom.png Esc F Q y";
    ASSERT_EQ(run("at", script).status, 0);
    ChildRun r = run("98", script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> px;
    std::vector<std::array<uint8_t, 3>> pal;
    int w = 0, h = 0;
    ASSERT_EQ(png_read_indexed((dir / "98" / "main.png").string(), &w, &h, px, &pal), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    ASSERT_EQ(pal.size(), 8u);
    const std::array<uint8_t, 3> want_pal[8] = {{0, 0, 0},     {0, 0, 255},   {0, 255, 0},
                                                {0, 255, 255}, {255, 0, 0},   {255, 0, 255},
                                                {255, 255, 0}, {255, 255, 255}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pal[size_t(i)], want_pal[i]) << "palette entry " << i;

    for (const char* name : {"main.png", "zoom.png"}) {
        SCOPED_TRACE(name);
        const Shot at = shot("at", name), n98 = shot("98", name);
        ASSERT_TRUE(at.ok && n98.ok);
        // The menu area and the sheet down to the last row the shorter
        // screen shows (its bottom row is the frame's).
        int ink = 0;
        EXPECT_EQ(colour_mismatches(at, n98, 399, &ink), 0);
        EXPECT_GT(ink, 2000);
    }
}

TEST_F(Kw98Runs, DrawingsPinFilesAndPrintoutsAreKwats) {
    cfg("at", "PIN_INFO_FILE\nSHEET_FEEDER\nLIB_PRINT_INH\n");
    // kw98 has one printer port: the channel named makes no difference.
    cfg("98", "PIN_INFO_FILE\nSHEET_FEEDER\nLIB_PRINT_INH\nPRINTER_CH 2\n");
    // A part taken with Get and placed, the drawing saved under a new name
    // (with its .PIN), then printed.
    const std::string script =
        "G \"74HC00\" Enter Right*12 Down*3 P S-Esc "
        "F S S-BS \"copy\" Enter F P Enter";
    for (const char* sub : {"at", "98"}) {
        ChildRun r = run(sub, script);
        EXPECT_EQ(r.status, 3) << sub << ": " << r.err;   // the script ends while the editor waits
    }
    for (const char* name : {"COPY.KW2", "COPY.PIN", "LPT1.PRN"}) {
        SCOPED_TRACE(name);
        const std::string a = file("at", name), b = file("98", name);
        EXPECT_GT(a.size(), 100u);
        EXPECT_TRUE(a == b) << "kwat " << a.size() << " bytes, kw98 " << b.size();
    }
    EXPECT_NE(file("98", "COPY.KW2"), file("98", "EXAMPLE.KW2")) << "the part was placed";
}

TEST_F(Kw98Runs, ExportsAreKwatsInItsColours) {
    for (const char* sub : {"at", "98"}) {
        cfg(sub, "");
        const std::string prog = std::string(sub) == "at" ? "./kwat" : "./kw98";
        for (const char* out : {"E.BID", "Z.png"}) {
            const std::string zoom = std::string(out) == "Z.png" ? " --zoom 1" : "";
            ChildRun r = run_in((dir / sub).string(), prog + " --export " + out + zoom + " EXAMPLE.KW2");
            ASSERT_EQ(r.status, 0) << sub << " " << out << ": " << r.err;
        }
    }
    const std::string bid = file("at", "E.BID");
    EXPECT_GT(bid.size(), 1000u);
    EXPECT_TRUE(bid == file("98", "E.BID"));
    // The zoomed picture is put together from the screen: kwat's colours
    // without their bright bit.
    const Shot at = shot("at", "Z.png"), n98 = shot("98", "Z.png");
    ASSERT_TRUE(at.ok && n98.ok);
    ASSERT_EQ(n98.w, at.w);
    ASSERT_EQ(n98.h, at.h);
    int ink = 0;
    EXPECT_EQ(colour_mismatches(at, n98, at.h, &ink), 0);
    EXPECT_GT(ink, 2000);
}

TEST_F(Kw98Runs, TheSvgaRowIsAlwaysDisabled) {
    cfg("98", "SVGA_800X600\n");
    // Option > Display: Down twice to SVGA and Enter on it change nothing.
    ChildRun r = run("98", "O D shot display.png Down Down Enter Esc shot after.png F Q y");
    EXPECT_EQ(r.status, 0) << r.err;
    const Shot display = shot("98", "display.png"), after = shot("98", "after.png");
    EXPECT_TRUE(display.text(4, 42, "SVGA      ", 9 & 7));
    EXPECT_EQ(after.w, 640);
    EXPECT_EQ(after.h, 400);
}

TEST_F(Kw98Runs, PC9801KeysHaveScriptNames) {
    cfg("at", "");
    cfg("98", "");
    const std::string script = "Help Xfer Nfer Stop Copy Vf1 Vf5 S-Help F Q y";
    ChildRun r = run("98", script);
    EXPECT_EQ(r.status, 0) << r.err;
    r = run("at", script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the keyboard gives nothing for \"Help\""), std::string::npos) << r.err;
}

}  // namespace

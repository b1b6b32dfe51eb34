// The editor's web page in headless Chromium against headless runs of the
// same scripts: the canvas the page shows when its script has run out is
// the headless run's final screenshot pixel for pixel, a drawing named in
// the page's URL is loaded, and the files a run writes reach the user as
// downloads with the headless run's bytes (a saved drawing; a printout as
// the virtual printer's PNG page).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/child_run.h"

namespace fs = std::filesystem;

namespace {

class WebPage : public ::testing::Test {
protected:
    fs::path dir;      // the headless runs
    fs::path served;   // served to the page under /t/

    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = kwat_run_dir("webpage", test);
        for (const char* f : {"KW.CFG", "TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB", "EXAMPLE.KW2"})
            fs::copy_file(fs::path(kw_bin_dir()) / f, dir / f);
        fs::copy_file(fs::path(kw_bin_dir()) / "kw98", dir / "kw98");
        served = dir / "served";
        fs::create_directories(served);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // program ("kwat" or "kw98") headless on keys, with args; the final
    // screen in final.png.
    ChildRun headless(const std::string& program, const std::string& keys, const std::string& args) {
        std::ofstream(dir / "keys.txt") << keys << "\n";
        return run_in(dir.string(),
                      "./" + program + " --script keys.txt --screenshot final.png --beep-log beeps.txt " + args);
    }

    // The page with query, its script keys served as t/keys.txt; the canvas
    // in canvas.raw, downloads (expect of them) in downloads/.
    // typed: keys the user types once the script has run out, after which
    // the page is left (the driver says whether it asked first).
    ChildRun page(const std::string& query, const std::string& keys, int expect = 0, const std::string& typed = "",
                  const std::string& put = "") {
        std::ofstream(served / "keys.txt") << keys << "\n";
        std::string cmd = "node '" KW_PAGE_DRIVER "' --root '" KW_WEB_PAGE "' --extra '" + served.string() +
                          "' --page '" + query + "' --canvas canvas.raw --timeout 120";
        if (!typed.empty()) cmd += " --keys '" + typed + "' --leave yes";
        if (!put.empty()) cmd += " --put '" + put + "'";
        if (expect > 0) cmd += " --downloads downloads --expect " + std::to_string(expect);
        return run_in(dir.string(), cmd, 180);
    }

    // Pixels of the canvas whose colour is not the screenshot's palette
    // colour at that place; -1 when the sizes differ or a file is missing.
    int canvas_mismatches(const std::string& shot_name) {
        std::vector<uint8_t> idx;
        std::vector<std::array<uint8_t, 3>> pal;
        int w = 0, h = 0;
        if (png_read_indexed((dir / shot_name).string(), &w, &h, idx, &pal) != 0) return -1;
        std::ifstream in(dir / "canvas.raw", std::ios::binary);
        int cw = 0, ch = 0;
        in >> cw >> ch;
        in.get();
        std::string rgba((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cw != w || ch != h || rgba.size() != size_t(w) * size_t(h) * 4) return -1;
        int bad = 0;
        for (size_t i = 0; i < idx.size(); ++i) {
            const auto& c = pal[idx[i]];
            for (int k = 0; k < 3; ++k)
                if (uint8_t(rgba[i * 4 + size_t(k)]) != c[size_t(k)]) {
                    ++bad;
                    break;
                }
        }
        return bad;
    }
};

TEST_F(WebPage, TheCanvasIsTheHeadlessScreen) {
    struct Case {
        const char* what;
        const char* program;
        const char* keys;
    } cases[] = {
        {"start-up on the example", "kwat", ""},
        {"zoomed out", "kwat", "Z O"},
        {"a wire placed with keys and the mouse", "kwat",
         "P W B Enter Right*3 Down*2 Enter Right*2 Enter Enter Esc Esc P W lclick mouse 24 0 mouse 0 16 lclick rclick rclick"},
        {"a part got and placed", "kwat", "G \"74HC00\" Enter Right*12 Down*3 P S-Esc"},
        {"the PC-9801 page", "kw98", "Z O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildRun h = headless(c.program, c.keys, "EXAMPLE.KW2");
        ASSERT_EQ(h.status, 3) << h.err;  // the script ran out while the editor waited
        ChildRun p = page(std::string(c.program) + ".html?drawing=EXAMPLE.KW2&script=t/keys.txt", c.keys);
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(canvas_mismatches("final.png"), 0);
    }
}

// The user's keys, input method text and mouse, through the browser's
// events and the window's rules, do what the same keys and motions do in a
// script (a click takes the
// pointer and is not passed on; F12 gives it back; the title says which);
// the beeps sound at the run's pitches; leaving the page with unsaved data
// asks first, and only then.
TEST_F(WebPage, TheUsersKeysAndMouseEditAndUnsavedDataIsAskedAbout) {
    struct Case {
        const char* script;  // headless
        const char* typed;   // into the page
        const char* said;    // the page's title, and whether leaving asked
        const char* program = "kwat";
    } cases[] = {
        {"p w b Enter Right*3 Down*2 Enter Enter Esc Esc z o",
         "p w b Enter ArrowRight ArrowRight ArrowRight ArrowDown ArrowDown Enter Enter Escape Escape z o",
         "title: KWAT - the script has run out\nleave: asked\n"},
        {"z o", "z o", "title: KWAT - the script has run out\nleave: not asked\n"},
        // Loading over unsaved data beeps before it asks.
        {"p w b Enter Right*3 Enter Enter Esc Esc f l",
         "p w b Enter ArrowRight ArrowRight ArrowRight Enter Enter Escape Escape f l",
         "title: KWAT - the script has run out\nleave: asked\n"},
        {"p w lclick mouse 24 0 mouse 0 16 lclick rclick rclick",
         "click p w click move:24,0 move:0,16 click rclick rclick",
         "title: KWAT - F12 releases the mouse\nleave: asked\n"},
        {"mouse 16 8", "click move:16,8 F12 move:40,40", "title: KWAT - click to take the mouse\nleave: not asked\n"},
        // Text from an input method, as Shift JIS characters.
        {"p c \"日本A\" Enter p Esc Esc", "p c text:日本 text:A Enter p Escape Escape",
         "title: KW98 - the script has run out\nleave: asked\n", "kw98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fs::remove(dir / "beeps.txt");
        ChildRun h = headless(c.program, c.script, "EXAMPLE.KW2");
        ASSERT_EQ(h.status, 3) << h.err;
        std::ifstream beeps(dir / "beeps.txt");
        std::string tones, ms, hz;
        while (beeps >> ms >> hz) tones += (tones.empty() ? "" : " ") + hz;
        ChildRun p = page(std::string(c.program) + ".html?drawing=EXAMPLE.KW2&script=t/keys.txt", "", 0, c.typed);
        ASSERT_EQ(p.status, 0) << p.err;
        const std::string said = c.said;
        const std::size_t title_end = said.find('\n') + 1;
        EXPECT_EQ(p.out, said.substr(0, title_end) + "tones: " + tones + "\n" + said.substr(title_end));
        EXPECT_EQ(canvas_mismatches("final.png"), 0);
    }
}

TEST_F(WebPage, ADrawingNamedInTheUrlIsLoaded) {
    // A drawing of its own, not among the page's files: the example with a
    // part added, saved by a headless run.
    ChildRun made = headless("kwat", "G \"74HC00\" Enter Right*12 Down*3 P S-Esc F S S-BS \"mine\" Enter", "EXAMPLE.KW2");
    ASSERT_EQ(made.status, 3) << made.err;
    fs::copy_file(dir / "MINE.KW2", served / "MINE.KW2");
    ChildRun h = headless("kwat", "", "MINE.KW2");
    ASSERT_EQ(h.status, 3) << h.err;
    ChildRun p = page("kwat.html?drawing=t/MINE.KW2&script=t/keys.txt", "");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(canvas_mismatches("final.png"), 0);
    // And it is not the example's screen.
    ChildRun example = headless("kwat", "", "EXAMPLE.KW2");
    ASSERT_EQ(example.status, 3);
    EXPECT_GT(canvas_mismatches("final.png"), 0);

    // The same drawing picked from the user's disk and loaded with File >
    // Load instead.
    ChildRun loaded = headless("kwat", "f l S-BS \"mine\" Enter", "EXAMPLE.KW2");
    ASSERT_EQ(loaded.status, 3) << loaded.err;
    fs::create_directories(dir / "disk");
    fs::rename(served / "MINE.KW2", dir / "disk" / "MINE.KW2");
    p = page("kwat.html?drawing=EXAMPLE.KW2&script=t/keys.txt", "", 0, "f l S-Backspace m i n e Enter",
             (dir / "disk" / "MINE.KW2").string());
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(canvas_mismatches("final.png"), 0);
}

TEST_F(WebPage, WrittenFilesAreOfferedAsDownloads) {
    // Saved under a new name: the drawing's bytes.
    const std::string save = "P W B Enter Right*3 Down*2 Enter Enter Esc Esc F S S-BS \"copy\" Enter";
    ChildRun h = headless("kwat", save, "EXAMPLE.KW2");
    ASSERT_EQ(h.status, 3) << h.err;
    ChildRun p = page("kwat.html?drawing=EXAMPLE.KW2&script=t/keys.txt", save, 1);
    ASSERT_EQ(p.status, 0) << p.err;
    const std::string want = slurp((dir / "COPY.KW2").string());
    EXPECT_GT(want.size(), 100u);
    EXPECT_TRUE(slurp((dir / "downloads" / "COPY.KW2").string()) == want);

    // Printed: the page the virtual printer makes of the headless run's
    // printer stream.
    fs::remove_all(dir / "downloads");
    ChildRun printed = headless("kwat", "F P Enter", "EXAMPLE.KW2");
    ASSERT_EQ(printed.status, 3) << printed.err;
    ChildRun ref = run_in(dir.string(), "'" + kw_bin_dir() + "/kwprint' LPT1.PRN -o want.png");
    ASSERT_EQ(ref.status, 0) << ref.err;
    p = page("kwat.html?drawing=EXAMPLE.KW2&script=t/keys.txt", "F P Enter", 1);
    ASSERT_EQ(p.status, 0) << p.err;
    const Shot want_page = read_shot((dir / "want.png").string());
    const Shot got_page = read_shot((dir / "downloads" / "PRINTOUT.PNG").string());
    ASSERT_TRUE(want_page.ok && got_page.ok);
    EXPECT_EQ(got_page.w, want_page.w);
    EXPECT_EQ(got_page.h, want_page.h);
    EXPECT_TRUE(got_page.px == want_page.px);
    EXPECT_GT(got_page.count(1, 0, 0, got_page.w - 1, got_page.h - 1), 1000) << "ink on the page";
}

}  // namespace

// The editor in its real SDL window under Xvfb, driven with xdotool (keys,
// clicks, window size) and judged by window captures (ImageMagick's import
// and convert) against headless runs of the same input, by what the window
// system sees (title, size hints), by its output and by its exit status.
// Skipped without xvfb-run, xdotool, xprop and ImageMagick.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child_run.h"
#include "../support/png_read.h"
#include "../support/x_session.h"

namespace fs = std::filesystem;

namespace {

int sh(const fs::path& dir, const std::string& cmd) {
    std::string full = "cd '" + dir.string() + "' && " + cmd;
    int rc = std::system(full.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::vector<uint8_t> raw_rgb(const fs::path& dir, const std::string& png) {
    if (sh(dir, "convert " + png + " -depth 8 rgb:" + png + ".rgb") != 0) return {};
    std::ifstream in(dir / (png + ".rgb"), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pixels of the window capture that differ from the headless screenshot
// turned into colours through its own palette (the machine's); -1 when a
// file is unusable.
// The window capture may be larger than the screen: then the screen must
// stand at the given whole scale, centred, on black.
long differing_pixels(const fs::path& dir, const std::string& window_png, const std::string& headless_png,
                      int window_w = 0, int window_h = 0, int scale = 1) {
    int w = 0, h = 0;
    std::vector<uint8_t> idx;
    std::vector<std::array<uint8_t, 3>> pal;
    if (png_read_indexed((dir / headless_png).string(), &w, &h, idx, &pal) != 0 || pal.empty()) return -1;
    if (window_w == 0) {
        window_w = w;
        window_h = h;
    }
    std::vector<uint8_t> rgb = raw_rgb(dir, window_png);
    if (rgb.size() != size_t(window_w) * size_t(window_h) * 3) return -1;
    const int x0 = (window_w - w * scale) / 2, y0 = (window_h - h * scale) / 2;
    long diff = 0;
    for (int y = 0; y < window_h; ++y) {
        for (int x = 0; x < window_w; ++x) {
            int sx = (x - x0) / scale, sy = (y - y0) / scale;
            bool inside = x >= x0 && y >= y0 && sx < w && sy < h;
            const uint8_t i = inside ? idx[size_t(sy * w + sx)] : 0;
            if (i >= pal.size()) return -1;
            const std::array<uint8_t, 3>& c = pal[i];
            const uint8_t* p = &rgb[3 * (size_t(y) * size_t(window_w) + size_t(x))];
            diff += p[0] != c[0] || p[1] != c[1] || p[2] != c[2];
        }
    }
    return diff;
}

// A directory of its own with kwat (or kw98) and, unless bare, what a user
// finds beside it (KW.CFG, the starter libraries, the example drawing).
fs::path window_dir(const std::string& name, bool bare = false, const std::string& program = "kwat") {
    fs::path dir = fs::temp_directory_path() / ("kwwin_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(kw_bin_dir()) / program, dir / program);
    if (!bare)
        for (const char* f : {"KW.CFG", "EXAMPLE.KW2", "TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"})
            fs::copy_file(fs::path(kw_bin_dir()) / f, dir / f);
    return dir;
}

size_t count_of(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}



TEST(Window, ExampleZoomsOutAndInUnderXvfb) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("zoom");

    std::ofstream(dir / "ref.txt") << "shot hs.png Z O shot h1.png I shot h0.png Esc F Q y\n";
    ASSERT_EQ(sh(dir, "./kwat --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1"), 0);

    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1 EXAMPLE.KW2\n"
                           // once the start-up banner (a second of real time) is gone
                           "shows ws.png hs.png\n"
                           "keys z o\n"
                           "shows w1.png h1.png\n"
                           "keys i\n"
                           "shows w0.png h0.png\n"
                           "keys Escape f q y\n"
                           "ends status.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "status.txt"), 0);
    EXPECT_EQ(differing_pixels(dir, "w1.png", "h1.png"), 0) << "zoomed out";
    EXPECT_EQ(differing_pixels(dir, "w0.png", "h0.png"), 0) << "zoomed back in";
    EXPECT_GT(differing_pixels(dir, "w1.png", "h0.png"), 1000) << "the two zoom levels differ";

    // The headless screens themselves: zoomed back in, the sheet is the one
    // shown at start; zoomed out, two dots make a pixel, so the 1600 x 1200
    // sheet's frame from its top-left corner has its lines on rows 20 and
    // 25 and columns 0 and 5, and no zone marks between them.
    Shot hs = read_shot((dir / "hs.png").string()), h0 = read_shot((dir / "h0.png").string()),
         h1 = read_shot((dir / "h1.png").string());
    ASSERT_TRUE(hs.ok && h0.ok && h1.ok);
    EXPECT_TRUE(h0.same_area(hs, 0, 20, 639, 479)) << "zoomed back in";
    EXPECT_TRUE(h1.all(15, 0, 20, 639, 20) && h1.all(15, 5, 25, 639, 25)) << "top lines";
    EXPECT_TRUE(h1.all(15, 0, 20, 0, 479) && h1.all(15, 5, 25, 5, 479)) << "left lines";
    EXPECT_TRUE(h1.all(0, 1, 21, 639, 24) && h1.all(0, 1, 21, 4, 479)) << "nothing between them";
    if (!HasFailure()) fs::remove_all(dir);
}

// Every close of the window asks "Quit OK?", also after a close that
// cancelled the question; each question beeps, and without a sound device
// the beeps are silent and said to be so once, without the sound library's
// own complaints.
TEST(Window, EveryCloseAsksAndBeepsWithoutASoundDeviceAreQuiet) {
#ifndef WM_CLOSE
    GTEST_SKIP() << "no Xlib for closing the window";
#endif
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("close");
    std::ofstream(dir / "ref.txt") << "shot start.png F Q shot quit.png Esc\n";
    sh(dir, "./kwat --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1");

    // A sound device that does not exist: the library below SDL then fails
    // to open one, as on a machine without sound.
    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=alsa AUDIODEV=kw_no_such_device start KWAT ./kwat --scale 1 "
                           "EXAMPLE.KW2\n"
                           "shows ws.png start.png\n"
                           "close\n"  // asks
                           "shows c1.png quit.png\n"
                           "close\n"  // cancels
                           "changes c2.png c1.png\n"
                           "close\n"  // asks again
                           "shows c3.png quit.png\n"
                           "keys Escape\n"
                           "changes c4.png c3.png\n"
                           "close\n"
                           "shows c5.png quit.png\n"
                           "keys y\n"
                           "ends status.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "status.txt"), 0) << "the last close was not asked about";
    EXPECT_EQ(differing_pixels(dir, "c1.png", "quit.png"), 0) << "first close";
    EXPECT_EQ(differing_pixels(dir, "c3.png", "quit.png"), 0) << "third close";
    std::string err = slurp((dir / "err.txt").string());
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_LE(count_of(err, "no sound device"), 1u) << err;
}

// Quick clicks (press and release delivered together, as a touchpad tap
// or xdotool's click) open the main menu's list every time.
TEST(Window, QuickClicksOpenTheMainList) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("click");
    std::ofstream(dir / "ref.txt") << "shot start.png Enter shot list.png Esc F Q y\n";
    ASSERT_EQ(sh(dir, "./kwat --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1"), 0);
    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1 EXAMPLE.KW2\n"
                           "shows ws.png start.png\n"
                           "for n in 1 2 3 4; do\n"
                           "  xdotool click 1\n"
                           "  shows click$n.png list.png\n"
                           "  keys Escape\n"
                           "  shows back$n.png start.png\n"
                           "done\n"
                           "keys f q y\n"
                           "ends status.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "status.txt"), 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(differing_pixels(dir, "click" + std::to_string(n) + ".png", "list.png"), 0) << "click " << n;
}

// What the window system and the user see of the window: a scale too large
// for the screen is said and reduced; the window may be resized (no
// maximum size), and a larger window shows the screen at the largest whole
// scale that fits, centred on black; the title tells how the mouse is
// released and taken back.
TEST(Window, SizeScaleAndTitle) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("size");
    std::ofstream(dir / "ref.txt") << "shot main.png F Q y\n";
    ASSERT_EQ(sh(dir, "./kwat --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1"), 0);
    ChildRun x = x_session(dir.string(),
                         "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 3 EXAMPLE.KW2\n"
                         "shows ws.png main.png\n"
                         "xdotool getwindowgeometry --shell \"$win\" >geometry.txt\n"
                         "xprop -id \"$win\" WM_NORMAL_HINTS >hints.txt\n"
                         "xdotool getwindowname \"$win\" >title1.txt\n"
                         "keys F12\n"
                         "for i in $(seq 1 50); do\n"
                         "  xdotool getwindowname \"$win\" >title2.txt\n"
                         "  grep -q click title2.txt && break; sleep 0.1\n"
                         "done\n"
                         "xdotool windowmove \"$win\" 0 0 windowsize \"$win\" 1000 760\n"
                         // the screen at scale 1, centred on black
                         "convert -size 1000x760 xc:black main.png -geometry +180+140 -composite big_want.png\n"
                         "shows big.png big_want.png\n"
                         "keys F12 f q y\n"
                         "ends status.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "status.txt"), 0);
    std::string err = slurp((dir / "err.txt").string());
    EXPECT_NE(err.find("--scale 3 does not fit the screen"), std::string::npos) << err;
    std::string geometry = slurp((dir / "geometry.txt").string());
    EXPECT_NE(geometry.find("WIDTH=640\nHEIGHT=480"), std::string::npos) << geometry;
    std::string hints = slurp((dir / "hints.txt").string());
    EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
    EXPECT_EQ(slurp((dir / "title1.txt").string()), "KWAT - F12 releases the mouse\n");
    EXPECT_EQ(slurp((dir / "title2.txt").string()), "KWAT - click to take the mouse\n");
    // 1000 x 760 holds the 640 x 480 screen once: drawn at scale 1, centred.
    EXPECT_EQ(differing_pixels(dir, "big.png", "main.png", 1000, 760, 1), 0);
}

// xdotool's --shell geometry as numbers: X, Y, WIDTH, HEIGHT.
std::array<int, 4> geometry_of(const std::string& text) {
    std::array<int, 4> g{-1, -1, -1, -1};
    const char* const keys[] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (int i = 0; i < 4; ++i) {
        const size_t p = text.find(std::string("\n") + keys[i]);
        if (p != std::string::npos) g[size_t(i)] = std::atoi(text.c_str() + p + 1 + std::strlen(keys[i]));
    }
    return g;
}

// On a 1280 x 1024 desktop the default scale is 2, which makes both
// editors' windows nearly as tall as the screen: each lies wholly on it,
// centred, after the switch from the start-up text screen to graphics.
TEST(Window, TheWindowLiesOnTheDesktopCentred) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    struct Case {
        const char* program;
        int w, h;
    } cases[] = {{"kwat", 1280, 960}, {"kw98", 1280, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        fs::path dir = window_dir(std::string("place_") + c.program, false, c.program);
        std::ofstream(dir / "ref.txt") << "shot hs.png F Q y\n";
        sh(dir, std::string("./") + c.program + " --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1");
        std::string title = c.program;
        for (char& ch : title) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        ChildRun x = x_session(dir.string(),
                               "SDL_AUDIODRIVER=dummy start " + title + " ./" + c.program + " EXAMPLE.KW2\n"
                               // the sheet at scale 2, once the window has settled
                               "convert hs.png -scale 200% hs2.png\n"
                               "shows ws.png hs2.png\n"
                               "xdotool getwindowgeometry --shell \"$win\" >geometry.txt\n"
                               "keys f q y\n"
                               "ends status.txt\n",
                               100, "1280x1024");
        ASSERT_EQ(x.status, 0) << x.err;
        EXPECT_EQ(x_status(dir.string(), "status.txt"), 0);
        const std::string text = "\n" + slurp((dir / "geometry.txt").string());
        const std::array<int, 4> want{(1280 - c.w) / 2, (1024 - c.h) / 2, c.w, c.h};
        EXPECT_EQ(geometry_of(text), want) << text;
        if (!HasFailure()) fs::remove_all(dir);
    }
}

// kw98 in its window: 640 x 400, its own title, the picture of its headless
// run in the PC-9801's eight colours.
TEST(Window, Kw98ShowsItsScreenInEightColours) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("kw98", false, "kw98");
    std::ofstream(dir / "ref.txt") << "shot hs.png Z O shot h1.png Esc F Q y\n";
    ASSERT_EQ(sh(dir, "./kw98 --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1"), 0);
    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=dummy start KW98 ./kw98 --scale 1 EXAMPLE.KW2\n"
                           "shows ws.png hs.png\n"
                           "xdotool getwindowgeometry --shell \"$win\" >geometry.txt\n"
                           "xdotool getwindowname \"$win\" >title.txt\n"
                           "keys z o\n"
                           "shows w1.png h1.png\n"
                           "keys Escape f q y\n"
                           "ends status.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "status.txt"), 0);
    std::string geometry = slurp((dir / "geometry.txt").string());
    EXPECT_NE(geometry.find("WIDTH=640\nHEIGHT=400"), std::string::npos) << geometry;
    EXPECT_EQ(slurp((dir / "title.txt").string()), "KW98 - F12 releases the mouse\n");
    EXPECT_EQ(differing_pixels(dir, "w1.png", "h1.png"), 0);
    if (!HasFailure()) fs::remove_all(dir);
}

// Console questions before the graphics screen opens show in the window,
// on the text screen as DOS showed them (the window is black around the
// text, never white), and take their answer from the window's keyboard.
TEST(Window, ConsoleQuestionsShowInTheWindowAndTakeItsKeys) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("console", true);
    std::ofstream(dir / "ref.txt") << "shot h_question.png y shot h_sheet.png F Q y\n";
    ASSERT_EQ(sh(dir, "./kwat --headless --script ref.txt >/dev/null 2>&1"), 0);
    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1\n"
                           "shows question.png h_question.png\n"
                           "keys y\n"
                           "shows sheet.png h_sheet.png\n"
                           "keys f q y\n"
                           "ends status.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "status.txt"), 0) << "the window's y did not answer the question";
    EXPECT_EQ(differing_pixels(dir, "question.png", "h_question.png"), 0) << "the text screen";
    EXPECT_EQ(differing_pixels(dir, "sheet.png", "h_sheet.png"), 0) << "after the answer";
    EXPECT_NE(slurp((dir / "out.txt").string()).find("Continue? (y/n)"), std::string::npos)
        << "the terminal shows the question too";
}

// Ending on SIGTERM while a drawing holds unsaved data (here: the part of a
// damaged file that could be read, which has no name) writes it to
// NONAME.$KW, says so and ends with 128 + 15; that file loads back. With nothing
// unsaved, Ctrl+C ends with 128 + 2 and writes nothing. Both while the
// editor waits in a loop for a key.
TEST(Window, TerminationSignalsKeepUnsavedWork) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("signal");
    std::string example = slurp((dir / "EXAMPLE.KW2").string());
    ASSERT_GT(example.size(), 300u);
    std::ofstream(dir / "BROKEN.KW2", std::ios::binary) << example.substr(0, example.size() - 7);
    std::ofstream(dir / "ref.txt") << "shot h_error.png Enter shot partial.png F Q y y\n";
    sh(dir, "./kwat --headless --script ref.txt BROKEN.KW2 >/dev/null 2>&1");
    std::ofstream(dir / "start.txt") << "shot h_start.png F Q y\n";
    sh(dir, "./kwat --headless --script start.txt EXAMPLE.KW2 >/dev/null 2>&1");

    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1 BROKEN.KW2\n"
                           "shows w_error.png h_error.png\n"  // "Read error" waits for a key
                           "kill -TERM $pid\n"
                           "ends term.txt\n"
                           "cp err.txt term_err.txt\n"
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1 EXAMPLE.KW2\n"
                           "shows w_start.png h_start.png\n"
                           "kill -INT $pid\n"
                           "ends int.txt\n");
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x_status(dir.string(), "term.txt"), 128 + 15);
    EXPECT_NE(slurp((dir / "term_err.txt").string()).find("\"NONAME.$KW\""), std::string::npos)
        << slurp((dir / "term_err.txt").string());
    ASSERT_TRUE(fs::exists(dir / "NONAME.$KW"));
    EXPECT_EQ(x_status(dir.string(), "int.txt"), 128 + 2);
    EXPECT_FALSE(fs::exists(dir / "EXAMPLE.$KW")) << "nothing was unsaved";

    // The recovery file holds what was on the sheet.
    // (It counts as unsaved: Quit asks to save it first.)
    std::ofstream(dir / "back.txt") << "shot back.png F Q n y\n";
    ASSERT_EQ(sh(dir, "./kwat --headless --script back.txt 'NONAME.$KW' >/dev/null 2>&1"), 0);
    Shot partial = read_shot((dir / "partial.png").string());
    Shot back = read_shot((dir / "back.png").string());
    ASSERT_TRUE(partial.ok && back.ok);
    EXPECT_TRUE(back.same_area(partial, 0, 20, 639, 479)) << "the sheet differs";
}

}  // namespace

namespace {

// The display going away while a drawing holds unsaved data, as when the
// window is killed or the X server ends: the drawing is written to its
// recovery file, which is named on the terminal, and the run ends with 1.
// Killed window: the part of a damaged file that could be read (no name,
// so NONAME.$KW). Ended server: a reopened recovery file, which counts as
// unsaved, written back to where it came from.
TEST(Window, LosingTheDisplayKeepsUnsavedWork) {
    if (!have_x_tools()) GTEST_SKIP() << "window tools not installed";
    fs::path dir = window_dir("display_lost");
    const std::string example = slurp((dir / "EXAMPLE.KW2").string());
    ASSERT_GT(example.size(), 300u);
    std::ofstream(dir / "BROKEN.KW2", std::ios::binary) << example.substr(0, example.size() - 7);
    // What the window must show before the display goes: the read error,
    // and the reopened recovery file (written again after its headless run).
    std::ofstream(dir / "ref.txt") << "shot h_error.png Enter F Q y y\n";
    sh(dir, "./kwat --headless --script ref.txt BROKEN.KW2 >/dev/null 2>&1");
    std::ofstream(dir / "MOUSE.$KW", std::ios::binary) << example;
    std::ofstream(dir / "ref.txt") << "shot h_mouse.png F Q n y\n";
    sh(dir, "./kwat --headless --script ref.txt 'MOUSE.$KW' >/dev/null 2>&1");
    std::ofstream(dir / "MOUSE.$KW", std::ios::binary) << example;
    fs::remove(dir / "NONAME.$KW");

    ChildRun x = x_session(dir.string(),
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1 BROKEN.KW2\n"
                           "shows w_error.png h_error.png\n"  // "Read error" waits for a key
                           "xdotool windowkill \"$win\"\n"
                           "ends killed.txt\n"
                           "cp err.txt killed_err.txt\n"
                           "rm -f MOUSE.KW2\n"
                           "SDL_AUDIODRIVER=dummy start KWAT ./kwat --scale 1 'MOUSE.$KW'\n"
                           "shows w_mouse.png h_mouse.png\n"
                           "rm 'MOUSE.$KW'\n"
                           // The server of this run, by the number its lock file holds.
                           "kill $(cat /tmp/.X${DISPLAY#:}-lock)\n"
                           "ends ended.txt\n");
    // xvfb-run says 1 when the server it started had ended before it.
    ASSERT_TRUE(x.status == 0 || x.status == 1) << x.status << x.err;
    EXPECT_EQ(x_status(dir.string(), "killed.txt"), 1);
    const std::string killed = slurp((dir / "killed_err.txt").string());
    EXPECT_NE(killed.find("X connection to"), std::string::npos) << killed;
    EXPECT_NE(killed.find("Unsaved data written to \"NONAME.$KW\".\n"), std::string::npos) << killed;
    EXPECT_TRUE(fs::exists(dir / "NONAME.$KW"));

    EXPECT_EQ(x_status(dir.string(), "ended.txt"), 1);
    const std::string ended = slurp((dir / "err.txt").string());
    EXPECT_NE(ended.find("Unsaved data written to \"MOUSE.$KW\".\n"), std::string::npos) << ended;
    EXPECT_EQ(slurp((dir / "MOUSE.$KW").string()), example);
    EXPECT_FALSE(fs::exists(dir / "MOUSE.KW2")) << "nothing was saved under the drawing's own name";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace

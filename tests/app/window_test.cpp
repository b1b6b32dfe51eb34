// The editor in its real SDL window under Xvfb: opens the example drawing,
// zooms out and in through keys typed with xdotool, and must show the same
// screens as a headless run of the same keys. Skipped without xvfb-run,
// xdotool and ImageMagick's import and convert.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child_run.h"
#include "../support/png_read.h"
#include "machine/pcat/vga.h"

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
// turned into colours through the VGA palette; -1 when a file is unusable.
long differing_pixels(const fs::path& dir, const std::string& window_png, const std::string& headless_png) {
    int w = 0, h = 0;
    std::vector<uint8_t> idx;
    if (png_read_indexed((dir / headless_png).string(), &w, &h, idx, nullptr) != 0) return -1;
    std::vector<uint8_t> rgb = raw_rgb(dir, window_png);
    if (rgb.size() != size_t(w) * size_t(h) * 3) return -1;
    long diff = 0;
    for (size_t i = 0; i < idx.size(); ++i) {
        const VgaRgb& c = vga_palette[idx[i] & 15];
        diff += rgb[3 * i] != c.r || rgb[3 * i + 1] != c.g || rgb[3 * i + 2] != c.b;
    }
    return diff;
}

TEST(Window, ExampleZoomsOutAndInUnderXvfb) {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "convert"})
        if (!have_tool(tool)) GTEST_SKIP() << tool << " not installed";
    fs::path dir = fs::temp_directory_path() / ("kwwin_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"kwat", "KW.CFG", "EXAMPLE.KW2", "TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"})
        fs::copy_file(fs::path(kw_bin_dir()) / f, dir / f);

    std::ofstream(dir / "ref.txt") << "Z O shot h1.png I shot h0.png Esc F Q y\n";
    ASSERT_EQ(sh(dir, "./kwat --headless --script ref.txt EXAMPLE.KW2 >/dev/null 2>&1"), 0);

    std::ofstream(dir / "drive.sh") <<
        "#!/bin/sh\n"
        "SDL_AUDIODRIVER=dummy ./kwat --scale 1 EXAMPLE.KW2 </dev/null >out.txt 2>err.txt &\n"
        "pid=$!\n"
        "win=\n"
        "for i in $(seq 1 100); do\n"
        "  win=$(xdotool search --name '^KWAT$' 2>/dev/null | head -n 1)\n"
        "  [ -n \"$win\" ] && break\n"
        "  sleep 0.1\n"
        "done\n"
        "if [ -z \"$win\" ]; then kill $pid; echo 'no window' >&2; exit 90; fi\n"
        "xdotool windowfocus \"$win\" 2>/dev/null\n"
        "sleep 2\n"  // the start-up banner stays for a second of real time
        "keys() { for k in \"$@\"; do xdotool key --delay 60 \"$k\"; sleep 0.2; done; sleep 0.5; }\n"
        "keys z o\n"
        "import -window \"$win\" w1.png\n"
        "keys i\n"
        "import -window \"$win\" w0.png\n"
        "keys Escape f q y\n"
        "for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
        "if kill -0 $pid 2>/dev/null; then kill $pid; echo 'kwat did not end' >&2; exit 91; fi\n"
        "wait $pid\n";
    int status = sh(dir, "timeout 90 xvfb-run -a -s '-screen 0 1024x768x24' sh drive.sh 2>drive_err.txt");
    ASSERT_EQ(status, 0) << "drive script failed";
    EXPECT_EQ(differing_pixels(dir, "w1.png", "h1.png"), 0) << "zoomed out";
    EXPECT_EQ(differing_pixels(dir, "w0.png", "h0.png"), 0) << "zoomed back in";
    EXPECT_GT(differing_pixels(dir, "w1.png", "h0.png"), 1000) << "the two zoom levels differ";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace

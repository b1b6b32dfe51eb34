// Whole runs of the built programs from the tests: where they are, running a
// command in a directory bounded in time with its output collected, and
// reading a palette screenshot back (pixel, 8x8 text cell, area checks).
// Header only, for test programs that link the host (PNG reader).
#pragma once

#include <sys/wait.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glyph_cells.h"
#include "png_read.h"

// <build>/bin, where kwat, the tools and the bundled data are.
inline std::string kw_bin_dir() {
    const char* b = std::getenv("KW_BIN");
    return b ? b : KW_BINARY_DIR "/bin";
}

// A fresh temporary directory <prefix>_<pid>_<test> for a whole run of
// kwat, holding a private copy of the program: kwat also looks for KW.CFG
// beside itself, and the build directory's one must stay out of the run.
inline std::filesystem::path kwat_run_dir(const std::string& prefix, const std::string& test) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(kw_bin_dir() + "/kwat", dir / "kwat");
    return dir;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool have_tool(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

struct ChildRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs cmd in dir with no input, killed after the given seconds; its output
// is kept in dir/out.txt and dir/err.txt.
inline ChildRun run_in(const std::string& dir, const std::string& cmd, int seconds = 60) {
    std::string full = "cd '" + dir + "' && timeout -k 5 " + std::to_string(seconds) + " " + cmd +
                       " >out.txt 2>err.txt </dev/null";
    int rc = std::system(full.c_str());
    ChildRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = slurp(dir + "/out.txt");
    r.err = slurp(dir + "/err.txt");
    return r;
}

struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool ok = false;
    int at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? -1 : px[size_t(y * w + x)]; }
    int cell(int x, int y, uint8_t c) const {
        return glyph_cell_colour([this](int px_, int py) { return at(px_, py); }, x, y, c);
    }
    // s written at (x, y) in colour on colour 0, cell by cell.
    bool text(int x, int y, const std::string& s, int colour) const {
        return glyph_text_at([this](int px_, int py) { return at(px_, py); }, x, y, s, colour);
    }
    int count(int colour, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
        return n;
    }
    // Every pixel of the rectangle has the colour.
    bool all(int colour, int x1, int y1, int x2, int y2) const {
        return count(colour, x1, y1, x2, y2) == (x2 - x1 + 1) * (y2 - y1 + 1);
    }
    bool same_area(const Shot& o, int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != o.at(x, y)) return false;
        return true;
    }
};

inline Shot read_shot(const std::string& path) {
    Shot s;
    s.ok = png_read_indexed(path, &s.w, &s.h, s.px, nullptr) == 0;
    return s;
}

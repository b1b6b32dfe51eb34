// The batch export (kwat --export) in whole runs of the real kwat: every
// format of the example drawing and of a small hand-made one, checked
// against what File > Bid_out writes, a headless screenshot at each zoom,
// and the programs that read SVG and PDF (Chromium, rsvg-convert, pdftoppm,
// pdftotext); every failure leaves no file. In-process: an export whose
// writes fail part way leaves nothing either.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/fail_writes.h"
#include "../support/child_run.h"
#include "../support/records.h"
#include "platform/line_walk.h"
#include "machine/safe_file.h"
#include "print/band.h"
#include "print/export.h"
#include "view/view.h"
#include "print_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Segment {
    int x1, y1, x2, y2;
};

// Slanted lines of the hand-made drawing below, solid or dashed, where a
// vector stroke may step differently from the dots (a horizontal or
// vertical one, dashed too, is exact).
const std::vector<Segment> LOOSE = {
    {120, 150, 250, 190}, {300, 119, 400, 169}, {300, 121, 400, 171}, {300, 120, 400, 170},
    {400, 200, 550, 260}, {500, 50, 505, 45},   {500, 50, 505, 55}};

// Every printed kind of record on the 640 x 400 sheet.
Bytes hand_drawing() {
    return cat({header(0),
                rec_line(OBJ_WIRE, 0, 100, 100, 300, 100),
                rec_line(OBJ_WIRE, 0, 100, 100, 100, 200),
                rec_line(OBJ_WIRE, 0, 120, 150, 250, 190),
                rec_line(OBJ_BUS, 0, 300, 120, 400, 170),
                rec_line(OBJ_BUS, 0, 300, 300, 500, 300),
                rec_line(OBJ_DASHLINE, 0, 50, 350, 600, 350),
                rec_line(OBJ_DASHLINE, 0, 400, 200, 550, 260),
                rec_point(OBJ_JUNCTION, 0, 100, 100),
                rec_point(OBJ_ENTRY, 0, 300, 300),
                rec_text(OBJ_LABEL, 0, 200, 80, "CLK"),
                rec_text(OBJ_LABEL, F_VERT, 450, 100, "DATA"),
                rec_text(OBJ_TAG, 1, 500, 50, "OUT"),
                rec_comment(50, 40, "Export", 1),
                rec_comment(50, 390, "small text", 0),
                rec_comment(300, 390, "\x93\xfa\x96\x7b&<", 1),
                rec_part_file(250, 280, "74LS00", "74LS00", "U1", 0, 1),
                rec_part_file(560, 160, "74LS04", "74LS04", "U2", 1, 0)});
}

struct Bits {
    int w = 0, h = 0;
    std::string rows;
    bool ink(int x, int y) const {
        return (uint8_t(rows[size_t(y) * size_t((w + 7) / 8) + size_t(x / 8)]) & (0x80 >> (x % 8))) != 0;
    }
};

Bits read_bid(const std::string& path) {
    Bits b;
    const std::string s = slurp(path);
    if (s.size() < 32) return b;
    b.w = std::stoi(s.substr(0, 4));
    b.h = std::stoi(s.substr(5, 4));
    b.rows = s.substr(32);
    return b;
}

// A picture as RGB: whatever ImageMagick reads, through a binary PPM.
struct Rgb {
    int w = 0, h = 0;
    std::string px;
    bool ok = false;
    std::array<uint8_t, 3> at(int x, int y) const {
        const size_t i = 3 * (size_t(y) * size_t(w) + size_t(x));
        return {uint8_t(px[i]), uint8_t(px[i + 1]), uint8_t(px[i + 2])};
    }
};

Rgb read_rgb(const std::string& dir, const std::string& picture) {
    Rgb p;
    if (run_in(dir, "convert " + picture + " -depth 8 picture.ppm").status != 0) return p;
    std::ifstream in(dir + "/picture.ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> p.w >> p.h >> max;
    in.get();
    if (magic != "P6" || max != 255) return p;
    p.px.resize(3 * size_t(p.w) * size_t(p.h));
    in.read(p.px.data(), std::streamsize(p.px.size()));
    p.ok = bool(in);
    return p;
}

bool near_loose(int x, int y) {
    for (const Segment& s : LOOSE) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy)) <= 1.5) return true;
    }
    return false;
}

class Export : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = kwat_run_dir("kwexport", testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* f : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB", "EXAMPLE.KW2"})
            fs::copy_file(fs::path(kw_bin_dir()) / f, dir / f);
        cfg("");
        write("HAND.KW2", hand_drawing());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    void cfg(const std::string& extra, bool libraries = true) {
        std::ofstream(dir / "KW.CFG", std::ios::binary)
            << "LIB_PRINT_INH\n"
            << (libraries ? "LIB TTL\nLIB DISCRETE\nLIB ANALOG\nLIB CONN\n" : "") << extra;
    }
    void write(const std::string& name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    ChildRun kwat(const std::string& args) { return run_in(dir.string(), "./kwat " + args); }
    // What File > Bid_out writes for a drawing.
    std::string bid_out(const std::string& drawing) {
        std::ofstream(dir / "keys.txt") << "F B Enter\n";
        EXPECT_EQ(kwat("--script keys.txt " + drawing + ".KW2").status, 3);
        return slurp((dir / (drawing + ".BID")).string());
    }
    // Files in the run's directory that no export may leave behind.
    int leftovers() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".$$$";
        return n;
    }
};

TEST_F(Export, BitImageAndPngAreWhatBidOutWrites) {
    for (const std::string drawing : {"EXAMPLE", "HAND"}) {
        SCOPED_TRACE(drawing);
        const std::string want = bid_out(drawing);
        ASSERT_GT(want.size(), 32u);
        ChildRun r = kwat("--export out.bid " + drawing + ".KW2");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp((dir / "out.bid").string()), want);

        r = kwat("--export out.PNG " + drawing + ".kw2");
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::array<uint8_t, 3>> palette;
        Shot png;
        png.ok = png_read_indexed((dir / "out.PNG").string(), &png.w, &png.h, png.px, &palette) == 0;
        ASSERT_TRUE(png.ok);
        const Bits bid = read_bid((dir / "out.bid").string());
        ASSERT_EQ(png.w, bid.w);
        ASSERT_EQ(png.h, bid.h);
        ASSERT_EQ(palette.size(), 2u);
        EXPECT_EQ(palette[1], (std::array<uint8_t, 3>{0, 0, 0}));
        int bad = 0, ink = 0;
        for (int y = 0; y < bid.h; ++y)
            for (int x = 0; x < bid.w; ++x) {
                bad += bid.ink(x, y) != (png.at(x, y) == 1);
                ink += bid.ink(x, y);
            }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(ink, 1000);
    }
    EXPECT_EQ(leftovers(), 0);
}

// The sheet as the screen draws it, outside the menu rows and the arrow,
// at every zoom at which the 640 x 400 sheet fits the screen; and the
// example's 1600 x 1200 sheet, drawn in several windows at zoom 0, where
// the first screen shows it (away from the edges the screen cuts).
TEST_F(Export, ZoomPngIsTheScreensDrawingOfTheSheet) {
    struct Case {
        const char* drawing;
        int zoom;
        const char* keys;
        int w, h;         // the picture
        int cmp_w, cmp_h; // compared area
    } cases[] = {
        {"HAND", 0, "", 640, 400, 640, 400},
        {"HAND", 1, "Z O", 320, 200, 320, 200},
        {"HAND", 2, "Z O O", 128, 80, 128, 80},
        {"EXAMPLE", 0, "", 1600, 1200, 600, 440},
        {"EXAMPLE", 1, "Z O", 800, 600, 600, 440},
        {"EXAMPLE", 2, "Z O O", 320, 240, 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawing) + " zoom " + std::to_string(c.zoom));
        std::ofstream(dir / "keys.txt") << c.keys << "\n";
        ChildRun r = kwat(std::string("--script keys.txt --screenshot shot.png ") + c.drawing + ".KW2");
        ASSERT_EQ(r.status, 3) << r.err;
        r = kwat("--export zoom.png --zoom " + std::to_string(c.zoom) + " " + c.drawing + ".KW2");
        ASSERT_EQ(r.status, 0) << r.err;
        const Shot shot = read_shot((dir / "shot.png").string());
        const Shot pic = read_shot((dir / "zoom.png").string());
        ASSERT_TRUE(shot.ok && pic.ok);
        ASSERT_EQ(pic.w, c.w);
        ASSERT_EQ(pic.h, c.h);
        // The arrow's tip is at the sheet cursor, (320, 230) after loading.
        const int d = c.zoom == 0 ? 1 : c.zoom == 1 ? 2 : 5;
        const int ax = 320 / d, ay = 230 / d;
        int bad = 0, coloured = 0;
        for (int y = 0; y < c.cmp_h; ++y)
            for (int x = 0; x < c.cmp_w; ++x) {
                if (x >= ax && x < ax + 16 && y >= ay && y < ay + 16) continue;
                bad += pic.at(x, y) != shot.at(x, y + 20);
                coloured += pic.at(x, y) != 0;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(coloured, 100);
    }
}

// Lines longer than a screen: on the 1000 x 750 sheet at zoom 0 each is
// drawn with the dots of the whole line stepped once from its end, dashes
// and all, wherever the screen's edges would have cut it. The picture
// without the line gives what lies under it.
TEST_F(Export, ZoomPngStepsEachLineOverItsWholeLength) {
    struct Case {
        uint8_t type;
        int x1, y1, x2, y2;
    } cases[] = {
        {OBJ_WIRE, 905, 382, 920, 482},
        {OBJ_WIRE, 300, 415, 900, 440},
        {OBJ_DASHLINE, 560, 400, 700, 470},
    };
    write("BARE.KW2", cat({header(1)}));
    ASSERT_EQ(kwat("--export bare.png --zoom 0 BARE.KW2").status, 0);
    const Shot bare = read_shot((dir / "bare.png").string());
    ASSERT_TRUE(bare.ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " + std::to_string(c.x2) +
                     "," + std::to_string(c.y2));
        write("LINE.KW2", cat({header(1), rec_line(c.type, 0, c.x1, c.y1, c.x2, c.y2)}));
        ChildRun r = kwat("--export line.png --zoom 0 LINE.KW2");
        ASSERT_EQ(r.status, 0) << r.err;
        const Shot pic = read_shot((dir / "line.png").string());
        ASSERT_TRUE(pic.ok);
        ASSERT_EQ(pic.w, 1000);
        const int colour = pic.at(c.x1, c.y1);
        ASSERT_NE(colour, bare.at(c.x1, c.y1));
        std::vector<bool> dot(size_t(pic.w) * size_t(pic.h));
        line_walk(c.x1, c.y1, c.x2, c.y2, c.type == OBJ_DASHLINE,
                  [&](int x, int y) { dot[size_t(y) * size_t(pic.w) + size_t(x)] = true; });
        int bad = 0;
        for (int y = std::min(c.y1, c.y2) - 3; y <= std::max(c.y1, c.y2) + 3; ++y)
            for (int x = std::min(c.x1, c.x2) - 3; x <= std::max(c.x1, c.x2) + 3; ++x) {
                const int want = dot[size_t(y) * size_t(pic.w) + size_t(x)] ? colour : bare.at(x, y);
                if (pic.at(x, y) != want && ++bad <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << pic.at(x, y) << ", not " << want;
            }
        EXPECT_EQ(bad, 0);
    }
}

// The programs that draw SVG and PDF, each writing page.png at one pixel
// per sheet dot: from the file's own size at 180 dpi where the program
// takes a resolution, in a page of the sheet's size in pixels for the
// browser.
struct Renderer {
    const char* name;
    const char* file;  // out.svg or out.pdf
    std::string command;
};

// Chromium headless, with no network, no first-run work and a profile of
// its own in dir.
std::string chromium(const fs::path& dir, const std::string& args) {
    return "chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
           "--disable-component-update --disable-sync --user-data-dir=" +
           (dir / "chromium").string() + (::geteuid() == 0 ? " --no-sandbox " : " ") + args;
}

std::vector<Renderer> renderers(const fs::path& dir, int w, int h) {
    std::vector<Renderer> r;
    if (have_tool("pdftoppm")) r.push_back({"pdftoppm", "out.pdf", "pdftoppm -r 180 -png -singlefile out.pdf page"});
    if (have_tool("rsvg-convert")) r.push_back({"rsvg-convert", "out.svg", "rsvg-convert -d 180 -p 180 -o page.png out.svg"});
    if (have_tool("chromium")) {
        std::ofstream(dir / "page.html") << "<!DOCTYPE html><html><body style=\"margin:0\"><img src=\"out.svg\" "
                                         << "style=\"display:block;width:" << w << "px;height:" << h << "px\"></body></html>\n";
        fs::remove_all(dir / "chromium");
        r.push_back({"chromium", "out.svg",
                     chromium(dir, "--hide-scrollbars --window-size=" + std::to_string(w) + "," + std::to_string(h) +
                                       " --screenshot=page.png file://" + (dir / "page.html").string())});
    }
    return r;
}

// The page a renderer draws of its file, at the bit image's size; not ok
// when the renderer fails or draws another size.
Rgb render(const fs::path& dir, const Renderer& rd, const Bits& bid) {
    fs::remove(dir / "page.png");
    const ChildRun r = run_in(dir.string(), rd.command);
    EXPECT_EQ(r.status, 0) << r.err;
    Rgb page = read_rgb(dir.string(), "page.png");
    EXPECT_EQ(page.w, bid.w);
    EXPECT_EQ(page.h, bid.h);
    page.ok = page.ok && r.status == 0 && page.w == bid.w && page.h == bid.h;
    return page;
}

// Rendered at one pixel a dot, the ink of an SVG or PDF is the printed
// image, in black on white with --mono and otherwise in the screen's
// colours on its background: every dot of the bit image is a pixel of a
// colour the screen has (other than the background), every other pixel
// the background; the figures of the hand-made drawing have their own
// colours. Beside slanted and dashed lines a pixel may differ.
TEST_F(Export, SvgAndPdfRenderAsThePrintedImage) {
    // The screen's palette, as the zoomed picture holds it.
    ChildRun r = kwat("--export zoom.png --zoom 0 HAND.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::array<uint8_t, 3>> palette;
    Shot zoom;
    ASSERT_EQ(png_read_indexed((dir / "zoom.png").string(), &zoom.w, &zoom.h, zoom.px, &palette), 0);
    ASSERT_EQ(palette.size(), 16u);
    // Areas of the hand-made drawing and the colour numbers of their ink.
    struct Area {
        int x1, y1, x2, y2, colour;
    };
    const Area areas[] = {
        {0, 0, 639, 0, 15},       // frame
        {150, 100, 250, 100, 10}, // wire
        {350, 299, 450, 301, 11}, // bus
        {200, 70, 223, 78, 11},   // label CLK
        {50, 24, 98, 39, 14},     // comment
        {300, 374, 331, 389, 14}, // Shift JIS comment
    };
    const std::array<uint8_t, 3> black{0, 0, 0}, white{255, 255, 255};
    if (renderers(dir, 1, 1).empty()) GTEST_SKIP() << "no chromium, rsvg-convert or pdftoppm";
    for (const std::string drawing : {"HAND", "EXAMPLE"}) {
        r = kwat("--export out.bid " + drawing + ".KW2");
        ASSERT_EQ(r.status, 0) << r.err;
        const Bits bid = read_bid((dir / "out.bid").string());
        for (const bool mono : {true, false}) {
            for (const char* out : {"out.svg", "out.pdf"}) {
                r = kwat(std::string("--export ") + out + (mono ? " --mono " : " ") + drawing + ".KW2");
                ASSERT_EQ(r.status, 0) << r.err;
            }
            EXPECT_NE(slurp((dir / "out.svg").string()).find(drawing == "HAND" ? "width=\"256pt\" height=\"160pt\""
                                                                               : "width=\"640pt\" height=\"480pt\""),
                      std::string::npos);
            const std::array<uint8_t, 3> paper = mono ? white : palette[0];
            for (const Renderer& rd : renderers(dir, bid.w, bid.h)) {
                SCOPED_TRACE(drawing + (mono ? " mono " : " colour ") + rd.name);
                const Rgb page = render(dir, rd, bid);
                ASSERT_TRUE(page.ok);
                int bad = 0;
                std::string first;
                for (int y = 0; y < bid.h; ++y)
                    for (int x = 0; x < bid.w; ++x) {
                        if (drawing == "HAND" && near_loose(x, y)) continue;
                        const std::array<uint8_t, 3> c = page.at(x, y);
                        bool right = c == paper;
                        if (bid.ink(x, y))
                            right = mono ? c == black
                                         : c != palette[0] && std::find(palette.begin(), palette.end(), c) != palette.end();
                        if (!right && ++bad < 6) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                    }
                EXPECT_EQ(bad, 0) << first;
                if (drawing != "HAND" || mono) continue;
                for (const Area& a : areas) {
                    int ink = 0, wrong = 0;
                    for (int y = a.y1; y <= a.y2; ++y)
                        for (int x = a.x1; x <= a.x2; ++x) {
                            if (!bid.ink(x, y)) continue;
                            ++ink;
                            wrong += page.at(x, y) != palette[size_t(a.colour)];
                        }
                    EXPECT_GT(ink, 0) << a.x1 << "," << a.y1;
                    EXPECT_EQ(wrong, 0) << a.x1 << "," << a.y1;
                }
            }
        }
    }
}

// A large text is defined once and placed wherever it is drawn; one the
// sheet's right edge cuts, drawn first, must not stand for the same text
// drawn whole elsewhere.
TEST_F(Export, LargeTextCutByTheEdgeKeepsItsWholeTwinWhole) {
    write("CUT.KW2", cat({header(0), rec_comment(600, 40, "ABCDEFGH", 1), rec_comment(50, 100, "ABCDEFGH", 1)}));
    ChildRun r = kwat("--export out.bid CUT.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    const Bits bid = read_bid((dir / "out.bid").string());
    for (const char* out : {"out.svg", "out.pdf"}) {
        r = kwat(std::string("--export ") + out + " --mono CUT.KW2");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::vector<Renderer> rs = renderers(dir, bid.w, bid.h);
    if (rs.empty()) GTEST_SKIP() << "no chromium, rsvg-convert or pdftoppm";
    for (const Renderer& rd : rs) {
        SCOPED_TRACE(rd.name);
        const Rgb page = render(dir, rd, bid);
        ASSERT_TRUE(page.ok);
        // The whole text's eight glyphs, from x 50 to 113.
        int ink = 0, wrong = 0;
        for (int y = 84; y < 100; ++y)
            for (int x = 50; x < 114; ++x) {
                ink += bid.ink(x, y);
                wrong += (page.at(x, y) == std::array<uint8_t, 3>{0, 0, 0}) != bid.ink(x, y);
            }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(wrong, 0);
    }
}

// The texts are in both files as text where they are drawn, for a viewer to
// find and copy: in the SVG as text elements on each text's baseline, 8
// dots a character (a vertical one turned to read upwards), which the
// browser's find finds, in the PDF as words whose boxes lie on the drawn
// text; Shift JIS as Unicode.
TEST_F(Export, TextsAreThereToFindWhereTheyAreDrawn) {
    struct Text {
        const char* text;
        int x, y;  // the baseline's start in the SVG
        bool vertical;
        int x1, y1, x2, y2;  // where its ink lies
    } texts[] = {
        {"CLK", 200, 78, false, 200, 70, 224, 79},
        {"DATA", 448, 132, true, 440, 100, 449, 132},
        {"OUT", 508, 53, false, 508, 45, 532, 54},
        {"Export", 50, 38, false, 50, 24, 98, 40},
        {"\xe6\x97\xa5\xe6\x9c\xac&amp;&lt;", 300, 388, false, 300, 374, 348, 390},  // the script finds it unescaped
        {"U1", 0, 0, false, 0, 0, 0, 0},
        {"74LS00", 0, 0, false, 0, 0, 0, 0},
    };
    ChildRun r = kwat("--export out.svg HAND.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = slurp((dir / "out.svg").string());
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        const size_t at = svg.find(std::string(">") + t.text + "</text>");
        ASSERT_NE(at, std::string::npos);
        if (t.x1 == t.x2) continue;
        const size_t open = svg.rfind("<text ", at);
        const std::string element = svg.substr(open, at - open);
        const std::string x = std::to_string(t.x), y = std::to_string(t.y);
        EXPECT_NE(element.find("x=\"" + x + "\" y=\"" + y + "\""), std::string::npos) << element;
        EXPECT_EQ(element.find("rotate(-90 " + x + " " + y + ")") != std::string::npos, t.vertical) << element;
    }

    if (have_tool("chromium")) {
        // The drawing in a page, where the browser's find looks for each
        // text and for one that is not there; the page's title says which
        // it found.
        std::ofstream(dir / "find.html")
            << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" << svg.substr(svg.find("<svg"))
            << "<script>const found = [];\n"
               "for (const w of ['CLK', 'DATA', 'OUT', 'Export', '\xe6\x97\xa5\xe6\x9c\xac&<', 'U1', '74LS00', 'NOSUCH']) {\n"
               "  found.push(window.find(w, true, false, true) ? 1 : 0);\n"
               "  getSelection().removeAllRanges();\n"
               "}\n"
               "document.title = 'found ' + found.join('');</script></body></html>\n";
        fs::remove_all(dir / "chromium");
        r = run_in(dir.string(), chromium(dir, "--dump-dom file://" + (dir / "find.html").string()));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("<title>found 11111110</title>"), std::string::npos) << r.out.substr(0, 300);
    }

    if (!have_tool("pdftotext")) GTEST_SKIP() << "no pdftotext (poppler-utils)";
    r = kwat("--export out.pdf HAND.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_in(dir.string(), "pdftotext -bbox out.pdf -");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        // pdftotext writes the words as XHTML, with the same escapes.
        const size_t at = r.out.find(std::string(">") + t.text + "</word>");
        ASSERT_NE(at, std::string::npos) << r.out;
        if (t.x1 == t.x2) continue;
        const size_t open = r.out.rfind("<word ", at);
        double b[4];
        ASSERT_EQ(std::sscanf(r.out.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &b[0],
                              &b[1], &b[2], &b[3]),
                  4);
        // Points to dots; the box's middle on the ink.
        const double cx = (b[0] + b[2]) / 2 / 0.4, cy = (b[1] + b[3]) / 2 / 0.4;
        EXPECT_TRUE(cx > t.x1 && cx < t.x2 && cy > t.y1 && cy < t.y2) << cx << "," << cy;
        const double long_side = t.vertical ? b[3] - b[1] : b[2] - b[0];
        EXPECT_NEAR(long_side / 0.4, t.x2 - t.x1 > t.y2 - t.y1 ? t.x2 - t.x1 : t.y2 - t.y1, 2.5);
    }
}

// More different characters than one of the PDF's text fonts holds: three
// comments of 100 kanji each come out as the same Unicode text as iconv
// makes of their Shift JIS, in both files.
TEST_F(Export, ShiftJisCommentsAreTheirUnicodeText) {
    if (!have_tool("iconv") || !have_tool("pdftotext")) GTEST_SKIP() << "no iconv or pdftotext";
    std::vector<std::string> comments(3);
    int k = 0;
    for (int lead = 0x89; lead <= 0x8A; ++lead)
        for (int trail = 0x40; trail <= 0xFC && k < 300; ++trail) {
            if (trail == 0x7F) continue;
            comments[size_t(k++ / 100)] += {char(lead), char(trail)};
        }
    Bytes drawing = header(2);
    for (int i = 0; i < 3; ++i) drawing = cat({drawing, rec_comment(0, 100 + 50 * i, comments[size_t(i)])});
    write("MANY.KW2", drawing);
    ChildRun r = kwat("--export out.svg MANY.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = slurp((dir / "out.svg").string());
    r = kwat("--export out.pdf MANY.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    const ChildRun pdf = run_in(dir.string(), "pdftotext -enc UTF-8 out.pdf -");
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    for (const std::string& c : comments) {
        std::ofstream(dir / "sjis.txt", std::ios::binary) << c;
        const ChildRun u = run_in(dir.string(), "iconv -f CP932 -t UTF-8 sjis.txt");
        ASSERT_EQ(u.status, 0) << u.err;
        ASSERT_EQ(u.out.size(), 300u);  // 100 characters of 3 bytes
        EXPECT_NE(svg.find(">" + u.out + "</text>"), std::string::npos);
        EXPECT_NE(pdf.out.find(u.out), std::string::npos) << pdf.out;
    }
}

// The same drawing gives the same bytes every time: no date in a PDF unless
// SOURCE_DATE_EPOCH names one, and then that date.
TEST_F(Export, SameDrawingSameBytes) {
    struct Case {
        const char* out;
        const char* env;
        const char* date;  // in the file, or nullptr for none
    } cases[] = {
        {"out.pdf", "env -u SOURCE_DATE_EPOCH", nullptr},
        {"out.pdf", "env SOURCE_DATE_EPOCH=1700000000", "/CreationDate(D:20231114221320Z)"},
        {"out.svg", "env -u SOURCE_DATE_EPOCH", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.out) + " " + c.env);
        std::string first;
        for (int run = 0; run < 2; ++run) {
            if (run == 1) ::sleep(1);  // a clock in the file would have moved
            ChildRun r = run_in(dir.string(), std::string(c.env) + " ./kwat --export " + c.out + " EXAMPLE.KW2");
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string bytes = slurp((dir / c.out).string());
            ASSERT_GT(bytes.size(), 1000u);
            if (run == 0) first = bytes;
            else EXPECT_TRUE(bytes == first);
        }
        if (c.date) EXPECT_NE(first.find(c.date), std::string::npos);
        else EXPECT_EQ(first.find("Date"), std::string::npos);
    }
}

TEST_F(Export, SeveralDrawingsIntoADirectory) {
    fs::create_directories(dir / "pics");
    ChildRun r = kwat("--export 'pics/*.svg' EXAMPLE.KW2 hand.kw2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "pics" / "EXAMPLE.svg"));
    EXPECT_TRUE(fs::exists(dir / "pics" / "hand.svg"));
    // Several drawings and one file name cannot go together.
    r = kwat("--export one.svg EXAMPLE.KW2 HAND.KW2");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(dir / "one.svg"));
}

// A batch run leaves the standard output to the user: the libraries read and
// every message go to the standard error, and the progress line of several
// drawings only to a terminal. A library the KW.CFG does not name comes in
// with --lib, with or without its extension.
TEST_F(Export, BatchRunIsQuietAndTakesLibrariesBeyondTheConfiguredOnes) {
    fs::create_directories(dir / "pics");
    fs::rename(dir / "TTL.LIB", dir / "Mine.lib");
    std::ofstream(dir / "KW.CFG") << "LIB DISCRETE\n";  // the part names are listed too
    struct Case {
        const char* args;
        int status;
        const char* message;  // on the standard error
    } cases[] = {
        {"--export 'pics/*.png' HAND.KW2 EXAMPLE.KW2", 1, "Not found \"74LS00\""},
        {"--lib mine --export 'pics/*.png' HAND.KW2", 0, "Reading  MINE.LIB"},
        {"--export 'pics/*.png' --lib=MINE.LIB --lib CONN HAND.KW2 EXAMPLE.KW2", 0, "Reading  CONN.LIB"},
        {"--export 'pics/*.png' --lib NOSUCH.lib HAND.KW2", 1, "cannot load the library \"NOSUCH.LIB\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ChildRun r = kwat(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Reading  DISCRETE.LIB"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << "a progress line in a log";
    }
    EXPECT_TRUE(fs::exists(dir / "pics/EXAMPLE.png"));
    // --lib belongs to the batch run.
    EXPECT_EQ(kwat("--headless --lib mine HAND.KW2").status, 2);

    // On a terminal (script(1) gives the run one) the progress line counts
    // the drawings, and is wiped at the end.
    ChildRun tty = run_in(dir.string(), "script -qec \"./kwat --lib mine --lib conn --export 'pics/*.bid' HAND.KW2 "
                                        "EXAMPLE.KW2 >stdout.txt\" /dev/null");
    EXPECT_EQ(tty.status, 0) << tty.out;
    EXPECT_NE(tty.out.find(": 2/2 EXAMPLE.KW2"), std::string::npos) << tty.out;
    EXPECT_TRUE(tty.out.ends_with("\r\033[K")) << tty.out;
    EXPECT_EQ(slurp((dir / "stdout.txt").string()), "");
}

// Forty exports at once into one directory, as a batch run with xargs -P
// makes them, round after round: every run succeeds, every picture is the
// one a lone run writes, and no temporary file is left.
TEST_F(Export, ManyRunsAtOnceIntoOneDirectoryAllSucceed) {
    ChildRun r = kwat("--export LONE.png HAND.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want = slurp((dir / "LONE.png").string());
    constexpr int RUNS = 40;
    for (int i = 0; i < RUNS; ++i) fs::copy_file(dir / "HAND.KW2", dir / ("D" + std::to_string(i) + ".KW2"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        r = run_in(dir.string(), "sh -c \"seq 0 " + std::to_string(RUNS - 1) +
                                     " | xargs -P " + std::to_string(RUNS) +
                                     " -I@ sh -c './kwat --export O@.png D@.KW2 || echo @ >>failed.txt'\"",
                   240);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(fs::exists(dir / "failed.txt")) << slurp((dir / "failed.txt").string()) << r.err;
        fs::remove(dir / "failed.txt");
        for (int i = 0; i < RUNS; ++i)
            EXPECT_EQ(slurp((dir / ("O" + std::to_string(i) + ".png")).string()), want) << i;
        EXPECT_EQ(leftovers(), 0);
    }
}

// Each failure: a message, a status other than 0, and no picture.
TEST_F(Export, FailuresLeaveNoFile) {
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        const char* args;
        const char* out;     // must not exist afterwards
        int status;
        const char* message;
        bool libraries;
    } cases[] = {
        {"unknown extension", "--export out.jpg HAND.KW2", "out.jpg", 2, "must end in", true},
        {"zoom outside PNG", "--export out.svg --zoom 1 HAND.KW2", "out.svg", 2, "--zoom", true},
        {"unreadable drawing", "--export out.png NOSUCH.KW2", "out.png", 1, "Can not open", true},
        {"not a drawing", "--export out.png KW.CFG", "out.png", 1, "Read error", true},
        {"missing library", "--export out.pdf HAND.KW2", "out.pdf", 1, "Not found \"74LS00\"", false},
        {"no such directory", "--export nodir/out.bid HAND.KW2", "nodir/out.bid", 1, "cannot be created", true},
        {"unwritable directory", "--export locked/out.svg HAND.KW2", "locked/out.svg", 1, "cannot be created", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (root && std::string(c.name) == "unwritable directory") continue;  // root writes anyway
        cfg("", c.libraries);
        ChildRun r = kwat(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / c.out));
    }
    EXPECT_EQ(leftovers(), 0);
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

}  // namespace

namespace printtest {

// A write that fails part way, in every format: no file at the target and
// no temporary file beside it.
TEST_F(PrintTest, ExportsThatFailPartWayLeaveNothing) {
    sample_drawing();
    std::array<PngRgb, 16> palette{};
    for (auto& c : palette) c = {255, 255, 255};
    struct Case {
        const char* path;
        ExportFormat format;
        int zoom;
    } cases[] = {{"X.BID", EXPORT_BID, -1}, {"X.PNG", EXPORT_PNG, -1}, {"Z.PNG", EXPORT_PNG, 0},
                 {"X.SVG", EXPORT_SVG, -1}, {"X.PDF", EXPORT_PDF, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ExportOptions o;
        o.zoom = c.zoom;
        o.palette = palette;
        fail_writes_after(100);
        EXPECT_EQ(export_picture(c.path, c.format, o), -106);
        fail_writes_after(-1);
        EXPECT_FALSE(fs::exists(c.path));
        for (const auto& e : fs::directory_iterator(".")) EXPECT_NE(e.path().extension(), ".$$$");
        EXPECT_EQ(export_picture(c.path, c.format, o), 0);
        EXPECT_TRUE(fs::exists(c.path));
    }
}

}  // namespace printtest

namespace printtest {

// The whole-sheet walk hands each fill only the records that reach its
// rows; the rows must be those of fills that draw every record, also where
// objects cross the boundaries between fills.
TEST_F(PrintTest, SheetRowsOfTheExportEqualFillsOfEveryRecord) {
    sheet(4);
    // Fills of the 3000 x 2000 sheet hold 120 rows: the copies straddle
    // the boundaries between fills in different places (the last one's
    // vertical label starts 33 rows above a fill and ends inside it).
    const int dy[4] = {90, 207, 324, 417};
    for (int k = 0; k < 4; ++k) sample_drawing(700 * k, dy[k], k % 2 == 1);
    std::vector<uint8_t> band(PB_BUFFER_BYTES);
    pb_buffer = band.data();
    std::string culled;
    pb_sheet_rows(
        [](void* out, const uint8_t* row, int bytes) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(row), size_t(bytes));
            return 0;
        },
        &culled);
    std::string every;
    pb_set_layout(false);
    while (pb_band_top < sheet_max_y) {
        if (pb_band_top + pb_strips * PB_STRIP_ROWS > sheet_max_y)
            pb_clip.bottom = int16_t(sheet_max_y - pb_band_top);
        pb_render_fill();
        for (int i = 0; i < pb_strips * PB_STRIP_ROWS && pb_band_top <= sheet_max_y; ++i) {
            every.append(reinterpret_cast<const char*>(pb_origin + i * pb_row_bytes), 375);
            pb_band_top = int16_t(pb_band_top + 1);
        }
    }
    pb_buffer = nullptr;
    ASSERT_EQ(culled.size(), 375u * 2000u);
    EXPECT_TRUE(culled == every);
    EXPECT_GT(std::count_if(culled.begin(), culled.end(), [](char c) { return c != 0; }), 1000);
}

}  // namespace printtest

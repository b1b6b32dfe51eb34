// The batch export (kwat --export) in whole runs of the real kwat: every
// format of the example drawing and of a small hand-made one, checked
// against what File > Bid_out writes, a headless screenshot at each zoom,
// an XML reader and pdftoppm; every failure leaves no file. In-process: an
// export whose writes fail part way leaves nothing either.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/child_run.h"
#include "../support/records.h"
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

// Slanted and dashed lines of the hand-made drawing below, where a vector
// stroke may step differently from the dots.
const std::vector<Segment> LOOSE = {
    {120, 150, 250, 190}, {300, 119, 400, 169}, {300, 121, 400, 171}, {300, 120, 400, 170},
    {50, 350, 600, 350},  {400, 200, 550, 260}, {500, 50, 505, 45},   {500, 50, 505, 55}};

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
                rec_part_file(250, 280, "74LS00", "74LS00", "U1", 0, 1),
                rec_part_file(560, 160, "74LS04", "74LS04", "U2", 1, 0)});
}

// Only line records: one path each.
Bytes lines_drawing() {
    return cat({header(0), rec_line(OBJ_WIRE, 0, 100, 100, 300, 100),
                rec_line(OBJ_WIRE, 0, 120, 150, 250, 190), rec_line(OBJ_BUS, 0, 300, 120, 400, 170),
                rec_line(OBJ_BUS, 0, 300, 300, 500, 300), rec_line(OBJ_DASHLINE, 0, 50, 350, 600, 350)});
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

// A binary PGM as pdftoppm -gray writes it; ink where darker than half.
Shot read_pgm(const std::string& path) {
    Shot s;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> s.w >> s.h >> max;
    in.get();
    if (magic != "P5" || max != 255) return s;
    std::string px(size_t(s.w) * size_t(s.h), '\0');
    in.read(px.data(), std::streamsize(px.size()));
    s.px.resize(px.size());
    for (size_t i = 0; i < px.size(); ++i) s.px[i] = uint8_t(px[i]) < 128 ? 1 : 0;
    s.ok = bool(in);
    return s;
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

TEST_F(Export, SvgHoldsOnePathPerLineRecord) {
    cfg("PRINT_NO_FRAME\n");
    write("LINES.KW2", lines_drawing());
    ChildRun r = kwat("--export lines.svg LINES.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = slurp((dir / "lines.svg").string());
    int paths = 0;
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
    EXPECT_EQ(paths, 5);
    EXPECT_NE(svg.find("width=\"256pt\" height=\"160pt\""), std::string::npos);  // 640 x 400 dots at 180 dpi

    r = kwat("--export hand.svg HAND.KW2");
    ASSERT_EQ(r.status, 0) << r.err;
    if (!have_tool("python3")) GTEST_SKIP() << "no python3 to read the XML";
    for (const char* f : {"lines.svg", "hand.svg"}) {
        r = run_in(dir.string(), std::string("python3 -c \"import sys, xml.dom.minidom as m; m.parse(sys.argv[1])\" ") + f);
        EXPECT_EQ(r.status, 0) << f << r.err;
    }
}

TEST_F(Export, PdfRendersAsThePrintedImage) {
    if (!have_tool("pdftoppm")) GTEST_SKIP() << "no pdftoppm (poppler-utils)";
    for (const std::string drawing : {"HAND", "EXAMPLE"}) {
        SCOPED_TRACE(drawing);
        ChildRun r = kwat("--export out.bid " + drawing + ".KW2");
        ASSERT_EQ(r.status, 0) << r.err;
        r = kwat("--export out.pdf --mono " + drawing + ".KW2");
        ASSERT_EQ(r.status, 0) << r.err;
        r = run_in(dir.string(), "pdftoppm -r 180 -gray -singlefile out.pdf page");
        ASSERT_EQ(r.status, 0) << r.err;
        const Bits bid = read_bid((dir / "out.bid").string());
        const Shot page = read_pgm((dir / "page.pgm").string());
        ASSERT_TRUE(page.ok);
        ASSERT_EQ(page.w, bid.w);
        ASSERT_EQ(page.h, bid.h);
        int bad = 0;
        std::string first;
        for (int y = 0; y < bid.h; ++y)
            for (int x = 0; x < bid.w; ++x) {
                if (bid.ink(x, y) == (page.at(x, y) == 1)) continue;
                if (drawing == "HAND" && near_loose(x, y)) continue;
                if (++bad < 6) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        EXPECT_EQ(bad, 0) << first;
        // The texts are there to be found, in the background colour.
        const std::string pdf = slurp((dir / "out.pdf").string());
        EXPECT_NE(pdf.find("/Font"), std::string::npos);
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
        static long left;
        left = 100;
        safe_file_set_writer([](const void* data, std::size_t n, std::FILE* f) -> std::size_t {
            const std::size_t k = std::min<std::size_t>(n, std::size_t(std::max(0L, left)));
            left -= long(k);
            return std::fwrite(data, 1, k, f);
        });
        EXPECT_EQ(export_picture(c.path, c.format, o), -106);
        safe_file_set_writer(nullptr);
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

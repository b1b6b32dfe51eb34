/*
 * Drives print jobs without a user or a device by feeding scripted keys from a queue and reading
 * back the files a job leaves in a private working directory. The keyboard poll hook hands out
 * queued keys and uses the printer's byte counter to tell a job that is busy printing from one
 * that waits for an answer. Queue and counters are globals of this file because the hook is a
 * plain function, so SetUp has to reset them for each test. A test fills the store, runs a job,
 * then compares the printer file, the .BID raster and the error log.
 */
#include "../support/fail_writes.h"
#include "../support/work_dir.h"
#include "print_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>

#include "../view/view_fixture.h"
#include "base/settings.h"
#include "library/library.h"
#include "machine/host_hooks.h"
#include "machine/printer_port.h"
#include "machine/safe_file.h"
#include "model/store.h"
#include "platform/font.h"
#include "print/band.h"
#include "print/bid_out.h"
#include "print/print_out.h"
#include "ui/dialog.h"
#include "view/view.h"

namespace printtest {

namespace {

// Keys not yet delivered, in order. What one job leaves here goes to the next job of the same
// test.
std::deque<Feed> queue;
bool dry = false;
int dry_polls = 0;
std::uint32_t printer_mark = 0;
int idle_polls = 0;  // polls in a row without printer output
// One event read polls the keyboard more than once; a program that polls
// this often in a row without printing waits for a key.
constexpr int WAITING = 16;

// The shift state is set before the key goes in and stays as it is until the next push.
void push(const TypedKey& k) {
    kbd_set_shift(k.shift);
    kbd_push(k.pair.ch, k.pair.scan);
}

// Adds at most one key per poll, and none while an earlier one is still unread. A key marked
// at_prompt goes out on the 16th poll in a row that finds the byte counter unchanged; delivering a
// key restarts that count, so two such keys need 16 quiet polls each.
void feed(HostPoll) {
    if (kbd_count() > 0) return;
    const std::uint32_t sent = prn_port_bytes_sent();
    // Tests for a different count rather than a larger one, so a counter that starts over also
    // counts as output.
    idle_polls = sent != printer_mark ? 0 : idle_polls + 1;
    printer_mark = sent;
    const bool waiting = idle_polls >= WAITING;
    if (!queue.empty() && (!queue.front().at_prompt || waiting)) {
        push(queue.front().key);
        queue.pop_front();
        idle_polls = 0;
        return;
    }
    if (!waiting || !queue.empty()) return;
    // The program waits for a key nobody gave: unwind it, and stop a
    // program that keeps asking.
    dry = true;
    // idle_polls is not reset on this path, so each further quiet poll with an empty keyboard
    // gives another Shift+Esc; the 201st aborts the whole test program instead of letting it hang.
    if (++dry_polls > 200) {
        std::fprintf(stderr, "key queue ran dry and the program keeps asking\n");
        std::abort();
    }
    push(shift_esc());
}

// A file that cannot be opened gives an empty vector, which is how a job that sent nothing reads
// as empty.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// ASSERT_NE returns only from this helper: a refused record fails the test, but the caller goes on
// with the next one.
void append(const std::vector<uint8_t>& rec) { ASSERT_NE(store_append(rec.data()), nullptr); }

}  // namespace

void PrintTest::SetUp() {
    dir = work_dir_enter("kwprint", old_cwd);
    ASSERT_FALSE(dir.empty()) << "no temporary directory";
    emulated_screen_reset();
    font_build_rotated();
    queue.clear();
    dry = false;
    dry_polls = 0;
    kbd_clear();
    HostHooks h;
    h.poll_keyboard = feed;
    host_set_hooks(h);
    prn_port_reset();
    // Taken after the port reset, so the first poll does not mistake a changed counter for
    // printing.
    printer_mark = prn_port_bytes_sent();
    idle_polls = 0;
    library_clear_all();
    store_clear();
    fail_writes_after(-1);
    sheet(0);
    ERROR_LOG = true;
    log_open();
}

void PrintTest::TearDown() {
    log_close();
    ERROR_LOG = false;
    prn_port_reset();
    gr_close();
    host_clear_hooks();
    kbd_clear();
    fail_writes_after(-1);
    library_clear_all();
    store_clear();
    settings_reset();
    // Comes last, once the log and the printer port, which keep files in this directory, have been
    // shut.
    if (!work_dir_leave(dir, old_cwd)) ADD_FAILURE() << "could not leave or remove " << dir;
}

void PrintTest::keys(std::initializer_list<Feed> k) {
    for (const Feed& f : k) queue.push_back(f);
}
// Stays true until the next SetUp, so one check after several jobs covers them all.
bool PrintTest::ran_dry() const { return dry; }
int PrintTest::keys_left() const { return static_cast<int>(queue.size()); }

void PrintTest::sheet(int index) {
    sheet_set_index(index);
    view_init();
}

void PrintTest::sample_library() {
    using namespace viewtest;
    // A symbol that changes under every turn and mirror: the body's outline,
    // a block in its top-left corner and a stroke towards the bottom right.
    PatternSpec gate{3, 2, [](int i, int j) {
                         if (i == 0 || j == 0 || i == 30 || j == 20) return true;
                         if (i < 6 && j < 4) return true;
                         return i == j + 8 && i < 26;
                     }};
    constexpr uint16_t N = 0x8000, C = 0x4000, S = 0x1000;
    const std::vector<PartSpec> parts = {
        {"BOX", 2, 2, LIB_NO_PATTERN, {{0x0001, "IN", 0x8001}}},
        {"GATE", 3, 2, 0,
         {{S | 0x0001, "A", 1},
          {N | S | 0x0201, "\xD1", 3},  // right, bubble, name with an overline
          {C | 0x0101, "CK", 0x8002},    // top, clock, number hidden
          {N | C | S | 0x0302, "R", 0x0400 | 5}}},  // bottom, both marks, "A5"
        {"NUM", 3, 3, LIB_NO_PATTERN,
         {{0x0001, "", 12}, {0x0101, "", 7}, {0x0201, "", 0x0800 | 9}, {0x0301, "", 4}}},
    };
    const std::vector<uint8_t> lib = build_library(parts, {gate});
    ASSERT_EQ(library_load_bytes(lib.data(), lib.size(), "SAMPLE", 1), 0);
}

void PrintTest::sample_drawing(int dx, int dy, bool numbered_pins) {
    using namespace viewtest;
    // The parts below are picked by index from library 0, so a test that has loaded its own
    // library first must offer matching entries.
    if (library_count() == 0) sample_library();
    // Shifts each object by the same offset: with dx 2000 and dy 100 the first wire starts at
    // (2030,140).
    auto at = [&](int v, int d) { return v + d; };
    auto X = [&](int x) { return at(x, dx); };
    auto Y = [&](int y) { return at(y, dy); };
    append(make_line(OBJ_WIRE, X(30), Y(40), X(200), Y(40)));
    append(make_line(OBJ_WIRE, X(30), Y(40), X(30), Y(150)));
    append(make_line(OBJ_WIRE, X(40), Y(60), X(150), Y(120)));
    append(make_line(OBJ_BUS, X(220), Y(40), X(400), Y(40)));
    append(make_line(OBJ_BUS, X(410), Y(30), X(410), Y(140)));
    append(make_line(OBJ_BUS, X(100), Y(100), X(200), Y(150)));
    append(make_line(OBJ_BUS, X(220), Y(60), X(250), Y(160)));
    append(make_line(OBJ_DASHLINE, X(40), Y(170), X(200), Y(230)));
    append(make_line(OBJ_DASHLINE, X(40), Y(240), X(200), Y(240)));
    append(make_point(OBJ_JUNCTION, X(30), Y(40)));
    for (int k = 0; k < 4; ++k) append(make_point(OBJ_ENTRY, X(440 + 20 * k), Y(60), uint8_t(k)));
    append(make_text(OBJ_LABEL, X(300), Y(100), "LBL1"));
    append(make_text(OBJ_LABEL, X(320), Y(150), "VRT\xC1", F_VERT));
    const char* tags[4] = {"T0", "TAG1", "TWO2", "EIGHT888"};
    for (int k = 0; k < 4; ++k) append(make_text(OBJ_TAG, X(480), Y(100 + 20 * k), tags[k], uint8_t(k)));
    append(make_comment(X(50), Y(300), "small note", CMT_FONT_SMALL));
    append(make_comment(X(50), Y(330), "Large", CMT_FONT_LARGE));
    append(make_part(0, 0, X(560), Y(200), 0, "BV", "B1"));
    // The GATE part in orientations 0 to 7, two rows of four: k = 5 lands at (330,330) before the
    // offset.
    for (int k = 0; k < 8; ++k)
        append(make_part(0, 1, X(290 + 40 * (k % 4)), Y(k < 4 ? 230 : 330), uint8_t(k), "74", "U"));
    if (numbered_pins) append(make_part(0, 2, X(600), Y(330), 0));
}

std::vector<uint8_t> PrintTest::printed() {
    // Closes the port first so that the file is complete when it is read.
    prn_port_close_all();
    return file_bytes("LPT1.PRN");
}

Raster PrintTest::bid() {
    std::unique_ptr<uint8_t[]> band(new uint8_t[PB_BUFFER_BYTES]);
    // bid_write works in this shared band buffer; the pointer is cleared again before the local
    // array is freed.
    pb_buffer = band.get();
    const int r = bid_write("T.BID");
    pb_buffer = nullptr;
    Raster out;
    EXPECT_EQ(r, 0);
    const std::vector<uint8_t> f = file_bytes("T.BID");
    if (f.size() < BID_HEADER_BYTES) return out;
    std::sscanf(reinterpret_cast<const char*>(f.data()), "%dx%d", &out.width, &out.height);
    out.rows.assign(f.begin() + BID_HEADER_BYTES, f.end());
    EXPECT_EQ(out.rows.size(), out.row_bytes() * size_t(out.height));
    // Forces the size the header promises even after a mismatch was reported, so later dot lookups
    // stay inside the rows.
    out.rows.resize(out.row_bytes() * size_t(out.height));
    std::remove("T.BID");
    return out;
}

int PrintTest::print(std::initializer_list<Feed> more) {
    // Put in front, so this Enter answers the opening prompt even when keys() has already queued
    // others; `more` goes behind those.
    queue.push_front(now(enter()));
    keys(more);
    return print_out();
}

KwpResult PrintTest::pages(int type) {
    const std::vector<uint8_t> bytes = printed();
    KwpResult r;
    // A failed interpretation is reported but not fatal, so callers still get the result and
    // should check the page count before indexing.
    EXPECT_EQ(kwp_interpret(bytes.data(), bytes.size(), type, r), 0) << r.error << " at " << r.error_offset;
    return r;
}

// Returns the whole log since SetUp, so a test with several jobs sees their messages joined and
// has to cut off the earlier part itself.
std::string PrintTest::messages() {
    const std::vector<uint8_t> b = file_bytes("KW2.$ER");
    return std::string(b.begin(), b.end());
}

}  // namespace printtest

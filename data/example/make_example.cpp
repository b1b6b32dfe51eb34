// Draws the bundled example, a two-inverter RC clock gated by a data line
// from a connector, with the editor's own object store and data-file writer:
// parts from the starter libraries, wires routed between their pin ends,
// junctions, a bus with entries, labels, a tag and a comment.
//
//   make_example <directory with the starter .LIB files> <output .KW2>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "files/datafile.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "model/store.h"

namespace {

bool failed = false;

void fail(const char* what) {
    std::fprintf(stderr, "make_example: %s\n", what);
    failed = true;
}

struct Point {
    int16_t x, y;
};

uint8_t* part(const char* name, int x, int y, int orient, int device, const char* ref,
              const char* value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", name);
    int16_t slot = 0, index = 0;
    if (library_find_part(buf, &slot, &index) != 0) {
        fail(name);
        return nullptr;
    }
    uint8_t rec[SIZE_PART] = {};
    rec[REC_TYPE] = OBJ_PART;
    wr16(rec + REC_X, x);
    wr16(rec + REC_Y, y);
    wr16(rec + PART_SLOT, slot);
    wr16(rec + PART_NUMBER, index);
    rec[PART_ORIENT] = static_cast<uint8_t>(orient);
    rec[PART_DEVICE] = static_cast<uint8_t>(device);
    to_counted(value, rec + PART_VALUE);
    wr16(rec + PART_VALUE_DX, PART_VALUE_DX_DEFAULT);
    wr16(rec + PART_VALUE_DY, PART_VALUE_DY_DEFAULT);
    to_counted(ref, rec + PART_REF);
    wr16(rec + PART_REF_DX, PART_REF_DX_DEFAULT);
    wr16(rec + PART_REF_DY, PART_REF_DY_DEFAULT);
    uint8_t* r = store_append(rec);
    if (!r) fail("store refused a part");
    return r;
}

// Outer end of pin row `row` of a placed part.
Point pin(const uint8_t* rec, int row) {
    if (!rec) return {0, 0};
    uint8_t entry[PIN_ENTRY_SIZE];
    if (part_pin_list(rec, row, row + 1, entry) != 1) {
        fail("pin row");
        return {0, 0};
    }
    return {rd16s(entry + PIN_TAB_X), rd16s(entry + PIN_TAB_Y)};
}

void line(uint8_t type, Point a, Point b) {
    if (a.x == b.x && a.y == b.y) return;
    uint8_t rec[SIZE_LINE] = {};
    rec[REC_TYPE] = type;
    wr16(rec + REC_X, a.x);
    wr16(rec + REC_Y, a.y);
    wr16(rec + LINE_X2, b.x);
    wr16(rec + LINE_Y2, b.y);
    if (!store_append(rec)) fail("store refused a line");
}

void wire(Point a, Point b) { line(OBJ_WIRE, a, b); }

// Two legs: along x first, then along y.
void wire_hv(Point a, Point b) {
    Point corner{b.x, a.y};
    wire(a, corner);
    wire(corner, b);
}

// Two legs: along y first, then along x.
void wire_vh(Point a, Point b) {
    Point corner{a.x, b.y};
    wire(a, corner);
    wire(corner, b);
}

void point_record(uint8_t type, uint8_t flags, Point p) {
    uint8_t rec[SIZE_JUNCTION] = {};
    rec[REC_TYPE] = type;
    rec[REC_FLAGS] = flags;
    wr16(rec + REC_X, p.x);
    wr16(rec + REC_Y, p.y);
    if (!store_append(rec)) fail("store refused a point record");
}

void text_record(uint8_t type, uint8_t flags, Point p, const char* text) {
    uint8_t rec[SIZE_LABEL] = {};
    rec[REC_TYPE] = type;
    rec[REC_FLAGS] = flags;
    wr16(rec + REC_X, p.x);
    wr16(rec + REC_Y, p.y);
    to_counted(text, rec + LABEL_TEXT);
    if (!store_append(rec)) fail("store refused a text record");
}

void comment(Point p, const char* text, uint8_t font) {
    uint8_t rec[SIZE_COMMENT_MAX] = {};
    rec[REC_TYPE] = OBJ_COMMENT;
    wr16(rec + REC_X, p.x);
    wr16(rec + REC_Y, p.y);
    int n = to_counted(text, rec + CMT_TEXT);
    wr16(rec + CMT_LENGTH, SIZE_COMMENT_BASE + n);
    rec[CMT_FONT] = font;
    if (!store_append(rec)) fail("store refused a comment");
}

Point at(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

void draw_example() {
    comment(at(40, 60), "KW example: gated clock", CMT_FONT_LARGE);

    // Oscillator: U1A and U1B in a ring, R1 across U1A, C1 from U1A's input
    // to U1B's output. Inverter pin rows: 0 input (left), 1 output (right).
    uint8_t* u1a = part("74LS04", 250, 180, 0, 0, "U1", "74LS04");
    uint8_t* u1b = part("74LS04", 380, 180, 0, 1, "U1", "74LS04");
    Point a_in = pin(u1a, 0), a_out = pin(u1a, 1);
    Point b_in = pin(u1b, 0), b_out = pin(u1b, 1);
    wire_hv(a_out, b_in);

    uint8_t* r1 = part("R", 290, 130, 0, 0, "R1", "4.7K");
    uint8_t* c1 = part("C", 320, 250, 0, 0, "C1", "0.01u");
    Point r_l = pin(r1, 0), r_r = pin(r1, 1), c_l = pin(c1, 0), c_r = pin(c1, 1);

    // The node at U1A's input: risers to the resistor and the capacitor.
    Point node_in = at(a_in.x - 30, a_in.y);
    wire(node_in, a_in);
    wire_vh(node_in, r_l);
    wire_vh(node_in, c_l);
    point_record(OBJ_JUNCTION, 0, node_in);

    // The resistor's other end drops onto the U1A-U1B wire.
    Point mid = at(r_r.x, a_out.y);
    wire_hv(r_r, mid);
    point_record(OBJ_JUNCTION, 0, mid);

    // Output node: U1B's output turns down to C1; the gate's clock input
    // taps that riser, with a junction at the tap.
    Point node_out = at(b_out.x + 30, b_out.y);
    wire(b_out, node_out);
    wire_hv(c_r, node_out);

    const Point box[4] = {at(150, 90), at(470, 90), at(470, 280), at(150, 280)};
    for (int i = 0; i < 4; ++i) line(OBJ_DASHLINE, box[i], box[(i + 1) % 4]);
    comment(at(160, 110), "RC clock", CMT_FONT_SMALL);

    // Gate: U2A (NAND) passes the clock while D0 is high. Pin rows: 0 and
    // 1 inputs (left), 2 output (right).
    uint8_t* u2a = part("74LS00", 550, 240, 0, 0, "U2", "74LS00");
    Point g_in1 = pin(u2a, 0), g_in2 = pin(u2a, 1), g_out = pin(u2a, 2);
    Point tap = at(node_out.x, g_in1.y);
    if (tap.y <= node_out.y || tap.y >= c_r.y) fail("the clock tap is off the riser");
    wire(tap, g_in1);
    point_record(OBJ_JUNCTION, 0, tap);
    text_record(OBJ_LABEL, 0, at(tap.x + 20, tap.y), "CLK");
    Point tag_at = at(g_out.x + 20, g_out.y);
    wire(g_out, tag_at);
    text_record(OBJ_TAG, 0, tag_at, "GCLK");

    // Data connector J1, mirrored so that its pins face right: pin 1 to VCC,
    // pins 2..5 onto the bus through entries, pin 6 to GND.
    uint8_t* j1 = part("CON6", 80, 440, PART_ORIENT_MIRROR, 0, "J1", "DATA");
    Point jp[6];
    for (int i = 0; i < 6; ++i) jp[i] = pin(j1, i);
    uint8_t* vcc = part("VCC", 140, 340, 0, 0, "", "+5V");
    uint8_t* gnd = part("GND", 140, 450, 0, 0, "", "GND");
    wire_hv(jp[0], pin(vcc, 0));
    wire_hv(jp[5], pin(gnd, 0));

    const int16_t bus_x = 200;
    const int16_t bus_top = 300;
    line(OBJ_BUS, at(bus_x, bus_top), at(bus_x, jp[4].y + 10));
    static const char* const names[] = {"D0", "D1", "D2", "D3"};
    for (int i = 1; i < 5; ++i) {
        Point entry_end = at(bus_x - 10, jp[i].y);
        wire(jp[i], entry_end);
        point_record(OBJ_ENTRY, 0, entry_end);
        text_record(OBJ_LABEL, 0, at(jp[i].x + 40, jp[i].y), names[i - 1]);
    }
    // A vertical label hangs from its upper-right corner: that corner on the
    // bus names the bus, the text running down beside it.
    text_record(OBJ_LABEL, F_VERT, at(bus_x, bus_top + 10), "D[0:3]");

    // D0 leaves the bus at the top, runs under the oscillator and climbs to
    // the gate's second input.
    Point d0 = at(bus_x + 10, bus_top + 20);
    point_record(OBJ_ENTRY, F_ENTRY_LEFT, d0);
    Point d0_turn = at(g_in2.x - 20, d0.y);
    wire(d0, d0_turn);
    wire_vh(d0_turn, g_in2);
    text_record(OBJ_LABEL, 0, at(d0.x + 20, d0.y), "D0");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_example libdir output.KW2\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    library_clear_all();
    LIB_PRINT_INH = true;
    for (const char* lib : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"}) {
        std::string path = dir + lib;
        if (library_load(path.c_str(), 1) != 0) {
            std::fprintf(stderr, "make_example: cannot load %s\n", path.c_str());
            return 1;
        }
    }
    store_clear();
    draw_example();
    if (failed) return 1;

    dos_delete(argv[2]);
    BACKUP_FILE = false;
    PIN_INFO_FILE = false;
    int r = datafile_write(argv[2], nullptr, 0);
    if (r != 0) {
        std::fprintf(stderr, "make_example: writing %s failed (%d)\n", argv[2], r);
        return 1;
    }
    return 0;
}

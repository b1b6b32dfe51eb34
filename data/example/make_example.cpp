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

#include "config/settings.h"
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
    // Oscillator: U1A and U1B in a ring, R1 across U1A, C1 from U1A's input
    // to U1B's output. Inverter pin rows: 0 input (left), 1 output (right).
    uint8_t* u1a = part("74LS04", 500, 400, 0, 0, "U1", "74LS04");
    uint8_t* u1b = part("74LS04", 760, 400, 0, 1, "U1", "74LS04");
    Point a_in = pin(u1a, 0), a_out = pin(u1a, 1);
    Point b_in = pin(u1b, 0), b_out = pin(u1b, 1);
    wire_hv(a_out, b_in);

    uint8_t* r1 = part("R", 640, 300, 0, 0, "R1", "4.7K");
    uint8_t* c1 = part("C", 640, 520, 0, 0, "C1", "0.01u");
    Point r_l = pin(r1, 0), r_r = pin(r1, 1), c_l = pin(c1, 0), c_r = pin(c1, 1);

    // The node at U1A's input: a riser to the resistor and the capacitor.
    Point node_in = at(a_in.x - 40, a_in.y);
    wire(node_in, a_in);
    wire_vh(node_in, r_l);
    wire_vh(node_in, c_l);
    point_record(OBJ_JUNCTION, 0, node_in);

    // The resistor's other end drops onto the U1A-U1B wire.
    Point mid = at(a_out.x + 20, a_out.y);
    wire_hv(r_r, mid);
    point_record(OBJ_JUNCTION, 0, mid);

    // Output node: U1B's output to C1 and on to the gate.
    Point node_out = at(b_out.x + 40, b_out.y);
    wire(b_out, node_out);
    wire_vh(c_r, node_out);
    point_record(OBJ_JUNCTION, 0, node_out);

    // Gate: U2A (NAND) passes the clock while D0 is high. Pin rows: 0 and
    // 1 inputs (left), 2 output (right).
    uint8_t* u2a = part("74LS00", 1000, 420, 0, 0, "U2", "74LS00");
    Point g_in1 = pin(u2a, 0), g_in2 = pin(u2a, 1), g_out = pin(u2a, 2);
    wire_hv(node_out, g_in1);
    text_record(OBJ_LABEL, 0, at(node_out.x + 10, node_out.y), "CLK");

    Point tag_at = at(g_out.x + 60, g_out.y);
    wire(g_out, tag_at);
    text_record(OBJ_TAG, 0, tag_at, "GCLK");

    // Data connector J1: pin 1 to VCC, pin 2 to GND, pins 3..6 onto the bus.
    uint8_t* j1 = part("CON6", 220, 860, 0, 0, "J1", "DATA");
    Point jp[6];
    for (int i = 0; i < 6; ++i) jp[i] = pin(j1, i);

    uint8_t* vcc = part("VCC", 330, 690, 0, 0, "", "+5V");
    uint8_t* gnd = part("GND", 330, 920, 0, 0, "", "GND");
    wire_hv(jp[0], pin(vcc, 0));
    wire_hv(jp[1], pin(gnd, 0));

    // A vertical bus right of the connector; each data line enters it through
    // a bus entry that rises to the right.
    const int16_t bus_x = static_cast<int16_t>(jp[2].x + 120);
    int16_t top = jp[2].y, bottom = jp[2].y;
    for (int i = 2; i < 6; ++i) {
        top = std::min(top, jp[i].y);
        bottom = std::max(bottom, jp[i].y);
    }
    const int16_t bus_top = static_cast<int16_t>(g_in2.y < top - 40 ? g_in2.y + 10 : top - 40);
    line(OBJ_BUS, at(bus_x, bus_top), at(bus_x, bottom + 20));
    static const char* const names[] = {"D0", "D1", "D2", "D3"};
    for (int i = 2; i < 6; ++i) {
        Point entry_end = at(bus_x - 10, jp[i].y);
        wire(jp[i], entry_end);
        point_record(OBJ_ENTRY, 0, entry_end);
        text_record(OBJ_LABEL, 0, at(jp[i].x + 20, jp[i].y), names[i - 2]);
    }
    text_record(OBJ_LABEL, F_VERT, at(bus_x - 4, bottom + 10), "D[0:3]");

    // D0 leaves the bus at the top and goes to the gate's second input.
    Point d0_from = at(bus_x + 10, bus_top + 10);
    point_record(OBJ_ENTRY, F_ENTRY_LEFT, d0_from);
    wire_hv(d0_from, g_in2);
    text_record(OBJ_LABEL, 0, at(d0_from.x + 10, d0_from.y), "D0");

    // A dashed frame around the oscillator, and the notes.
    const Point box[4] = {at(360, 240), at(900, 240), at(900, 580), at(360, 580)};
    for (int i = 0; i < 4; ++i) line(OBJ_DASHLINE, box[i], box[(i + 1) % 4]);
    comment(at(370, 230), "RC clock, about 10 kHz", CMT_FONT_SMALL);
    comment(at(100, 120), "KW example: gated clock", CMT_FONT_LARGE);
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

// The bundled example drawing is a circuit a reader can trust: read back
// with the editor's own data-file reader against the starter libraries, its
// wires meet only where they connect, a junction marks exactly the points
// where three or more wire ends or a wire end and a passing wire meet, no
// wire end is left hanging, every pin is wired, entries sit on the bus and
// labels on the net they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "files/datafile.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "model/store.h"

namespace fs = std::filesystem;

namespace {

struct Pt {
    int x, y;
    bool operator==(const Pt&) const = default;
};

struct Seg {
    Pt a, b;
    // On the segment, ends included.
    bool contains(Pt p) const {
        if (a.x == b.x)
            return p.x == a.x && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
        if (a.y == b.y)
            return p.y == a.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
        return false;
    }
    bool passes(Pt p) const { return contains(p) && !(p == a) && !(p == b); }
};

std::string print(Pt p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

bool any_at(const std::vector<Pt>& v, Pt p) {
    for (const Pt& q : v)
        if (q == p) return true;
    return false;
}

struct Drawing {
    std::vector<Seg> wires, buses;
    std::vector<Pt> junctions, entry_ends, entry_bus_ends, tags, pins, flat_labels;
};

class Example : public ::testing::Test {
protected:
    Drawing d;
    void SetUp() override {
        const char* b = std::getenv("KW_BIN");
        const fs::path bin = b ? b : KW_BINARY_DIR "/bin";
        if (!fs::exists(bin / "EXAMPLE.KW2")) GTEST_SKIP() << "no example built";
        library_clear_all();
        LIB_PRINT_INH = true;
        for (const char* lib : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"})
            ASSERT_EQ(library_load((bin / lib).c_str(), 1), 0) << lib;
        store_clear();
        std::unique_ptr<std::FILE, DosFileCloser> f(dos_open((bin / "EXAMPLE.KW2").string()));
        ASSERT_TRUE(f);
        ASSERT_EQ(datafile_read_records(f.get(), nullptr), 0);
        collect();
    }
    void TearDown() override {
        store_clear();
        library_clear_all();
    }
    void collect() {
        for (uint16_t off = 0; off < store_used;) {
            const uint8_t* r = store_record_at(off);
            const Pt p{rec_x(r), rec_y(r)};
            switch (r[REC_TYPE]) {
            case OBJ_WIRE: d.wires.push_back({p, {rec_x2(r), rec_y2(r)}}); break;
            case OBJ_BUS: d.buses.push_back({p, {rec_x2(r), rec_y2(r)}}); break;
            case OBJ_JUNCTION: d.junctions.push_back(p); break;
            case OBJ_ENTRY:
                d.entry_ends.push_back(p);
                d.entry_bus_ends.push_back({p.x + ((r[REC_FLAGS] & F_ENTRY_LEFT) ? -10 : 10), p.y - 10});
                break;
            case OBJ_TAG: d.tags.push_back(p); break;
            case OBJ_LABEL:
                if (!(r[REC_FLAGS] & F_VERT)) d.flat_labels.push_back(p);
                break;
            case OBJ_PART: {
                int n = part_pin_list(r, 0, PIN_TABLE_ENTRIES, pin_table);
                EXPECT_GT(n, 0) << "part at " << print(p);
                for (int i = 0; i < n; ++i) {
                    const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
                    d.pins.push_back({rd16s(e + PIN_TAB_X), rd16s(e + PIN_TAB_Y)});
                }
                break;
            }
            default: break;
            }
            off = static_cast<uint16_t>(off + record_size(r));
        }
    }
    // Wire ends at p, plus two for every wire that runs through p.
    int degree(Pt p) const {
        int n = 0;
        for (const Seg& w : d.wires) n += (w.a == p) + (w.b == p) + 2 * w.passes(p);
        return n;
    }
};

TEST_F(Example, IsAWholeCircuit) {
    ASSERT_GE(d.wires.size(), 10u);
    EXPECT_FALSE(d.buses.empty());
    EXPECT_GE(d.junctions.size(), 3u);
    EXPECT_GE(d.entry_ends.size(), 4u);
    EXPECT_FALSE(d.tags.empty());
    EXPECT_GE(d.pins.size(), 10u);
}

TEST_F(Example, WiresMeetOnlyWhereTheyConnect) {
    // No two wires lie over each other for more than one point.
    for (size_t i = 0; i < d.wires.size(); ++i)
        for (size_t j = i + 1; j < d.wires.size(); ++j) {
            const Seg &u = d.wires[i], &v = d.wires[j];
            int overlap = -1;
            if (u.a.x == u.b.x && v.a.x == v.b.x && u.a.x == v.a.x)
                overlap = std::min(std::max(u.a.y, u.b.y), std::max(v.a.y, v.b.y)) -
                          std::max(std::min(u.a.y, u.b.y), std::min(v.a.y, v.b.y));
            else if (u.a.y == u.b.y && v.a.y == v.b.y && u.a.y == v.a.y)
                overlap = std::min(std::max(u.a.x, u.b.x), std::max(v.a.x, v.b.x)) -
                          std::max(std::min(u.a.x, u.b.x), std::min(v.a.x, v.b.x));
            EXPECT_LE(overlap, 0) << "wires " << print(u.a) << "-" << print(u.b) << " and "
                                  << print(v.a) << "-" << print(v.b) << " overlap";
        }

    // A junction exactly where three or more wire ends (or an end on a
    // passing wire) meet.
    std::vector<Pt> points = d.junctions;
    for (const Seg& w : d.wires) {
        points.push_back(w.a);
        points.push_back(w.b);
    }
    for (Pt p : points)
        EXPECT_EQ(any_at(d.junctions, p), degree(p) >= 3) << "at " << print(p) << ", degree " << degree(p);
}

TEST_F(Example, NothingIsLeftUnconnected) {
    for (const Seg& w : d.wires)
        for (Pt p : {w.a, w.b}) {
            if (degree(p) >= 2) continue;
            EXPECT_TRUE(any_at(d.pins, p) || any_at(d.entry_ends, p) || any_at(d.tags, p))
                << "loose wire end at " << print(p);
        }
    auto on_a_wire_end = [&](Pt p) {
        for (const Seg& w : d.wires)
            if (w.a == p || w.b == p) return true;
        return false;
    };
    for (Pt p : d.pins) EXPECT_TRUE(on_a_wire_end(p)) << "pin end " << print(p) << " not wired";
    for (Pt p : d.entry_ends) EXPECT_TRUE(on_a_wire_end(p)) << "entry " << print(p);
    for (Pt p : d.tags) EXPECT_TRUE(on_a_wire_end(p)) << "tag " << print(p);

    auto on = [](const std::vector<Seg>& segs, Pt p) {
        for (const Seg& s : segs)
            if (s.contains(p)) return true;
        return false;
    };
    for (Pt p : d.entry_bus_ends) EXPECT_TRUE(on(d.buses, p)) << "entry reaching " << print(p);
    for (Pt p : d.flat_labels) EXPECT_TRUE(on(d.wires, p)) << "label at " << print(p) << " off its net";
}

}  // namespace

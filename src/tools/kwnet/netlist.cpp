#include "tools/kwnet/netlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/records.h"
#include "library/libformat.h"
#include "library/library.h"
#include "model/hit.h"
#include "model/store.h"

namespace {

// An entry is a 45-degree stub of 10 x 10 dots.
constexpr int ENTRY_SPAN = 10;
// The reference prefix of power and ground symbols: they get no reference,
// and their value names the net of their pin.
constexpr const char* POWER_PREFIX = "-";

struct Point {
    int16_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};


struct Seg {
    Point a, b;
    uint32_t record;  // store index, for the order of unnamed nets
};

// True when p lies on the segment, ends included (exact, integer).
bool on_segment(const Seg& s, Point p) {
    if (p.x < std::min(s.a.x, s.b.x) || p.x > std::max(s.a.x, s.b.x)) return false;
    if (p.y < std::min(s.a.y, s.b.y) || p.y > std::max(s.a.y, s.b.y)) return false;
    const int64_t cross = int64_t(s.b.x - s.a.x) * (p.y - s.a.y) - int64_t(s.b.y - s.a.y) * (p.x - s.a.x);
    return cross == 0;
}

// Lines bucketed by the 64 x 64-dot cells they cross, so that finding the
// lines through a point looks at a few lines instead of all of them. The
// buckets are one sorted array of (cell, line) pairs.
class LineGrid {
public:
    explicit LineGrid(const std::vector<Seg>& segs) : segs_(segs) {
        for (uint32_t i = 0; i < segs.size(); ++i) add(i);
        std::sort(cells_.begin(), cells_.end());
        cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
    }

    // Calls fn(line index) for every line through p, in index order.
    template <class Fn>
    void each_through(Point p, Fn&& fn) const {
        const uint32_t key = cell_key(cell(p.x), cell(p.y));
        auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(key, uint32_t(0)));
        for (; it != cells_.end() && it->first == key; ++it)
            if (on_segment(segs_[it->second], p)) fn(it->second);
    }

    // The first line through p, or -1.
    int64_t first_through(Point p) const {
        int64_t found = -1;
        each_through(p, [&](uint32_t i) {
            if (found < 0) found = i;
        });
        return found;
    }

private:
    static constexpr int SHIFT = 6;     // 64-dot cells
    static constexpr int BIAS = 512;    // int16 coordinates give cells -512..511
    static int cell(int v) { return v >> SHIFT; }
    static uint32_t cell_key(int cx, int cy) { return uint32_t((cx + BIAS) << 10 | (cy + BIAS)); }

    // Floor division for the y range of a slanted line within one column.
    static int64_t floor_div(int64_t a, int64_t b) {
        int64_t q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
        return q;
    }

    void add(uint32_t i) {
        const Seg& s = segs_[i];
        const int x0 = std::min(s.a.x, s.b.x), x1 = std::max(s.a.x, s.b.x);
        const int y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
        for (int cx = cell(x0); cx <= cell(x1); ++cx) {
            int lo = y0, hi = y1;
            if (s.a.x != s.b.x) {
                // The y values of the line over this column's x range,
                // widened by a dot so that rounding never drops a cell.
                const int xa = std::max(x0, cx << SHIFT);
                const int xb = std::min(x1, ((cx + 1) << SHIFT) - 1);
                const int64_t dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
                const int64_t ya = s.a.y + floor_div(int64_t(xa - s.a.x) * dy, dx);
                const int64_t yb = s.a.y + floor_div(int64_t(xb - s.a.x) * dy, dx);
                lo = int(std::max<int64_t>(y0, std::min(ya, yb) - 1));
                hi = int(std::min<int64_t>(y1, std::max(ya, yb) + 1));
            }
            for (int cy = cell(lo); cy <= cell(hi); ++cy) cells_.emplace_back(cell_key(cx, cy), i);
        }
    }

    const std::vector<Seg>& segs_;
    std::vector<std::pair<uint32_t, uint32_t>> cells_;
};

struct UnionFind {
    std::vector<uint32_t> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
    uint32_t find(uint32_t a) {
        while (parent[a] != a) {
            parent[a] = parent[parent[a]];
            a = parent[a];
        }
        return a;
    }
    // The smaller index stays the root, so roots follow store order.
    void join(uint32_t a, uint32_t b) {
        a = find(a);
        b = find(b);
        if (a == b) return;
        if (b < a) std::swap(a, b);
        parent[b] = a;
    }
};

// A placed symbol and what the netlist needs of it.
struct Symbol {
    std::string ref, value, name, library;
    std::string form;  // the name of the part's first form (name without the "I" of its other form)
    Point at;
    uint8_t device = 0;
    bool power = false;   // reference prefix "-": names a net, is not listed
    uint32_t record = 0;  // store index
    uint32_t ref_id = 0;  // the same for every symbol with this reference
};

struct Pin {
    Point at;
    uint16_t word = 0;
    uint32_t symbol = 0;
    std::string name;      // without overbars
    std::string function;  // as KiCad writes it, overbars as ~{...}
};

struct NameMark {
    uint32_t node;
    std::string name;
    Point at;
};

// What lies at one point of the sheet: ends of wires, pin ends, junctions,
// ends of entries.
enum EventKind : uint8_t { EV_WIRE_END, EV_PIN, EV_JUNCTION, EV_ENTRY_END };

// Packed into one word that sorts by point, then kind, then id: the point
// in the high 32 bits, the kind in bits 30..31, the id below (ids stay
// under 2^30: at most 2 x 6300 wire ends, 512 pins per part).
struct Event {
    uint64_t key;
    static uint32_t point_key(Point p) { return uint32_t(uint16_t(p.x + 32768)) << 16 | uint16_t(p.y + 32768); }
    static Event make(Point p, EventKind kind, uint32_t id) {
        return {uint64_t(point_key(p)) << 32 | uint64_t(kind) << 30 | (id & 0x3FFFFFFF)};
    }
    Point at() const { return {int16_t(int(key >> 48) - 32768), int16_t(int((key >> 32) & 0xFFFF) - 32768)}; }
    uint32_t point() const { return uint32_t(key >> 32); }
    EventKind kind() const { return EventKind((key >> 30) & 3); }
    uint32_t id() const { return uint32_t(key & 0x3FFFFFFF); }
};

std::string counted_text(const uint8_t* counted, int max) {
    int n = counted[0] > max ? max : counted[0];
    return std::string(reinterpret_cast<const char*>(counted + 1), size_t(n));
}

std::string at_text(Point p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " at (%d, %d)", p.x, p.y);
    return buf;
}

struct Builder {
    std::vector<Seg> wires, buses;
    std::vector<Symbol> symbols;
    std::vector<Pin> pins;
    std::vector<Point> junctions;
    std::vector<std::array<Point, 2>> entries;
    struct Text {
        std::string name;
        Point a, b;  // label: both the anchor; tag: the two ends of the frame
        bool tag;
    };
    std::vector<Text> texts;
    std::vector<NetWarning>* warnings = nullptr;
    std::unordered_map<std::string, uint32_t> ref_ids;

    void warn(Point p, const std::string& text) { warnings->push_back({p.x, p.y, text + at_text(p)}); }

    void collect() {
        uint32_t index = 0;
        store_for_each([&](const uint8_t* r) {
            const uint32_t record = index++;
            const Point p{rec_x(r), rec_y(r)};
            switch (rec_type(r)) {
            case OBJ_WIRE:
                wires.push_back({p, {rec_x2(r), rec_y2(r)}, record});
                break;
            case OBJ_BUS:
                buses.push_back({p, {rec_x2(r), rec_y2(r)}, record});
                break;
            case OBJ_JUNCTION:
                junctions.push_back(p);
                break;
            case OBJ_ENTRY: {
                const int dx = (rec_flags(r) & F_ENTRY_LEFT) ? -ENTRY_SPAN : ENTRY_SPAN;
                entries.push_back({p, Point{int16_t(p.x + dx), int16_t(p.y - ENTRY_SPAN)}});
                break;
            }
            case OBJ_LABEL:
                texts.push_back({counted_text(r + LABEL_TEXT, LABEL_TEXT_MAX), p, p, false});
                break;
            case OBJ_TAG: {
                const Point right{int16_t(p.x + tag_width(r[TAG_TEXT])), p.y};
                texts.push_back({counted_text(r + TAG_TEXT, LABEL_TEXT_MAX), p, right, true});
                break;
            }
            case OBJ_PART:
                add_symbol(r, p, record);
                break;
            default:
                break;
            }
        });
    }

    void add_symbol(const uint8_t* r, Point p, uint32_t record) {
        PartDef def;
        const int slot = rd16s(r + PART_SLOT);
        if (part_definition(slot, rd16s(r + PART_NUMBER), &def) != 0) return;
        Symbol s;
        s.ref = counted_text(r + PART_REF, PART_REF_MAX);
        s.value = counted_text(r + PART_VALUE, PART_VALUE_MAX);
        char name[PART_FILE_NAME_SIZE] = {};
        library_part_name(r, name);
        s.name = name;
        // The other form of a part is its name with a trailing "I"; the one
        // with the "I" is the second form, drawn in the first's symbol.
        s.form = s.name;
        int16_t aslot = 0, aindex = 0;
        if (!s.name.empty() && s.name.back() == 'I' && part_alternate_form(r, &aslot, &aindex) == 0)
            s.form = library_name_table(aslot)[aindex];
        s.library = library_slot_name[slot];
        s.at = p;
        s.device = r[PART_DEVICE];
        s.power = std::strcmp(def.ref, POWER_PREFIX) == 0;
        s.record = record;
        s.ref_id = ref_ids.emplace(s.ref, uint32_t(ref_ids.size())).first->second;
        const uint32_t id = uint32_t(symbols.size());
        symbols.push_back(std::move(s));
        const int n = part_pin_list(r, 0, PIN_TABLE_ENTRIES, pin_table);
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
            pins.push_back({{rd16s(e + PIN_TAB_X), rd16s(e + PIN_TAB_Y)}, rd16(e + PIN_TAB_NUMBER), id,
                            lib_pin_name_text(pin_entry_name(e), "", ""),
                            lib_pin_name_text(pin_entry_name(e), "~{", "}")});
        }
    }
};

bool listed(const Symbol& s) { return !s.power && !s.ref.empty(); }

}  // namespace

int net_natural_compare(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        const bool da = ca >= '0' && ca <= '9', db = cb >= '0' && cb <= '9';
        if (da && db) {
            // Compare the digit runs by value: without leading zeros the
            // longer run is larger, else the first differing digit decides.
            size_t ie = i, je = j;
            while (ie < a.size() && a[ie] >= '0' && a[ie] <= '9') ++ie;
            while (je < b.size() && b[je] >= '0' && b[je] <= '9') ++je;
            size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
            for (size_t k = 0; k < ie - is; ++k)
                if (a[is + k] != b[js + k]) return a[is + k] < b[js + k] ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return a < b ? -1 : (b < a ? 1 : 0);  // equal by value ("R01", "R1"): bytes decide
}

std::string net_pin_number_text(uint16_t word) {
    char text[PNUM_TEXT_MAX];
    return std::string(text, lib_pnum_text(word, text));
}

void net_build(Netlist& out) {
    out = Netlist{};
    Builder b;
    b.warnings = &out.warnings;
    b.collect();

    const uint32_t W = uint32_t(b.wires.size());
    const uint32_t P = uint32_t(b.pins.size());
    // Nodes: the wires, then the pins. Buses are only looked up, never joined:
    // a bus carries many signals.
    UnionFind nodes(W + P);
    const LineGrid wire_grid(b.wires);
    const LineGrid bus_grid(b.buses);

    // ---- parts: references ---------------------------------------------------
    {
        std::map<std::string, std::vector<uint32_t>> by_ref;
        for (uint32_t i = 0; i < b.symbols.size(); ++i) {
            const Symbol& s = b.symbols[i];
            if (s.power) continue;
            if (s.ref.empty()) {
                b.warn(s.at, "part without a reference: " + s.name);
                continue;
            }
            by_ref[s.ref].push_back(i);
        }
        for (const auto& [ref, list] : by_ref) {
            // Symbols of one package share a reference; two symbols of
            // different parts, or showing the same device, are two parts.
            for (size_t k = 1; k < list.size(); ++k) {
                const Symbol& s = b.symbols[list[k]];
                for (size_t m = 0; m < k; ++m) {
                    const Symbol& t = b.symbols[list[m]];
                    if (s.name != t.name || s.device == t.device) {
                        b.warn(s.at, "two parts with the same reference " + ref + ": " + t.name + at_text(t.at) +
                                         " and " + s.name);
                        break;
                    }
                }
            }
        }
    }

    // ---- points where things meet ---------------------------------------------
    std::vector<Event> events;
    events.reserve(2 * W + P + b.junctions.size() + 2 * b.entries.size());
    for (uint32_t i = 0; i < W; ++i) {
        events.push_back(Event::make(b.wires[i].a, EV_WIRE_END, 2 * i));
        events.push_back(Event::make(b.wires[i].b, EV_WIRE_END, 2 * i + 1));
    }
    for (uint32_t i = 0; i < P; ++i) events.push_back(Event::make(b.pins[i].at, EV_PIN, i));
    for (uint32_t i = 0; i < b.junctions.size(); ++i) events.push_back(Event::make(b.junctions[i], EV_JUNCTION, i));
    for (uint32_t i = 0; i < b.entries.size(); ++i) {
        events.push_back(Event::make(b.entries[i][0], EV_ENTRY_END, 2 * i));
        events.push_back(Event::make(b.entries[i][1], EV_ENTRY_END, 2 * i + 1));
    }
    std::sort(events.begin(), events.end(), [](const Event& l, const Event& r) { return l.key < r.key; });
    auto group_at = [&](Point p) {
        const uint32_t k = Event::point_key(p);
        auto lo = std::lower_bound(events.begin(), events.end(), k,
                                   [](const Event& e, uint32_t q) { return e.point() < q; });
        auto hi = lo;
        while (hi != events.end() && hi->point() == k) ++hi;
        return std::make_pair(lo, hi);
    };

    std::vector<bool> end_touched(2 * W, false);
    for (size_t g = 0; g < events.size();) {
        size_t e = g;
        bool junction = false;
        while (e < events.size() && events[e].point() == events[g].point()) junction |= events[e++].kind() == EV_JUNCTION;
        const bool several = e - g > 1;
        int64_t first = -1;
        for (size_t k = g; k < e; ++k) {
            const Event& ev = events[k];
            int64_t node = -1;
            if (ev.kind() == EV_WIRE_END) {
                node = ev.id() / 2;
                if (several) end_touched[ev.id()] = true;
            } else if (ev.kind() == EV_PIN) {
                node = W + ev.id();
            }
            if (node < 0) continue;
            if (first < 0) first = node;
            else nodes.join(uint32_t(first), uint32_t(node));
        }
        if (junction) {
            // A junction joins every wire through its point, also where
            // it passes without ending.
            const Point p = events[g].at();
            wire_grid.each_through(p, [&](uint32_t w) {
                if (first < 0) first = w;
                else nodes.join(uint32_t(first), w);
            });
        }
        g = e;
    }
    // ---- entries: wires onto buses ----------------------------------------------
    struct BusWire {
        uint32_t wire;
        Point at;
    };
    std::vector<BusWire> bus_wires;
    for (const auto& en : b.entries) {
        for (int k = 0; k < 2; ++k) {
            const int64_t bus = bus_grid.first_through(en[size_t(k)]);
            if (bus < 0) continue;
            auto [lo, hi] = group_at(en[size_t(1 - k)]);
            for (auto it = lo; it != hi; ++it)
                if (it->kind() == EV_WIRE_END) bus_wires.push_back({it->id() / 2, it->at()});
            break;
        }
    }

    // ---- names ---------------------------------------------------------------------
    std::vector<NameMark> marks;
    auto touch_end_at = [&](Point p) {
        auto [lo, hi] = group_at(p);
        for (auto it = lo; it != hi; ++it)
            if (it->kind() == EV_WIRE_END) end_touched[it->id()] = true;
    };
    for (const auto& t : b.texts) {
        if (t.name.empty()) continue;
        // A tag names the wire at each end of its frame; both then carry
        // its name, so they are one net.
        const Point ends[2] = {t.a, t.b};
        bool named = false;
        for (int k = 0; k < (t.tag ? 2 : 1); ++k) {
            const Point at = ends[k];
            const int64_t wire = wire_grid.first_through(at);
            if (wire < 0) continue;
            touch_end_at(at);
            marks.push_back({uint32_t(wire), t.name, at});
            named = true;
        }
        if (named) continue;
        // A label on a bus names the bus, not a net.
        if (bus_grid.first_through(t.a) >= 0 || (t.tag && bus_grid.first_through(t.b) >= 0)) continue;
        b.warn(t.a, std::string(t.tag ? "tag \"" : "label \"") + t.name + "\" touches no wire");
    }
    // Names that tags and power symbols give: global on a KiCad sheet.
    std::set<std::string> global_names;
    for (const auto& t : b.texts)
        if (t.tag) global_names.insert(t.name);
    for (uint32_t i = 0; i < P; ++i) {
        const Symbol& s = b.symbols[b.pins[i].symbol];
        if (s.power && !s.value.empty()) {
            marks.push_back({W + i, s.value, b.pins[i].at});
            global_names.insert(s.value);
        }
    }
    {
        std::map<std::string, uint32_t> by_name;
        for (const NameMark& m : marks) {
            auto [it, fresh] = by_name.emplace(m.name, m.node);
            if (!fresh) nodes.join(it->second, m.node);
        }
    }
    // A package pin: the reference and the pin number without its hidden bit.
    auto pin_key = [&](uint32_t i) {
        return uint64_t(b.symbols[b.pins[i].symbol].ref_id) << 16 | uint16_t(b.pins[i].word & ~PNUM_HIDDEN);
    };
    std::vector<std::string> pin_text(P);
    for (uint32_t i = 0; i < P; ++i) pin_text[i] = net_pin_number_text(b.pins[i].word);
    // The pins of one package with the same number are one pin.
    {
        std::unordered_map<uint64_t, uint32_t> package_pins;
        for (uint32_t i = 0; i < P; ++i) {
            if (!listed(b.symbols[b.pins[i].symbol])) continue;
            auto [it, fresh] = package_pins.emplace(pin_key(i), W + i);
            if (!fresh) nodes.join(it->second, W + i);
        }
    }

    // ---- nets ------------------------------------------------------------------------
    const uint32_t N = W + P;
    std::vector<int64_t> first_mark(N, -1);
    std::set<std::pair<uint32_t, std::string>> reported;  // (net, further name)
    for (size_t k = 0; k < marks.size(); ++k) {
        const uint32_t root = nodes.find(marks[k].node);
        if (first_mark[root] < 0) {
            first_mark[root] = int64_t(k);
            continue;
        }
        const NameMark& f = marks[size_t(first_mark[root])];
        if (f.name != marks[k].name && reported.emplace(root, marks[k].name).second)
            b.warn(marks[k].at, "two different names on one net: \"" + f.name + "\"" + at_text(f.at) + " and \"" +
                                    marks[k].name + "\"");
    }
    // A net holds a wire, a name, or pins of two different package pins.
    std::vector<uint8_t> has_wire(N, 0);
    for (uint32_t w = 0; w < W; ++w) has_wire[nodes.find(w)] = 1;
    // Unnamed nets are numbered in the store order of their first wire;
    // nets of touching pins alone follow their first part.
    std::vector<uint32_t> order(N, UINT32_MAX);
    for (uint32_t w = 0; w < W; ++w) order[nodes.find(w)] = std::min(order[nodes.find(w)], b.wires[w].record);
    std::vector<std::vector<uint32_t>> members(N);
    for (uint32_t i = 0; i < P; ++i) {
        const uint32_t root = nodes.find(W + i);
        members[root].push_back(i);
        if (!has_wire[root]) order[root] = std::min(order[root], b.symbols[b.pins[i].symbol].record);
    }
    std::vector<uint32_t> roots;
    for (uint32_t n = 0; n < N; ++n) {
        if (nodes.find(n) != n) continue;
        bool is_net = has_wire[n] || first_mark[n] >= 0;
        // Pins alone make a net only when at least two different pins meet.
        if (!is_net && !members[n].empty()) {
            const uint64_t first = pin_key(members[n].front());
            for (uint32_t i : members[n]) is_net = is_net || pin_key(i) != first;
        }
        if (is_net) roots.push_back(n);
    }
    std::set<std::string> used;
    for (uint32_t r : roots)
        if (first_mark[r] >= 0) used.insert(marks[size_t(first_mark[r])].name);
    std::vector<uint32_t> unnamed;
    for (uint32_t r : roots)
        if (first_mark[r] < 0) unnamed.push_back(r);
    std::stable_sort(unnamed.begin(), unnamed.end(), [&](uint32_t l, uint32_t r) { return order[l] < order[r]; });
    std::vector<std::string> root_name(N);
    for (uint32_t r : roots)
        if (first_mark[r] >= 0) root_name[r] = marks[size_t(first_mark[r])].name;
    unsigned next = 1;
    for (uint32_t r : unnamed) {
        std::string name;
        do name = "N" + std::to_string(next++);
        while (used.count(name));
        root_name[r] = name;
    }

    // Pins sort by reference, then number, in natural order: the references
    // are ranked once, and a pin number's natural order is its letter, then
    // its value (numbers without a letter first).
    std::vector<uint32_t> ref_rank(b.ref_ids.size());
    {
        std::vector<std::pair<const std::string*, uint32_t>> refs;
        for (const auto& [ref, id] : b.ref_ids) refs.push_back({&ref, id});
        std::sort(refs.begin(), refs.end(),
                  [](const auto& l, const auto& r) { return net_natural_compare(*l.first, *r.first) < 0; });
        for (uint32_t k = 0; k < refs.size(); ++k) ref_rank[refs[k].second] = k;
    }
    auto order_key = [&](uint32_t i) {
        const uint16_t w = b.pins[i].word;
        return uint64_t(ref_rank[b.symbols[b.pins[i].symbol].ref_id]) << 16 |
               uint64_t(lib_pnum_letter(w)) << 9 | lib_pnum_value(w);
    };
    // Listed pins of a list in order, one per package pin.
    auto sorted_pins = [&](std::vector<uint32_t> list) {
        std::erase_if(list, [&](uint32_t i) { return !listed(b.symbols[b.pins[i].symbol]); });
        std::stable_sort(list.begin(), list.end(), [&](uint32_t l, uint32_t r) { return order_key(l) < order_key(r); });
        list.erase(std::unique(list.begin(), list.end(), [&](uint32_t l, uint32_t r) { return order_key(l) == order_key(r); }),
                   list.end());
        return list;
    };
    for (uint32_t r : roots) {
        Net net;
        net.name = root_name[r];
        net.named = first_mark[r] >= 0;
        net.local = net.named && !global_names.count(net.name);
        for (uint32_t i : sorted_pins(members[r]))
            net.pins.push_back({b.symbols[b.pins[i].symbol].ref, pin_text[i], b.pins[i].name,
                                lib_pnum_hidden(b.pins[i].word), b.pins[i].function});
        out.nets.push_back(std::move(net));
    }
    std::stable_sort(out.nets.begin(), out.nets.end(),
                     [](const Net& l, const Net& r) { return net_natural_compare(l.name, r.name) < 0; });

    // ---- parts ----------------------------------------------------------------------------
    {
        std::vector<size_t> part_of(b.ref_ids.size(), SIZE_MAX);
        std::vector<std::vector<uint32_t>> part_pins;
        std::set<uint64_t> open_warned;
        for (uint32_t i = 0; i < P; ++i) {
            const Symbol& s = b.symbols[b.pins[i].symbol];
            const uint32_t root = nodes.find(W + i);
            const std::string& net = root_name[root];
            if (net.empty() && open_warned.insert(pin_key(i)).second)
                b.warn(b.pins[i].at, "pin left open: " + (s.ref.empty() ? s.value : s.ref) + " pin " +
                                          pin_text[i]);
        }
        for (uint32_t k = 0; k < b.symbols.size(); ++k) {
            const Symbol& s = b.symbols[k];
            if (!listed(s) || part_of[s.ref_id] != SIZE_MAX) continue;
            part_of[s.ref_id] = out.parts.size();
            NetPart p;
            p.ref = s.ref;
            p.value = s.value;
            p.name = s.name;
            p.form = s.form;
            p.library = s.library;
            p.first_record = s.record;
            out.parts.push_back(std::move(p));
            part_pins.emplace_back();
        }
        for (uint32_t i = 0; i < P; ++i) {
            const Symbol& s = b.symbols[b.pins[i].symbol];
            if (!listed(s)) continue;
            part_pins[part_of[s.ref_id]].push_back(i);
        }
        for (size_t k = 0; k < out.parts.size(); ++k) {
            for (uint32_t i : sorted_pins(std::move(part_pins[k]))) {
                out.parts[k].pins.push_back({out.parts[k].ref, pin_text[i], b.pins[i].name,
                                             lib_pnum_hidden(b.pins[i].word), b.pins[i].function});
                out.parts[k].pin_nets.push_back(root_name[nodes.find(W + i)]);
            }
        }
        std::stable_sort(out.parts.begin(), out.parts.end(),
                         [](const NetPart& l, const NetPart& r) { return net_natural_compare(l.ref, r.ref) < 0; });
    }

    // ---- what is left hanging -----------------------------------------------------------------
    for (const BusWire& bw : bus_wires)
        if (first_mark[nodes.find(bw.wire)] < 0) b.warn(bw.at, "wire on a bus entry without a name");
    for (uint32_t w = 0; w < W; ++w)
        for (int k = 0; k < 2; ++k)
            if (!end_touched[2 * w + k]) b.warn(k ? b.wires[w].b : b.wires[w].a, "dangling wire end");
}

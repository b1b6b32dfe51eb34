#include "tools/kw2kicad/kicad_sch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "base/records.h"
#include "library/library.h"
#include "machine/sjis_utf8.h"
#include "model/hit.h"
#include "model/store.h"

namespace {

// The reference prefix of power and ground symbols.
constexpr const char* POWER_PREFIX = "-";
// Reference of a part that has none here: KiCad leaves a "#" reference out
// of its netlist, as kwnet leaves such a part out of its.
constexpr const char* UNLISTED_PREFIX = "#KW";
constexpr const char* POWER_REF_PREFIX = "#PWR";
constexpr long PIN_LENGTH = 10 * KICAD_DOT;
constexpr long SMALL_TEXT = 8 * KICAD_DOT;   // 8 x 8 dots a character
constexpr long LARGE_TEXT = 16 * KICAD_DOT;  // 8 x 16
constexpr const char* BUS_ENTRY_WIDTH = "0.3048";  // KiCad's bus width
constexpr int ENTRY_SPAN = 10;
// The versions of the two file forms this writer follows (KiCad 6.0).
constexpr const char* SCHEMATIC_VERSION = "20211123";
constexpr const char* SYMBOL_LIB_VERSION = "20211014";

std::string counted(const uint8_t* c, int max) {
    return std::string(reinterpret_cast<const char*>(c + 1), size_t(std::min<int>(c[0], max)));
}

// A sheet coordinate as a point of the page.
long page(int v) { return (long(v) + KICAD_MARGIN_DOTS) * KICAD_DOT; }
std::string xy(long x, long y) { return kicad_mm(x) + " " + kicad_mm(y); }
std::string at_page(int x, int y) { return xy(page(x), page(y)); }

std::string font(long height, long width) { return "(font (size " + kicad_mm(height) + " " + kicad_mm(width) + "))"; }
std::string small_font() { return font(SMALL_TEXT, SMALL_TEXT); }

const char* STROKE = "(stroke (width 0) (type default) (color 0 0 0 0))";

// Names KiCad takes as library and symbol names: no blanks, quotes, colons
// or slashes.
std::string item_name(std::string_view s) {
    std::string n;
    for (unsigned char c : s) n += (c <= ' ' || c >= 0x7F || c == ':' || c == '/' || c == '\\' || c == '"') ? '_' : char(c);
    return n.empty() ? "_" : n;
}

std::string pin_number(uint16_t word) {
    char text[PNUM_TEXT_MAX];
    return std::string(text, size_t(lib_pnum_text(word, text)));
}

// A pin name as KiCad writes it: overbars as ~{...}, "~" for none.
std::string pin_name(const uint8_t* name) {
    const std::string s = lib_pin_name_text(name, "~{", "}");
    return s.empty() ? "~" : s;
}

// A record standing for part index of slot, unturned, at (0, 0): what
// part_pin_list and part_alternate_form read.
struct ProbeRecord {
    uint8_t rec[SIZE_PART] = {};
    ProbeRecord(int slot, int index, int device) {
        rec[REC_TYPE] = OBJ_PART;
        wr16(rec + PART_SLOT, slot);
        wr16(rec + PART_NUMBER, index);
        rec[PART_DEVICE] = uint8_t(device);
    }
};

// One symbol of lib_symbols or of a symbol library.
struct LibSymbol {
    std::string name;  // without the library
    int slot = 0;
    int base = 0;      // part index of the first form
    int alt = -1;      // part index of the De Morgan form, or -1
    bool power = false;
    std::string net;   // power: the name its pins give their net
};

// The pattern as filled rectangles, in symbol coordinates (y up).
void write_body(std::string& out, int slot, int index, const std::string& ind) {
    PartDef def;
    if (part_definition(slot, index, &def) != 0) return;
    const long left = -10L * def.x, top = -10L * def.y;  // dots from the origin, y down
    uint16_t size = 0;
    const uint8_t* img = part_image(slot, index, 0, &size);
    if (!img) {
        out += ind + "(rectangle (start " + xy(left * KICAD_DOT, -top * KICAD_DOT) + ") (end 0 0) " + STROKE +
               " (fill (type background)))\n";
        return;
    }
    const int w = lib_get16(img), h = lib_get16(img + 2);
    const int stride = (w + 7) / 8;
    auto dot = [&](int i, int j) { return (img[LIB_IMAGE_HEADER_SIZE + j * stride + i / 8] & (0x80 >> (i % 8))) != 0; };
    // Runs open from the rows above: (first, last dot) -> first row.
    std::map<std::pair<int, int>, int> open;
    auto emit = [&](int i0, int i1, int j0, int j1) {
        const long x0 = (left + i0) * KICAD_DOT - KICAD_DOT / 2, x1 = (left + i1) * KICAD_DOT + KICAD_DOT / 2;
        const long y0 = (top + j0) * KICAD_DOT - KICAD_DOT / 2, y1 = (top + j1) * KICAD_DOT + KICAD_DOT / 2;
        out += ind + "(rectangle (start " + xy(x0, -y0) + ") (end " + xy(x1, -y1) +
               ") (stroke (width 0) (type default) (color 0 0 0 0)) (fill (type outline)))\n";
    };
    for (int j = 0; j <= h; ++j) {
        std::map<std::pair<int, int>, int> next;
        if (j < h) {
            for (int i = 0; i < w;) {
                if (!dot(i, j)) {
                    ++i;
                    continue;
                }
                int e = i;
                while (e + 1 < w && dot(e + 1, j)) ++e;
                auto it = open.find({i, e});
                next[{i, e}] = it == open.end() ? j : it->second;
                if (it != open.end()) open.erase(it);
                i = e + 1;
            }
        }
        for (const auto& [run, first] : open) emit(run.first, run.second, first, j - 1);
        open = std::move(next);
    }
}

const char* pin_style(uint8_t type) {
    const bool n = type & PIN_TYPE_N, c = type & PIN_TYPE_C;
    return n && c ? "inverted_clock" : n ? "inverted" : c ? "clock" : "line";
}

// KiCad's pin angle points from the connection point into the body.
int pin_angle(int dir) {
    static constexpr int ANGLE[4] = {0, 270, 180, 90};  // left, up, right, down
    return ANGLE[dir & 3];
}

void write_pins(std::string& out, const LibSymbol& s, int index, int device, const std::string& ind) {
    ProbeRecord probe(s.slot, index, device);
    const int n = part_pin_list(probe.rec, 0, PIN_TABLE_ENTRIES, pin_table);
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = pin_table + i * PIN_ENTRY_SIZE;
        const uint16_t number = rd16(e + PIN_TAB_NUMBER);
        const bool hidden = s.power || lib_pnum_hidden(number);
        const std::string name = s.power ? s.net : pin_name(pin_entry_name(e));
        out += ind + "(pin " + (s.power ? "power_in" : "passive") + " " + pin_style(e[PIN_TAB_TYPE]) + " (at " +
               xy(long(rd16s(e + PIN_TAB_X)) * KICAD_DOT, -long(rd16s(e + PIN_TAB_Y)) * KICAD_DOT) + " " +
               std::to_string(pin_angle(e[PIN_TAB_DIR])) + ") (length " + kicad_mm(PIN_LENGTH) + ")" +
               (hidden ? " hide" : "") + "\n" + ind + "  (name " + kicad_quoted(name) + " (effects " + small_font() +
               "))\n" + ind + "  (number " + kicad_quoted(pin_number(number)) + " (effects " + small_font() + ")))\n";
    }
}

std::string property(const char* key, const std::string& value, int id, const std::string& at, bool hide,
                     const char* justify = nullptr) {
    std::string p = "(property " + kicad_quoted(key) + " " + kicad_quoted(value) + " (id " + std::to_string(id) +
                    ") (at " + at + ") (effects " + small_font();
    if (justify) p += std::string(" (justify ") + justify + ")";
    if (hide) p += " hide";
    return p + "))";
}

// The symbol named full_name ("TTL:74LS00" in a schematic, "74LS00" in a
// library): properties, the body of each form, the pins of each unit.
void write_lib_symbol(std::string& out, const LibSymbol& s, const std::string& full_name, const std::string& ind) {
    PartDef def;
    if (part_definition(s.slot, s.base, &def) != 0) return;
    const std::string i2 = ind + "  ", i3 = ind + "    ";
    out += ind + "(symbol " + kicad_quoted(full_name) + (s.power ? " (power)" : "") + " (in_bom yes) (on_board yes)\n";
    const std::string value = s.power ? s.net : s.name;
    const std::string ref = s.power ? POWER_REF_PREFIX : def.ref;
    out += i2 + property("Reference", ref, 0, "0 0 0", s.power) + "\n";
    out += i2 + property("Value", value, 1, "0 0 0", false) + "\n";
    out += i2 + property("Footprint", "", 2, "0 0 0", true) + "\n";
    out += i2 + property("Datasheet", "", 3, "0 0 0", true) + "\n";
    const int forms = s.alt >= 0 ? 2 : 1;
    for (int c = 1; c <= forms; ++c) {
        out += i2 + "(symbol " + kicad_quoted(s.name + "_0_" + std::to_string(c)) + "\n";
        write_body(out, s.slot, c == 1 ? s.base : s.alt, i3);
        out += i2 + ")\n";
    }
    for (int u = 1; u <= def.dp; ++u)
        for (int c = 1; c <= forms; ++c) {
            out += i2 + "(symbol " + kicad_quoted(s.name + "_" + std::to_string(u) + "_" + std::to_string(c)) + "\n";
            write_pins(out, s, c == 1 ? s.base : s.alt, u - 1, i3);
            out += i2 + ")\n";
        }
    out += ind + ")\n";
}

// A power symbol is named by its value when the library has a power part of
// that name drawn alike (GND, or +5V made from VCC), as the symbol library
// of kw2kicad --library names it; else by part and value ("VCC_+3V").
std::string power_symbol_name(int slot, int index, const std::string& value) {
    const char* const* names = library_name_table(slot);
    PartDef def, other;
    part_definition(slot, index, &def);
    for (int i = 0; i < library_part_count(slot); ++i)
        if (value == names[i] && part_definition(slot, i, &other) == 0 && other.x == def.x && other.y == def.y &&
            other.rows_word == def.rows_word && other.pattern == def.pattern && std::strcmp(other.ref, def.ref) == 0)
            return item_name(value);
    return item_name(names[index]) + "_" + item_name(sjis_utf8(value));
}

bool ends_in_i(int slot, int index) {
    const char* const* names = library_name_table(slot);
    if (!names || index < 0 || index >= library_part_count(slot)) return false;
    const size_t n = std::strlen(names[index]);
    return n > 0 && names[index][n - 1] == 'I';
}

// The two forms of a part: (first, De Morgan or -1) and which of them the
// part is (1 or 2). The form whose name ends in "I" is the De Morgan one.
struct Forms {
    int base, alt, convert;
};
Forms forms_of(int slot, int index) {
    ProbeRecord probe(slot, index, 0);
    int16_t aslot = 0, aindex = 0;
    if (part_alternate_form(probe.rec, &aslot, &aindex) != 0) return {index, -1, 1};
    if (ends_in_i(slot, index)) return {aindex, index, 2};
    return {index, aindex, 1};
}

struct Seg {
    int x1, y1, x2, y2;
};
bool on_segment(const Seg& s, int x, int y) {
    if (x < std::min(s.x1, s.x2) || x > std::max(s.x1, s.x2) || y < std::min(s.y1, s.y2) || y > std::max(s.y1, s.y2))
        return false;
    return int64_t(s.x2 - s.x1) * (y - s.y1) - int64_t(s.y2 - s.y1) * (x - s.x1) == 0;
}

struct Uuids {
    unsigned n = 0;
    std::string next() {
        char b[40];
        std::snprintf(b, sizeof b, "00000000-0000-4000-8000-%012x", ++n);
        return b;
    }
};

}  // namespace

std::string kicad_mm(long units) {
    std::string s = units < 0 ? "-" : "";
    const unsigned long u = units < 0 ? 0UL - static_cast<unsigned long>(units) : static_cast<unsigned long>(units);
    s += std::to_string(u / 10000);
    unsigned long frac = u % 10000;
    if (frac) {
        char b[8];
        std::snprintf(b, sizeof b, "%04lu", frac);
        std::string f = b;
        while (f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s;
}

KicadOrientation kicad_orientation(uint8_t orient) {
    const int turns = orient & PART_ORIENT_TURNS;
    const bool mirror = (orient & PART_ORIENT_MIRROR) != 0;
    // KiCad turns counter-clockwise, and its "(mirror y)" mirrors the turned
    // symbol about its vertical axis, as the mirror bit does here.
    return {(4 - turns) % 4 * 90, mirror};
}

const char* kicad_field_justify(uint8_t orient) {
    // KiCad turns and mirrors a field's box with its symbol: the box that
    // comes out extending right and up from the point is, before that,
    // the one of these.
    static constexpr const char* JUSTIFY[8] = {"left bottom", "left bottom", "right top", "right top",
                                               "right bottom", "right bottom", "left top", "left top"};
    return JUSTIFY[orient & (PART_ORIENT_TURNS | PART_ORIENT_MIRROR)];
}

std::string kicad_bus_name(const std::string& name) {
    const size_t open = name.find('['), colon = name.find(':', open), close = name.find(']', colon);
    if (open == std::string::npos || colon == std::string::npos || close != name.size() - 1) return name;
    auto digits = [&](size_t from, size_t to) {
        return to > from && std::all_of(name.begin() + long(from), name.begin() + long(to), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(open + 1, colon) || !digits(colon + 1, close)) return name;
    return name.substr(0, colon) + ".." + name.substr(colon + 1);
}

KicadPoint kicad_symbol_origin(uint8_t orient, int body_x, int body_y) {
    // The body's corners from the origin, on the sheet (y down), turned a
    // quarter clockwise per turn and then mirrored left-right.
    const int w = LIB_GRID * body_x, h = LIB_GRID * body_y;
    int max_x = INT32_MIN, max_y = INT32_MIN;
    for (const auto& [cx, cy] : {std::pair{-w, -h}, std::pair{0, -h}, std::pair{-w, 0}, std::pair{0, 0}}) {
        int u = cx, v = cy;
        for (int t = 0; t < (orient & PART_ORIENT_TURNS); ++t) std::tie(u, v) = std::pair{-v, u};
        if (orient & PART_ORIENT_MIRROR) u = -u;
        max_x = std::max(max_x, u);
        max_y = std::max(max_y, v);
    }
    return {-max_x, -max_y};
}

const char* kicad_tag_shape(int shape, bool at_right) {
    // Left end pointed, right end pointed, as KiCad reads them from a point
    // at the left end; from the right end the two change places.
    static constexpr const char* SHAPES[2][4] = {{"passive", "input", "output", "bidirectional"},
                                                 {"passive", "output", "input", "bidirectional"}};
    return SHAPES[at_right ? 1 : 0][shape & 3];
}

const char* kicad_paper(int sheet_code) {
    // 640 x 400 and 1000 x 750 dots fit A5, 1600 x 1200 A4, 2000 x 1500
    // and 3000 x 2000 A3, each with 100 dots (12.7 mm) around it.
    static constexpr const char* PAPER[5] = {"A5", "A5", "A4", "A3", "A3"};
    return sheet_code >= 0 && sheet_code < 5 ? PAPER[sheet_code] : PAPER[2];
}

std::string kicad_schematic(int sheet_code, const std::string& title) {
    Uuids ids;
    std::string body;  // the items, after lib_symbols
    std::vector<LibSymbol> symbols;
    std::map<std::tuple<int, int, int, std::string>, size_t> symbol_of;
    std::set<std::string> lib_ids;
    std::string instances;

    // What decides how a text is written: the wires under tags and labels,
    // and the names that tags and power symbols give.
    std::vector<Seg> wires, buses;
    std::set<std::string> global_names;
    store_for_each([&](const uint8_t* r) {
        if (rec_type(r) == OBJ_WIRE) wires.push_back({rec_x(r), rec_y(r), rec_x2(r), rec_y2(r)});
        if (rec_type(r) == OBJ_BUS) buses.push_back({rec_x(r), rec_y(r), rec_x2(r), rec_y2(r)});
        if (rec_type(r) == OBJ_TAG) global_names.insert(counted(r + TAG_TEXT, LABEL_TEXT_MAX));
        if (rec_type(r) == OBJ_PART) {
            PartDef def;
            if (part_definition(rd16s(r + PART_SLOT), rd16s(r + PART_NUMBER), &def) == 0 &&
                std::strcmp(def.ref, POWER_PREFIX) == 0)
                global_names.insert(counted(r + PART_VALUE, PART_VALUE_MAX));
        }
    });
    auto on = [](const std::vector<Seg>& lines, int x, int y) {
        return std::any_of(lines.begin(), lines.end(), [&](const Seg& s) { return on_segment(s, x, y); });
    };
    auto on_wire = [&](int x, int y) { return on(wires, x, y); };

    int power_refs = 0, unlisted_refs = 0;
    auto line = [&](const char* kind, const uint8_t* r, const std::string& stroke) {
        body += std::string("  (") + kind + " (pts (xy " + at_page(rec_x(r), rec_y(r)) + ") (xy " +
                at_page(rec_x2(r), rec_y2(r)) + ")) " + stroke + " (uuid " + ids.next() + "))\n";
    };
    store_for_each([&](const uint8_t* r) {
        const int x = rec_x(r), y = rec_y(r);
        switch (rec_type(r)) {
        case OBJ_JUNCTION:
            body += "  (junction (at " + at_page(x, y) + ") (diameter 0) (color 0 0 0 0) (uuid " + ids.next() + "))\n";
            break;
        case OBJ_ENTRY: {
            const int dx = (rec_flags(r) & F_ENTRY_LEFT) ? -ENTRY_SPAN : ENTRY_SPAN;
            const bool bus_style = !(rec_flags(r) & F_ENTRY_WIRE);
            body += "  (bus_entry (at " + at_page(x, y) + ") (size " + xy(dx * KICAD_DOT, -ENTRY_SPAN * KICAD_DOT) +
                    ") (stroke (width " + (bus_style ? BUS_ENTRY_WIDTH : "0") +
                    ") (type default) (color 0 0 0 0)) (uuid " + ids.next() + "))\n";
            break;
        }
        case OBJ_WIRE:
            line("wire", r, STROKE);
            break;
        case OBJ_BUS:
            line("bus", r, STROKE);
            break;
        case OBJ_DASHLINE:
            line("polyline", r, "(stroke (width 0) (type dash) (color 0 0 0 0))");
            break;
        case OBJ_LABEL: {
            std::string name = counted(r + LABEL_TEXT, LABEL_TEXT_MAX);
            if (name.empty()) break;
            // A label on a bus names the bus; KiCad writes its range D[0..3].
            if (!on_wire(x, y) && on(buses, x, y)) name = kicad_bus_name(name);
            const bool vertical = (rec_flags(r) & F_VERT) != 0;
            const std::string at = at_page(x, y) + (vertical ? " 90" : " 0");
            if (global_names.count(name)) {
                body += "  (global_label " + kicad_quoted(sjis_utf8(name)) + " (shape passive) (at " + at +
                        ") (effects " + small_font() + " (justify left)) (uuid " + ids.next() + ")\n    " +
                        property("Intersheet References", "${INTERSHEET_REFS}", 0, at, true) + ")\n";
            } else {
                // A vertical label reads upwards to its anchor, its top.
                body += "  (label " + kicad_quoted(sjis_utf8(name)) + " (at " + at + ") (effects " + small_font() +
                        (vertical ? " (justify right bottom)" : " (justify left bottom)") + ") (uuid " + ids.next() +
                        "))\n";
            }
            break;
        }
        case OBJ_TAG: {
            const std::string name = counted(r + TAG_TEXT, LABEL_TEXT_MAX);
            if (name.empty()) break;
            // A global label at each end of the frame that lies on a wire,
            // the frame running away from it: a tag joins the wires at both
            // its ends. The left end stands for a tag on no wire.
            const int right = x + tag_width(r[TAG_TEXT]);
            const bool on_left = on_wire(x, y), on_right = on_wire(right, y);
            for (const bool at_right : {false, true}) {
                if (at_right ? !on_right : (on_right && !on_left)) continue;
                const std::string at = at_page(at_right ? right : x, y) + (at_right ? " 180" : " 0");
                body += "  (global_label " + kicad_quoted(sjis_utf8(name)) + " (shape " +
                        kicad_tag_shape(rec_flags(r) & F_KIND, at_right) + ") (at " + at + ") (effects " + small_font() +
                        (at_right ? " (justify right)" : " (justify left)") + ") (uuid " + ids.next() + ")\n    " +
                        property("Intersheet References", "${INTERSHEET_REFS}", 0, at, true) + ")\n";
            }
            break;
        }
        case OBJ_COMMENT: {
            const int n = std::min<int>(r[CMT_TEXT], std::max(0, int(record_size(r)) - CMT_TEXT - 1));
            const std::string text = counted(r + CMT_TEXT, n);
            if (text.empty()) break;
            const bool large = r[CMT_FONT] == CMT_FONT_LARGE;
            body += "  (text " + kicad_quoted(sjis_utf8(text)) + " (at " + at_page(x, y) + " 0) (effects " +
                    (large ? font(LARGE_TEXT, SMALL_TEXT) : small_font()) + " (justify left bottom)) (uuid " +
                    ids.next() + "))\n";
            break;
        }
        case OBJ_PART: {
            const int slot = rd16s(r + PART_SLOT), index = rd16s(r + PART_NUMBER);
            PartDef def;
            if (part_definition(slot, index, &def) != 0) break;
            const std::string value = counted(r + PART_VALUE, PART_VALUE_MAX);
            const bool power = std::strcmp(def.ref, POWER_PREFIX) == 0 && !value.empty();
            const Forms f = power ? Forms{index, -1, 1} : forms_of(slot, index);
            const std::string net = power ? sjis_utf8(value) : "";
            auto key = std::make_tuple(slot, f.base, f.alt, net);
            auto found = symbol_of.find(key);
            if (found == symbol_of.end()) {
                LibSymbol s;
                s.slot = slot;
                s.base = f.base;
                s.alt = f.alt;
                s.power = power;
                s.net = net;
                s.name = item_name(library_name_table(slot)[f.base]);
                if (power) s.name = power_symbol_name(slot, index, value);
                const std::string lib = item_name(library_slot_name[slot]) + ":";
                std::string name = s.name;
                for (int k = 2; lib_ids.count(lib + name); ++k) name = s.name + "_" + std::to_string(k);
                s.name = name;
                lib_ids.insert(lib + name);
                found = symbol_of.emplace(key, symbols.size()).first;
                symbols.push_back(std::move(s));
            }
            const LibSymbol& s = symbols[found->second];
            const std::string lib_id = item_name(library_slot_name[slot]) + ":" + s.name;
            std::string ref = sjis_utf8(counted(r + PART_REF, PART_REF_MAX));
            const bool listed = !power && !ref.empty() && std::strcmp(def.ref, POWER_PREFIX) != 0;
            if (power) ref = POWER_REF_PREFIX + std::to_string(++power_refs);
            else if (!listed) ref = UNLISTED_PREFIX + std::to_string(++unlisted_refs);
            const int unit = std::min<int>(r[PART_DEVICE], def.dp - 1) + 1;
            const KicadOrientation o = kicad_orientation(r[PART_ORIENT]);
            const std::string uuid = ids.next();
            // Texts stay horizontal: on a turned symbol KiCad turns a field
            // with it unless the field is turned the other way.
            const std::string field_angle = (o.angle % 180) ? " 90" : " 0";
            const char* justify = kicad_field_justify(r[PART_ORIENT]);
            const std::string vat = at_page(x + rd16s(r + PART_VALUE_DX), y + rd16s(r + PART_VALUE_DY)) + field_angle;
            const std::string rat = at_page(x + rd16s(r + PART_REF_DX), y + rd16s(r + PART_REF_DY)) + field_angle;
            const KicadPoint origin = kicad_symbol_origin(r[PART_ORIENT], def.x, def.y);
            body += "  (symbol (lib_id " + kicad_quoted(lib_id) + ") (at " + at_page(x + origin.x, y + origin.y) + " " +
                    std::to_string(o.angle) +
                    ")" + (o.mirror ? " (mirror y)" : "") + " (unit " + std::to_string(unit) + ")" +
                    (f.convert == 2 ? " (convert 2)" : "") + " (in_bom yes) (on_board yes)\n    (uuid " + uuid +
                    ")\n    " + property("Reference", ref, 0, rat, !listed, justify) + "\n    " +
                    property("Value", sjis_utf8(value), 1, vat, false, justify) + "\n    " +
                    property("Footprint", "", 2, at_page(x, y) + " 0", true) + "\n    " +
                    property("Datasheet", "", 3, at_page(x, y) + " 0", true) + ")\n";
            instances += "    (path " + kicad_quoted("/" + uuid) + " (reference " + kicad_quoted(ref) + ") (unit " +
                         std::to_string(unit) + ") (value " + kicad_quoted(sjis_utf8(value)) + ") (footprint \"\"))\n";
            break;
        }
        default:
            break;
        }
    });

    std::string out = std::string("(kicad_sch (version ") + SCHEMATIC_VERSION + ") (generator kw2kicad)\n\n";
    out += "  (uuid " + ids.next() + ")\n\n";
    out += std::string("  (paper ") + kicad_quoted(kicad_paper(sheet_code)) + ")\n\n";
    out += "  (title_block\n    (title " + kicad_quoted(sjis_utf8(title)) + ")\n  )\n\n";
    out += "  (lib_symbols\n";
    for (const LibSymbol& s : symbols) write_lib_symbol(out, s, item_name(library_slot_name[s.slot]) + ":" + s.name, "    ");
    out += "  )\n\n" + body + "\n  (sheet_instances\n    (path \"/\" (page \"1\"))\n  )\n\n";
    out += "  (symbol_instances\n" + instances + "  )\n)\n";
    return out;
}

std::string kicad_symbol_library(int slot) {
    if (!library_slot_loaded(slot)) return "";
    std::string out = std::string("(kicad_symbol_lib (version ") + SYMBOL_LIB_VERSION + ") (generator kw2kicad)\n";
    const char* const* names = library_name_table(slot);
    std::set<std::string> written;
    for (int i = 0; i < library_part_count(slot); ++i) {
        PartDef def;
        if (part_definition(slot, i, &def) != 0) continue;
        LibSymbol s;
        s.slot = slot;
        s.power = std::strcmp(def.ref, POWER_PREFIX) == 0;
        const Forms f = s.power ? Forms{i, -1, 1} : forms_of(slot, i);
        // A De Morgan form is drawn inside its first form's symbol.
        if (f.convert == 2) continue;
        s.base = f.base;
        s.alt = f.alt;
        s.name = item_name(names[i]);
        if (s.power) s.net = names[i];
        std::string name = s.name;
        for (int k = 2; written.count(name); ++k) name = s.name + "_" + std::to_string(k);
        s.name = name;
        written.insert(name);
        write_lib_symbol(out, s, s.name, "  ");
    }
    return out + ")\n";
}

bool kicad_sexpr_balanced(std::string_view text) {
    int depth = 0;
    bool in_string = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '(') {
            ++depth;
            any = true;
        } else if (c == ')' && --depth < 0) return false;
    }
    return any && depth == 0 && !in_string;
}

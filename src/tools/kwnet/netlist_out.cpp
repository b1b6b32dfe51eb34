#include "tools/kwnet/netlist_out.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "machine/sjis_utf8.h"

namespace {

// ---- SPICE ----------------------------------------------------------------

// A text as one word of a netlist line: blanks and control bytes would
// split it.
std::string one_word(const std::string& s) {
    std::string w = s;
    for (char& c : w)
        if (static_cast<unsigned char>(c) <= ' ') c = '_';
    return w;
}

// A text on one line of the deck: control bytes, a line break among them,
// become blanks, as the simulator would read the rest as a line of its own.
std::string one_line(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return s;
}

// A value as one number: blanks and control bytes left out, so that the
// simulator still reads a scale written apart ("4.7 uF" is 4.7uF; 4.7_uF
// would be 4.7 farad).
std::string one_number(const std::string& s) {
    std::string w;
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ') w += c;
    return w;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A name as a word the simulator reads in a netlist and in its own
// expressions (v(NAME)): letters, digits and "_" stay, a leading "+" or
// "-" of a supply ("+5V", "-12V") too; every other byte, Shift JIS ones
// included, becomes "_".
std::string spice_word(const std::string& s) {
    std::string w;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        w += word_char(c) || (i == 0 && (c == '+' || c == '-')) ? c : '_';
    }
    return w.empty() ? "_" : w;
}

// Node names, unique without regard to case as the simulator compares
// them: a name that a different net already took gets "_2", "_3", ...
class SpiceNodes {
public:
    std::string take(const std::string& wanted) {
        std::string name = wanted;
        for (int k = 2; !taken_.insert(upper(name)).second; ++k) name = wanted + "_" + std::to_string(k);
        return name;
    }

private:
    std::set<std::string> taken_ = {"0", "GND"};  // the ground node's names
};

// The ground net is node 0.
bool ground_net(const std::string& name) {
    const std::string u = upper(name);
    return u == "GND" || u == "0";
}

// How a part is written: the element letter and its pins in node order
// (indexes into NetPart::pins; a pin may stand twice, as the source of a
// field-effect transistor stands for its bulk too).
struct SpiceElement {
    char letter = 'X';
    std::vector<std::size_t> nodes;
};

// Elements known by the names of their pins, the names in node order.
struct NamedElement {
    char letter;
    std::vector<std::string> names;
    std::vector<std::size_t> order;  // indexes into names: the node order
};
const NamedElement NAMED_ELEMENTS[] = {
    {'D', {"A", "K"}, {0, 1}},
    {'Q', {"C", "B", "E"}, {0, 1, 2}},
    {'M', {"D", "G", "S"}, {0, 1, 2, 2}},
    {'M', {"D", "G", "S", "B"}, {0, 1, 2, 3}},
};

// Elements known by the letters their reference begins with, and the pin
// counts that fit them, with the node order in pin-number order.
struct PrefixElement {
    const char* prefix;
    std::size_t pins;
    std::vector<std::size_t> order;
};
const PrefixElement PREFIX_ELEMENTS[] = {
    {"R", 2, {0, 1}}, {"C", 2, {0, 1}}, {"L", 2, {0, 1}}, {"D", 2, {0, 1}},
    {"V", 2, {0, 1}}, {"I", 2, {0, 1}}, {"Q", 3, {0, 1, 2}}, {"J", 3, {0, 1, 2}},
    {"M", 3, {0, 1, 2, 2}}, {"M", 4, {0, 1, 2, 3}},
};

// The letters a reference begins with ("R" of "R12", "CN" of "CN1").
std::string ref_prefix(const std::string& ref) {
    std::size_t n = 0;
    while (n < ref.size() && ((ref[n] >= 'A' && ref[n] <= 'Z') || (ref[n] >= 'a' && ref[n] <= 'z'))) ++n;
    return upper(ref.substr(0, n));
}

SpiceElement spice_element(const NetPart& p) {
    SpiceElement e;
    // By pin names, when every pin carries one of a set, each once.
    for (const NamedElement& k : NAMED_ELEMENTS) {
        if (p.pins.size() != k.names.size()) continue;
        std::vector<std::size_t> at(k.names.size(), SIZE_MAX);
        for (std::size_t i = 0; i < p.pins.size(); ++i)
            for (std::size_t n = 0; n < k.names.size(); ++n)
                if (upper(p.pins[i].name) == k.names[n] && at[n] == SIZE_MAX) at[n] = i;
        if (std::find(at.begin(), at.end(), SIZE_MAX) != at.end()) continue;
        e.letter = k.letter;
        // A field-effect transistor with a J reference is a junction one.
        if (k.letter == 'M' && k.names.size() == 3 && ref_prefix(p.ref) == "J") {
            e.letter = 'J';
            e.nodes = {at[0], at[1], at[2]};
            return e;
        }
        for (std::size_t n : k.order) e.nodes.push_back(at[n]);
        return e;
    }
    // By the reference's letters and a fitting pin count.
    const std::string prefix = ref_prefix(p.ref);
    for (const PrefixElement& k : PREFIX_ELEMENTS) {
        if (prefix != k.prefix || p.pins.size() != k.pins) continue;
        e.letter = k.prefix[0];
        e.nodes = k.order;
        return e;
    }
    // A subcircuit: pins in pin-number order, the hidden ones (power pins
    // of a gate package) after the others.
    for (int hidden = 0; hidden < 2; ++hidden)
        for (std::size_t i = 0; i < p.pins.size(); ++i)
            if (p.pins[i].hidden == (hidden != 0)) e.nodes.push_back(i);
    return e;
}

}  // namespace

std::string net_format_generic(const Netlist& n) {
    std::string out;
    for (const Net& net : n.nets) {
        // The loop below writes nothing for such a net, so a net gives either this line or its pin
        // lines, not both.
        if (net.pins.empty()) out += net.name + "\n";
        for (const NetPin& p : net.pins) out += net.name + "\t" + p.ref + "\t" + p.number + "\n";
    }
    return out;
}

std::string net_format_kicad(const Netlist& n, const std::string& source) {
    std::string out = "(export (version \"E\")\n";
    out += "  (design\n    (source " + kicad_quoted(source) + ")\n    (tool \"kwnet\")\n" +
           "    (sheet (number \"1\") (name \"/\") (tstamps \"/\")))\n";
    out += "  (components";
    for (const NetPart& p : n.parts) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%08X", p.first_record + 1);
        out += "\n    (comp (ref " + kicad_quoted(sjis_utf8(p.ref)) + ")\n      (value " +
               kicad_quoted(sjis_utf8(p.value)) + ")\n" +
               "      (libsource (lib " + kicad_quoted(p.library) + ") (part " + kicad_quoted(p.form) +
               ") (description \"\"))\n      (sheetpath (names \"/\") (tstamps \"/\"))\n      (tstamps " + stamp + "))";
    }
    // Nets as KiCad names them: a name of labels alone on the sheet "/",
    // a net without a name after its first pin ("Net-(R1-Pad2)", or
    // "unconnected-(R1-Pad2)" for a pin alone), a pin on no net as one of
    // its own. Nets without pins are left out, as KiCad leaves them.
    // References and names are in UTF-8, as kw2kicad writes them.
    auto pad = [](const NetPin& p) { return sjis_utf8(p.ref) + "-Pad" + p.number + ")"; };
    std::vector<std::pair<std::string, std::vector<NetPin>>> nets;
    for (const Net& net : n.nets) {
        if (net.pins.empty()) continue;
        std::string name = (net.local ? "/" : "") + sjis_utf8(net.name);
        if (!net.named) {
            // A pin alone is unconnected for KiCad, whatever wires it has.
            const std::string kind = net.pins.size() == 1 ? "unconnected-(" : "Net-(";
            name = kind + pad(net.pins.front());
            for (const NetPin& p : net.pins) name = std::min(name, kind + pad(p));
        }
        nets.emplace_back(name, net.pins);
    }
    for (const NetPart& p : n.parts)
        for (size_t k = 0; k < p.pins.size(); ++k)
            if (p.pin_nets[k].empty()) nets.push_back({"unconnected-(" + pad(p.pins[k]), {p.pins[k]}});
    std::stable_sort(nets.begin(), nets.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    out += ")\n  (nets";
    int code = 1;
    for (const auto& [name, pins] : nets) {
        out += "\n    (net (code \"" + std::to_string(code++) + "\") (name " + kicad_quoted(name) + ")";
        for (const NetPin& p : pins) {
            out += "\n      (node (ref " + kicad_quoted(sjis_utf8(p.ref)) + ") (pin " + kicad_quoted(p.number) + ")";
            if (!p.function.empty()) out += " (pinfunction " + kicad_quoted(p.function) + ")";
            out += " (pintype \"passive\"))";
        }
        out += ")";
    }
    out += "))\n";
    return out;
}

std::string net_format_spice(const Netlist& n, const std::string& title) {
    std::string out = "* " + one_line(title) + "\n";
    SpiceNodes taken;
    std::map<std::string, std::string> node_of;  // net name -> node
    for (const Net& net : n.nets) {
        const std::string node = ground_net(net.name) ? "0" : taken.take(spice_word(net.name));
        node_of[net.name] = node;
        if (node != net.name && node != "0") out += "* net " + one_line(net.name) + " is node " + node + "\n";
    }
    for (const NetPart& p : n.parts) {
        const SpiceElement e = spice_element(p);
        const std::string ref = spice_word(p.ref);
        std::string line = upper(ref.substr(0, 1)) == std::string(1, e.letter) ? ref : e.letter + ref;
        std::map<std::size_t, std::string> open;  // an open pin's node of its own
        for (std::size_t k : e.nodes) {
            if (auto net = node_of.find(p.pin_nets[k]); net != node_of.end()) {
                line += " " + net->second;
                continue;
            }
            auto [it, fresh] = open.emplace(k, "");
            if (fresh) it->second = taken.take(spice_word("NC_" + p.ref + "_" + p.pins[k].number));
            line += " " + it->second;
        }
        // A source takes its whole text ("DC 5 AC 1"), a resistor, capacitor
        // or inductor its value as one word; a model or subcircuit name is
        // the value, or else the library's part name.
        const bool source = e.letter == 'V' || e.letter == 'I';
        const bool valued = source || e.letter == 'R' || e.letter == 'C' || e.letter == 'L';
        const std::string value = p.value.empty() && !valued ? p.name : p.value;
        const std::string word = source ? one_line(value) : valued ? one_number(value) : one_word(value);
        if (!word.empty()) line += " " + word;
        out += line + "\n";
    }
    out += ".end\n";
    return out;
}

#include "tools/kwnet/netlist_out.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// A KiCad S-expression string: in double quotes, with '"' and '\' escaped.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// A SPICE node name is one word: blanks would split the line.
std::string spice_word(const std::string& s) {
    std::string w = s;
    for (char& c : w)
        if (c == ' ' || c == '\t') c = '_';
    return w;
}

}  // namespace

std::string net_format_generic(const Netlist& n) {
    std::string out;
    for (const Net& net : n.nets) {
        if (net.pins.empty()) out += net.name + "\n";
        for (const NetPin& p : net.pins) out += net.name + "\t" + p.ref + "\t" + p.number + "\n";
    }
    return out;
}

std::string net_format_kicad(const Netlist& n, const std::string& source) {
    std::string out = "(export (version \"E\")\n";
    out += "  (design\n    (source " + quoted(source) + ")\n    (tool \"kwnet\")\n" +
           "    (sheet (number \"1\") (name \"/\") (tstamps \"/\")))\n";
    out += "  (components";
    for (const NetPart& p : n.parts) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%08X", p.first_record + 1);
        out += "\n    (comp (ref " + quoted(p.ref) + ")\n      (value " + quoted(p.value) + ")\n" +
               "      (libsource (lib " + quoted(p.library) + ") (part " + quoted(p.name) +
               ") (description \"\"))\n      (sheetpath (names \"/\") (tstamps \"/\"))\n      (tstamps " + stamp + "))";
    }
    // Nets as KiCad names them: a name of labels alone on the sheet "/",
    // a net without a name after its first pin ("Net-(R1-Pad2)", or
    // "unconnected-(R1-Pad2)" for a pin alone), a pin on no net as one of
    // its own. Nets without pins are left out, as KiCad leaves them.
    auto pad = [](const NetPin& p) { return p.ref + "-Pad" + p.number + ")"; };
    std::vector<std::pair<std::string, std::vector<NetPin>>> nets;
    for (const Net& net : n.nets) {
        if (net.pins.empty()) continue;
        std::string name = net.local ? "/" + net.name : net.name;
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
        out += "\n    (net (code \"" + std::to_string(code++) + "\") (name " + quoted(name) + ")";
        for (const NetPin& p : pins) {
            out += "\n      (node (ref " + quoted(p.ref) + ") (pin " + quoted(p.number) + ")";
            if (!p.function.empty()) out += " (pinfunction " + quoted(p.function) + ")";
            out += " (pintype \"passive\"))";
        }
        out += ")";
    }
    out += "))\n";
    return out;
}

std::string net_format_spice(const Netlist& n, const std::string& title) {
    std::string out = "* " + title + "\n";
    for (const NetPart& p : n.parts) {
        std::string line = spice_word(p.ref);
        for (size_t k = 0; k < p.pins.size(); ++k) {
            // An open pin still needs a node of its own.
            const std::string& net = p.pin_nets[k];
            line += " " + (net.empty() ? "NC_" + spice_word(p.ref) + "_" + p.pins[k].number : spice_word(net));
        }
        line += " " + spice_word(p.value);
        out += line + "\n";
    }
    out += ".end\n";
    return out;
}

/*
 * Turns a finished Netlist into text in three forms, each function building and returning one
 * string without writing a file or changing its argument. The writers keep the order in which
 * nets, parts and pins arrive and do no sorting of their own, so sorted output rests on whoever
 * filled the Netlist. The KiCad form passes its strings through the escaping helper, the SPICE
 * form replaces blanks, and the generic form writes names as they are.
 */
#include "tools/kwnet/netlist_out.h"

#include <cstdio>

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
        // The loop below writes nothing for such a net, so a net gives either this line or its pin
        // lines, not both.
        if (net.pins.empty()) out += net.name + "\n";
        for (const NetPin& p : net.pins) out += net.name + "\t" + p.ref + "\t" + p.number + "\n";
    }
    return out;
}

std::string net_format_kicad(const Netlist& n, const std::string& source) {
    std::string out = "(export (version D)\n";
    out += "  (design\n    (source " + quoted(source) + ")\n    (tool \"kwnet\"))\n";
    out += "  (components";
    for (const NetPart& p : n.parts) {
        char stamp[16];
        // Counted from 1, so a part first shown by record 0 gets the stamp 00000001.
        std::snprintf(stamp, sizeof stamp, "%08X", p.first_record + 1);
        out += "\n    (comp (ref " + quoted(p.ref) + ")\n      (value " + quoted(p.value) + ")\n" +
               "      (libsource (lib " + quoted(p.library) + ") (part " + quoted(p.name) + "))\n" +
               "      (sheetpath (names \"/\") (tstamps \"/\"))\n      (tstamp " + stamp + "))";
    }
    out += ")\n  (nets";
    int code = 1;
    for (const Net& net : n.nets) {
        out += "\n    (net (code " + std::to_string(code++) + ") (name " + quoted(net.name) + ")";
        for (const NetPin& p : net.pins) out += "\n      (node (ref " + quoted(p.ref) + ") (pin " + quoted(p.number) + "))";
        out += ")";
    }
    out += "))\n";
    return out;
}

std::string net_format_spice(const Netlist& n, const std::string& title) {
    std::string out = "* " + title + "\n";
    for (const NetPart& p : n.parts) {
        std::string line = spice_word(p.ref);
        // pins and pin_nets run in parallel: entry k of one belongs to entry k of the other, so
        // both must have the same length.
        for (size_t k = 0; k < p.pins.size(); ++k) {
            // An open pin still needs a node of its own.
            const std::string& net = p.pin_nets[k];
            // For an open pin 3 of U1 the node is NC_U1_3; reference and pin number together keep
            // it apart from the part's other open pins.
            line += " " + (net.empty() ? "NC_" + spice_word(p.ref) + "_" + p.pins[k].number : spice_word(net));
        }
        line += " " + spice_word(p.value);
        out += line + "\n";
    }
    out += ".end\n";
    return out;
}

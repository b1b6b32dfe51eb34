// The connectivity pass of kwnet: which pins of the drawing in the store are
// joined by its wires, junctions, buses with entries, tags and labels, and
// what looks wrong on the way. It reads the store and the loaded libraries
// (part_pin_list gives every pin end, as for drawing and the ".PIN" file)
// and fills a Netlist; the writers in netlist_out.h turn that into text.
//
// The rules, with a picture each, are in docs/NETLIST.md. In short:
//   - wire ends that coincide are joined; so are pin ends on wire ends and
//     pin ends that touch each other;
//   - a junction joins everything through its point: wire ends, wires
//     passing through it, pins, buses;
//   - a label names the wire its anchor lies on, a tag the wire at either
//     end of its frame, a power symbol (a part whose reference prefix is
//     "-") the net of its pin, by its value;
//   - nets with the same name are one net;
//   - an entry joins a wire ending on one of its ends to the bus under its
//     other end; the wire takes part in the bus by its name;
//   - the pins of one package (records with the same reference) with the
//     same pin number are one pin.
// The pass sorts the end points and keeps the lines in a grid, so it is not
// quadratic in the number of wires.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pin of a listed part as the netlist names it.
struct NetPin {
    std::string ref;     // the part's reference text ("U1")
    std::string number;  // as the part shows it ("12", "A12")
    std::string name;    // the library's pin name without overbars ("A", "CLK"), or ""
    bool hidden = false;  // the number is not drawn (power pins of a gate package)
    // The pin's name as KiCad writes it ("" none; overbars as ~{...}).
    std::string function;
};

struct Net {
    std::string name;          // from a tag, label or power symbol, else N1, N2, ...
    bool named = false;        // the name came from the drawing
    std::vector<NetPin> pins;  // sorted, without repeats
    // Named by labels only: no tag or power symbol carries the name, so a
    // KiCad schematic of the drawing names it on its sheet ("/NAME").
    bool local = false;
};

// A part of the netlist: one package, however many symbols show it.
struct NetPart {
    std::string ref;
    std::string value;
    std::string name;     // library part name
    std::string form;     // the name of its first form: name without the "I" of an other form
    std::string library;  // slot name of its library
    uint32_t first_record = 0;  // store index of its first symbol
    // Pins of the package in pin-number order, each with the net it is on
    // ("" for a pin left open).
    std::vector<NetPin> pins;
    std::vector<std::string> pin_nets;
};

struct NetWarning {
    int16_t x = 0, y = 0;  // sheet coordinates it is about
    std::string text;      // ends with the coordinates
};

struct Netlist {
    std::vector<Net> nets;           // sorted by name, natural order
    std::vector<NetPart> parts;      // sorted by reference, natural order
    std::vector<NetWarning> warnings;  // in the order found
};

// Builds the netlist of the live records of the store.
void net_build(Netlist& out);

// Natural order of two texts: runs of digits compare by their value, so R2
// comes before R10; otherwise byte order. Returns <0, 0 or >0.
int net_natural_compare(const std::string& a, const std::string& b);

// The pin number a part shows for a pin-number word: the letter prefix
// (bits 10..14, 1 = "A") and the number (bits 0..8); the hidden bit is not
// part of the number.
std::string net_pin_number_text(uint16_t word);

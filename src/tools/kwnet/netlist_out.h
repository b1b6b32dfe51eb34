// The three forms kwnet writes a Netlist in:
//   generic  one line per connection, "net<TAB>reference<TAB>pin", sorted by
//            net, reference and pin in natural order; a net without pins is
//            one line of its name alone;
//   kicad    the S-expression netlist KiCad 6 writes for the drawing
//            converted by kw2kicad, (export (version "E") (design ...)
//            (components ...) (nets ...)), with KiCad's net names;
//   spice    a title line, one line per part (reference, the nets of its
//            pins in pin-number order, value), ".end".
#pragma once

#include <string>

#include "tools/kwnet/netlist.h"

std::string net_format_generic(const Netlist& n);
// source: the drawing's path, written into the design section.
std::string net_format_kicad(const Netlist& n, const std::string& source);
// title: the first line of the deck, after "* ".
std::string net_format_spice(const Netlist& n, const std::string& title);

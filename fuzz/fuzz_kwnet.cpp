// Arbitrary drawings over an arbitrary library (in the form of
// fuzz_drawing.h), through kwnet's connectivity pass and all three
// writers. The pass must end, read nothing
// outside what it was given, and give a netlist whose nets each appear
// once with their pins in order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_drawing.h"
#include "library/library.h"
#include "tools/kwnet/netlist.h"
#include "tools/kwnet/netlist_out.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    int sheet = 0;
    if (!fuzz_drawing_load(data, size, &sheet)) return 0;

    Netlist net;
    net_build(net);
    for (std::size_t i = 0; i < net.nets.size(); ++i) {
        if (net.nets[i].name.empty()) __builtin_trap();
        if (i > 0 && net_natural_compare(net.nets[i - 1].name, net.nets[i].name) > 0) __builtin_trap();
        if (i > 0 && net.nets[i - 1].name == net.nets[i].name) __builtin_trap();
    }
    for (const NetPart& p : net.parts)
        if (p.pins.size() != p.pin_nets.size()) __builtin_trap();
    volatile std::size_t sink = net_format_generic(net).size() + net_format_kicad(net, "F.KW2").size() +
                                net_format_spice(net, "F.KW2").size();
    (void)sink;
    library_clear_all();
    return 0;
}

// Arbitrary drawings over an arbitrary library, through kwnet's connectivity
// pass and all three writers. The input is a 16-bit little-endian length L,
// L bytes of library, then the data-file bytes. Parts whose names the
// library lacks are put on the library's parts by their number field, so
// that random drawings still carry pins. The pass must end, read nothing
// outside what it was given, and give a netlist whose nets each appear
// once with their pins in order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/datafile_format.h"
#include "library/library.h"
#include "model/store.h"
#include "tools/kwnet/netlist.h"
#include "tools/kwnet/netlist_out.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t lib_size = rd16(data);
    if (lib_size > size - 2) return 0;
    library_clear_all();
    store_clear();
    const bool have_lib = library_load_bytes(data + 2, lib_size, "FUZZ", 1) == 0;
    const uint16_t parts = have_lib ? library_part_count(0) : 0;

    DataBytes bytes{data + 2 + lib_size, size - 2 - lib_size};
    DataFileReader reader{datafile_bytes_source(bytes)};
    DataRecord got;
    for (;;) {
        int kind = datafile_read_next(reader, got);
        if (kind <= 0) break;
        if (kind == DATAFILE_HEADER_RECORD) continue;
        if (rec_type(got.rec) == OBJ_PART) {
            if (parts == 0) continue;
            if (!datafile_find_part(got)) {
                wr16(got.rec + PART_SLOT, 0);
                wr16(got.rec + PART_NUMBER, rd16(got.rec + PART_NUMBER) % parts);
            }
        }
        if (!store_append(got.rec)) break;
    }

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

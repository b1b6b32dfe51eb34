// Reads arbitrary bytes as a data file against a loaded library and
// exports what was read in one of the formats (chosen by the first byte):
// the bit image, the printed or zoomed PNG, SVG or PDF. Whatever the store
// holds, an export must be written whole, never read or write outside a
// buffer, and never hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/datafile.h"
#include "library/library.h"
#include "machine/clock.h"
#include "machine/dosfs.h"
#include "machine/pcat/vga.h"
#include "model/store.h"
#include "platform/gr.h"
#include "print/export.h"
#include "tools/lbmaker/lbmaker.h"
#include "view/view.h"

namespace {

const char* const LIB_SRC =
    "#PTN BOX 2 2\n" "{000} ********************\n" "{001} *..................*\n"
    "{002} *..................*\n" "{003} ********************\n" "#PTNEND\n"
    "#DEF R\n2 1 1\nREF R\nL0 1 -\nR0 2 -\n#DEFEND\n"
    "#DEF ABCDEFGHIJKLMNO\n3 2 2\nL1 1 5 -\nT1 -2 A3 -\n#DEFEND\n";

std::string dir;

void init() {
    clock_set_virtual(true);
    vga_reset();
    gr_open();
    view_init();
    std::vector<uint8_t> lib;
    std::string listing;
    if (lbmaker_compile("F.SRC", LIB_SRC, lbmaker_read_dos, lib, listing) != LBM_OK) {
        // The pattern is a nicety; the parts alone still exercise the pins.
        lib.clear();
        listing.clear();
        const char* plain = "#DEF R\n2 1 1\nREF R\nL0 1 -\nR0 2 -\n#DEFEND\n";
        if (lbmaker_compile("F.SRC", plain, lbmaker_read_dos, lib, listing) != LBM_OK) std::abort();
    }
    if (library_load_bytes(lib.data(), lib.size(), "f", 1) != 0) std::abort();
    char tmpl[] = "/tmp/kwfuzzexpXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        init();
        ready = true;
    }
    if (size < 2) return 0;
    store_clear();
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!f) return 0;
    datafile_read_records(f, nullptr);
    std::fclose(f);

    static const char* const NAMES[] = {"/X.BID", "/X.PNG", "/Z.PNG", "/X.SVG", "/X.PDF"};
    const int pick = data[0] % 5;
    const std::string path = dir + NAMES[pick];
    ExportOptions o;
    o.zoom = pick == 2 ? (data[0] >> 4) % 3 : -1;
    o.mono = (data[0] & 0x80) != 0;
    for (int i = 0; i < 16; ++i) o.palette[size_t(i)] = {uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)};
    if (export_picture(path, export_format_of(path), o) != 0) {
        std::fprintf(stderr, "export to %s failed\n", path.c_str());
        std::abort();
    }
    if (!dos_exists(path)) {
        std::fprintf(stderr, "export to %s left no file\n", path.c_str());
        std::abort();
    }
    dos_delete(path);
    return 0;
}

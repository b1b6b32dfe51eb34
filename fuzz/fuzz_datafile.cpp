// Reads arbitrary bytes as a data file, with and without an import offset,
// against a loaded library so that part lookups and rectangles run too, and
// saves what was read again (with its pin-information file). A damaged file
// must end in a result code, never in a read outside a buffer or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings.h"
#include "files/datafile.h"
#include "library/library.h"
#include "machine/clock.h"
#include "machine/dosfs.h"
#include "machine/pcat/vga.h"
#include "model/store.h"
#include "platform/gr.h"
#include "tools/lbmaker/lbmaker.h"
#include "view/view.h"

namespace {

const char* const LIB_SRC =
    "#DEF R\n2 1 1\nREF R\nL0 1 -\nR0 2 -\n#DEFEND\n"
    "#DEF ABCDEFGHIJKLMNO\n3 2 2\nL1 1 5 -\nT1 -2 A3 -\n#DEFEND\n";

std::string out_path;

void init() {
    clock_set_virtual(true);
    vga_reset();
    gr_open();
    view_init();
    std::vector<uint8_t> lib;
    std::string listing;
    if (lbmaker_compile("F.SRC", LIB_SRC, lbmaker_read_dos, lib, listing) != LBM_OK) std::abort();
    if (library_load_bytes(lib.data(), lib.size(), "f", 1) != 0) std::abort();
    char tmpl[] = "/tmp/kwfuzzXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    out_path = std::string(tmpl) + "/OUT.KW2";
    PIN_INFO_FILE = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        init();
        ready = true;
    }
    if (size == 0) return 0;
    store_clear();
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    DataOffset off{static_cast<int16_t>(size * 37), static_cast<int16_t>(-static_cast<int>(size))};
    int r = datafile_read_records(f, (data[0] & 1) ? &off : nullptr);
    std::fclose(f);
    if (r > 0 || (r != 0 && r != -105 && r != -109 && r != -110)) std::abort();
    if (store_used > STORE_LIMIT) std::abort();

    // Without a file in the way the writer asks nothing, so it needs no keys.
    dos_delete(out_path);
    if (datafile_write(out_path.c_str(), nullptr, 0) != 0) std::abort();
    return 0;
}

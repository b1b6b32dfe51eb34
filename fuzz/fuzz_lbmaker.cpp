// Feeds arbitrary text to the library compiler's source reader. Any include
// line reads the same text again, so included files are exercised too.
// Whatever the compiler accepts must pass the shared library validator and
// dump cleanly.
#include <cstdlib>
#include <string>
#include <vector>

#include "library/libformat.h"
#include "tools/lbdump/lbdump.h"
#include "tools/lbmaker/lbmaker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto read = [&](const std::string&, std::string& out) {
        out = text;
        return true;
    };
    std::vector<std::uint8_t> lib;
    std::string listing;
    if (lbmaker_compile("FUZZ.SRC", text, read, lib, listing) == LBM_OK) {
        if (lib.size() > LIB_MAX_BYTES || libformat_validate(lib) != LIBF_OK) std::abort();
        std::string dump;
        if (lbdump_text(lib, dump) != LBD_OK) std::abort();
    }
    return 0;
}

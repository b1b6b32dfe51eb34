// Feeds arbitrary bytes to the library dump as a library file.
#include <span>
#include <string>

#include "tools/lbdump/lbdump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text;
    lbdump_text(std::span<const std::uint8_t>(data, std::min(size, LBD_BUFFER_BYTES)), text);
    return 0;
}

// Feeds arbitrary text to the headless host's script parser. A script is
// outside input (a file named on the command line), so any bytes must give
// either items or one error line, never a crash or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptItem> items;
    std::string error;
    int rc = script_parse(text, items, error);
    if (rc != 0 && error.empty()) __builtin_trap();
    if (items.size() > SCRIPT_MAX_ITEMS) __builtin_trap();
    return 0;
}

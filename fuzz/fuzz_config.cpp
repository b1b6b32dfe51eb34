// Configuration lines: normalising, word splitting, keyword and macro
// dispatch, number and colour parsing. The input is cut into lines as the
// file reader cuts them (127-character pieces). LIB and FONT_FILE lines are
// left out: they only hand a name to the library and font readers, and a
// generated name could reach a device that blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "../tests/support/module_reset.h"
#include "base/settings.h"
#include "base/arena.h"
#include "platform/input.h"

namespace {

bool names_a_file(const std::string& line) {
    std::string up;
    for (char c : line) up += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    size_t p = up.find_first_not_of(" \t");
    if (p == std::string::npos) return false;
    return up.compare(p, 3, "LIB") == 0 || up.compare(p, 9, "FONT_FILE") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    editor_modules_reset();
    std::string line;
    auto flush = [&] {
        if (!names_a_file(line)) config_line(line.c_str());
        line.clear();
    };
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == 0) c = ' ';  // a NUL would end the C string early
        line += c;
        if (c == '\n' || line.size() == 127) flush();
    }
    flush();
    if (MOUSE < 4 || MOUSE > 32 || SHEET < 0 || SHEET > 4 || ERROR_DISPLAY_TIME < 1 ||
        ERROR_DISPLAY_TIME > 999)
        __builtin_trap();
    return 0;
}

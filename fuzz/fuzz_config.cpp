// Arbitrary bytes as KW.CFG, read by the start-up reader itself: line
// cutting, Ctrl+Z, words, keywords, macros, numbers, colours, and the LIB and
// FONT_FILE lines that hand names to the library and font readers.
//
// Each run writes the bytes to KW.CFG in a private directory that also holds
// four small libraries and two font files, and reads it from there. Path
// separators in the input become '_', so every name the file gives is a name
// inside that directory: a generated absolute name could otherwise reach a
// device or a pipe that blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../tests/library/libfixture.h"
#include "../tests/support/module_reset.h"
#include "base/settings.h"
#include "config/config.h"
#include "library/library.h"
#include "machine/console.h"
#include "platform/font.h"
#include "platform/input.h"

namespace {

std::filesystem::path private_dir;

// The directory, made and entered once (removed at exit); the reader's own
// files in it.
bool enter_private_dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kwfuzzcfg_XXXXXX").string();
    if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) return false;
    private_dir = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(private_dir, ec);
    });
    const std::vector<uint8_t> lib = fixture::example();
    for (const char* name : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"})
        fixture::write_file(name, lib);
    fixture::write_file("FONT.BIN", std::vector<uint8_t>(FONT_FILE_BYTES, 0x5A));
    fixture::write_file("SHORT.BIN", std::vector<uint8_t>(FONT_FILE_BYTES - 1, 0xA5));
    return std::freopen("/dev/null", "w", stdout) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = enter_private_dir();
    if (!ready) std::abort();

    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
        if (c == '/' || c == '\\') c = '_';
    {
        std::ofstream out("KW.CFG", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) std::abort();
    }

    editor_modules_reset();
    con_clear_keys();
    con_push_key('y');  // answers the "Hit any key." after unknown keywords
    const int r = config_read(0, nullptr);
    con_clear_keys();

    if (r != 0 && r != 1) __builtin_trap();
    if (MOUSE < 4 || MOUSE > 32 || SHEET < 0 || SHEET > 4 || ERROR_DISPLAY_TIME < 1 ||
        ERROR_DISPLAY_TIME > 999 || library_count() > 16)
        __builtin_trap();
    return 0;
}

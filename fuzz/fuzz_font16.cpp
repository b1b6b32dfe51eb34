// Arbitrary bytes as the Unifont hex file behind the 16-dot font service:
// every line is parsed or skipped without reading outside it, and the read
// routines answer every code with a glyph or a blank buffer.
//
// The bytes are written to a file in a private directory, which the service
// reads again after each change of path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/font16.h"

namespace {

namespace fs = std::filesystem;

fs::path private_dir;

bool make_private_dir() {
    std::string tmpl = (fs::temp_directory_path() / "kwfuzzfont_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return false;
    private_dir = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(private_dir, ec);
    });
    return true;
}

// Double-byte codes tried on every run: the first and last of the ranges
// that have characters, and some that have none.
constexpr uint16_t WIDE_CODES[] = {0x8140, 0x817E, 0x8180, 0x829F, 0x82A0, 0x889F, 0x9FFC,
                                   0xE040, 0xEAA4, 0xFC4B, 0x0000, 0x00FF, 0x813F, 0xFFFF};

bool blank(const uint8_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

void check(Font16Routine read, uint16_t code, std::size_t bytes) {
    uint8_t buf[40];
    for (uint8_t& b : buf) b = 0xEE;
    const int16_t r = read(code, buf);
    if (r != 0 && r != 1) __builtin_trap();
    if (r == 1 && !blank(buf, bytes)) __builtin_trap();
    for (std::size_t i = bytes; i < sizeof buf; ++i)
        if (buf[i] != 0xEE) __builtin_trap();  // wrote past the glyph
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = make_private_dir();
    if (!ready) std::abort();
    const fs::path file = private_dir / "font.hex";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    font16_set_path(file.string());

    Font16Routine narrow = nullptr, wide = nullptr;
    const uint8_t a = font16_query(0, 0x0810, narrow);
    const uint8_t b = font16_query(1, 0x1010, wide);
    if ((a == 0) != (narrow != nullptr) || (b == 0) != (wide != nullptr)) __builtin_trap();
    if (narrow)
        for (int c = 0; c < 256; ++c) check(narrow, static_cast<uint16_t>(c), 16);
    if (wide) {
        for (uint16_t c : WIDE_CODES) check(wide, c, 32);
        // Codes named by the input itself, so that glyphs it defines are found.
        for (std::size_t i = 0; i + 1 < size && i < 64; i += 2)
            check(wide, static_cast<uint16_t>(data[i] << 8 | data[i + 1]), 32);
    }
    return 0;
}

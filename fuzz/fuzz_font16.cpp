// The 16-dot font file reader: any bytes as a Unifont hex file, then every
// single-byte code and a spread of double-byte codes read through both
// routines the service hands out. A routine must fill exactly its cell and
// report a glyph it does not have with a blank cell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "machine/font16.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void read_all(Font16Routine read, int bytes, uint16_t code) {
    uint8_t cell[40];
    for (uint8_t& b : cell) b = 0xA5;
    const int16_t r = read(code, cell);
    check(r == 0 || r == 1);
    bool blank = true;
    for (int i = 0; i < bytes; ++i) blank &= cell[i] == 0;
    if (r == 1) check(blank);
    for (int i = bytes; i < 40; ++i) check(cell[i] == 0xA5);  // nothing past the cell
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kw-fuzz-font16-" + std::to_string(::getpid()) + ".hex";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    font16_set_path(path);
    Font16Routine narrow = nullptr, wide = nullptr;
    const uint8_t a = font16_query(0, 0x0810, narrow);
    const uint8_t b = font16_query(1, 0x1010, wide);
    // A file without a single glyph line offers no service.
    check(a == 0 ? narrow != nullptr : (a == 0x86 && narrow == nullptr));
    check(b == 0 ? wide != nullptr : (b == 0x86 && wide == nullptr));
    if (narrow)
        for (int c = 0; c < 256; ++c) read_all(narrow, 16, uint16_t(c));
    // The codes the input names and a fixed spread over both lead ranges.
    if (wide) {
        for (size_t i = 0; i + 1 < size && i < 64; i += 2)
            read_all(wide, 32, uint16_t(data[i] << 8 | data[i + 1]));
        for (uint16_t c = 0x8140; c < 0xFCFC; c = uint16_t(c + 0x0301)) read_all(wide, 32, c);
    }
    check(font16_query(0, 0x1234, narrow) == 0x86 && narrow == nullptr);
    font16_set_path("");
    std::remove(path.c_str());
    return 0;
}

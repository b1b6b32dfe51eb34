// The font file reader every back end shares: 752 bytes replace the 8x8
// glyphs of codes 33..126.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "machine/console.h"
#include "machine/dosfs.h"
#include "platform/font.h"

int16_t font_load_file(const char* path) {
    std::unique_ptr<std::FILE, DosFileCloser> f(dos_open(path ? path : ""));
    if (!f) {
        std::string msg = "Can not open \"" + std::string(path ? path : "") + "\".\n";
        con_error(msg.c_str());
        return 1;
    }
    uint8_t block[FONT_FILE_BYTES];
    if (std::fread(block, 1, sizeof block, f.get()) != sizeof block) {
        con_error("Read error font file.\n");
        return 1;
    }
    std::memcpy(&font8_table[FONT_FILE_FIRST * 8], block, sizeof block);
    return 0;
}

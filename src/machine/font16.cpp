// The 16-dot font service, backed by a Unifont hex file: one glyph per line,
// "XXXX:" (hexadecimal code point, four to six digits) followed by 32 hex
// digits for an 8x16 glyph or 64 for a 16x16 glyph, rows from the top.
#include "machine/font16.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "machine/dosfs.h"

namespace {

struct Glyph {
    bool wide;                       // 16x16 (two bytes per row)
    std::array<uint8_t, 32> rows;    // 16 or 32 bytes used
};

struct FontFile {
    std::string path = FONT16_DEFAULT_PATH;
    bool loaded = false;             // tried to read path
    std::unordered_map<uint32_t, Glyph> glyphs;
};

FontFile font;

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One line; false when it is not a glyph line (such lines are skipped).
bool parse_line(const uint8_t* p, std::size_t n, uint32_t& code, Glyph& g) {
    std::size_t i = 0;
    code = 0;
    while (i < n && p[i] != ':') {
        int d = hex_digit(p[i]);
        if (d < 0 || i >= 6) return false;
        code = code * 16 + static_cast<uint32_t>(d);
        ++i;
    }
    if (i == 0 || i >= n) return false;
    ++i;
    std::size_t digits = n - i;
    while (digits > 0 && (p[i + digits - 1] == '\r' || p[i + digits - 1] == ' ')) --digits;
    if (digits != 32 && digits != 64) return false;
    g.wide = digits == 64;
    g.rows.fill(0);
    for (std::size_t k = 0; k < digits / 2; ++k) {
        int hi = hex_digit(p[i + 2 * k]), lo = hex_digit(p[i + 2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        g.rows[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

void load() {
    if (font.loaded) return;
    font.loaded = true;
    font.glyphs.clear();
    if (font.path.empty()) return;
    std::vector<uint8_t> data;
    if (dos_read_file(font.path, data, 64u << 20) != 0) return;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = start;
        while (end < data.size() && data[end] != '\n') ++end;
        uint32_t code;
        Glyph g;
        if (parse_line(data.data() + start, end - start, code, g)) font.glyphs[code] = g;
        start = end + 1;
    }
}

const Glyph* find(uint32_t code) {
    auto it = font.glyphs.find(code);
    return it == font.glyphs.end() ? nullptr : &it->second;
}

// The JIS X 0201 character of a single-byte code, 0 for none.
uint32_t jis_x0201(uint8_t c) {
    if (c == 0x5C) return 0x00A5;   // yen sign
    if (c == 0x7E) return 0x203E;   // overline
    if (c >= 0x20 && c <= 0x7D) return c;
    if (c >= 0xA1 && c <= 0xDF) return 0xFF61u + (c - 0xA1u);   // half-width katakana
    return 0;
}

// Unicode of a double-byte Shift JIS code through the system's CP932
// converter, 0 when it has none.
uint32_t cp932_to_unicode(uint16_t code) {
    static iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 ||
        ol != sizeof out - 4)
        return 0;
    return static_cast<uint32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

int16_t read_8x16(uint16_t code, uint8_t* buffer) {
    std::memset(buffer, 0, 16);
    // A code with no JIS X 0201 character stays blank, whatever the file
    // holds at U+0000.
    uint32_t u = jis_x0201(static_cast<uint8_t>(code));
    const Glyph* g = u ? find(u) : nullptr;
    if (!g || g->wide) return 1;
    std::memcpy(buffer, g->rows.data(), 16);
    return 0;
}

int16_t read_16x16(uint16_t code, uint8_t* buffer) {
    std::memset(buffer, 0, 32);
    uint32_t u = cp932_to_unicode(code);
    const Glyph* g = u ? find(u) : nullptr;
    if (!g) return 1;
    if (g->wide) {
        std::memcpy(buffer, g->rows.data(), 32);
    } else {
        // A narrow glyph at a double-byte code stands in the middle of the cell.
        for (int r = 0; r < 16; ++r) {
            uint16_t w = static_cast<uint16_t>(g->rows[static_cast<std::size_t>(r)] << 4);
            buffer[2 * r] = static_cast<uint8_t>(w >> 8);
            buffer[2 * r + 1] = static_cast<uint8_t>(w);
        }
    }
    return 0;
}

}  // namespace

void font16_set_path(const std::string& path) {
    font.path = path;
    font.loaded = false;
    font.glyphs.clear();
}

const std::string& font16_path() { return font.path; }

uint8_t font16_query(uint8_t bh, uint16_t dx, Font16Routine& routine) {
    routine = nullptr;
    load();
    if (font.glyphs.empty()) return 0x86;
    if (bh == 1 && dx == 0x1010) routine = read_16x16;
    else if (bh == 0 && dx == 0x0810) routine = read_8x16;
    else return 0x86;
    return 0;
}

// The 16-dot font service, backed by a Unifont hex file: one glyph per line,
// "XXXX:" (hexadecimal code point, four to six digits) followed by 32 hex
// digits for an 8x16 glyph or 64 for a 16x16 glyph, rows from the top.
#include "machine/font16.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <algorithm>
#include <vector>

#include "machine/dosfs.h"

namespace {

struct Glyph {
    bool wide;                       // 16x16 (two bytes per row)
    std::array<uint8_t, 32> rows;    // 16 or 32 bytes used
};

// The file is several megabytes of text, and most runs draw no 16-dot text
// at all: the query only checks that a glyph line can be read, and the
// first glyph asked for reads the file and indexes it, keeping each glyph
// line's code and place. A glyph's digits are decoded when it is asked for.
struct LineRef {
    uint32_t code;
    uint32_t offset;   // first byte of the line
    uint32_t length;   // without the line end
};

struct FontFile {
    std::string path = FONT16_DEFAULT_PATH;
    bool checked = false;            // the query's look at the file
    bool present = false;
    bool indexed = false;
    std::vector<uint8_t> data;
    std::vector<LineRef> lines;      // sorted by code; a later line wins
};

FontFile font;

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The code of a glyph line and where its digits start; false when it is
// not one (such lines are skipped).
bool line_code(const uint8_t* p, std::size_t n, uint32_t& code, std::size_t& digits_at,
               std::size_t& digits) {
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
    digits = n - i;
    while (digits > 0 && (p[i + digits - 1] == '\r' || p[i + digits - 1] == ' ')) --digits;
    digits_at = i;
    return digits == 32 || digits == 64;
}

// One line; false when it is not a glyph line.
bool parse_line(const uint8_t* p, std::size_t n, uint32_t& code, Glyph& g) {
    std::size_t at = 0, digits = 0;
    if (!line_code(p, n, code, at, digits)) return false;
    g.wide = digits == 64;
    g.rows.fill(0);
    for (std::size_t k = 0; k < digits / 2; ++k) {
        int hi = hex_digit(p[at + 2 * k]), lo = hex_digit(p[at + 2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        g.rows[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

void index() {
    if (font.indexed) return;
    font.indexed = true;
    font.data.clear();
    font.lines.clear();
    if (!font.present || dos_read_file(font.path, font.data, 64u << 20) != 0) {
        font.data.clear();
        return;
    }
    const uint8_t* d = font.data.data();
    const std::size_t size = font.data.size();
    std::size_t start = 0;
    bool sorted = true;
    while (start < size) {
        const void* nl = std::memchr(d + start, '\n', size - start);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const uint8_t*>(nl) - d) : size;
        uint32_t code;
        std::size_t at, digits;
        if (line_code(d + start, end - start, code, at, digits)) {
            if (!font.lines.empty() && code <= font.lines.back().code) sorted = false;
            font.lines.push_back({code, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
        }
        start = end + 1;
    }
    // Unifont files come sorted; any other order is sorted here, a later
    // line for the same code replacing an earlier one.
    if (!sorted) {
        std::stable_sort(font.lines.begin(), font.lines.end(),
                         [](const LineRef& a, const LineRef& b) { return a.code < b.code; });
        std::vector<LineRef> unique;
        for (const LineRef& l : font.lines) {
            if (!unique.empty() && unique.back().code == l.code) unique.back() = l;
            else unique.push_back(l);
        }
        font.lines.swap(unique);
    }
}

// Whether the file can be read and opens with a glyph line within its first
// lines, read in a small piece.
void check() {
    if (font.checked) return;
    font.checked = true;
    font.present = false;
    if (font.path.empty()) return;
    std::FILE* f = dos_open(font.path);
    if (!f) return;
    std::array<uint8_t, 4096> head{};
    const std::size_t n = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && head[end] != '\n') ++end;
        if (end == n) break;   // a line longer than the piece: the index decides
        uint32_t code;
        Glyph g;
        if (parse_line(head.data() + start, end - start, code, g)) {
            font.present = true;
            return;
        }
        start = end + 1;
    }
    // No glyph in the first piece of a longer file: only the index can tell.
    if (n == head.size()) {
        font.present = true;
        index();
        font.present = !font.lines.empty();
    }
}

bool find(uint32_t code, Glyph& g) {
    index();
    auto it = std::lower_bound(font.lines.begin(), font.lines.end(), code,
                               [](const LineRef& l, uint32_t c) { return l.code < c; });
    if (it == font.lines.end() || it->code != code) return false;
    uint32_t parsed;
    return parse_line(font.data.data() + it->offset, it->length, parsed, g);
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
// converter (plain Shift JIS where the C library has no CP932, as the web
// build's has not), 0 when it has none.
iconv_t open_cp932() {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    return cd != reinterpret_cast<iconv_t>(-1) ? cd : iconv_open("UTF-32LE", "SHIFT_JIS");
}

uint32_t cp932_to_unicode(uint16_t code) {
    static iconv_t cd = open_cp932();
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
    Glyph g;
    if (!u || !find(u, g) || g.wide) return 1;
    std::memcpy(buffer, g.rows.data(), 16);
    return 0;
}

int16_t read_16x16(uint16_t code, uint8_t* buffer) {
    std::memset(buffer, 0, 32);
    uint32_t u = cp932_to_unicode(code);
    Glyph g;
    if (!u || !find(u, g)) return 1;
    if (g.wide) {
        std::memcpy(buffer, g.rows.data(), 32);
    } else {
        // A narrow glyph at a double-byte code stands in the middle of the cell.
        for (int r = 0; r < 16; ++r) {
            uint16_t w = static_cast<uint16_t>(g.rows[static_cast<std::size_t>(r)] << 4);
            buffer[2 * r] = static_cast<uint8_t>(w >> 8);
            buffer[2 * r + 1] = static_cast<uint8_t>(w);
        }
    }
    return 0;
}

}  // namespace

void font16_set_path(const std::string& path) {
    font.path = path;
    font.checked = false;
    font.present = false;
    font.indexed = false;
    font.data.clear();
    font.lines.clear();
}

uint32_t font16_unicode(uint16_t code) {
    return code > 0xFF ? cp932_to_unicode(code) : jis_x0201(static_cast<uint8_t>(code));
}

const std::string& font16_path() { return font.path; }

uint8_t font16_query(uint8_t bh, uint16_t dx, Font16Routine& routine) {
    routine = nullptr;
    check();
    if (!font.present) return 0x86;
    if (bh == 1 && dx == 0x1010) routine = read_16x16;
    else if (bh == 0 && dx == 0x0810) routine = read_8x16;
    else return 0x86;
    return 0;
}

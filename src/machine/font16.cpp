// The 16-dot font service, backed by a Unifont hex file: one glyph per line,
// "XXXX:" (hexadecimal code point, four to six digits) followed by 32 hex
// digits for an 8x16 glyph or 64 for a 16x16 glyph, rows from the top.
#include "machine/font16.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <bit>
#include <filesystem>
#include <vector>

#include "machine/dosfs.h"
#include "machine/safe_file.h"

namespace {

struct Glyph {
    bool wide;                       // 16x16 (two bytes per row)
    std::array<uint8_t, 32> rows;    // 16 or 32 bytes used
};

// The file is several megabytes of text, and most runs draw no 16-dot text
// at all: the query only checks that a glyph line can be read, and the
// first glyph asked for maps the file and finds its index, a sorted table
// of each glyph line's code and place. A glyph's digits are decoded when it
// is asked for, so a run touches only the pages of the glyphs it draws.
//
// Building the index means reading every line, so it is kept in the user's
// cache directory ($XDG_CACHE_HOME/kw/, else ~/.cache/kw/), one file per
// font, made again whenever the font's size, time or inode changes:
//
//   0   "KW16IDX1"
//   8   font size, mtime seconds, mtime nanoseconds, inode, device (u64 each)
//   48  entries (u32), path length (u32), the font's path, zero-padded to 8
//   ..  entries x {code u32, offset of the line u32}, sorted by code
//
// all little-endian. Without a cache directory the index is built in memory.
struct Entry {
    uint32_t code;
    uint32_t offset;   // first byte of the line
};
static_assert(sizeof(Entry) == 8);

// A file mapped read-only, unmapped when it is let go.
struct Mapping {
    const uint8_t* bytes = nullptr;
    std::size_t size = 0;
    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { reset(); }
    void reset() {
        if (bytes) ::munmap(const_cast<uint8_t*>(bytes), size);
        bytes = nullptr;
        size = 0;
    }
    // Maps the open file fd of size bytes: false when it cannot be.
    bool map(int fd, std::size_t n) {
        reset();
        if (n == 0) return false;
        void* p = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) return false;
        bytes = static_cast<const uint8_t*>(p);
        size = n;
        return true;
    }
};

struct FontFile {
    std::string path = FONT16_DEFAULT_PATH;
    bool checked = false;            // the query's look at the file
    bool present = false;
    bool indexed = false;
    Mapping data;                    // the font file
    Mapping cache;                   // its index file, when one is used
    std::vector<Entry> built;        // the index, when built in this run
    const Entry* entries = nullptr;  // sorted by code; a later line wins
    std::size_t count = 0;
    bool from_cache = false;         // entries point into cache
    std::string absolute;            // the font's path, as the index file names it
    std::string cache_file;          // "" without a cache directory
    struct stat st {};               // the font as it was mapped
};

FontFile font;

constexpr char CACHE_MAGIC[8] = {'K', 'W', '1', '6', 'I', 'D', 'X', '1'};
constexpr std::size_t CACHE_HEAD = 56;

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

void put_le(uint8_t* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// The head of the font's index file: what it was made from.
std::vector<uint8_t> cache_head(const std::string& path, const struct stat& st, uint32_t count) {
    std::vector<uint8_t> h(CACHE_HEAD + (path.size() + 7) / 8 * 8, 0);
    std::memcpy(h.data(), CACHE_MAGIC, 8);
    put_le(&h[8], static_cast<uint64_t>(st.st_size), 8);
    put_le(&h[16], static_cast<uint64_t>(st.st_mtim.tv_sec), 8);
    put_le(&h[24], static_cast<uint64_t>(st.st_mtim.tv_nsec), 8);
    put_le(&h[32], static_cast<uint64_t>(st.st_ino), 8);
    put_le(&h[40], static_cast<uint64_t>(st.st_dev), 8);
    put_le(&h[48], count, 4);
    put_le(&h[52], path.size(), 4);
    std::memcpy(&h[CACHE_HEAD], path.data(), path.size());
    return h;
}

// Where the index of the font at path is kept: empty when the user has no
// cache directory. One name per font path (FNV-1a of the path).
std::string cache_path(const std::string& path) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string dir;
    // A relative XDG_CACHE_HOME is to be ignored, as every program does.
    if (xdg && xdg[0] == '/') dir = std::string(xdg) + "/kw/";
    else if (home && home[0] == '/') dir = std::string(home) + "/.cache/kw/";
    else return {};
    uint64_t h = 0xCBF29CE484222325u;
    for (unsigned char c : path) h = (h ^ c) * 0x100000001B3u;
    char name[40];
    std::snprintf(name, sizeof name, "font16-%016llx.idx", static_cast<unsigned long long>(h));
    return dir + name;
}

// The index file at cache, when it was made from this font: mapped, and
// the index pointed at.
bool use_cache(const std::string& cache, const std::string& path, const struct stat& st) {
    // The entries are used in place, as the machine's own integers.
    if constexpr (std::endian::native != std::endian::little) return false;
    const int fd = ::open(cache.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat cs {};
    const bool mapped = ::fstat(fd, &cs) == 0 && S_ISREG(cs.st_mode) &&
                        cs.st_size >= static_cast<off_t>(CACHE_HEAD) &&
                        font.cache.map(fd, static_cast<std::size_t>(cs.st_size));
    ::close(fd);
    if (!mapped) return false;
    const uint8_t* c = font.cache.bytes;
    const uint32_t count = get32(c + 48);
    const std::vector<uint8_t> head = cache_head(path, st, count);
    if (font.cache.size != head.size() + std::size_t(count) * sizeof(Entry) ||
        std::memcmp(c, head.data(), head.size()) != 0) {
        font.cache.reset();
        return false;
    }
    // The head is a multiple of 8 bytes into a mapping aligned to a page.
    font.entries = reinterpret_cast<const Entry*>(c + head.size());
    font.count = count;
    return true;
}

// Reads every line of the mapped font into font.built, sorted by code.
void build_index() {
    const uint8_t* d = font.data.bytes;
    const std::size_t size = font.data.size;
    std::vector<Entry>& lines = font.built;
    lines.clear();
    std::size_t start = 0;
    bool sorted = true;
    while (start < size) {
        const void* nl = std::memchr(d + start, '\n', size - start);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const uint8_t*>(nl) - d) : size;
        uint32_t code;
        std::size_t at, digits;
        if (line_code(d + start, end - start, code, at, digits)) {
            if (!lines.empty() && code <= lines.back().code) sorted = false;
            lines.push_back({code, static_cast<uint32_t>(start)});
        }
        start = end + 1;
    }
    // Unifont files come sorted; any other order is sorted here, a later
    // line for the same code replacing an earlier one.
    if (!sorted) {
        std::stable_sort(lines.begin(), lines.end(), [](const Entry& a, const Entry& b) { return a.code < b.code; });
        std::vector<Entry> unique;
        for (const Entry& l : lines) {
            if (!unique.empty() && unique.back().code == l.code) unique.back() = l;
            else unique.push_back(l);
        }
        lines.swap(unique);
    }
    font.entries = lines.data();
    font.count = lines.size();
}

// Keeps the index just built for the next run; a cache that cannot be
// written is only a slower next start.
void save_cache(const std::string& cache, const std::string& path, const struct stat& st) {
    const std::size_t slash = cache.rfind('/');
    std::error_code ec;
    std::filesystem::create_directories(cache.substr(0, slash), ec);
    if (ec) return;
    const std::vector<uint8_t> head = cache_head(path, st, static_cast<uint32_t>(font.count));
    std::vector<uint8_t> body(font.count * 8);
    for (std::size_t i = 0; i < font.count; ++i) {
        put_le(&body[8 * i], font.built[i].code, 4);
        put_le(&body[8 * i + 4], font.built[i].offset, 4);
    }
    SafeFile out;
    if (out.open(cache) != 0) return;
    if (safe_put(out.f, head.data(), head.size()) != 0 ||
        (!body.empty() && safe_put(out.f, body.data(), body.size()) != 0) || out.finish() != 0)
        return;
    out.commit();
}

// The index read from the mapped font, and kept for the next run.
void rebuild_index() {
    font.cache.reset();
    font.from_cache = false;
    build_index();
    if (!font.cache_file.empty()) save_cache(font.cache_file, font.absolute, font.st);
}

void index() {
    if (font.indexed) return;
    font.indexed = true;
    if (!font.present) return;
    const std::string path = dos_resolve(font.path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Offsets are 32-bit; a font is a few megabytes.
    const bool mapped = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (64 << 20) &&
                        font.data.map(fd, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    if (!mapped) return;
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code ec;
        absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    }
    font.absolute = absolute;
    font.cache_file = cache_path(absolute);
    font.st = st;
    font.from_cache = !font.cache_file.empty() && use_cache(font.cache_file, absolute, st);
    if (!font.from_cache) rebuild_index();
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
        font.present = font.count != 0;
    }
}

bool find(uint32_t code, Glyph& g) {
    index();
    for (;;) {
        const Entry* end = font.entries + font.count;
        const Entry* it =
            std::lower_bound(font.entries, end, code, [](const Entry& l, uint32_t c) { return l.code < c; });
        if (it == end || it->code != code) return false;
        if (it->offset < font.data.size) {
            const uint8_t* line = font.data.bytes + it->offset;
            const std::size_t rest = font.data.size - it->offset;
            const void* nl = std::memchr(line, '\n', rest);
            const std::size_t n = nl ? static_cast<std::size_t>(static_cast<const uint8_t*>(nl) - line) : rest;
            uint32_t parsed;
            if (parse_line(line, n, parsed, g) && parsed == code) return true;
        }
        // The index file does not fit the font (changed within the same
        // tick of the file clock and at the same size, or damaged): the
        // index is made again from the font itself.
        if (!font.from_cache) return false;
        rebuild_index();
    }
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
    font.data.reset();
    font.cache.reset();
    font.built.clear();
    font.entries = nullptr;
    font.count = 0;
    font.from_cache = false;
}

uint32_t font16_unicode(uint16_t code) {
    return code > 0xFF ? cp932_to_unicode(code) : jis_x0201(static_cast<uint8_t>(code));
}


uint8_t font16_query(uint8_t bh, uint16_t dx, Font16Routine& routine) {
    routine = nullptr;
    check();
    if (!font.present) return 0x86;
    if (bh == 1 && dx == 0x1010) routine = read_16x16;
    else if (bh == 0 && dx == 0x0810) routine = read_8x16;
    else return 0x86;
    return 0;
}

// Library dump: library bytes to source text. Every offset, count and string
// is checked against the bytes read before use.
#include "tools/lbdump/lbdump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Library layout (to be taken from the shared format module).
constexpr char kMagic[] = "LIB FOR KW000\x1a";  // compared up to the first zero byte
constexpr std::size_t kHeaderSize = 54;
constexpr std::size_t kCount = 16;
constexpr std::size_t kNameTable = 18, kDefIndex = 22, kDefArea = 26, kPatternTable = 30,
                      kImageArea = 34, kPool = 38;

void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) out.append(buf, std::min<std::size_t>(n, sizeof buf - 1));
}

// Bounds-checked view of the bytes read. Every accessor fails instead of
// reading past the end, and the first failure marks the library damaged.
class LibView {
public:
    explicit LibView(std::span<const std::uint8_t> b) : b_(b) {}
    bool ok() const { return ok_; }
    unsigned u8(std::size_t at) {
        if (at >= b_.size()) return bad();
        return b_[at];
    }
    unsigned u16(std::size_t at) {
        if (at > b_.size() || b_.size() - at < 2) return bad();
        return b_[at] | (static_cast<unsigned>(b_[at + 1]) << 8);
    }
    // A zero-terminated string; empty when damaged.
    std::string cstr(std::size_t at) {
        if (at >= b_.size()) return bad(), std::string();
        const std::uint8_t* p = b_.data() + at;
        const void* z = std::memchr(p, 0, b_.size() - at);
        if (!z) return bad(), std::string();
        return std::string(reinterpret_cast<const char*>(p), static_cast<const std::uint8_t*>(z) - p);
    }
    bool has(std::size_t at, std::size_t n) {
        if (at > b_.size() || b_.size() - at < n) return bad(), false;
        return true;
    }
    const std::uint8_t* at(std::size_t off) const { return b_.data() + off; }

private:
    unsigned bad() {
        ok_ = false;
        return 0;
    }
    std::span<const std::uint8_t> b_;
    bool ok_ = true;
};

bool dump_patterns(LibView& v, std::size_t ptab, std::size_t images, std::size_t pool,
                   std::size_t patterns, std::string& out) {
    for (std::size_t k = 0; k < patterns; ++k) {
        const std::size_t full = images + v.u16(ptab + 6 * k);
        const std::string name = v.cstr(pool + v.u16(ptab + 6 * patterns + 2 * k));
        const int w = static_cast<int>(v.u16(full));
        const int h = static_cast<int>(v.u16(full + 2));
        const std::size_t stride = (static_cast<std::size_t>(w) + 7) / 8;
        if (!v.ok() || !v.has(full + 4, stride * h)) return false;
        out += "\n{     label        X   Y  }\n";
        appendf(out, "#PTN  %-10s  %2d  %2d\n", name.c_str(), (w - 1) / 10, (h - 1) / 10);
        const std::uint8_t* rows = v.at(full + 4);
        for (int j = 0; j < h; ++j) {
            appendf(out, "{%03d}  ", j);
            const std::uint8_t* row = rows + stride * j;
            for (int i = 0; i < w; ++i) out += (row[i / 8] & (0x80 >> (i % 8))) ? '*' : '.';
            out += '\n';
        }
        out += "#PTNEND\n\n";
    }
    return true;
}

bool dump_definition(LibView& v, std::size_t def, std::size_t ptab, std::size_t pool,
                     std::size_t patterns, std::string& out) {
    const unsigned x = v.u8(def), y = v.u8(def + 1), dp = v.u8(def + 2);
    const std::string ref = v.cstr(pool + v.u16(def + 6));
    const unsigned ptn = v.u16(def + 8);
    const unsigned rows = v.u16(def + 10) & 0x0FFF;
    std::string ptn_name;
    if (ptn != 0xFFFF) {
        if (ptn >= patterns) return false;
        ptn_name = v.cstr(pool + v.u16(ptab + 6 * patterns + 2 * ptn));
    }
    const std::size_t row_bytes = 4 + 2 * static_cast<std::size_t>(dp);
    if (!v.ok() || !v.has(def + 12, row_bytes * rows)) return false;

    appendf(out, "   { Xsize   Ysize   Devices_per_Package  }\n");
    appendf(out, "      %-2d      %-2d        %-2d\n", x, y, dp);
    appendf(out, "      REF     %s\n", ref.c_str());
    if (ptn != 0xFFFF) appendf(out, "      PTN     %s\n", ptn_name.c_str());
    out += "   { Pos    No. ";
    for (unsigned d = 1; d < dp; ++d) out += "    ";
    out += " Type    Name}\n";
    for (unsigned r = 0; r < rows; ++r) {
        const std::size_t row = def + 12 + row_bytes * r;
        const unsigned pin = v.u16(row), name = v.u16(row + 2);
        appendf(out, "     %c%-3d   ", "LTRB"[(pin >> 8) & 3], pin & 0xFF);
        for (unsigned d = 0; d < dp; ++d) {
            const unsigned num = v.u16(row + 4 + 2 * d);
            if (num & 0x8000) out += '-';
            if (num & 0x7C00) out += static_cast<char>(((num >> 10) & 0x1F) + 0x40);
            appendf(out, "%-3d ", num & 0x1FF);
        }
        const char* type = (pin & 0x1000) ? "S"
                           : (pin & 0xC000) == 0xC000 ? "NC"
                           : (pin & 0x8000) ? "N"
                           : (pin & 0x4000) ? "C"
                                            : "-";
        appendf(out, "  %s      ", type);
        if (name != 0xFFFF) {
            const unsigned len = v.u8(pool + name);
            if (!v.has(pool + name + 1, len)) return false;
            const std::uint8_t* c = v.at(pool + name + 1);
            for (unsigned i = 0; i < len; ++i) {
                if (c[i] & 0x80) out += '\\';
                out += static_cast<char>(c[i] & 0x7F);
            }
        }
        out += '\n';
    }
    out += "#DEFEND\n\n";
    return v.ok();
}

}  // namespace

int16_t lbdump_text(std::span<const std::uint8_t> lib, std::string& out) {
    out.clear();
    const std::size_t magic_len = sizeof kMagic - 1;
    if (lib.size() <= magic_len || std::memcmp(lib.data(), kMagic, magic_len) != 0 || lib[magic_len] != 0)
        return LBD_ID_ERROR;
    if (lib.size() < kHeaderSize) return LBD_DAMAGED;

    LibView v(lib);
    const std::size_t n = v.u16(kCount);
    const std::size_t names = v.u16(kNameTable), index = v.u16(kDefIndex), defs = v.u16(kDefArea),
                      ptab = v.u16(kPatternTable), images = v.u16(kImageArea), pool = v.u16(kPool);
    if (images < ptab || !v.has(names, 4 * n) || !v.has(index, 2 * n)) return LBD_DAMAGED;
    const std::size_t patterns = (images - ptab) / 8;
    if (!v.has(ptab, 8 * patterns)) return LBD_DAMAGED;

    std::string text = "#SORTOFF\n#USE_LOWER_CASE\n";
    if (!dump_patterns(v, ptab, images, pool, patterns, text)) return LBD_DAMAGED;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = v.cstr(pool + v.u16(names + 4 * i));
        const unsigned def = v.u16(index + 2 * i);
        if (!v.ok()) return LBD_DAMAGED;
        if (name.empty()) continue;
        std::string first;
        for (std::size_t j = 0; j < i && first.empty(); ++j) {
            if (v.u16(index + 2 * j) == def) first = v.cstr(pool + v.u16(names + 4 * j));
        }
        if (!first.empty()) {
            appendf(text, "#EQU  %s   %s\n", name.c_str(), first.c_str());
            continue;
        }
        appendf(text, "\n#DEF  %s\n", name.c_str());
        if (!dump_definition(v, defs + def, ptab, pool, patterns, text)) return LBD_DAMAGED;
    }
    if (!v.ok()) return LBD_DAMAGED;
    out = std::move(text);
    return LBD_OK;
}

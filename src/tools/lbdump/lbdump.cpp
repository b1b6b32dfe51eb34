// Library dump: library bytes to source text. Every offset, count and string
// is checked against the bytes read before use.
#include "tools/lbdump/lbdump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "library/libformat.h"

namespace {

// Declared apart from the definition to carry the attribute, which has the compiler check the
// arguments from the third on against the format in the second.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Names come from the file and are as long as its zero bytes make them, so
// the text is measured first and written whole.
void appendf(std::string& out, const char* fmt, ...) {
    va_list ap, again;
    va_start(ap, fmt);
    // The measuring pass uses up ap, so the writing pass needs a copy taken before it.
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n > 0) {
        const std::size_t at = out.size();
        // One byte more than the text, for the zero that vsnprintf writes at the end; the second
        // resize cuts it off again.
        out.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, again);
        out.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
}

// Bounds-checked view of the bytes read. Every accessor fails instead of
// reading past the end, and the first failure marks the library damaged.
class LibView {
public:
    explicit LibView(std::span<const std::uint8_t> b) : b_(b) {}
    bool ok() const { return ok_; }
    // A failed read gives 0, which is also a valid value, so callers must ask ok() before they
    // trust a result.
    unsigned u8(std::size_t at) {
        if (at >= b_.size()) return bad();
        return b_[at];
    }
    unsigned u16(std::size_t at) {
        // The order matters: with at beyond the size, the unsigned subtraction would wrap to a
        // huge number and pass.
        if (at > b_.size() || b_.size() - at < 2) return bad();
        // Low byte first: the bytes 34 12 (hex) read as 0x1234.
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
    // Makes no check of its own; call has() on the whole range first.
    const std::uint8_t* at(std::size_t off) const { return b_.data() + off; }

private:
    // Nothing sets ok_ back to true, so one ok() after a run of reads covers them all.
    unsigned bad() {
        ok_ = false;
        return 0;
    }
    std::span<const std::uint8_t> b_;
    bool ok_ = true;
};

// ptab holds one entry per pattern and, after all of those, one name entry per pattern. A false
// return can leave half a text in out, which lbdump_text throws away.
bool dump_patterns(LibView& v, std::size_t ptab, std::size_t images, std::size_t pool,
                   std::size_t patterns, std::string& out) {
    for (std::size_t k = 0; k < patterns; ++k) {
        const std::size_t full = images + v.u16(ptab + LIB_PATTERN_ENTRY_SIZE * k);
        const std::string name =
            v.cstr(pool + v.u16(ptab + LIB_PATTERN_ENTRY_SIZE * patterns + LIB_PATTERN_NAME_ENTRY_SIZE * k));
        const int w = static_cast<int>(v.u16(full));
        const int h = static_cast<int>(v.u16(full + 2));
        // Rows are padded to whole bytes: a width of 21 dots takes (21 + 7) / 8 = 3 bytes.
        const std::size_t stride = (static_cast<std::size_t>(w) + 7) / 8;
        // ok() comes first because a failed read above would have left w or h at 0, and a size of
        // 0 could pass has().
        if (!v.ok() || !v.has(full + LIB_IMAGE_HEADER_SIZE, stride * h)) return false;
        out += "\n{     label        X   Y  }\n";
        // The size is printed in steps of ten dots, with one dot more in the image: 41 dots wide
        // prints as 4.
        appendf(out, "#PTN  %-10s  %2d  %2d\n", name.c_str(), (w - 1) / 10, (h - 1) / 10);
        const std::uint8_t* rows = v.at(full + LIB_IMAGE_HEADER_SIZE);
        for (int j = 0; j < h; ++j) {
            appendf(out, "{%03d}  ", j);
            const std::uint8_t* row = rows + stride * j;
            // The highest bit is the leftmost dot: dot 9 is bit 0x40 of the row's second byte.
            for (int i = 0; i < w; ++i) out += (row[i / 8] & (0x80 >> (i % 8))) ? '*' : '.';
            out += '\n';
        }
        out += "#PTNEND\n\n";
    }
    return true;
}

// def is counted from the start of the library, while the strings it refers to are offsets into
// pool. Everything of fixed place is read and checked before the first line is written.
bool dump_definition(LibView& v, std::size_t def, std::size_t ptab, std::size_t pool,
                     std::size_t patterns, std::string& out) {
    const unsigned x = v.u8(def + LIBD_X), y = v.u8(def + LIBD_Y), dp = v.u8(def + LIBD_DP);
    const std::string ref = v.cstr(pool + v.u16(def + LIBD_REF));
    const unsigned ptn = v.u16(def + LIBD_PATTERN);
    const unsigned rows = v.u16(def + LIBD_ROWS) & LIB_ROWS_COUNT;
    std::string ptn_name;
    // A part without a pattern gets no PTN line. Any other number must lie below patterns, or the
    // name lookup would read past the name entries into other data.
    if (ptn != LIB_NO_PATTERN) {
        if (ptn >= patterns) return false;
        ptn_name = v.cstr(pool + v.u16(ptab + LIB_PATTERN_ENTRY_SIZE * patterns + LIB_PATTERN_NAME_ENTRY_SIZE * ptn));
    }
    const std::size_t row_bytes = lib_pin_row_size(static_cast<int>(dp));
    // The length of a pin row depends on dp, since each device has its own pin number; this one
    // check covers the reads of all rows in the loop below, but not the pin names in the pool.
    if (!v.ok() || !v.has(def + LIBD_PIN_ROWS, row_bytes * rows)) return false;

    appendf(out, "   { Xsize   Ysize   Devices_per_Package  }\n");
    appendf(out, "      %-2d      %-2d        %-2d\n", x, y, dp);
    appendf(out, "      REF     %s\n", ref.c_str());
    if (ptn != LIB_NO_PATTERN) appendf(out, "      PTN     %s\n", ptn_name.c_str());
    out += "   { Pos    No. ";
    // Four more columns for each device after the first, the width of one "%-3u " below.
    for (unsigned d = 1; d < dp; ++d) out += "    ";
    out += " Type    Name}\n";
    for (unsigned r = 0; r < rows; ++r) {
        const std::size_t row = def + LIBD_PIN_ROWS + row_bytes * r;
        const unsigned pin = v.u16(row + LIBP_WORD), name = v.u16(row + LIBP_NAME);
        appendf(out, "     %c%-3d   ", "LTRB"[(pin & PINW_SIDE) >> PINW_SIDE_SHIFT], pin & PINW_POS);
        for (unsigned d = 0; d < dp; ++d) {
            const unsigned num = v.u16(row + LIBP_NUMBERS + 2 * d);
            // A hidden number gets a minus and a lettered one its letter, 1 being A: hidden,
            // letter 1, value 5 prints as "-A5".
            if (lib_pnum_hidden(num)) out += '-';
            if (lib_pnum_letter(num) != 0) out += static_cast<char>(lib_pnum_letter(num) + 0x40);
            appendf(out, "%-3u ", lib_pnum_value(num));
        }
        // S wins over the other bits, and N with C must be tested before either alone, or NC would
        // print as N.
        const char* type = (pin & PINW_TYPE_S) ? "S"
                           : (pin & (PINW_TYPE_N | PINW_TYPE_C)) == (PINW_TYPE_N | PINW_TYPE_C) ? "NC"
                           : (pin & PINW_TYPE_N) ? "N"
                           : (pin & PINW_TYPE_C) ? "C"
                                                 : "-";
        appendf(out, "  %s      ", type);
        if (name != LIB_NO_NAME) {
            // Pin names start with a length byte, unlike the zero-terminated strings read by cstr.
            const unsigned len = v.u8(pool + name);
            if (!v.has(pool + name + 1, len)) return false;
            const std::uint8_t* c = v.at(pool + name + 1);
            for (unsigned i = 0; i < len; ++i) {
                // The high bit of a character is a mark, written as a backslash before the
                // seven-bit character: 0xC1 prints as "\A".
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

// The text grows in a local string and moves to out only at the end, so a failure halfway leaves
// out empty.
int16_t lbdump_text(std::span<const std::uint8_t> lib, std::string& out) {
    out.clear();
    if (!libformat_has_magic(lib)) return LBD_ID_ERROR;
    // The shared validator is the gate; the checked reads below stay as a
    // second line, so the dump never reads outside the bytes it was given.
    if (libformat_validate(lib) != LIBF_OK) return LBD_DAMAGED;

    LibView v(lib);
    const std::size_t n = v.u16(LIBH_COUNT);
    const std::size_t names = v.u16(LIBH_NAMES), index = v.u16(LIBH_INDEX), defs = v.u16(LIBH_DEFS),
                      ptab = v.u16(LIBH_PATTERNS), images = v.u16(LIBH_IMAGES), pool = v.u16(LIBH_POOL);
    // images below ptab must be refused before the subtraction that follows, which would wrap to a
    // huge pattern count.
    if (images < ptab || !v.has(names, LIB_NAME_ENTRY_SIZE * n) || !v.has(index, LIB_INDEX_ENTRY_SIZE * n))
        return LBD_DAMAGED;
    // The pattern count comes from the space between the two tables; a remainder is dropped.
    const std::size_t patterns = (images - ptab) / LIB_PATTERN_BYTES;
    if (!v.has(ptab, LIB_PATTERN_BYTES * patterns)) return LBD_DAMAGED;

    std::string text = "#SORTOFF\n#USE_LOWER_CASE\n";
    if (!dump_patterns(v, ptab, images, pool, patterns, text)) return LBD_DAMAGED;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = v.cstr(pool + v.u16(names + LIB_NAME_ENTRY_SIZE * i));
        const unsigned def = v.u16(index + LIB_INDEX_ENTRY_SIZE * i);
        if (!v.ok()) return LBD_DAMAGED;
        if (name.empty()) continue;
        std::string first;
        // Names that share a definition are aliases: if parts 0, 2 and 5 have the same offset, 0
        // gets the #DEF and 2 and 5 each become an #EQU of 0. Unnamed entries are passed over, so
        // an #EQU always refers to a name already written.
        for (std::size_t j = 0; j < i && first.empty(); ++j) {
            if (v.u16(index + LIB_INDEX_ENTRY_SIZE * j) == def)
                first = v.cstr(pool + v.u16(names + LIB_NAME_ENTRY_SIZE * j));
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

// Validation of a library file: every offset and count the file holds is
// checked here once, so the loader and the dump can use them afterwards
// without bounds checks of their own.
#include "library/libformat.h"

#include <bitset>
#include <cstring>

namespace {

// Checks run against one file. Offsets are held in 32 bits so that a sum of
// an offset and a size can never wrap.
struct Checker {
    const uint8_t* b;
    uint32_t size;
    LibLayout lay;

    uint16_t at(uint32_t off) const { return lib_get16(b + off); }

    // A zero-terminated string starting at pool offset off, ending inside the
    // pool.
    bool zstring(uint32_t off) const {
        uint32_t start = uint32_t(lay.pool) + off;
        if (start >= size) return false;
        return std::memchr(b + start, 0, size - start) != nullptr;
    }

    // A counted string (length byte and characters) at pool offset off.
    bool counted(uint32_t off) const {
        uint32_t start = uint32_t(lay.pool) + off;
        if (start >= size) return false;
        return start + 1 + b[start] <= size;
    }

    // One part definition at definition-area offset off, all its pin rows
    // included, inside the definition area.
    bool definition(uint32_t off) const {
        uint32_t d = uint32_t(lay.defs) + off;
        if (d + LIB_DEF_HEADER_SIZE > lay.patterns) return false;
        int dp = b[d + LIBD_DP];
        if (dp < LIB_DP_MIN || dp > LIB_DP_MAX) return false;
        if (!zstring(at(d + LIBD_REF))) return false;
        uint16_t pattern = at(d + LIBD_PATTERN);
        if (pattern != LIB_NO_PATTERN && pattern >= lay.pattern_count) return false;
        uint32_t rows = at(d + LIBD_ROWS) & LIB_ROWS_COUNT;
        uint32_t row_size = uint32_t(lib_pin_row_size(dp));
        uint32_t first = d + LIB_DEF_HEADER_SIZE;
        if (first + rows * row_size > lay.patterns) return false;
        for (uint32_t r = 0; r < rows; ++r) {
            uint16_t name = at(first + r * row_size + LIBP_NAME);
            if (name != LIB_NO_NAME && !counted(name)) return false;
        }
        return true;
    }

    // One bit image at image-area offset off, inside the image area, and
    // small enough for the editor's work piece in every turn.
    bool image(uint32_t off) const {
        uint32_t p = uint32_t(lay.images) + off;
        if (p + LIB_IMAGE_HEADER_SIZE > lay.pool) return false;
        uint16_t w = at(p);
        uint16_t h = at(p + 2);
        long upright = lib_image_size(w, h);
        long turned = lib_image_size(h, w);
        if (upright > LIB_IMAGE_WORK_BYTES || turned > LIB_IMAGE_WORK_BYTES) return false;
        return p + uint32_t(upright) <= lay.pool;
    }
};

}  // namespace

bool libformat_has_magic(std::span<const uint8_t> bytes) {
    // The bytes up to the first zero byte must be the magic exactly, so the
    // zero must follow at once.
    if (bytes.size() < std::size_t(LIB_MAGIC_SIZE)) return false;
    return std::memcmp(bytes.data(), LIB_MAGIC, LIB_MAGIC_SIZE) == 0;
}

int16_t libformat_validate(std::span<const uint8_t> bytes, LibLayout* layout) {
    if (!libformat_has_magic(bytes)) return LIBF_BAD_MAGIC;
    if (bytes.size() > LIB_MAX_BYTES || bytes.size() < std::size_t(LIB_HEADER_SIZE))
        return LIBF_DAMAGED;

    Checker c{bytes.data(), uint32_t(bytes.size()), {}};
    LibLayout& l = c.lay;
    l.size = uint16_t(c.size);
    l.name_count = c.at(LIBH_COUNT);
    l.names = c.at(LIBH_NAMES);
    l.index = c.at(LIBH_INDEX);
    l.defs = c.at(LIBH_DEFS);
    l.patterns = c.at(LIBH_PATTERNS);
    l.images = c.at(LIBH_IMAGES);
    l.pool = c.at(LIBH_POOL);

    if (l.name_count > LIB_MAX_NAMES) return LIBF_DAMAGED;
    if (l.names < LIB_HEADER_SIZE || l.index < l.names || l.defs < l.index ||
        l.patterns < l.defs || l.images < l.patterns || l.pool < l.images || l.pool > l.size)
        return LIBF_DAMAGED;
    const uint32_t n = l.name_count;
    if (l.names + n * LIB_NAME_ENTRY_SIZE > l.index) return LIBF_DAMAGED;
    if (l.index + n * LIB_INDEX_ENTRY_SIZE > l.defs) return LIBF_DAMAGED;
    const uint32_t p = (l.images - l.patterns) / LIB_PATTERN_BYTES;
    if (p > LIB_MAX_PATTERNS) return LIBF_DAMAGED;
    l.pattern_count = uint16_t(p);
    l.pattern_names = uint16_t(l.patterns + p * LIB_PATTERN_ENTRY_SIZE);

    for (uint32_t i = 0; i < n; ++i)
        if (!c.zstring(c.at(l.names + i * LIB_NAME_ENTRY_SIZE))) return LIBF_DAMAGED;

    // Aliases share a definition; each distinct one is walked once.
    std::bitset<LIB_MAX_BYTES> seen;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t off = c.at(l.index + i * LIB_INDEX_ENTRY_SIZE);
        if (off < LIB_MAX_BYTES && seen[off]) continue;
        if (!c.definition(off)) return LIBF_DAMAGED;
        seen[off] = true;
    }

    for (uint32_t k = 0; k < p; ++k) {
        for (int j = 0; j < 3; ++j)
            if (!c.image(c.at(l.patterns + k * LIB_PATTERN_ENTRY_SIZE + 2 * j)))
                return LIBF_DAMAGED;
        if (!c.zstring(c.at(l.pattern_names + k * LIB_PATTERN_NAME_ENTRY_SIZE)))
            return LIBF_DAMAGED;
    }

    if (layout) *layout = l;
    return LIBF_OK;
}

std::string lib_pin_name_text(const uint8_t* name, const char* bar_open, const char* bar_close) {
    if (!name) return "";
    std::string s;
    bool bar = false;
    for (int i = 1; i <= name[0]; ++i) {
        const bool b = (name[i] & 0x80) != 0;
        if (b != bar) s += b ? bar_open : bar_close;
        bar = b;
        const char c = char(name[i] & 0x7F);
        s += (c < ' ' || c == 0x7F) ? '?' : c;
    }
    if (bar) s += bar_close;
    return s;
}

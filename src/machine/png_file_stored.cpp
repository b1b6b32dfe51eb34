// The PNG writer of the web build, which has no libpng: the same images,
// their data in stored (uncompressed) deflate blocks. A screen of 800 x 600
// is under half a megabyte this way, and the browser compresses nothing it
// downloads from memory anyway.
#include "machine/png_file.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "machine/safe_file.h"

namespace {

// The length field of a stored block has 16 bits, so 65535 bytes is the most one block can hold.
constexpr std::size_t STORED_BLOCK_MAX = 65535;

// Runs one byte value through eight steps of the bit-reversed CRC-32. For n = 0x80, seven plain
// shifts leave 1, and the eighth step gives 0xEDB88320.
std::uint32_t crc_table_entry(std::uint32_t n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    return c;
}

const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) t[n] = crc_table_entry(n);
        return t;
    }();
    return table;
}

// Neither presets nor inverts the CRC, so a caller can chain calls over separate buffers; chunk()
// does both around its two calls.
std::uint32_t crc_update(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    const auto& t = crc_table();
    for (std::size_t i = 0; i < n; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

// The FILE is borrowed: nothing here closes it. Once failed is set it stays set, and it decides
// the result of every later call.
struct PngOut {
    std::FILE* f = nullptr;
    int height = 0;
    int rows = 0;
    std::size_t row_bytes = 0;
    bool failed = false;
    bool zlib_started = false;
    std::uint32_t adler_a = 1, adler_b = 0;
    std::vector<std::uint8_t> pending;  // filtered image bytes not yet in a block

    // type must have four characters. The length counts the data alone, while the CRC covers type
    // and data, hence the + 4 that skips the length bytes.
    void chunk(const char* type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> head;
        put_be32(head, static_cast<std::uint32_t>(data.size()));
        head.insert(head.end(), type, type + 4);
        std::uint32_t crc = crc_update(0xFFFFFFFFu, head.data() + 4, 4);
        crc = crc_update(crc, data.data(), data.size()) ^ 0xFFFFFFFFu;
        std::vector<std::uint8_t> tail;
        put_be32(tail, crc);
        if (safe_put(f, head.data(), head.size()) != 0 || safe_put(f, data.data(), data.size()) != 0 ||
            safe_put(f, tail.data(), tail.size()) != 0)
            failed = true;
    }

    // One IDAT chunk holding one stored block of the pending bytes (the
    // zlib header before the first, the checksum after the last).
    void block(bool last) {
        std::vector<std::uint8_t> d;
        if (!zlib_started) {
            d.push_back(0x78);
            d.push_back(0x01);
            zlib_started = true;
        }
        const std::size_t n = pending.size();
        // The low bit marks the final block and the two type bits are 0 for stored; the rest of
        // the byte is padding, as a stored length starts on a byte boundary.
        d.push_back(last ? 1 : 0);
        // Length and then its complement, low byte first, unlike PNG's own numbers: n = 43995
        // (0xABDB) goes out as DB AB 24 54.
        d.push_back(static_cast<std::uint8_t>(n));
        d.push_back(static_cast<std::uint8_t>(n >> 8));
        d.push_back(static_cast<std::uint8_t>(~n));
        d.push_back(static_cast<std::uint8_t>(~n >> 8));
        d.insert(d.end(), pending.begin(), pending.end());
        for (std::uint8_t b : pending) {
            // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of
            // the checksum.
            adler_a = (adler_a + b) % 65521;
            adler_b = (adler_b + adler_a) % 65521;
        }
        pending.clear();
        if (last) put_be32(d, adler_b << 16 | adler_a);
        chunk("IDAT", d);
    }

    // A full block is written at once, so pending has room on entry to each pass and take is never
    // 0. A row may be split across two blocks.
    void add(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            const std::size_t take = std::min(n, STORED_BLOCK_MAX - pending.size());
            pending.insert(pending.end(), p, p + take);
            p += take;
            n -= take;
            if (pending.size() == STORED_BLOCK_MAX) block(false);
        }
    }
};

PngOut* png_out_begin(std::FILE* f, int width, int height, int bit_depth, const PngRgb* palette,
                      int colours) {
    if (!png_out_makes_image(f, width, height, bit_depth, colours)) return nullptr;
    PngOut* p = new (std::nothrow) PngOut;
    if (!p) return nullptr;
    p->f = f;
    p->height = height;
    // Rounds up to whole bytes: 801 pixels at 1 bit make (801 + 7) / 8 = 101.
    p->row_bytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_depth) + 7) / 8;
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (safe_put(f, signature, sizeof signature) != 0) p->failed = true;
    std::vector<std::uint8_t> ihdr;
    put_be32(ihdr, static_cast<std::uint32_t>(width));
    put_be32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.push_back(static_cast<std::uint8_t>(bit_depth));
    ihdr.push_back(3);  // palette
    ihdr.push_back(0);  // deflate
    ihdr.push_back(0);  // adaptive filtering (every row uses none)
    ihdr.push_back(0);  // not interlaced
    p->chunk("IHDR", ihdr);
    std::vector<std::uint8_t> plte;
    for (int i = 0; i < colours; ++i) plte.insert(plte.end(), palette[i].begin(), palette[i].end());
    p->chunk("PLTE", plte);
    // One check covers the signature and both chunks. On failure, bytes may already be in the
    // file, which stays open for the caller.
    if (p->failed) {
        delete p;
        return nullptr;
    }
    return p;
}

int png_out_row(PngOut* p, const std::uint8_t* row) {
    if (!p || p->failed || p->rows >= p->height) {
        // A row too many also spoils the image, so png_out_end() reports it.
        if (p) p->failed = true;
        return -1;
    }
    static constexpr std::uint8_t no_filter = 0;
    p->add(&no_filter, 1);
    p->add(row, p->row_bytes);
    ++p->rows;
    // 0 can mean that the row only waits in pending; its write error then shows at a later row or
    // at the end.
    return p->failed ? -1 : 0;
}

int png_out_end(PngOut* p) {
    if (!p) return -1;
    if (!p->failed && p->rows == p->height) {
        // Needed even when pending is empty, since this block carries the final mark and the
        // checksum.
        p->block(true);
        p->chunk("IEND", {});
    } else {
        p->failed = true;
    }
    const int r = p->failed ? -1 : 0;
    delete p;
    return r;
}

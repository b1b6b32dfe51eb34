// Palette PNG files, written by our own run-length deflate: drawings are
// long runs of one colour and short stretches of others, so every match is
// a run of the byte before it (distance 1), found a machine word at a time,
// and each block of symbols gets Huffman codes of its own. That packs a
// drawing as tightly as zlib's run-length strategy in a fraction of its
// time. zlib gives the chunks' checksums.
//
// The stream: a zlib header, dynamic-Huffman blocks of up to BLOCK_SYMBOLS
// symbols, the Adler-32 of the rows; it goes out in IDAT chunks of about
// CHUNK_BYTES as it is made, so an image never waits in memory whole.
#include "machine/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "machine/safe_file.h"

namespace {

constexpr std::size_t RAW_BYTES = 64 * 1024;    // rows gathered before they are packed
constexpr std::size_t BLOCK_SYMBOLS = 16383;    // symbols of one block, as zlib's default
constexpr std::size_t CHUNK_BYTES = 64 * 1024;  // an IDAT chunk's data, roughly
constexpr int LITLEN_CODES = 286;
constexpr int END_OF_BLOCK = 256;
constexpr int MIN_RUN = 3, MAX_RUN = 258;
constexpr uint32_t ADLER_BASE = 65521;
constexpr uint32_t ADLER_SPAN = 4096;   // bytes summed between reductions

// Length codes 257..285: the first length of each and its extra bits.
constexpr std::array<uint16_t, 29> LENGTH_BASE = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                  15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// The length code (0..28 for 257..285) of each run length 3..258.
constexpr std::array<uint8_t, MAX_RUN + 1> make_length_codes() {
    std::array<uint8_t, MAX_RUN + 1> t{};
    for (int len = MIN_RUN; len <= MAX_RUN; ++len) {
        int c = 28;
        while (LENGTH_BASE[static_cast<std::size_t>(c)] > len) --c;
        t[static_cast<std::size_t>(len)] = static_cast<uint8_t>(c);
    }
    return t;
}
constexpr std::array<uint8_t, MAX_RUN + 1> LENGTH_CODE = make_length_codes();

// The order in which a block's header gives the code-length code's lengths.
constexpr std::array<uint8_t, 19> CODE_LENGTH_ORDER = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// Huffman code lengths for the counts of n symbols, none longer than limit:
// an optimal code, and where it is too deep, the deepest leaves moved up as
// the JPEG coder does. Fewer than two symbols used still get two codes of
// length 1, so every code is complete.
void code_lengths(const uint32_t* count, int n, int limit, uint8_t* length) {
    std::fill_n(length, n, uint8_t{0});
    std::vector<int> used;
    for (int s = 0; s < n; ++s)
        if (count[s]) used.push_back(s);
    if (used.size() < 2) {
        const int a = used.empty() ? 0 : used[0];
        length[a] = 1;
        length[a == 0 ? 1 : 0] = 1;
        return;
    }
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return count[a] < count[b]; });
    // Two queues: the leaves in order of count, then the inner nodes as made.
    const std::size_t leaves = used.size();
    std::vector<uint64_t> weight(2 * leaves);
    std::vector<int> parent(2 * leaves, -1);
    for (std::size_t i = 0; i < leaves; ++i) weight[i] = count[used[i]];
    std::size_t next_leaf = 0, next_inner = leaves, made = leaves;
    auto take = [&]() {
        if (next_leaf < leaves && (next_inner >= made || weight[next_leaf] <= weight[next_inner]))
            return next_leaf++;
        return next_inner++;
    };
    while (made < 2 * leaves - 1) {
        const std::size_t a = take(), b = take();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<int>(made);
        ++made;
    }
    std::vector<int> per_length(std::max<std::size_t>(2 * leaves, std::size_t(limit) + 1), 0);
    std::vector<int> depth(2 * leaves - 1, 0);
    for (std::size_t i = 2 * leaves - 1; i-- > 0;)
        if (parent[i] >= 0) depth[i] = depth[static_cast<std::size_t>(parent[i])] + 1;
    int deepest = 0;
    for (std::size_t i = 0; i < leaves; ++i) {
        ++per_length[static_cast<std::size_t>(depth[i])];
        deepest = std::max(deepest, depth[i]);
    }
    // Each step takes two leaves from the deepest level, puts one of them a
    // level up in their parent's place and hangs the other with a leaf
    // from a shallower level, one level below it.
    for (int d = deepest; d > limit; --d) {
        while (per_length[static_cast<std::size_t>(d)] > 0) {
            int j = d - 2;
            while (per_length[static_cast<std::size_t>(j)] == 0) --j;
            per_length[static_cast<std::size_t>(d)] -= 2;
            per_length[static_cast<std::size_t>(d - 1)] += 1;
            per_length[static_cast<std::size_t>(j + 1)] += 2;
            per_length[static_cast<std::size_t>(j)] -= 1;
        }
    }
    // The shortest codes to the most frequent symbols.
    std::size_t i = leaves;
    for (int d = 1; d <= limit; ++d)
        for (int k = 0; k < per_length[static_cast<std::size_t>(d)]; ++k) length[used[--i]] = static_cast<uint8_t>(d);
}

// How many of the first most bytes at p are b, a machine word at a time.
std::size_t run_length(const uint8_t* p, std::size_t most, uint8_t b) {
    const uint64_t pattern = 0x0101010101010101ull * b;
    std::size_t run = 0;
    for (; run + 8 <= most; run += 8) {
        uint64_t w;
        std::memcpy(&w, p + run, 8);
        if (const uint64_t diff = w ^ pattern) {
            const int same_bits = std::endian::native == std::endian::little ? std::countr_zero(diff)
                                                                              : std::countl_zero(diff);
            return run + static_cast<std::size_t>(same_bits >> 3);
        }
    }
    while (run < most && p[run] == b) ++run;
    return run;
}

// The canonical codes of a set of lengths, bit-reversed for the stream,
// which sends a Huffman code from its first bit.
void canonical_codes(const uint8_t* length, int n, uint16_t* code) {
    std::array<uint16_t, 17> count{}, next{};
    for (int s = 0; s < n; ++s) ++count[length[s]];
    count[0] = 0;
    uint16_t c = 0;
    for (int bits = 1; bits <= 16; ++bits) {
        c = static_cast<uint16_t>((c + count[static_cast<std::size_t>(bits - 1)]) << 1);
        next[static_cast<std::size_t>(bits)] = c;
    }
    for (int s = 0; s < n; ++s) {
        const int len = length[s];
        if (!len) continue;
        uint16_t v = next[static_cast<std::size_t>(len)]++, r = 0;
        for (int b = 0; b < len; ++b) r = static_cast<uint16_t>(r << 1 | ((v >> b) & 1));
        code[s] = r;
    }
}

}  // namespace

struct PngOut {
    std::FILE* f = nullptr;
    int height = 0;
    int rows = 0;
    std::size_t row_bytes = 0;
    bool failed = false;

    std::vector<uint8_t> raw;        // filtered rows not yet packed
    bool have_prev = false;          // a byte has been packed
    uint8_t prev = 0;                // the last byte packed
    // The Adler-32 of the rows, summed symbol by symbol (a run in one step)
    // and reduced once in a few thousand bytes, as the sums stay far from
    // 64 bits in that time.
    uint64_t sum_a = 1, sum_b = 0;
    uint32_t unreduced = 0;
    std::vector<uint16_t> symbols;   // a literal byte, or 0x8000 | run length
    std::array<uint32_t, LITLEN_CODES> counts{};

    std::vector<uint8_t> out;        // the stream, not yet in a chunk
    uint64_t bits = 0;
    int bit_count = 0;

    void put(uint32_t value, int n) {
        bits |= static_cast<uint64_t>(value) << bit_count;
        bit_count += n;
        if (bit_count >= 32) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
            bits >>= 32;
            bit_count -= 32;
        }
    }
    void align() {
        while (bit_count > 0) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            bit_count = std::max(0, bit_count - 8);
        }
        bits = 0;
    }

    void write(const void* data, std::size_t n) {
        if (!failed && safe_put(f, data, n) != 0) failed = true;
    }
    void chunk(const char* type, const uint8_t* data, std::size_t n) {
        uint8_t head[8] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (n) crc = crc32(crc, data, static_cast<uInt>(n));
        const uint8_t tail[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        write(head, 8);
        if (n) write(data, n);
        write(tail, 4);
    }
    void flush_chunk() {
        if (out.empty()) return;
        chunk("IDAT", out.data(), out.size());
        out.clear();
    }

    void reduce_sums() {
        sum_a %= ADLER_BASE;
        sum_b %= ADLER_BASE;
        unreduced = 0;
    }

    void block(bool last);
    void pack(bool last);
};

// One block of the gathered symbols with codes of its own.
void PngOut::block(bool last) {
    ++counts[END_OF_BLOCK];
    std::array<uint8_t, LITLEN_CODES> len{};
    std::array<uint16_t, LITLEN_CODES> code{};
    code_lengths(counts.data(), LITLEN_CODES, 15, len.data());
    canonical_codes(len.data(), LITLEN_CODES, code.data());
    int hlit = LITLEN_CODES;
    while (hlit > 257 && len[static_cast<std::size_t>(hlit - 1)] == 0) --hlit;

    // The lengths of the literal/length code, then the one distance code
    // (distance 1, one bit), as runs of code-length symbols: 16 repeats the
    // previous length 3..6 times, 17 and 18 give 3..10 and 11..138 zeros.
    std::vector<uint8_t> seq(len.begin(), len.begin() + hlit);
    seq.push_back(1);
    std::vector<std::array<uint8_t, 2>> cl;   // symbol, repeat extra
    std::array<uint32_t, 19> cl_counts{};
    for (std::size_t i = 0; i < seq.size();) {
        const uint8_t v = seq[i];
        std::size_t run = 1;
        while (i + run < seq.size() && seq[i + run] == v) ++run;
        std::size_t left = run;
        if (v == 0) {
            while (left >= 11) {
                const std::size_t k = std::min<std::size_t>(left, 138);
                cl.push_back({18, uint8_t(k - 11)});
                left -= k;
            }
            if (left >= 3) {
                cl.push_back({17, uint8_t(left - 3)});
                left = 0;
            }
        } else {
            cl.push_back({v, 0});
            --left;
            while (left >= 3) {
                const std::size_t k = std::min<std::size_t>(left, 6);
                cl.push_back({16, uint8_t(k - 3)});
                left -= k;
            }
        }
        for (; left > 0; --left) cl.push_back({v, 0});
        i += run;
    }
    for (const auto& c : cl) ++cl_counts[c[0]];
    std::array<uint8_t, 19> cl_len{};
    std::array<uint16_t, 19> cl_code{};
    code_lengths(cl_counts.data(), 19, 7, cl_len.data());
    canonical_codes(cl_len.data(), 19, cl_code.data());
    int hclen = 19;
    while (hclen > 4 && cl_len[CODE_LENGTH_ORDER[static_cast<std::size_t>(hclen - 1)]] == 0) --hclen;

    put(last ? 1 : 0, 1);
    put(2, 2);   // dynamic Huffman codes
    put(static_cast<uint32_t>(hlit - 257), 5);
    put(0, 5);   // one distance code
    put(static_cast<uint32_t>(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i) put(cl_len[CODE_LENGTH_ORDER[static_cast<std::size_t>(i)]], 3);
    static constexpr uint8_t REPEAT_BITS[3] = {2, 3, 7};
    for (const auto& c : cl) {
        put(cl_code[c[0]], cl_len[c[0]]);
        if (c[0] >= 16) put(c[1], REPEAT_BITS[c[0] - 16]);
    }

    for (const uint16_t s : symbols) {
        if (s & 0x8000) {
            const int run = s & 0x1FF;
            const std::size_t lc = LENGTH_CODE[static_cast<std::size_t>(run)];
            put(code[257 + lc], len[257 + lc]);
            if (LENGTH_EXTRA[lc]) put(static_cast<uint32_t>(run - LENGTH_BASE[lc]), LENGTH_EXTRA[lc]);
            put(0, 1);   // distance 1
        } else {
            put(code[s], len[s]);
        }
    }
    put(code[END_OF_BLOCK], len[END_OF_BLOCK]);
    symbols.clear();
    counts.fill(0);
    if (out.size() >= CHUNK_BYTES) flush_chunk();
}

// Turns the gathered rows into symbols: a run of three or more copies of
// the byte before it is one match, any other byte a literal.
void PngOut::pack(bool last) {
    const uint8_t* d = raw.data();
    const std::size_t n = raw.size();
    std::size_t i = 0;
    while (i < n) {
        if (have_prev) {
            const std::size_t run = run_length(d + i, std::min<std::size_t>(MAX_RUN, n - i), prev);
            if (run >= MIN_RUN) {
                sum_b += run * sum_a + prev * (run * (run + 1) / 2);
                sum_a += run * prev;
                unreduced += static_cast<uint32_t>(run);
                if (unreduced >= ADLER_SPAN) reduce_sums();
                symbols.push_back(static_cast<uint16_t>(0x8000 | run));
                ++counts[257 + LENGTH_CODE[run]];
                i += run;
                if (symbols.size() >= BLOCK_SYMBOLS) block(false);
                continue;
            }
        }
        prev = d[i++];
        have_prev = true;
        sum_a += prev;
        sum_b += sum_a;
        if (++unreduced >= ADLER_SPAN) reduce_sums();
        symbols.push_back(prev);
        ++counts[prev];
        if (symbols.size() >= BLOCK_SYMBOLS) block(false);
    }
    raw.clear();
    if (last) block(true);
}

PngOut* png_out_begin(std::FILE* f, int width, int height, int bit_depth, const PngRgb* palette,
                      int colours) {
    if (!f || width <= 0 || height <= 0 || colours < 1 || colours > 256 ||
        (bit_depth != 1 && bit_depth != 2 && bit_depth != 4 && bit_depth != 8) || colours > (1 << bit_depth))
        return nullptr;
    PngOut* p = new (std::nothrow) PngOut;
    if (!p) return nullptr;
    p->f = f;
    p->height = height;
    p->row_bytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_depth) + 7) / 8;
    p->raw.reserve(RAW_BYTES + p->row_bytes + 1);
    p->symbols.reserve(BLOCK_SYMBOLS);
    p->out.reserve(CHUNK_BYTES + 4096);

    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    p->write(SIGNATURE, 8);
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const uint8_t ihdr[13] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                              uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h),
                              uint8_t(bit_depth), 3 /* palette */, 0, 0, 0};
    p->chunk("IHDR", ihdr, sizeof ihdr);
    std::array<uint8_t, 768> plte{};
    for (int i = 0; i < colours; ++i)
        for (int k = 0; k < 3; ++k) plte[static_cast<std::size_t>(3 * i + k)] = palette[i][static_cast<std::size_t>(k)];
    p->chunk("PLTE", plte.data(), static_cast<std::size_t>(3 * colours));
    // zlib header: deflate, 32 KB window, the fastest level.
    p->out.push_back(0x78);
    p->out.push_back(0x01);
    if (p->failed) {
        delete p;
        return nullptr;
    }
    return p;
}

int png_out_row(PngOut* p, const std::uint8_t* row) {
    if (!p || p->failed || p->rows >= p->height) {
        if (p) p->failed = true;
        return -1;
    }
    p->raw.push_back(0);   // filter: none
    p->raw.insert(p->raw.end(), row, row + p->row_bytes);
    if (p->raw.size() >= RAW_BYTES) p->pack(false);
    ++p->rows;
    return p->failed ? -1 : 0;
}

int png_out_end(PngOut* p) {
    if (!p) return -1;
    if (!p->failed && p->rows == p->height) {
        p->pack(true);
        p->align();
        p->reduce_sums();
        const uint32_t adler = static_cast<uint32_t>(p->sum_b << 16 | p->sum_a);
        for (int i = 3; i >= 0; --i) p->out.push_back(static_cast<uint8_t>(adler >> (8 * i)));
        p->flush_chunk();
        p->chunk("IEND", nullptr, 0);
    } else {
        p->failed = true;
    }
    const int r = p->failed ? -1 : 0;
    delete p;
    return r;
}

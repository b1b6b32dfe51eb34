// Builds small library files byte by byte for the tests, laid out the way the
// library compiler lays them out (sections in order, string pool in order of
// first use starting with "U", shared REF strings and pin names), and writes
// them into a scratch directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/libformat.h"

namespace fixture {

struct Pin {
    uint16_t word = 0;              // position | side << 8 | type bits
    std::string name;               // raw characters; empty = no name
    std::vector<uint16_t> numbers;  // one per device
};

struct Part {
    std::vector<std::string> names;  // aliases share the definition
    uint8_t x = 1, y = 1, dp = 1;
    std::string ref = "U";
    int pattern = -1;                // index into the patterns, -1 none
    std::vector<Pin> pins;
    int extra_rows_bits = 0;         // OR-ed into the count word (tests of odd files)
};

struct Pattern {
    std::string name;
    int x = 1, y = 1;
    std::vector<std::string> rows;  // '*' = dot; missing rows/columns are blank
};

inline uint16_t pin_word(int side, int pos, uint16_t types = 0) {
    return uint16_t(pos | (side << 8) | types);
}

inline void put16(std::vector<uint8_t>& v, std::size_t at, unsigned x) {
    v[at] = uint8_t(x & 0xFF);
    v[at + 1] = uint8_t(x >> 8);
}

inline void append16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(uint8_t(x & 0xFF));
    v.push_back(uint8_t(x >> 8));
}

// One bit image of w by h dots; dot(i, j) says whether column i of row j is set.
template <class Dot>
std::vector<uint8_t> image(int w, int h, Dot dot) {
    std::vector<uint8_t> out;
    append16(out, unsigned(w));
    append16(out, unsigned(h));
    const int stride = (w + 7) / 8;
    for (int j = 0; j < h; ++j)
        for (int b = 0; b < stride; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                int i = b * 8 + bit;
                if (i < w && dot(i, j)) byte |= uint8_t(0x80 >> bit);
            }
            out.push_back(byte);
        }
    return out;
}

inline std::vector<uint8_t> build(const std::vector<Pattern>& patterns,
                                  const std::vector<Part>& parts) {
    std::vector<uint8_t> pool;
    std::map<std::string, uint16_t> shared;  // REF strings and pin names
    auto zstring = [&](const std::string& s) {
        uint16_t at = uint16_t(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.push_back(0);
        return at;
    };
    auto once = [&](const std::string& key, auto make) {
        auto it = shared.find(key);
        if (it != shared.end()) return it->second;
        uint16_t at = make();
        shared[key] = at;
        return at;
    };
    once("z:U", [&] { return zstring("U"); });

    std::vector<uint8_t> images, ptable, pnames;
    for (const Pattern& p : patterns) {
        pnames.resize(pnames.size() + 2);
        put16(pnames, pnames.size() - 2, zstring(p.name));
        const int fw = 10 * p.x + 1, fh = 10 * p.y + 1;
        auto full = [&](int i, int j) {
            return j < int(p.rows.size()) && i < int(p.rows[std::size_t(j)].size()) &&
                   p.rows[std::size_t(j)][std::size_t(i)] == '*';
        };
        auto scaled = [&](int f) {
            return [&, f](int i, int j) {
                for (int b = j * f; b < j * f + f && b < fh; ++b)
                    for (int a = i * f; a < i * f + f && a < fw; ++a)
                        if (full(a, b)) return true;
                return false;
            };
        };
        append16(ptable, unsigned(images.size()));
        auto img = image(fw, fh, full);
        images.insert(images.end(), img.begin(), img.end());
        append16(ptable, unsigned(images.size()));
        img = image(5 * p.x + 1, 5 * p.y + 1, scaled(2));
        images.insert(images.end(), img.begin(), img.end());
        append16(ptable, unsigned(images.size()));
        img = image(2 * p.x + 1, 2 * p.y + 1, scaled(5));
        images.insert(images.end(), img.begin(), img.end());
    }

    std::vector<uint8_t> names, index, defs;
    for (const Part& part : parts) {
        const uint16_t def_at = uint16_t(defs.size());
        for (const std::string& n : part.names) {
            append16(names, zstring(n));
            append16(names, 0);
            append16(index, def_at);
        }
        const uint16_t ref = once("z:" + part.ref, [&] { return zstring(part.ref); });
        uint16_t sides = 0;
        for (const Pin& pin : part.pins) sides |= uint16_t(0x8000 >> ((pin.word >> 8) & 3));
        defs.push_back(part.x);
        defs.push_back(part.y);
        defs.push_back(part.dp);
        defs.insert(defs.end(), 3, 0);
        append16(defs, ref);
        append16(defs, part.pattern < 0 ? 0xFFFFu : unsigned(part.pattern));
        append16(defs, unsigned(part.pins.size()) | sides | unsigned(part.extra_rows_bits));
        for (const Pin& pin : part.pins) {
            append16(defs, pin.word);
            uint16_t name = 0xFFFF;
            if (!pin.name.empty())
                name = once("c:" + pin.name, [&] {
                    uint16_t at = uint16_t(pool.size());
                    pool.push_back(uint8_t(pin.name.size()));
                    pool.insert(pool.end(), pin.name.begin(), pin.name.end());
                    return at;
                });
            append16(defs, name);
            for (int d = 0; d < part.dp; ++d)
                append16(defs, d < int(pin.numbers.size()) ? pin.numbers[std::size_t(d)] : 0);
        }
    }

    std::vector<uint8_t> out(LIB_HEADER_SIZE, 0);
    std::copy(LIB_MAGIC, LIB_MAGIC + LIB_MAGIC_SIZE, out.begin());
    put16(out, LIBH_COUNT, unsigned(index.size() / 2));
    std::size_t at = LIB_HEADER_SIZE;
    const std::size_t n_names = at, n_index = n_names + names.size(),
                      n_defs = n_index + index.size(), n_pat = n_defs + defs.size(),
                      n_img = n_pat + ptable.size() + pnames.size(), n_pool = n_img + images.size();
    put16(out, LIBH_NAMES, unsigned(n_names));
    put16(out, LIBH_INDEX, unsigned(n_index));
    put16(out, LIBH_DEFS, unsigned(n_defs));
    put16(out, LIBH_PATTERNS, unsigned(n_pat));
    put16(out, LIBH_IMAGES, unsigned(n_img));
    put16(out, LIBH_POOL, unsigned(n_pool));
    for (auto* v : {&names, &index, &defs, &ptable, &pnames, &images, &pool})
        out.insert(out.end(), v->begin(), v->end());
    return out;
}

// The one-pattern, one-part library of 141 bytes: pattern P1 (1 by 1, no
// dots), part ABC (2 by 1, PTN P1) with one pin at L0, number 1, name IN.
inline std::vector<uint8_t> example() {
    Pattern p1{"P1", 1, 1, {}};
    Part abc;
    abc.names = {"ABC"};
    abc.x = 2;
    abc.y = 1;
    abc.pattern = 0;
    abc.pins = {{pin_word(0, 0), "IN", {1}}};
    return build({p1}, {abc});
}

// A fresh empty directory under the system's temporary directory.
inline std::filesystem::path scratch_dir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kw_library_test_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace fixture

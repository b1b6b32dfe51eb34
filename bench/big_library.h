// A library as large as the format allows in names, for benchmarks that
// look names up or load whole libraries: 1024 names (prefix0..prefix1023) on
// 256 definitions of 16 pins, 32 patterns of 4 by 4 units.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/library/libfixture.h"

inline std::string numbered(const char* prefix, int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
    return buf;
}

inline std::vector<uint8_t> bench_big_library(const char* name_prefix = "PART") {
    std::vector<fixture::Pattern> patterns;
    for (int k = 0; k < 32; ++k) {
        fixture::Pattern p{numbered("PT", k), 4, 4, {}};
        for (int j = 0; j < 41; ++j) p.rows.push_back(std::string(std::size_t(j % 41), '*'));
        patterns.push_back(p);
    }
    std::vector<fixture::Part> parts;
    for (int d = 0; d < 256; ++d) {
        fixture::Part p;
        for (int a = 0; a < 4; ++a) p.names.push_back(numbered(name_prefix, d * 4 + a));
        p.x = 4;
        p.y = 8;
        p.pattern = d % 32;
        for (int i = 0; i < 16; ++i)
            p.pins.push_back({fixture::pin_word(i < 8 ? 0 : 2, i % 8, i & 1 ? PINW_TYPE_N : 0),
                              numbered("P", i), {uint16_t(i + 1)}});
        parts.push_back(p);
    }
    return fixture::build(patterns, parts);
}

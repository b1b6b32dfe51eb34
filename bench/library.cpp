// Library costs that grow with library size: validating a near-full library
// at load, looking a name up across 16 full slots (a drawing load does one
// lookup per part), and filling the pin table for a part.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "../tests/library/libfixture.h"
#include "library/library.h"
#include "model/store.h"

namespace {

std::string numbered(const char* prefix, int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
    return buf;
}

// 1024 names on 256 definitions of 16 pins, 32 patterns of 4 by 4 units.
std::vector<uint8_t> big_library() {
    std::vector<fixture::Pattern> patterns;
    for (int k = 0; k < 32; ++k) {
        fixture::Pattern p{numbered("PT", k), 4, 4, {}};
        for (int j = 0; j < 41; ++j) p.rows.push_back(std::string(std::size_t(j % 41), '*'));
        patterns.push_back(p);
    }
    std::vector<fixture::Part> parts;
    for (int d = 0; d < 256; ++d) {
        fixture::Part p;
        for (int a = 0; a < 4; ++a) p.names.push_back(numbered("PART", d * 4 + a));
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

const std::vector<uint8_t>& library_bytes() {
    static const std::vector<uint8_t> lib = big_library();
    return lib;
}

void fill_slots() {
    library_clear_all();
    for (int i = 0; i < LIBRARY_SLOTS; ++i)
        library_load_bytes(library_bytes().data(), library_bytes().size(), "BIG", 1);
}

void BM_ValidateFullLibrary(benchmark::State& state) {
    const auto& lib = library_bytes();
    if (libformat_validate(std::span<const uint8_t>(lib.data(), lib.size())) != LIBF_OK) {
        state.SkipWithError("fixture is not a valid library");
        return;
    }
    for (auto _ : state) {
        int16_t r = libformat_validate(std::span<const uint8_t>(lib.data(), lib.size()));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lib.size()));
}
BENCHMARK(BM_ValidateFullLibrary);

void BM_FindMissingAcross16Slots(benchmark::State& state) {
    fill_slots();
    int16_t slot = 0, index = 0;
    for (auto _ : state) {
        char name[] = "NOSUCHPART";
        benchmark::DoNotOptimize(library_find_part(name, &slot, &index));
    }
    library_clear_all();
}
BENCHMARK(BM_FindMissingAcross16Slots);

void BM_PinList16Pins(benchmark::State& state) {
    fill_slots();
    uint8_t rec[SIZE_PART] = {};
    rec[REC_TYPE] = OBJ_PART;
    wr16(rec + REC_X, 500);
    wr16(rec + REC_Y, 500);
    int k = 0;
    for (auto _ : state) {
        rec[PART_ORIENT] = uint8_t(k++ & 7);
        benchmark::DoNotOptimize(part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table));
        part_extent(rec);
    }
    library_clear_all();
}
BENCHMARK(BM_PinList16Pins);

}  // namespace

// Library costs that grow with library size: validating a near-full library
// at load, looking a name up across 16 full slots (a drawing load does one
// lookup per part), and filling the pin table for a part.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "big_library.h"
#include "library/library.h"
#include "model/store.h"

namespace {

const std::vector<uint8_t>& library_bytes() {
    static const std::vector<uint8_t> lib = bench_big_library();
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

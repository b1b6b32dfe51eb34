// Compiling and dumping the biggest libraries the format allows. The table
// limits and the image sizes cannot all be reached in one 64000-byte file,
// so two sources are measured: one with 1024 part names (given in reverse
// order, the bubble sort's worst case) and 256 patterns, and one with as many
// of the largest pattern images (20 x 15 units, every dot set) as fit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lbdump/lbdump.h"
#include "tools/lbmaker/lbmaker.h"

namespace {

std::string pattern(const std::string& name, int x, int y, char dot) {
    std::string s = "#PTN " + name + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    for (int j = 0; j < 10 * y + 1; ++j) s += std::string(10 * x + 1, (j + x) % 3 ? dot : '.') + "\n";
    return s + "#PTNEND\n";
}

std::string many_names_source() {
    std::string s;
    for (int k = 0; k < 256; ++k) s += pattern("P" + std::to_string(k), 1, 1, '*');
    char buf[64];
    for (int d = 255; d >= 0; --d) {
        for (int a = 3; a >= 0; --a) {
            std::snprintf(buf, sizeof buf, "#DEF N%03d%d\n", d, a);
            s += buf;
        }
        s += "4 8 4\nREF IC\nPTN P" + std::to_string(d) + "\n";
        for (int p = 0; p < 8; ++p) {
            std::snprintf(buf, sizeof buf, "L%d %d %d -%d A%d N \\PIN%d\n", p, p + 1, p + 9, p + 17, p + 25, p);
            s += buf;
        }
        s += "#DEFEND\n";
    }
    return s;
}

std::string largest_images_source() {
    std::string s;
    for (int k = 0; k < 12; ++k) s += pattern("BIG" + std::to_string(k), 20, 15, '*');
    return s + "#DEF BODY\n20 15 1\nPTN BIG0\nL1 1 - IN\n#DEFEND\n";
}

void compile_bench(benchmark::State& state, const std::string& src) {
    std::vector<std::uint8_t> lib;
    std::string listing;
    for (auto _ : state) {
        listing.clear();
        if (lbmaker_compile("BENCH.SRC", src, nullptr, lib, listing) != LBM_OK) {
            state.SkipWithError(listing.c_str());
            break;
        }
        benchmark::DoNotOptimize(lib.data());
    }
    state.counters["lib_bytes"] = static_cast<double>(lib.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}

void dump_bench(benchmark::State& state, const std::string& src) {
    std::vector<std::uint8_t> lib;
    std::string listing, text;
    if (lbmaker_compile("BENCH.SRC", src, nullptr, lib, listing) != LBM_OK) {
        state.SkipWithError(listing.c_str());
        return;
    }
    for (auto _ : state) {
        if (lbdump_text(lib, text) != LBD_OK) {
            state.SkipWithError("dump failed");
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_CompileManyNames(benchmark::State& s) { compile_bench(s, many_names_source()); }
void BM_CompileLargestImages(benchmark::State& s) { compile_bench(s, largest_images_source()); }
void BM_DumpManyNames(benchmark::State& s) { dump_bench(s, many_names_source()); }
void BM_DumpLargestImages(benchmark::State& s) { dump_bench(s, largest_images_source()); }

}  // namespace

BENCHMARK(BM_CompileManyNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileLargestImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpManyNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpLargestImages)->Unit(benchmark::kMillisecond);

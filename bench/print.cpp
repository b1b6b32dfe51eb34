// Cost of printing the largest drawing: rasterising a full store on the
// 3000 x 2000 sheet into every band fill of a landscape job (17 fills, each
// a walk over all records), the whole Bid_out of it (fills and the 750 KB
// file), and the virtual printer interpreting the drawing's ESC/P printout.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "base/settings.h"
#include "full_sheet.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/printer_port.h"
#include "print/band.h"
#include "print/bid_out.h"
#include "print/print_out.h"
#include "tools/kwprint/kwprint.h"

namespace {

struct Band {
    std::unique_ptr<uint8_t[]> buf{new uint8_t[PB_BUFFER_BYTES]};
    Band() { pb_buffer = buf.get(); }
    ~Band() { pb_buffer = nullptr; }
};

void BM_RenderAllFills(benchmark::State& state) {
    if (!bench_full_sheet()) {
        state.SkipWithError("TTL.LIB not found beside the benchmark");
        return;
    }
    Band band;
    int fills = 0;
    for (auto _ : state) {
        pb_set_layout(false);
        fills = 0;
        for (int top = 0; top < sheet_max_y; top += pb_strips * PB_STRIP_ROWS, ++fills) {
            pb_band_top = int16_t(top);
            pb_render_fill();
        }
        benchmark::DoNotOptimize(pb_buffer[100]);
    }
    state.counters["fills"] = fills;
    state.counters["records"] = store_count;
}
BENCHMARK(BM_RenderAllFills)->Unit(benchmark::kMillisecond);

void BM_BidWrite(benchmark::State& state) {
    if (!bench_full_sheet()) {
        state.SkipWithError("TTL.LIB not found beside the benchmark");
        return;
    }
    Band band;
    const std::string path = "/tmp/kw_bench_" + std::to_string(::getpid()) + ".BID";
    for (auto _ : state)
        if (bid_write(path.c_str()) != 0) state.SkipWithError("bid_write failed");
    std::remove(path.c_str());
}
BENCHMARK(BM_BidWrite)->Unit(benchmark::kMillisecond);

// The drawing's ESC/P printout, made once by a real job (sheet feeder on,
// so that its only prompt is the first; a key pushed ahead answers it).
std::vector<uint8_t> escp_stream() {
    static std::vector<uint8_t> bytes;
    if (!bytes.empty() || !bench_full_sheet()) return bytes;
    const std::string path = "/tmp/kw_bench_" + std::to_string(::getpid()) + ".PRN";
    prn_port_set_path(0, path);
    SHEET_FEEDER = true;
    PRINTER = PRINTER_ESCP;
    kbd_push(0x0D, 0x1C);
    Band band;
    const int r = print_landscape();
    prn_port_close_all();
    std::ifstream in(path, std::ios::binary);
    if (r == 0) bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(path.c_str());
    return bytes;
}

void BM_KwprintEscp(benchmark::State& state) {
    const std::vector<uint8_t> s = escp_stream();
    if (s.empty()) {
        state.SkipWithError("no printout");
        return;
    }
    size_t pages = 0;
    for (auto _ : state) {
        KwpResult r;
        kwp_interpret(s.data(), s.size(), KWP_GUESS, r);
        pages = r.pages.size();
        benchmark::DoNotOptimize(r.pages.data());
    }
    state.counters["stream_bytes"] = double(s.size());
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_KwprintEscp)->Unit(benchmark::kMillisecond);

}  // namespace

// Object store walks over a full store: appending it full, compacting with
// half the records deleted, and hit-testing every record against a window.
#include <benchmark/benchmark.h>

#include "model/hit.h"
#include "model/store.h"

namespace {

// Wires, junctions and labels spread over a 3000 x 2000 sheet until the
// store refuses more.
void fill_store() {
    store_clear();
    uint8_t wire[SIZE_LINE] = {OBJ_WIRE};
    uint8_t dot[SIZE_JUNCTION] = {OBJ_JUNCTION};
    uint8_t label[SIZE_LABEL] = {OBJ_LABEL};
    to_counted("DATA12", label + LABEL_TEXT);
    for (int i = 0;; ++i) {
        int x = (i * 37) % 3000, y = (i * 53) % 2000;
        wr16(wire + REC_X, x);
        wr16(wire + REC_Y, y);
        wr16(wire + LINE_X2, x + 50);
        wr16(wire + LINE_Y2, y);
        wr16(dot + REC_X, x);
        wr16(dot + REC_Y, y);
        wr16(label + REC_X, x);
        wr16(label + REC_Y, y);
        const uint8_t* r = i % 3 == 0 ? wire : i % 3 == 1 ? dot : label;
        if (!store_append(r)) break;
    }
}

void BM_AppendUntilFull(benchmark::State& state) {
    for (auto _ : state) {
        fill_store();
        benchmark::DoNotOptimize(store_used);
    }
    state.counters["records"] = store_count;
}
BENCHMARK(BM_AppendUntilFull);

void BM_CompactHalfDeleted(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fill_store();
        bool del = false;
        store_for_each([&](uint8_t* r) {
            if (del) r[REC_FLAGS] |= F_DELETED;
            del = !del;
        });
        state.ResumeTiming();
        benchmark::DoNotOptimize(store_compact());
    }
}
BENCHMARK(BM_CompactHalfDeleted);

void BM_HitTestFullStore(benchmark::State& state) {
    fill_store();
    const ClipRect window{500, 500, 1139, 959};
    for (auto _ : state) {
        int visible = 0;
        store_for_each([&](uint8_t* r) { visible += hit_record(r, window, 0) != 0; });
        benchmark::DoNotOptimize(visible);
    }
    state.counters["records"] = store_count;
}
BENCHMARK(BM_HitTestFullStore);

}  // namespace

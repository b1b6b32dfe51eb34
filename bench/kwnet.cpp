// kwnet on the largest drawings the store holds: the connectivity pass
// alone, over the shared full sheet, over a store full of wired resistors
// (parts, T-junctions, labels) and over a store of nothing but wires (about 6300, in crossing meshes
// with junctions), and the whole program on the first drawing from a file,
// process start to netlist written.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/datafile_format.h"
#include "full_sheet.h"
#include "library/library.h"
#include "model/store.h"
#include "tools/kwnet/netlist.h"
#include "tools/lbmaker/lbmaker.h"

extern char** environ;

namespace {

const char* const SOURCE = "#DEF R\n2 2 1\nREF R\nL1 1 -\nR1 2 -\n#DEFEND\n";
std::vector<uint8_t> lib_bytes;

void load_library() {
    if (lib_bytes.empty()) {
        std::string listing;
        auto none = [](const std::string&, std::string&) { return false; };
        if (lbmaker_compile("B.SRC", SOURCE, none, lib_bytes, listing) != 0) std::abort();
    }
    library_clear_all();
    if (library_load_bytes(lib_bytes.data(), lib_bytes.size(), "B", 1) != 0) std::abort();
}

bool put_line(uint8_t type, int x1, int y1, int x2, int y2) {
    const uint16_t before = store_used;
    full_sheet::add_line(type, x1, y1, x2, y2);
    return store_used != before;
}

bool put_point(uint8_t type, int x, int y) {
    uint8_t r[SIZE_JUNCTION] = {};
    r[REC_TYPE] = type;
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    return store_append(r) != nullptr;
}

bool put_label(int x, int y, int n) {
    uint8_t r[SIZE_LABEL] = {};
    r[REC_TYPE] = OBJ_LABEL;
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    r[LABEL_TEXT] = uint8_t(std::snprintf(reinterpret_cast<char*>(r + LABEL_TEXT + 1), 11, "S%d", n));
    return store_append(r) != nullptr;
}

bool put_part(int x, int y, int n) {
    uint8_t r[SIZE_PART] = {};
    r[REC_TYPE] = OBJ_PART;
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    r[PART_VALUE] = 3;
    std::memcpy(r + PART_VALUE + 1, "10K", 3);
    r[PART_REF] = uint8_t(std::snprintf(reinterpret_cast<char*>(r + PART_REF + 1), 7, "R%d", n));
    return store_append(r) != nullptr;
}

// Rows of resistors in pairs: the wire between a pair is a net, named by a
// label on every second pair; the odd resistor's other pin drops to the
// pair wire of the row below, joining it at a junction.
void fill_parts() {
    load_library();
    store_clear();
    for (int n = 0;; ++n) {
        const int x = 100 + (n % 45) * 60, y = 100 + (n / 45) * 40;
        if (!put_part(x, y, n + 1)) break;
        if (n % 2 == 0) {
            if (!put_line(OBJ_WIRE, x + 10, y - 10, x + 30, y - 10)) break;
            if (n % 4 == 0 && !put_label(x + 15, y - 10, n)) break;
        } else if (!put_line(OBJ_WIRE, x + 10, y - 10, x + 20, y - 10) ||
                   !put_line(OBJ_WIRE, x + 20, y - 10, x + 20, y + 30) || !put_point(OBJ_JUNCTION, x + 20, y + 30)) {
            break;
        }
    }
}

// Wires alone: horizontal and vertical runs crossing on a 20-dot mesh,
// junctions on every second crossing.
void fill_wires() {
    load_library();
    store_clear();
    for (int n = 0;; ++n) {
        const int x = 20 + (n % 140) * 20, y = 20 + (n / 140) * 20;
        if (!put_line(OBJ_WIRE, x, y, x + 20, y) || !put_line(OBJ_WIRE, x, y, x, y + 20)) break;
        if (n % 2 == 0 && !put_point(OBJ_JUNCTION, x + 10, y)) break;
    }
}

// The full sheet the drawing and printing benchmarks share: TTL.LIB parts
// in every orientation among random wires, buses and labels. Registered
// first, as the benchmarks after it build stores of their own.
void BM_ConnectivityFullSheet(benchmark::State& state) {
    if (!bench_full_sheet()) {
        state.SkipWithError("TTL.LIB not beside the benchmark");
        return;
    }
    for (auto _ : state) {
        Netlist n;
        net_build(n);
        benchmark::DoNotOptimize(n.nets.data());
    }
    state.counters["records"] = store_count;
}
BENCHMARK(BM_ConnectivityFullSheet)->Unit(benchmark::kMillisecond);

void BM_ConnectivityFullStoreOfParts(benchmark::State& state) {
    fill_parts();
    for (auto _ : state) {
        Netlist n;
        net_build(n);
        benchmark::DoNotOptimize(n.nets.data());
    }
    state.counters["records"] = store_count;
    state.counters["bytes"] = store_used;
}
BENCHMARK(BM_ConnectivityFullStoreOfParts)->Unit(benchmark::kMillisecond);

void BM_ConnectivityFullStoreOfWires(benchmark::State& state) {
    fill_wires();
    for (auto _ : state) {
        Netlist n;
        net_build(n);
        benchmark::DoNotOptimize(n.nets.data());
    }
    state.counters["records"] = store_count;
}
BENCHMARK(BM_ConnectivityFullStoreOfWires)->Unit(benchmark::kMillisecond);

// The whole program: start, KW.CFG, the library, the 63000-byte drawing,
// the pass, the netlist written out.
void BM_KwnetWholeProcess(benchmark::State& state) {
    namespace fs = std::filesystem;
    const char* bin = std::getenv("KW_BIN");
    const std::string exe = std::string(bin ? bin : KW_SOURCE_DIR "/build/bin") + "/kwnet";
    if (!fs::exists(exe)) {
        state.SkipWithError("kwnet not built (set KW_BIN)");
        return;
    }
    char tmpl[] = "/tmp/kwnetbenchXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const fs::path dir = tmpl;
    fill_parts();
    {
        std::ofstream f(dir / "BIG.KW2", std::ios::binary);
        uint8_t buf[DATAFILE_MAX_RECORD];
        datafile_encode_header(4, buf);
        f.write(reinterpret_cast<char*>(buf), DATAFILE_HEADER_SIZE);
        store_for_each([&](const uint8_t* r) {
            uint16_t n = datafile_encode_record(r, nullptr, "R", buf);
            f.write(reinterpret_cast<char*>(buf), n);
        });
        std::ofstream(dir / "B.LIB", std::ios::binary)
            .write(reinterpret_cast<const char*>(lib_bytes.data()), std::streamsize(lib_bytes.size()));
        std::ofstream(dir / "KW.CFG") << "LIB B\n";
    }
    // The drawing named as a user in its directory types it; the netlist on
    // the standard output, as "kwnet BIG.KW2 > /dev/null" (a file's own
    // creation costs what the file system asks, not what kwnet does).
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("BIG.KW2"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("kwnet failed");
    }
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    fs::remove_all(dir);
}
BENCHMARK(BM_KwnetWholeProcess)->Unit(benchmark::kMillisecond);

// The floor under the figure above on the same machine at the same moment:
// starting and ending a process that does nothing.
void BM_EmptyProcess(benchmark::State& state) {
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ) != 0) std::abort();
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond);

}  // namespace

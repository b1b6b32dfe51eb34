// kwsoak: the editor under a long random session.
//
//   kwsoak --seed N --events M [--lib LIB]... [DRAWING.KW2]...
//
// A seeded random stream of M events (keys weighted toward the menus'
// hotkeys, Enter and Escape, texts with Shift JIS characters, numbers,
// arrows with Shift and Ctrl, mouse motion and buttons, loads of the
// drawings given) becomes a script of the headless host, and the editor
// runs it in a private directory holding copies of the drawings and a
// KW.CFG naming the libraries (the starter libraries beside kwsoak when no
// --lib is given). Each time a main-menu command returns, and each time
// an Edit command is done, the store is checked: walking store_count
// records ends exactly at store_used, with no record of size 0 or of a
// type the store never holds; every part names a library part or one the
// drawing shows as missing. At the main menu no live record may carry a
// selection or piece mark, and the drawing saved and read back must give
// the same records.
//
// Long soaks run as a row of sessions of at most 100000 events, each in a
// process of its own on a fresh copy of the drawings. Exit 0 when every
// check held. An editor that does not start (a library or KW.CFG that
// cannot be read) is no failed check: kwsoak says so and exits with 2. On a
// failed check or a crash the seed, the session and its script are
// printed, the directory is left in place, and kwsoak exits with 1; the
// script replays in kwat (`kwat --script SCRIPT FIRST.KW2`)
// from a copy of its "start" directory, which keeps the drawings and the
// KW.CFG as they were.
#include <csignal>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/kw_main.h"
#include "cli/cli.h"
#include "config/config_file.h"
#include "base/records.h"
#include "base/settings.h"
#include "edit/edit_menu.h"
#include "files/datafile.h"
#include "host/headless.h"
#include "host/host.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "model/refnum.h"
#include "model/store.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CHECK_FILE = "KWSOAK$$.KW2";

unsigned long long soak_seed = 0;
std::string script_path;
std::string start_dir;
char crash_note[1024];

// A failed check: the session ends with status 1, and kwsoak names the
// seed and the script.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "kwsoak: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::error_code& ec_ignore() {
    static std::error_code ec;
    return ec;
}

void on_crash(int sig) {
    ssize_t r = ::write(2, crash_note, std::strlen(crash_note));
    (void)r;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// ---- the checks --------------------------------------------------------------

bool known_type(uint8_t t) { return t <= OBJ_TAG || t == OBJ_PART || t == OBJ_COMMENT; }

bool part_resolves(const uint8_t* r) {
    const int16_t slot = rd16s(r + PART_SLOT), index = rd16s(r + PART_NUMBER);
    return library_slot_loaded(slot) && index >= 0 && index < int(library_part_count(slot));
}

void check_walk() {
    uint32_t off = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        if (off >= store_used)
            fail("record " + std::to_string(i) + " of " + std::to_string(store_count) +
                 " starts at " + std::to_string(off) + ", past store_used " + std::to_string(store_used));
        const uint8_t* r = store_buffer + off;
        if (!known_type(r[REC_TYPE]))
            fail("record " + std::to_string(i) + " at " + std::to_string(off) + " has type " +
                 std::to_string(r[REC_TYPE]));
        const uint16_t n = record_size(r);
        if (n == 0) fail("record " + std::to_string(i) + " at " + std::to_string(off) + " has size 0");
        if (r[REC_TYPE] == OBJ_PART && !part_resolves(r)) {
            PartDef def{};
            if (part_definition(rd16s(r + PART_SLOT), rd16s(r + PART_NUMBER), &def) == 0)
                fail("part at " + std::to_string(off) + " neither resolves nor shows as missing");
        }
        off += n;
    }
    if (off != store_used)
        fail("walking " + std::to_string(store_count) + " records ends at " + std::to_string(off) +
             ", store_used is " + std::to_string(store_used));
}

// Live records as a data file keeps them: the saved flags only, and parts
// whose library is gone left out (they are written without a name).
std::vector<std::vector<uint8_t>> saved_view() {
    std::vector<std::vector<uint8_t>> out;
    store_for_each([&](const uint8_t* r) {
        if (r[REC_TYPE] == OBJ_PART && !part_resolves(r)) return;
        std::vector<uint8_t> b(r, r + record_size(r));
        b[REC_FLAGS] &= F_SAVED;
        out.push_back(std::move(b));
    });
    return out;
}

// Saves the drawing, reads it back into the store and compares, then puts
// the store and everything reading touched back exactly as it was, so the
// session goes on as the script alone would have it.
void check_round_trip() {
    static std::vector<uint8_t> image;
    image.assign(store_buffer, store_buffer + store_used);
    const uint16_t used = store_used, count = store_count;
    const bool modified = data_modified, pending = compaction_pending;
    int16_t ref[REFNUM_SLOTS];
    for (int i = 0; i < REFNUM_SLOTS; ++i) ref[i] = refnum_value(int16_t(i));
    const uint16_t ref_used = refnum_used, ref_next = refnum_next;
    const bool backup = BACKUP_FILE, pin = PIN_INFO_FILE;
    BACKUP_FILE = PIN_INFO_FILE = false;

    const auto before = saved_view();
    dos_delete(CHECK_FILE);
    const int w = datafile_write(CHECK_FILE, nullptr, 0);
    BACKUP_FILE = backup;
    PIN_INFO_FILE = pin;
    if (w != 0) fail("saving the drawing for the check failed: " + std::to_string(w));
    store_clear();
    std::FILE* f = dos_open(CHECK_FILE);
    if (!f) fail("the saved drawing does not open");
    // A zero offset keeps the sheet as it is (the header's size is not
    // applied), so the view is untouched.
    const DataOffset none{0, 0};
    const int r = datafile_read_records(f, &none);
    std::fclose(f);
    dos_delete(CHECK_FILE);
    const auto after = saved_view();

    if (!image.empty()) std::memcpy(store_buffer, image.data(), image.size());
    store_used = used;
    store_count = count;
    data_modified = modified;
    compaction_pending = pending;
    for (int i = 0; i < REFNUM_SLOTS; ++i) refnum_store(int16_t(i), ref[i]);
    refnum_used = ref_used;
    refnum_next = ref_next;

    if (r != 0) fail("reading the saved drawing back gave " + std::to_string(r));
    if (before.size() != after.size())
        fail("save and reload: " + std::to_string(before.size()) + " records became " +
             std::to_string(after.size()));
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            fail("save and reload: record " + std::to_string(i) + " (type " +
                 std::to_string(before[i][REC_TYPE]) + ") differs");
}

long checks = 0;

void after_edit_command() {
    ++checks;
    check_walk();
}

void after_command() {
    ++checks;
    check_walk();
    uint16_t i = 0;
    store_for_each([&](const uint8_t* r) {
        if (r[REC_FLAGS] & (F_SEL1 | F_SEL2))
            fail("record of type " + std::to_string(r[REC_TYPE]) + " (live record " +
                 std::to_string(i) + ") keeps a selection mark at the main menu");
        ++i;
    });
    check_round_trip();
}

// ---- the random session --------------------------------------------------------

struct Generator {
    std::mt19937_64 rng;
    std::vector<std::string> drawings;
    explicit Generator(unsigned long long seed) : rng(seed) {}

    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
    template <std::size_t N>
    const char* one(const char* const (&from)[N]) { return from[pick(int(N))]; }

    std::string text() {
        static const char* const PIECES[] = {"A", "R", "10K", "IN", "7", "x", "_", "-", "Vcc",
                                             "抵抗", "ｱ", "回路", "Z9", " ", "%", "."};
        std::string t;
        for (int i = pick(4) + 1; i > 0; --i) t += one(PIECES);
        return "\"" + t + "\"";
    }

    // One event of the session as a script token (some are a few tokens).
    std::string event() {
        // Q is left out: a confirmed Quit would end the session early.
        static const char* const HOTKEYS[] = {"A", "F", "G", "P", "E", "Z", "O", "L", "S", "B",
                                              "I", "W", "J", "D", "T", "C", "R", "M", "U", "X",
                                              "N", "V", "K", "H", "Y"};
        static const char* const ARROWS[] = {"Up", "Down", "Left", "Right"};
        static const char* const HELD[] = {"", "", "S-", "C-"};
        static const char* const MOUSE[] = {"lclick", "rclick", "ldown", "lup"};
        static const char* const OTHER[] = {"y", "n", "Space", "BS", "Del", "Home", "End",
                                            "PgUp", "PgDn", "Tab", "F1", "F2", "F3", "byte 81",
                                            "byte 82"};
        const int r = pick(100);
        if (r < 30) return one(HOTKEYS);
        if (r < 42) return "Enter";
        if (r < 52) return "Esc";
        if (r < 54) return "S-Esc";
        if (r < 70) return std::string(one(HELD)) + one(ARROWS) + (pick(4) == 0 ? "*8" : "");
        if (r < 76) return text();
        if (r < 80) return "\"" + std::to_string(pick(200)) + "\"";
        if (r < 88)
            return "mouse " + std::to_string(pick(81) - 40) + " " + std::to_string(pick(61) - 30);
        if (r < 92) return one(MOUSE);
        if (r < 99 || drawings.empty()) return one(OTHER);
        // Load another drawing; the questions after it take what follows.
        return "S-Esc F L \"" + drawings[std::size_t(pick(int(drawings.size())))] + "\" Enter";
    }
};

long soak_events = 0;
bool quit_early = false;
std::chrono::steady_clock::time_point soak_start;

// The end of a session that held: the last check and the figures. Exit 0,
// or EXIT_QUIT when the session quit before its script ran out.
constexpr int EXIT_QUIT = 10;
// The editor ended before its first command: start-up failed.
constexpr int EXIT_NOT_STARTED = 11;

[[noreturn]] void finish() {
    after_command();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - soak_start).count();
    if (quit_early)
        std::printf("kwsoak: seed %llu: the session quit before its end, after %.2f s; %ld checks held\n",
                    soak_seed, s, checks);
    else
        std::printf("kwsoak: seed %llu: %ld events in %.2f s, %ld checks held\n", soak_seed,
                    soak_events, s, checks);
    std::fflush(stdout);
    std::_Exit(quit_early ? EXIT_QUIT : 0);
}

// One session of the editor in its own process, on a fresh copy of the
// start directory; returns only in the parent: the child's wait status.
int run_session(const std::string& run_dir, const std::string& first_drawing, long events) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid > 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }
    if (::chdir(run_dir.c_str()) != 0) std::_Exit(1);
    std::snprintf(crash_note, sizeof crash_note, "kwsoak: crashed\n");
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, on_crash);
    kw_command_done = after_command;
    edit_command_done = after_edit_command;
    std::vector<std::string> args = {"kwsoak", "--headless", "--script", script_path};
    if (!first_drawing.empty()) args.push_back(first_drawing);
    std::vector<char*> av;
    for (std::string& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    soak_events = events;
    soak_start = std::chrono::steady_clock::now();
    // The script running out while the editor waits for a key is the
    // normal end of a session.
    headless_on_exhausted(finish);
    const int status = host_run(int(args.size()), av.data(), kw_main, HOST_PCAT);
    // The main loop checks once before it reads its first key: an editor
    // that ends before any check never started (its own messages say why).
    if (checks == 0) std::_Exit(EXIT_NOT_STARTED);
    // 0: the session found its way to a confirmed Quit before the script
    // ran out; what was left of it is not counted.
    if (status != 0) fail("the editor ended with status " + std::to_string(status));
    quit_early = true;
    finish();
}

constexpr CliOption KWSOAK_OPTIONS[] = {{"--seed", true}, {"--events", true}, {"--lib", true}};
const CliProgram KWSOAK_CLI = {
    "kwsoak", "kwsoak --seed N --events M [--lib LIB]... [DRAWING.KW2]...",
    "Runs the editor headless under a seeded random session of M events over\n"
    "copies of the drawings, checking the object store after every command and\n"
    "a save and reload at the main menu.\n"
    "\n"
    "  --seed N        the seed of the random session (required)\n"
    "  --events M      the number of events (required)\n"
    "  --lib LIB       a library to load (.LIB optional; repeatable); default\n"
    "                  the starter libraries beside kwsoak\n"
    "  --help          this text\n"
    "  --version       the version line\n"
    "\n"
    "Exit status: 0 when every check held; 1 on a failed check or a crash (the\n"
    "seed, the session and its script are printed); 2 for a bad command line or\n"
    "an editor that does not start (a library or KW.CFG that cannot be read).\n",
    KWSOAK_OPTIONS};

int usage(const std::string& why) { return cli_bad_usage(KWSOAK_CLI, why); }

}  // namespace

int main(int argc, char** argv) {
    long events = -1;
    bool have_seed = false;
    std::vector<std::string> libs, drawings;
    if (int status = cli_conventions(argc, argv, KWSOAK_CLI); status >= 0) return status;
    const std::vector<std::string> args = cli_arguments(argc, argv);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--seed" || a == "--events" || a == "--lib") && i + 1 < args.size()) {
            const std::string v = args[++i];
            char* end = nullptr;
            if (a == "--lib") {
                libs.push_back(config_lib_option_name(v.c_str()));
            } else if (a == "--seed") {
                soak_seed = std::strtoull(v.c_str(), &end, 10);
                if (v.empty() || *end) return usage("--seed needs a whole number");
                have_seed = true;
            } else {
                events = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end || events < 0) return usage("--events needs a whole number");
            }
        } else if (a == "--seed" || a == "--events" || a == "--lib") {
            return usage(a + " needs a value");
        } else if (!a.empty() && a[0] != '-') {
            drawings.push_back(a);
        } else {
            return usage("unexpected argument " + a);
        }
    }
    if (!have_seed || events < 0) return usage("--seed and --events are needed");

    // The starter libraries beside the program stand in for --lib.
    const std::string here = dos_program_dir();
    if (libs.empty())
        for (const char* n : {"TTL", "DISCRETE", "ANALOG", "CONN"})
            if (fs::exists(here + n + ".LIB")) libs.push_back(here + n);

    char tmpl[] = "/tmp/kwsoak-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        std::perror("kwsoak: temporary directory");
        return 1;
    }
    const std::string root = tmpl;
    start_dir = root + "/start";
    const std::string run_dir = root + "/run";
    fs::create_directories(start_dir);

    Generator gen(soak_seed);
    std::string cfg = "LIB_PRINT_INH\r\nBACKUP_FILE\r\nPIN_INFO_FILE\r\nSHEET_FEEDER\r\n";
    for (const std::string& l : libs) cfg += "LIB " + fs::absolute(l).string() + "\r\n";
    std::ofstream(start_dir + "/KW.CFG", std::ios::binary) << cfg;
    for (const std::string& d : drawings) {
        std::error_code ec;
        std::string name = dos_upper(fs::path(d).filename().string());
        fs::copy_file(d, start_dir + "/" + name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "kwsoak: cannot copy %s: %s\n", d.c_str(), ec.message().c_str());
            return 1;
        }
        gen.drawings.push_back(name);
    }

    // Long soaks run as a row of sessions, each a process of its own with a
    // script the host takes whole; session r > 0 draws from a seed made
    // from the given one, so the same command line gives the same sessions.
    constexpr long SESSION_EVENTS = 100000;
    const std::string first = gen.drawings.empty() ? std::string() : gen.drawings.front();
    const auto t0 = std::chrono::steady_clock::now();
    long done = 0, counted = 0;
    for (long r = 0; r == 0 || done < events; ++r) {
        const long n = std::min(SESSION_EVENTS, events - done);
        const unsigned long long session_seed = r == 0 ? soak_seed : soak_seed ^ (0x9E3779B97F4A7C15ull * r);
        gen.rng.seed(session_seed);
        script_path = root + "/SOAK-" + std::to_string(r) + ".TXT";
        {
            std::ofstream s(script_path);
            s << "# kwsoak --seed " << soak_seed << " --events " << events << ": session " << r
              << " (seed " << session_seed << ")\n";
            for (long i = 0; i < n; ++i) s << gen.event() << (i % 16 == 15 ? "\n" : " ");
            s << "\n";
        }
        std::error_code ec;
        fs::remove_all(run_dir, ec);
        fs::copy(start_dir, run_dir, fs::copy_options::recursive, ec);
        // A sanitizer ends the process after its report without a signal,
        // so the way back to a failure is named before the session starts.
        std::fprintf(stderr, "kwsoak: seed %llu, session %ld: script %s\n", soak_seed, r, script_path.c_str());
        const int status = run_session(run_dir, first, n);
        if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_NOT_STARTED) {
            std::fprintf(stderr,
                         "kwsoak: the editor did not start (a library or KW.CFG cannot be read); "
                         "nothing was checked\n");
            fs::remove_all(root, ec_ignore());
            return 2;
        }
        const bool quit = WIFEXITED(status) && WEXITSTATUS(status) == EXIT_QUIT;
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && !quit) {
            std::fprintf(stderr,
                         "kwsoak: FAILED: seed %llu, session %ld; reproducing script %s (replay it with "
                         "kwat --script in a copy of %s)\n",
                         soak_seed, r, script_path.c_str(), start_dir.c_str());
            return 1;
        }
        fs::remove(script_path, ec);
        done += n;
        if (!quit) counted += n;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("kwsoak: seed %llu: %ld events in %.2f s (%.0f events/s in sessions that ran to their end)\n",
                soak_seed, events, secs, secs > 0 ? double(counted) / secs : 0.0);
    fs::remove_all(root, ec_ignore());
    return 0;
}

// Types arbitrary keys into the File menu in a private directory holding two
// drawings: loads, saves over and beside them, wildcard lists, Init, Quit and
// the questions between. Any sequence must end with a result the menu
// documents, give back every scratch piece, and leave no temporary file of
// an interrupted save behind.
//
// Input: byte 0 holds the settings (backups, pin file, unsaved data), then
// one byte per key from a small alphabet without directory separators, so
// that nothing is written outside the directory. After the last key
// Shift+Escape is typed, which ends the menu. Each run works in that
// directory and returns to the starting one, where a crash report goes
// (a failure found by the sanitizers is reported from the private one:
// give -artifact_prefix an absolute path).
#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "files/datafile.h"
#include "files/file_menu.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/gr.h"
#include "ui/dialog.h"
#include "view/view.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 6> NAMED = {KK_ENTER, KK_ESC, KK_BS, KK_UP, KK_DOWN, KK_SPACE};
constexpr char ALPHABET[] = "ABILMNPQSYabilmnpqsy*?.0K2W";

KbdPair alphabet_char(std::uint8_t b) {
    KbdPair p{};
    kbd_char_pair(ALPHABET[b % (sizeof ALPHABET - 1)], 0, &p);
    return p;
}

void add_junction(int x, int y) {
    std::uint8_t j[6] = {0, 0, std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y),
                         std::uint8_t(y >> 8)};
    store_append(j);
}

// Regular files of the directory are removed; true when one of them was a
// temporary file of a save.
bool clear_dir() {
    bool temp_left = false;
    DIR* d = ::opendir(".");
    if (!d) std::abort();
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (n.find(".$$$") != std::string::npos) temp_left = true;
        ::unlink(n.c_str());
    }
    ::closedir(d);
    return temp_left;
}

// The directory the fuzzer was started in, where it writes what it found.
char start_dir[4096];

void check(bool ok) {
    if (ok) return;
    int back = ::chdir(start_dir);
    (void)back;
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static char work_dir[] = "/tmp/kwfuzzfileXXXXXX";
    static bool in_dir = false;
    if (!in_dir) {
        if (!::getcwd(start_dir, sizeof start_dir) || !::mkdtemp(work_dir)) std::abort();
        std::atexit([] {
            if (::chdir(work_dir) == 0) clear_dir();
            ::rmdir(work_dir);
        });
        in_dir = true;
    }
    if (::chdir(work_dir) != 0) std::abort();
    if (size < 1) return 0;
    fuzz_keys_begin(data + 1, size - 1, NAMED, alphabet_char);
    emulated_screen_reset();
    view_init();

    clear_dir();
    store_clear();
    add_junction(100, 100);
    datafile_write("A.KW2", nullptr, 0);
    add_junction(200, 120);
    datafile_write("B.XYZ", nullptr, 0);
    BACKUP_FILE = data[0] & 1;
    PIN_INFO_FILE = data[0] & 2;
    if (data[0] & 4) store_clear();
    data_modified = data[0] & 8;
    file_set_current_name((data[0] & 16) ? "A.KW2" : "");

    int r = file_menu();
    check(r == 0 || r == 1 || r == -1 || r == -2);
    check(arena_depth() == 0);
    check(!text_upper_mode);
    check(!clear_dir());

    gr_close();
    host_clear_hooks();
    kbd_clear();
    check(::chdir(start_dir) == 0);
    return 0;
}

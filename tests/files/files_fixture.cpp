#include "files_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>

#include "config/settings.h"
#include "edit/refnum.h"
#include "files/datafile.h"
#include "files/file_menu.h"
#include "library/library.h"
#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "machine/vga.h"
#include "model/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "tools/lbmaker/lbmaker.h"
#include "ui/dialog.h"
#include "view/view.h"

namespace {

std::deque<TypedKey> queue;
bool dry = false;
int overrun = 0;

void feed(HostPoll) {
    if (kbd_count() > 0) return;
    while (!queue.empty() && queue.front().check) {
        auto check = queue.front().check;
        queue.pop_front();
        check();
    }
    TypedKey k{};
    if (queue.empty()) {
        // Shift+Escape unwinds every loop, so a test that asks for more
        // keys than it gave still ends; it is reported as a failure.
        dry = true;
        if (++overrun > 200) {
            std::fprintf(stderr, "key script ran dry and the program keeps asking\n");
            std::abort();
        }
        k = shift_esc();
    } else {
        k = queue.front();
        queue.pop_front();
    }
    kbd_set_shift(k.shift);
    kbd_push(k.pair.ch, k.pair.scan);
}

}  // namespace

std::vector<TypedKey> text(const std::string& s) {
    std::vector<TypedKey> v;
    for (char c : s) v.push_back(ch(c));
    return v;
}

TypedKey ch(char c) {
    TypedKey k{};
    uint8_t shift = kbd_char_needs_shift(c) ? KBD_LSHIFT : 0;
    kbd_char_pair(c, shift, &k.pair);
    k.shift = shift;
    return k;
}

TypedKey key(KbdKey kk, uint8_t shift) {
    TypedKey k{};
    kbd_key_pair(kk, shift, &k.pair);
    k.shift = shift;
    return k;
}

TypedKey peek(std::function<void()> check) {
    TypedKey k{};
    k.check = std::move(check);
    return k;
}

bool text_at(int x, int y, const std::string& s, int colour) {
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        for (int r = 0; r < 8; ++r) {
            uint8_t bits = font8_table[static_cast<size_t>(c & 0x7F) * 8 + static_cast<size_t>(r)];
            for (int b = 0; b < 8; ++b) {
                int p = vga_pixel(x + 8 * static_cast<int>(i) + b, y + 1 + r);
                bool ink = (bits & (0x80 >> b)) != 0;
                if (ink ? p != colour : p != 0) return false;
            }
        }
    }
    return true;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> dir_files() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(".")) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == ".." || n == "KW2.$ER") continue;
            names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void load_library(const std::string& name, const std::string& src) {
    std::vector<uint8_t> lib;
    std::string listing;
    int16_t r = lbmaker_compile(name + ".SRC", src, lbmaker_read_dos, lib, listing);
    ASSERT_EQ(r, LBM_OK) << listing;
    ASSERT_EQ(library_load_bytes(lib.data(), lib.size(), name.c_str(), 1), 0);
}

void FilesTest::SetUp() {
    char buf[4096];
    ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
    old_cwd = buf;
    char tmpl[] = "/tmp/kwfilesXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_EQ(::chdir(dir.c_str()), 0);

    settings_reset();
    queue.clear();
    dry = false;
    overrun = 0;
    kbd_clear();
    clock_set_virtual(true);
    HostHooks h;
    h.poll_keyboard = feed;
    host_set_hooks(h);
    arena_init();
    macro_clear_all();
    font_reset_table();
    vga_reset();
    gr_open();
    text_upper_mode = false;
    text_digits_mode = false;
    library_clear_all();
    store_clear();
    data_modified = false;
    refnum_reset();
    file_set_current_name("");
    datafile_fail_after_bytes = -1;
    view_init();
    ERROR_LOG = true;
    log_open();
}

void FilesTest::TearDown() {
    log_close();
    ERROR_LOG = false;
    gr_close();
    host_clear_hooks();
    kbd_clear();
    queue.clear();
    datafile_fail_after_bytes = -1;
    library_clear_all();
    store_clear();
    settings_reset();
    ASSERT_EQ(::chdir(old_cwd.c_str()), 0);
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
}

void FilesTest::type(const std::vector<TypedKey>& keys) {
    for (const TypedKey& k : keys) queue.push_back(k);
}

void FilesTest::type(std::initializer_list<TypedKey> keys) {
    for (const TypedKey& k : keys) queue.push_back(k);
}

int FilesTest::keys_left() const { return static_cast<int>(queue.size()); }
bool FilesTest::ran_dry() const { return dry; }

std::string FilesTest::messages() const {
    std::ifstream in("KW2.$ER", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

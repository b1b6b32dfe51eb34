/*
 * Runs each data-file and File-menu test between a SetUp and a TearDown that handle state shared
 * by the whole process: current directory, emulated screen, log, libraries and store. The helpers
 * open files by the path given, so relative names resolve in the directory SetUp entered. Tests
 * queue keys with type() and then check pixels, file bytes or the log text.
 */
#include "files_fixture.h"

#include "../support/fail_writes.h"
#include "../support/glyph_cells.h"
#include "../support/work_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>

#include "base/settings.h"
#include "files/datafile.h"
#include "library/library.h"
#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "tools/lbmaker/lbmaker.h"
#include "ui/dialog.h"
#include "view/view.h"

bool text_at(int x, int y, const std::string& s, int colour) {
    return glyph_text_at(vga_pixel, x, y, s, colour);
}

// A file that can't be opened gives an empty vector, just like an empty file; file_exists tells
// them apart. Bytes pass through char, so 0xFF may be read as -1 but is stored as 255.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Opening truncates, so a shorter replacement leaves no tail of the old content.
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
    // readdir promises no order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void load_library(const std::string& name, const std::string& src) {
    std::vector<uint8_t> lib;
    std::string listing;
    int16_t r = lbmaker_compile(name + ".SRC", src, lbmaker_read_dos, lib, listing);
    // A failed ASSERT returns only from this function; the calling test carries on.
    ASSERT_EQ(r, LBM_OK) << listing;
    ASSERT_EQ(library_load_bytes(lib.data(), lib.size(), name.c_str(), 1), 0);
}

void FilesTest::SetUp() {
    dir = work_dir_enter("kwfiles", old_cwd);
    ASSERT_FALSE(dir.empty()) << "no temporary directory";

    // Shift+Escape unwinds every loop, so a test that asks for more keys
    // than it gave still ends (and is reported as a failure); past 200 the
    // program under test is stuck.
    emulated_screen_open(200);
    fail_writes_after(-1);
    view_init();
    ERROR_LOG = true;
    log_open();
}

// gtest calls this even after a fatal failure in SetUp, so dir may be empty here. The directory
// goes last, after the log inside it is closed.
void FilesTest::TearDown() {
    log_close();
    ERROR_LOG = false;
    emulated_screen_close();
    fail_writes_after(-1);
    library_clear_all();
    store_clear();
    settings_reset();
    if (!work_dir_leave(dir, old_cwd)) ADD_FAILURE() << "could not leave or remove " << dir;
}

void FilesTest::type(const std::vector<TypedKey>& keys) { typed_keys_add(keys); }

void FilesTest::type(std::initializer_list<TypedKey> keys) { typed_keys_add(keys); }

int FilesTest::keys_left() const { return typed_keys_left(); }
bool FilesTest::ran_dry() const { return typed_keys_ran_dry(); }

std::string FilesTest::messages() const {
    std::ifstream in("KW2.$ER", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

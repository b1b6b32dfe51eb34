// Types arbitrary keys and mouse motion into the Edit menu over a loaded
// drawing of every kind of object (wires crossing at junctions, a part with
// wires on its pins, a bus, texts), in a private directory where eXport
// writes and Import reads. After every command the store must walk cleanly
// from its first record to store_used and no record may carry a selection
// mark; at the end the menu must have returned a documented result, given
// back its pointer list and every scratch piece, and compacted the store.
//
// Input: byte 0 holds the settings (preview limit, an almost full store,
// a small sheet), then one byte per event: bytes from 0xF0 up move the mouse
// (low nibble: direction and length), lower ones are keys (named keys, then
// the menu letters and a few file-name characters). After the last byte
// Shift+Escape is typed, which ends the menu.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings.h"
#include "edit/edit_menu.h"
#include "edit/edit_select.h"
#include "files/datafile.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/mouse_driver.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "tools/lbmaker/lbmaker.h"
#include "ui/dialog.h"
#include "view/draw.h"
#include "view/view.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 8> NAMED = {KK_ENTER, KK_ESC, KK_BS,   KK_UP,
                                         KK_DOWN,  KK_LEFT, KK_RIGHT, KK_SPACE};
constexpr char ALPHABET[] = "BCMRDUXIPYNbcmrdxipyn*?.AK2";

KbdPair alphabet_char(std::uint8_t b) {
    KbdPair p{};
    kbd_char_pair(ALPHABET[b % (sizeof ALPHABET - 1)], 0, &p);
    return p;
}

// Mouse bytes become driver motion before the next read; others are keys.
void feed(HostPoll why) {
    FuzzKeys& k = fuzz_keys;
    if (kbd_count() == 0 && k.left > 0 && *k.next >= 0xF0) {
        const std::uint8_t b = *k.next++;
        --k.left;
        const int len = 8 * (1 + (b & 3));
        const int dir = (b >> 2) & 3;
        mdrv_add_pixels(dir == 0 ? len : dir == 1 ? -len : 0, dir == 2 ? len : dir == 3 ? -len : 0);
        return;
    }
    fuzz_keys_feed(why);
}

// A failed check names itself before aborting, so a finding says what broke.
void check_at(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    std::abort();
}
#define check(ok) check_at((ok), #ok)

// Every record lies whole inside store_used, and the walk ends there.
void check_store() {
    uint32_t off = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        const uint16_t n = record_size(store_buffer + off);
        check(n != 0 && off + n <= store_used);
        off += n;
    }
    check(off == store_used && store_used <= STORE_LIMIT);
}

int marks() {
    int n = 0;
    uint32_t off = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        n += (store_buffer[off + REC_FLAGS] & (F_SEL1 | F_SEL2)) != 0;
        off += record_size(store_buffer + off);
    }
    return n;
}

void after_command() {
    check_store();
    check(marks() == 0);
    check(arena_depth() == 0);
    check(cursor_min_x == 10 && cursor_min_y == 10);
}

void put(std::vector<std::uint8_t> rec) { check(store_append(rec.data()) != nullptr); }

std::vector<std::uint8_t> rec(std::uint8_t type, int x, int y, int x2 = 0, int y2 = 0) {
    std::vector<std::uint8_t> r(is_line_record(&type) ? SIZE_LINE : SIZE_JUNCTION, 0);
    r[REC_TYPE] = type;
    wr16(&r[REC_X], x);
    wr16(&r[REC_Y], y);
    if (r.size() == SIZE_LINE) {
        wr16(&r[LINE_X2], x2);
        wr16(&r[LINE_Y2], y2);
    }
    return r;
}

std::vector<std::uint8_t> text_rec(std::uint8_t type, int x, int y, const char* t) {
    std::vector<std::uint8_t> r(SIZE_LABEL, 0);
    r[REC_TYPE] = type;
    wr16(&r[REC_X], x);
    wr16(&r[REC_Y], y);
    to_counted(t, &r[LABEL_TEXT]);
    return r;
}

// The drawing around the sheet cursor's start (320, 230).
void build_drawing(bool nearly_full) {
    store_clear();
    int16_t slot = 0, index = 0;
    char name[] = "R";
    if (library_find_part(name, &slot, &index) == 0) {
        std::vector<std::uint8_t> p(SIZE_PART, 0);
        p[REC_TYPE] = OBJ_PART;
        wr16(&p[REC_X], 330);
        wr16(&p[REC_Y], 230);
        wr16(&p[PART_SLOT], slot);
        wr16(&p[PART_NUMBER], index);
        put(p);
    }
    put(rec(OBJ_WIRE, 200, 230, 310, 230));
    put(rec(OBJ_WIRE, 340, 230, 500, 230));
    put(rec(OBJ_WIRE, 320, 150, 320, 350));
    put(rec(OBJ_WIRE, 250, 260, 420, 320));
    put(rec(OBJ_JUNCTION, 320, 230));
    put(rec(OBJ_JUNCTION, 400, 230));
    put(rec(OBJ_JUNCTION, 320, 200));
    put(rec(OBJ_JUNCTION, 340, 230));
    put(rec(OBJ_BUS, 280, 280, 380, 280));
    put(rec(OBJ_DASHLINE, 260, 180, 260, 300));
    put(rec(OBJ_ENTRY, 300, 280));
    put(text_rec(OBJ_LABEL, 300, 250, "CLK"));
    put(text_rec(OBJ_TAG, 360, 260, "IN"));
    if (nearly_full) {
        const auto j = rec(OBJ_JUNCTION, 1500, 1100);
        while (store_used + SIZE_JUNCTION <= STORE_LIMIT - 12) put(j);
    }
    data_modified = false;
}

char start_dir[4096];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static char work_dir[] = "/tmp/kwfuzzeditXXXXXX";
    static bool ready = false;
    if (!ready) {
        if (!::getcwd(start_dir, sizeof start_dir) || !::mkdtemp(work_dir)) std::abort();
        std::atexit([] {
            if (::chdir(work_dir) == 0) {
                for (const std::string& f : dos_find_files("*.*")) ::unlink(f.c_str());
            }
            ::rmdir(work_dir);
        });
        ready = true;
    }
    if (size < 1) return 0;
    if (::chdir(work_dir) != 0) std::abort();
    for (const std::string& f : dos_find_files("*.*")) ::unlink(f.c_str());

    fuzz_keys_begin(data + 1, size - 1, NAMED, alphabet_char);
    HostHooks h = host_hooks();
    h.poll_keyboard = feed;
    host_set_hooks(h);
    emulated_screen_reset();
    mdrv_set_installed(true);
    mouse_open();
    library_clear_all();
    {
        static const char* const src = "#DEF R\n2 1 1\nREF R\nL0 1 -\nR0 2 -\n#DEFEND\n";
        std::vector<std::uint8_t> lib;
        std::string listing;
        if (lbmaker_compile("T.SRC", src, lbmaker_read_dos, lib, listing) == LBM_OK)
            library_load_bytes(lib.data(), lib.size(), "T", 1);
    }
    DETAILED_MOVE_LIMIT = (data[0] & 1) ? 2 : 16;
    if (data[0] & 4) SHEET = 0;
    view_init();
    build_drawing(data[0] & 2);
    // The same drawing as a file for Import, and loaded back as the drawing.
    datafile_write("A.KW2", nullptr, 0);
    store_clear();
    if (std::FILE* f = dos_open("A.KW2")) {
        datafile_read_records(f, nullptr);
        std::fclose(f);
    }
    redraw_all();
    cursor_show();

    edit_command_done = after_command;
    const int r = edit_menu();
    edit_command_done = nullptr;
    check(r == -1 || r == -2);
    check(!edit_list_is_open());
    check(!compaction_pending);
    after_command();
    StoreWalk w;
    uint16_t live = 0;
    while (store_walk_next(w)) ++live;
    check(live == store_count);  // compacted: nothing deleted is left
    check(!text_upper_mode);

    cursor_hide();
    gr_close();
    host_clear_hooks();
    kbd_clear();
    library_clear_all();
    check(::chdir(start_dir) == 0);
    return 0;
}

// Types arbitrary keys into Get and Attribute, one command after the other,
// over a drawing whose labels, tags, comments and parts overlap around the
// start of the cursor, with libraries that have gates with an alternate
// form and four devices. After every command the store must still walk
// exactly from record to record to its used size, hold only records the
// editor could have made (texts within their fields, parts of loaded
// libraries, no deleted record left once Attribute is done), and every
// scratch piece must be back.
//
// Input: byte 0 chooses how full the store starts and which command comes
// first; then one byte per key. After the last key Shift+Escape is typed,
// which ends both commands.
#include <array>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "edit/attribute.h"
#include "edit/get.h"
#include "model/refnum.h"
#include "library/library.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/gr.h"
#include "tools/lbmaker/lbmaker.h"
#include "view/view.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 7> NAMED = {KK_ENTER, KK_ESC, KK_BS, KK_UP, KK_DOWN, KK_LEFT, KK_RIGHT};
constexpr char ALPHABET[] = "PRMVNXICOTLSH1234qgd0-";

KbdPair alphabet_char(std::uint8_t b) {
    KbdPair p{};
    kbd_char_pair(ALPHABET[b % (sizeof ALPHABET - 1)], 0, &p);
    return p;
}

const char* const GATES = R"(#DEF  GATE
  4 4 4
  REF IC
  L1 1 4 9 12 N
  L3 2 5 10 13 N
  R2 3 6 8 11 -
#DEFEND
#DEF  GATEI
  4 4 4
  REF IC
  L1 1 4 9 12 -
  L3 2 5 10 13 -
  R2 3 6 8 11 N
#DEFEND
#DEF  R
  2 1 1
  REF R
  L1 1 -
#DEFEND
#DEF  QQ
  1 1 1
  REF -
#DEFEND
)";

// Aborts naming the failed condition, so a finding says what broke.
#define check(ok) check_at((ok), #ok)
void check_at(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    std::abort();
}

bool libraries_ready() {
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    std::vector<std::uint8_t> lib;
    std::string listing;
    if (lbmaker_compile("G.SRC", GATES, lbmaker_read_dos, lib, listing) != LBM_OK) return false;
    library_clear_all();
    ok = library_load_bytes(lib.data(), lib.size(), "GATES", 1) == 0 &&
         library_load_bytes(lib.data(), lib.size(), "MORE", 1) == 0;
    return ok;
}

void append_text(std::uint8_t type, int x, int y, const char* text, std::uint8_t flags = 0) {
    std::uint8_t r[SIZE_LABEL] = {type, flags};
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    to_counted(text, r + LABEL_TEXT);
    store_append(r);
}

void append_comment(int x, int y, const char* text) {
    std::uint8_t r[SIZE_COMMENT_MAX] = {OBJ_COMMENT};
    wr16(r + REC_X, x);
    wr16(r + REC_Y, y);
    int n = to_counted(text, r + CMT_TEXT);
    wr16(r + CMT_LENGTH, SIZE_COMMENT_BASE + n);
    r[CMT_FONT] = CMT_FONT_LARGE;
    store_append(r);
}

// Objects overlapping at the cursor's start and one grid step around it.
void build_drawing(int fill) {
    store_clear();
    refnum_reset();
    const int cx = cursor_x, cy = cursor_y;
    std::uint8_t part[SIZE_PART];
    for (int i = 0; i < 4; ++i) {
        get_build_part(i & 1, i, part);
        wr16(part + REC_X, cx + 10 * (i % 3));
        wr16(part + REC_Y, cy + 10);
        part[PART_ORIENT] = std::uint8_t((i * 3) & 7);
        store_append(part);
    }
    append_text(OBJ_LABEL, cx - 10, cy + 5, "D9");
    append_text(OBJ_LABEL, cx - 10, cy - 5, "NET12345678", F_VERT);
    append_text(OBJ_TAG, cx - 10, cy, "A5", 2);
    append_comment(cx - 10, cy + 5, "comment");
    // Junctions far away bring the store close to its limit.
    std::uint8_t j[SIZE_JUNCTION] = {OBJ_JUNCTION, 0, 10, 0, 10, 0};
    const int keep_free = fill == 0 ? 30000 : fill == 1 ? 70 : 10;
    while (STORE_LIMIT - store_used > keep_free + SIZE_JUNCTION && store_append(j)) {
    }
    data_modified = false;
}

// The store walks record by record to exactly store_used, and every record
// is one the editor can make.
void check_store(bool after_attribute) {
    std::uint32_t off = 0;
    for (std::uint16_t i = 0; i < store_count; ++i) {
        const std::uint8_t* r = store_buffer + off;
        const std::uint16_t n = record_size(r);
        check(n > 0 && off + n <= store_used);
        if (after_attribute) check(!rec_deleted(r));
        switch (rec_type(r)) {
        case OBJ_LABEL:
        case OBJ_TAG: check(r[LABEL_TEXT] <= LABEL_TEXT_MAX); break;
        case OBJ_COMMENT: check(n == SIZE_COMMENT_BASE + r[CMT_TEXT] && n <= SIZE_COMMENT_MAX); break;
        case OBJ_PART: {
            check(r[PART_VALUE] <= PART_VALUE_MAX && r[PART_REF] <= PART_REF_MAX);
            PartDef def;
            check(part_definition(rd16(r + PART_SLOT), rd16(r + PART_NUMBER), &def) == 0);
            check(r[PART_DEVICE] < def.dp && r[PART_ORIENT] < 8);
            break;
        }
        case OBJ_JUNCTION: break;
        default: check(false);
        }
        off += n;
    }
    check(off == store_used && store_used <= STORE_LIMIT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz_keys_begin(data + 1, size - 1, NAMED, alphabet_char);
    emulated_screen_reset();
    if (!libraries_ready()) std::abort();
    view_init();
    build_drawing(data[0] % 3);
    cursor_show();

    bool get_next = (data[0] & 4) != 0;
    // Each round types at least one key (Attribute with nothing under the
    // cursor types none, Get always reads its prompt), so the rounds end
    // once the keys are used up.
    for (int round = 0; round < 200 && fuzz_keys.left > 0; ++round) {
        int r = get_next ? get_command() : attribute_menu();
        check(r == 0 || r == -1 || r == -2);
        check(arena_depth() == 0);
        check_store(!get_next);
        get_next = !get_next;
    }

    gr_close();
    host_clear_hooks();
    kbd_clear();
    return 0;
}

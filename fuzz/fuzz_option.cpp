// Types arbitrary keys into the Option menu over a small drawing or an empty
// one: the sheet size list, trimming, the mouse speed, the three option
// screens (number entry, the printer row, the screen mode switched to
// 800 x 600 and back or refused) and the Library option with Add over the
// libraries of the current directory. Any sequence must leave every setting
// within its range, the screen geometry matching the mode asked for, the
// libraries unchanged while the drawing holds records, and every scratch
// piece given back.
//
// Input: byte 0 holds the set-up (bit 0: one record on the sheet, bit 1:
// the adapter refuses 800 x 600, bit 2: start in 800 x 600), then one byte
// per key. After the last key Shift+Escape is typed, which ends every menu.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/arena.h"
#include "base/settings.h"
#include "config/option_menu.h"
#include "library/library.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/pcat/vga.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "view/draw.h"
#include "view/view.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 8> NAMED = {KK_ENTER, KK_ESC,  KK_BS,    KK_UP,
                                         KK_DOWN,  KK_LEFT, KK_RIGHT, KK_SPACE};
// The hotkeys of the menus and lists, digits for number rows, wildcards.
constexpr char ALPHABET[] = "STMLPDFARYNstmlpdfar0123456789*?.";

KbdPair alphabet_char(std::uint8_t b) {
    KbdPair p{};
    kbd_char_pair(ALPHABET[b % (sizeof ALPHABET - 1)], 0, &p);
    return p;
}

void check(bool ok, const char* what) {
    if (ok) return;
    __builtin_printf("fuzz_option: %s\n", what);
    std::abort();
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t setup = data[0];
    fuzz_keys_begin(data + 1, size - 1, NAMED, alphabet_char);
    vga_set_svga_allowed(!(setup & 2));
    emulated_screen_reset();
    if (setup & 4) {
        SVGA_800X600 = svga_requested = true;
        gr_close();
        gr_open();
    }
    view_init();
    if (setup & 1) {
        const std::uint8_t j[6] = {0, 0, 100, 0, 100, 0};
        store_append(j);
    }
    redraw_all();
    cursor_show();
    const int libraries = library_count();

    for (int visits = 0; visits < 64 && fuzz_keys.left > 0; ++visits) {
        check(option_menu() == 0, "option_menu returns 0");
        check(arena_depth() == 0, "every scratch piece given back");
        check(in(PAPER_WIDTH, 640, 3200) && in(PAPER_LENGTH, 640, 3200) &&
                  in(LEFT_MARGIN, 0, 1000) && in(PRINTER, PRINTER_ESCP, PRINTER_NM),
              "printer settings in range");
        check(in(mouse_get_speed(), MOUSE_SPEED_MIN, MOUSE_SPEED_MAX), "mouse speed in range");
        check(scr_max_x == (svga_requested ? 799 : 639) && scr_max_y == (svga_requested ? 599 : 479),
              "screen geometry of the mode asked for");
        check(!(svga_requested && !vga_svga_allowed()), "800 x 600 only where the adapter has it");
        check(store_count == 0 || library_count() == libraries,
              "libraries change only for an empty drawing");
        check(in(cursor_x, cursor_min_x, cursor_max_x) && in(cursor_y, cursor_min_y, cursor_max_y),
              "cursor within its limits");
        check(cursor_is_shown(), "the cursor is shown again");
    }
    gr_close();
    host_clear_hooks();
    kbd_clear();
    vga_set_svga_allowed(true);
    return 0;
}

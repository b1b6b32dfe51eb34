// Types arbitrary keys into the menu toolkit and the dialogs on the emulated
// screen: pop-up lists of every size and place, the line editors (single-
// byte, Shift JIS, numeric), the yes/no question and the Zoom menu. Keys
// are what a user can type, so any sequence must end in a result within the
// documented codes, never a crash, an out-of-bounds access or a hang.
//
// Input: a header of 8 bytes choosing the dialog and its parameters, then
// one byte per key. After the last key Shift+Escape is typed, which ends
// every dialog; a dialog that keeps asking past that is a hang.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "base/arena.h"
#include "platform/gr.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "view/view.h"
#include "edit/zoom_menu.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 12> NAMED = {KK_ENTER, KK_ESC,  KK_BS,   KK_UP,   KK_DOWN, KK_LEFT,
                                          KK_RIGHT, KK_HOME, KK_PGUP, KK_PGDN, KK_F1,   KK_SPACE};

// Any other byte is a character code of its own (Shift JIS bytes included).
KbdPair raw_char(std::uint8_t b) { return KbdPair{b, 0}; }

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const std::uint8_t* h = data;
    fuzz_keys_begin(data + 8, size - 8, NAMED, raw_char);
    emulated_screen_reset();

    switch (h[0] % 6) {
    case 0: {  // pop-up list
        const int n = 1 + (h[1] | (h[2] & 1) << 8) % 300;
        const int rows = h[3] % 13;
        const int x = h[4] * 640 / 256;
        const int y = h[5] * 480 / 256;
        std::vector<std::string> text(static_cast<std::size_t>(n));
        std::vector<const char*> items;
        std::vector<std::int16_t> enabled(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            text[static_cast<std::size_t>(i)] = std::string(1 + (i * 7 + h[6]) % 28, 'a' + i % 26);
            items.push_back(text[static_cast<std::size_t>(i)].c_str());
            enabled[static_cast<std::size_t>(i)] = ((i + h[7]) % 3) != 0;
        }
        const char* hotkeys = (h[2] & 2) ? "AFGPEZO0123456789" : nullptr;
        int r = choice_list(n, items.data(), rows, x, y, hotkeys, (h[2] & 4) ? enabled.data() : nullptr);
        check(r >= -2 && r < n);
        check(arena_depth() == 0);
        break;
    }
    case 1: {  // single-byte line editor, in each mode
        const int max_len = 1 + h[1] % 70;
        std::vector<char> buf(static_cast<std::size_t>(max_len) + 1, 0);
        const int start = h[2] % (max_len + 1);
        for (int i = 0; i < start; ++i) buf[static_cast<std::size_t>(i)] = static_cast<char>('a' + i % 26);
        text_upper_mode = h[3] & 1;
        text_digits_mode = h[3] & 2;
        int r = text_input(h[4] % 64 * 8, h[5] % 47 * 10, max_len, buf.data());
        check(r == 0 || r == -1 || r == -2);
        check(std::strlen(buf.data()) <= static_cast<std::size_t>(max_len));
        break;
    }
    case 2: {  // Shift JIS line editor
        const int max_bytes = 1 + h[1] % 80;
        std::vector<char> buf(static_cast<std::size_t>(max_bytes) + 1, 0);
        const int start = h[2] % (max_bytes + 1);
        for (int i = 0; i < start; ++i) buf[static_cast<std::size_t>(i)] = static_cast<char>(h[6] + i);
        int r = kanji_input(h[4] % 64 * 8, h[5] % 29 * 16, max_bytes, buf.data());
        check(r == 0 || r == -1 || r == -2);
        check(std::strlen(buf.data()) <= static_cast<std::size_t>(max_bytes));
        break;
    }
    case 3: {  // numeric entry
        const int lo = (h[1] | h[2] << 8) % 4000;
        const int hi = lo + (h[3] | h[4] << 8) % 4000;
        std::int16_t value = static_cast<std::int16_t>(h[5] | (h[6] & 0x7F) << 8);
        const std::int16_t before = value;
        int r = number_input(0, 10, value, lo, hi);
        check(r == 0 || r == -1 || r == -2);
        check(r == 0 ? (value >= lo && value <= hi) : value == before);
        break;
    }
    case 4: {  // yes/no question
        int r = ask_yes_no("File \"X.KW2\" exists : Overwrite OK?");
        check(r >= -2 && r <= 1);
        break;
    }
    case 5: {  // the Zoom menu over the empty sheet
        view_init();
        int r = zoom_menu();
        check(r == -1 || r == -2);
        break;
    }
    }
    check(arena_depth() == 0);
    gr_close();
    host_clear_hooks();
    kbd_clear();
    return 0;
}

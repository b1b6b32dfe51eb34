// Key macros from KW.CFG, defined and played: each input line before the
// first zero byte becomes the line "<slot> <text>" of the configuration
// (the line's first byte picks one of the 36 slots), and the bytes after it
// are typed: Ctrl+letters and function keys start the macros, Enter ends a
// wait step, Escape abandons what plays. Every event is read until the
// keys run out and nothing plays any more; the playback stack never grows
// past its size, and the reading ends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "platform/input.h"
#include "../tests/support/module_reset.h"

#include "fuzz_keys.h"

namespace {

constexpr std::array<KbdKey, 14> NAMED = {KK_ENTER, KK_ESC, KK_F1, KK_F2, KK_F3, KK_F4, KK_F5,
                                          KK_F6,    KK_F7,  KK_F8, KK_F9, KK_F10, KK_UP, KK_BS};

// Other bytes: a Ctrl+letter for 1..26 (starts that slot), else the character.
KbdPair plain(std::uint8_t b) { return KbdPair{std::uint8_t(b % 64 < 27 ? 1 + b % 26 : b), 0}; }

void check(bool ok) {
    if (!ok) std::abort();
}

std::string slot_name(std::uint8_t b) {
    const int s = b % MACRO_SLOTS;
    if (s < MACRO_FIRST_FKEY) return std::string(1, char('A' + s));
    return "F" + std::to_string(s - MACRO_FIRST_FKEY + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    editor_modules_reset();
    std::size_t i = 0;
    while (i < size && data[i] != 0) {
        std::string line = slot_name(data[i++]) + " ";
        while (i < size && data[i] != 0 && data[i] != '\n' && line.size() < 127) line += char(data[i++]);
        if (i < size && data[i] == '\n') ++i;
        config_line(line.c_str());
    }
    if (i < size) ++i;  // the zero byte
    const std::size_t keys = size - i;
    fuzz_keys_begin(data + i, keys, NAMED, plain);
    // Each key can start at most one macro of at most 80 events.
    const std::size_t limit = (keys + 1) * (MACRO_MAX_EVENTS + 2) + 1000;
    std::size_t events = 0;
    for (;;) {
        InputEvent ev{};
        in_read_event(ev);
        check(macro_playback_depth() >= 0 && macro_playback_depth() <= PLAYBACK_MAX);
        check(++events <= limit);
        if (fuzz_keys.left == 0 && macro_playback_depth() == 0) break;
    }
    host_clear_hooks();
    kbd_clear();
    return 0;
}

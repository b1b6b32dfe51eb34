// Keys for the fuzz targets that drive the editor's dialogs and menus: each
// input byte becomes one key, typed when the program finds the keyboard
// empty. Bytes below twice the number of named keys pick a named key (the
// low bit holds Shift); other bytes become a plain character through the
// target's own mapping. After the last byte Shift+Escape is typed, which
// ends every dialog and menu; a program that keeps asking past that hangs,
// and the target aborts so that libFuzzer reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"

struct FuzzKeys {
    const std::uint8_t* next = nullptr;
    std::size_t left = 0;
    int dry_reads = 0;
    std::span<const KbdKey> named;
    KbdPair (*plain)(std::uint8_t byte) = nullptr;
};

inline FuzzKeys fuzz_keys;

inline void fuzz_keys_feed(HostPoll) {
    if (kbd_count() > 0) return;
    FuzzKeys& k = fuzz_keys;
    KbdPair p{};
    std::uint8_t shift = 0;
    if (k.left == 0) {
        if (++k.dry_reads > 1000) std::abort();  // Shift+Escape no longer ends it
        shift = KBD_LSHIFT;
        kbd_key_pair(KK_ESC, shift, &p);
    } else {
        std::uint8_t b = *k.next++;
        --k.left;
        if (b < 2 * k.named.size()) {
            shift = (b & 1) ? KBD_LSHIFT : 0;
            kbd_key_pair(k.named[b / 2], shift, &p);
        } else {
            p = k.plain(b);
        }
    }
    kbd_set_shift(shift);
    kbd_push(p.ch, p.scan);
}

// Starts typing bytes [data, data + size) and installs the feeder as the
// host's keyboard poll (with no terminal).
inline void fuzz_keys_begin(const std::uint8_t* data, std::size_t size,
                            std::span<const KbdKey> named, KbdPair (*plain)(std::uint8_t)) {
    fuzz_keys = FuzzKeys{data, size, 0, named, plain};
    kbd_clear();
    HostHooks h;
    h.poll_keyboard = fuzz_keys_feed;
    h.has_terminal = [] { return false; };
    host_set_hooks(h);
}

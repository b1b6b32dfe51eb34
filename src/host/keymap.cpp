/*
 * Turns host key events and typed text into BIOS character and scan pairs through the current
 * machine's table. Key presses get their pair at once, while text queues as bytes until feed
 * pushes them.
 */
#include "host/keymap.h"

#include "host/host_machine.h"
#include "host/sjis.h"
#include "machine/dos_chars.h"

std::uint8_t keymap_shift_state(unsigned mods) {
    std::uint8_t s = 0;
    if (mods & KM_RSHIFT) s |= KBD_RSHIFT;
    if (mods & KM_LSHIFT) s |= KBD_LSHIFT;
    if (mods & KM_CTRL) s |= KBD_CTRL;
    if (mods & KM_ALT) s |= KBD_ALT;
    // The two sets of bits differ: KM_NUM | KM_CAPS, 0x30, comes out as 0x60.
    if (mods & KM_NUM) s |= 0x20;
    if (mods & KM_CAPS) s |= 0x40;
    return s;
}

bool keymap_text_allowed(unsigned mods) { return (mods & (KM_CTRL | KM_ALT)) == 0; }

bool keymap_key_pair(const HostKey& key, unsigned mods, KbdPair* out) {
    const std::uint8_t shift = keymap_shift_state(mods);
    switch (key.kind) {
        case HK_NAMED: return key.named != KK_F12 && host_machine().key_pair(key.named, shift, out);
        case HK_PAD:
            return !(mods & (KM_NUM | KM_LSHIFT | KM_RSHIFT)) && host_machine().key_pair(key.named, shift, out);
        case HK_PRINTABLE: {
            // Without Ctrl or Alt the character also arrives as text, so a pair here would type it
            // twice.
            if (key.printable < 0x20 || key.printable > 0x7E || keymap_text_allowed(mods)) return false;
            char c = key.printable;
            if (mods & (KM_LSHIFT | KM_RSHIFT)) c = ascii_upper(c);
            return host_machine().char_pair(c, shift, out);
        }
        case HK_OTHER: break;
    }
    return false;
}

void TypedText::add(const std::string& utf8) {
    std::string sjis;
    sjis_from_utf8(utf8, sjis);
    bytes_.insert(bytes_.end(), sjis.begin(), sjis.end());
}

void TypedText::feed() {
    while (!bytes_.empty()) {
        const std::uint8_t b = bytes_.front();
        KbdPair p{b, 0};
        if (!host_machine().char_pair(static_cast<char>(b), 0, &p)) p = KbdPair{b, 0};
        // A byte leaves the queue only after its push succeeds, so the next call resumes with the
        // refused one.
        if (!host_machine().key_push(p.ch, p.scan)) return;
        bytes_.pop_front();
    }
}

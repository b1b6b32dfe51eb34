// The window hosts' keyboard rule, one for the SDL window and the web page:
// which key presses become BIOS pairs and which type text, whatever names
// the host's own key events use.
//
// Printable characters arrive as text (layout and input method applied) and
// are typed as characters; a key press gives the keys that produce no text
// (Enter, Escape, arrows, function keys ...) and printable keys pressed with
// Ctrl or Alt, which produce control codes or Alt codes. F12 is the host's
// own: it releases the mouse. The keypad's 8, 2, 4 and 6 are cursor keys
// while Num Lock is off; with Num Lock on, or Shift held (which reverses Num
// Lock), they type digits as text.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "machine/host_hooks.h"
#include "machine/machine_io.h"

// Modifiers held, as a host reports them.
enum KeyMods : unsigned {
    KM_LSHIFT = 0x01,
    KM_RSHIFT = 0x02,
    KM_CTRL = 0x04,
    KM_ALT = 0x08,
    KM_NUM = 0x10,
    KM_CAPS = 0x20,
};

// A key cap as a host names it, for keymap_key_pair.
enum HostKeyKind : std::uint8_t {
    HK_OTHER,      // a key the PC keyboard does not have (or F12)
    HK_NAMED,      // named: the KbdKey of a key that types no text
    HK_PAD,        // named: KK_PAD_UP .. KK_PAD_RIGHT, the keypad's 8 2 4 6
    HK_PRINTABLE,  // printable: the unshifted ASCII character of the key
};

struct HostKey {
    HostKeyKind kind = HK_OTHER;
    KbdKey named = KK_NONE;
    char printable = 0;
};

// The BIOS shift state byte for modifiers.
std::uint8_t keymap_shift_state(unsigned mods);
// Whether text should be typed now: not while Ctrl or Alt is held (the key
// press gives those keys).
bool keymap_text_allowed(unsigned mods);
// The pair for a key press, or false when the key is typed through text (or
// gives nothing on a PC keyboard).
bool keymap_key_pair(const HostKey& key, unsigned mods, KbdPair* out);

// Text typed as Shift JIS bytes (characters without a code are left out),
// one keyboard character per byte, waiting for room in the keyboard buffer:
// one text event can carry more double-byte characters than it holds.
class TypedText {
public:
    void add(const std::string& utf8);
    // Moves waiting bytes into the keyboard buffer as far as it has room.
    void feed();
    void clear() { bytes_.clear(); }

private:
    std::deque<std::uint8_t> bytes_;
};

// Key events are taken one at a time and only until a key reaches the
// buffer, so that the shift state the program sees is the one that went
// with that key. The program reads the shift state first and then asks for
// a key; a key typed with other modifiers than those just reported
// therefore waits for the next shift-state read, unless the program keeps
// asking for keys without reading the shift state.
class ShiftReads {
public:
    // At the start of every keyboard poll.
    void poll(HostPoll why) {
        if (why == HOST_POLL_SHIFT)
            key_polls_ = 0;
        else if (why == HOST_POLL_KEY)
            ++key_polls_;
    }
    // Whether a key event with these modifiers must wait in this poll.
    bool must_wait(unsigned mods, HostPoll why) const {
        return why == HOST_POLL_KEY && key_polls_ <= 1 && held(mods) != reported_;
    }
    // After a shift-state poll, the modifiers the program was given.
    void reported(unsigned mods) { reported_ = held(mods); }

private:
    static std::uint8_t held(unsigned mods) {
        return keymap_shift_state(mods) & (KBD_LSHIFT | KBD_RSHIFT | KBD_CTRL | KBD_ALT);
    }
    std::uint8_t reported_ = 0;
    int key_polls_ = 0;
};

/*
 * Keeps typed keys in one ring and the modifiers in one byte, and works out which pair a key or
 * character yields. The pair functions only compute from constant tables; a key reaches the
 * program when the host hands the result to kbd_push. The program side looks at or takes the front
 * of the ring, and its polls first give the host a chance to supply input. The pair functions
 * never read shift_state, so a host passes the modifiers to them as an argument and separately to
 * kbd_set_shift.
 */
#include "machine/pcat/keyboard_bios.h"

#include <array>

#include "machine/host_hooks.h"
#include "machine/key_ring.h"

namespace {

KeyRing ring;
std::uint8_t shift_state = 0;

bool empty() { return ring.empty(); }

void ask_host(HostPoll why) { key_ring_ask_host(ring, why); }

// US layout: scan code of each printable character 20h..7Eh, and whether it
// is typed with Shift.
struct CharKey {
    std::uint8_t scan;
    bool shifted;
};

constexpr std::array<CharKey, 95> build_char_keys() {
    std::array<CharKey, 95> t{};
    // The table starts at the space, so the index is the character less 20h: "A" (41h) lands in
    // entry 21h.
    auto set = [&t](char c, std::uint8_t scan, bool shifted) {
        t[static_cast<std::size_t>(c - 0x20)] = CharKey{scan, shifted};
    };
    // Both strings of a row must have the same length, because the loop below stops at the end of
    // the lower one. The 47 keys with two characters each, and the space, fill all 95 entries.
    const char* row_lower[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    const char* row_upper[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    // The scan code of the first key in each row; the codes then run on without gaps. "e" is at
    // index 2 of the second row, so it gets 10h + 2 = 12h, and "E" gets the same code with shifted
    // set.
    const std::uint8_t row_scan[] = {0x02, 0x10, 0x1E, 0x2B};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; row_lower[r][i]; ++i) {
            set(row_lower[r][i], static_cast<std::uint8_t>(row_scan[r] + i), false);
            set(row_upper[r][i], static_cast<std::uint8_t>(row_scan[r] + i), true);
        }
    }
    set(' ', 0x39, false);
    return t;
}
constexpr std::array<CharKey, 95> char_keys = build_char_keys();

// Per key: the pairs for no modifier, Shift, Ctrl and Alt (0, 0 = nothing).
struct KeyRow {
    KbdKey key;
    std::uint8_t plain_ch, plain_scan;
    std::uint8_t shift_ch, shift_scan;
    std::uint8_t ctrl_ch, ctrl_scan;
    std::uint8_t alt_ch, alt_scan;
};

constexpr KeyRow key_rows[] = {
    {KK_ENTER, 0x0D, 0x1C, 0x0D, 0x1C, 0x0A, 0x1C, 0x00, 0x1C},
    {KK_PAD_ENTER, 0x0D, 0xE0, 0x0D, 0xE0, 0x0A, 0xE0, 0x00, 0xA6},
    {KK_ESC, 0x1B, 0x01, 0x1B, 0x01, 0x1B, 0x01, 0x00, 0x01},
    {KK_BS, 0x08, 0x0E, 0x08, 0x0E, 0x7F, 0x0E, 0x00, 0x0E},
    {KK_TAB, 0x09, 0x0F, 0x00, 0x0F, 0x00, 0x94, 0x00, 0xA5},
    {KK_SPACE, 0x20, 0x39, 0x20, 0x39, 0x20, 0x39, 0x20, 0x39},
    // Grey cursor keys carry E0h so that a program can tell them from the
    // keypad; Shift does not change them (it only shows in the shift state).
    {KK_UP, 0xE0, 0x48, 0xE0, 0x48, 0xE0, 0x8D, 0x00, 0x98},
    {KK_DOWN, 0xE0, 0x50, 0xE0, 0x50, 0xE0, 0x91, 0x00, 0xA0},
    {KK_LEFT, 0xE0, 0x4B, 0xE0, 0x4B, 0xE0, 0x73, 0x00, 0x9B},
    {KK_RIGHT, 0xE0, 0x4D, 0xE0, 0x4D, 0xE0, 0x74, 0x00, 0x9D},
    // Keypad with Num Lock off: Shift turns the keys into digits.
    {KK_PAD_UP, 0x00, 0x48, '8', 0x48, 0x00, 0x8D, 0x00, 0x00},
    {KK_PAD_DOWN, 0x00, 0x50, '2', 0x50, 0x00, 0x91, 0x00, 0x00},
    {KK_PAD_LEFT, 0x00, 0x4B, '4', 0x4B, 0x00, 0x73, 0x00, 0x00},
    {KK_PAD_RIGHT, 0x00, 0x4D, '6', 0x4D, 0x00, 0x74, 0x00, 0x00},
    {KK_HOME, 0xE0, 0x47, 0xE0, 0x47, 0xE0, 0x77, 0x00, 0x97},
    {KK_END, 0xE0, 0x4F, 0xE0, 0x4F, 0xE0, 0x75, 0x00, 0x9F},
    {KK_PGUP, 0xE0, 0x49, 0xE0, 0x49, 0xE0, 0x84, 0x00, 0x99},
    {KK_PGDN, 0xE0, 0x51, 0xE0, 0x51, 0xE0, 0x76, 0x00, 0xA1},
    {KK_INS, 0xE0, 0x52, 0xE0, 0x52, 0xE0, 0x92, 0x00, 0xA2},
    {KK_DEL, 0xE0, 0x53, 0xE0, 0x53, 0xE0, 0x93, 0x00, 0xA3},
    {KK_F11, 0x00, 0x85, 0x00, 0x87, 0x00, 0x89, 0x00, 0x8B},
    {KK_F12, 0x00, 0x86, 0x00, 0x88, 0x00, 0x8A, 0x00, 0x8C},
};

}  // namespace

std::uint8_t kbd_shift_state() {
    // Asked before the byte is read, so that modifiers the host sets during the call are already
    // in the answer.
    ask_host(HOST_POLL_SHIFT);
    return shift_state;
}

// Leaves the key in the ring, so repeated calls see the same one until kbd_read_key takes it. The
// pair may be null when only the answer matters, and it stays unwritten when the result is false.
bool kbd_key_waiting(KbdPair* pair) {
    ask_host(HOST_POLL_KEY);
    if (empty()) return false;
    if (pair) *pair = ring.front();
    return true;
}

KbdPair kbd_read_key() { return key_ring_wait(ring); }

bool kbd_push(std::uint8_t ch, std::uint8_t scan) {
    return ring.push(KbdPair{ch, scan});
}

// Stored without translation: the program gets back exactly the byte the host gave last.
void kbd_set_shift(std::uint8_t state) { shift_state = state; }

void kbd_clear() {
    ring.clear();
    shift_state = 0;
}

int kbd_count() {
    return ring.count();
}

bool kbd_key_pair(KbdKey key, std::uint8_t shift, KbdPair* out) {
    KbdPair p{0, 0};
    if (key >= KK_F1 && key <= KK_F10) {
        int i = key - KK_F1;
        // Each modifier has its own run of ten scan codes. Alt wins over Ctrl and Ctrl over Shift,
        // the same order as for the table rows below: Shift with F3 gives 54h + 2 = 56h, and with
        // Ctrl held too it gives 5Eh + 2 = 60h.
        std::uint8_t base = (shift & KBD_ALT)                  ? 0x68
                            : (shift & KBD_CTRL)               ? 0x5E
                            : (shift & (KBD_LSHIFT | KBD_RSHIFT)) ? 0x54
                                                               : 0x3B;
        p = KbdPair{0x00, static_cast<std::uint8_t>(base + i)};
    } else {
        const KeyRow* row = nullptr;
        // There is no early exit, so if a key were listed twice the later row would win.
        for (const KeyRow& r : key_rows)
            if (r.key == key) row = &r;
        if (!row) return false;
        if (shift & KBD_ALT)
            p = KbdPair{row->alt_ch, row->alt_scan};
        else if (shift & KBD_CTRL)
            p = KbdPair{row->ctrl_ch, row->ctrl_scan};
        else if (shift & (KBD_LSHIFT | KBD_RSHIFT))
            p = KbdPair{row->shift_ch, row->shift_scan};
        else
            p = KbdPair{row->plain_ch, row->plain_scan};
    }
    // Only a pair with both halves 0 means nothing, as for Alt with keypad Up. A character of 0
    // alone is a real key: Shift with Tab gives 00h, 0Fh. On false, out is not written.
    if (p.ch == 0 && p.scan == 0) return false;
    if (out) *out = p;
    return true;
}

// The Shift bits are not looked at, since c is already the shifted or unshifted character; the
// scan code is that of the key which carries it.
bool kbd_char_pair(char c, std::uint8_t shift, KbdPair* out) {
    // The cast makes bytes from 80h up large instead of negative where char is signed, so the
    // range test keeps them away from the table.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return false;
    CharKey k = char_keys[u - 0x20];
    KbdPair p{u, k.scan};
    if (shift & KBD_ALT) {
        // Alt with the top row's digits, "-" and "=" has scan codes of its own.
        if (c >= '1' && c <= '9')
            p = KbdPair{0, static_cast<std::uint8_t>(0x78 + (c - '1'))};
        else if (c == '0' || c == '-' || c == '=')
            p = KbdPair{0, static_cast<std::uint8_t>(c == '0' ? 0x81 : c == '-' ? 0x82 : 0x83)};
        else if (c == ' ')
            p = KbdPair{0x20, 0x39};
        else
            p = KbdPair{0, k.scan};
    } else if (shift & KBD_CTRL) {
        // The low five bits give the same control code for both cases: "a" (61h) and "A" (41h)
        // both become 01h. The scan code stays that of the key. For the other keys, both
        // characters on the key are listed, so "[" and "{" each give 1Bh.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            p.ch = static_cast<std::uint8_t>((u & 0x1F));
        else if (c == '[' || c == '{')
            p.ch = 0x1B;
        else if (c == '\\' || c == '|')
            p.ch = 0x1C;
        else if (c == ']' || c == '}')
            p.ch = 0x1D;
        else if (c == '6' || c == '^')
            p.ch = 0x1E;
        else if (c == '-' || c == '_')
            p.ch = 0x1F;
        else if (c == '2' || c == '@')
            p.ch = 0x00;
        else if (c == ' ')
            p.ch = 0x20;
        else
            return false;  // Ctrl with other keys gives nothing
    }
    if (out) *out = p;
    return true;
}

// False also comes back for characters outside 20h..7Eh, so it does not prove that c can be typed;
// kbd_char_pair tells that.
bool kbd_char_needs_shift(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return false;
    return char_keys[u - 0x20].shifted;
}

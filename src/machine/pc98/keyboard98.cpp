#include "machine/pc98/keyboard98.h"

#include <array>

#include "machine/host_hooks.h"
#include "machine/key_ring.h"

namespace {

KeyRing ring;
std::uint8_t shift_state = 0;

void ask_host(HostPoll why) { key_ring_ask_host(ring, why); }

// JIS layout: the key code of each printable character 20h..7Eh, and
// whether it is typed with SHIFT (0: not on this keyboard).
struct CharKey {
    std::uint8_t code;
    bool shifted;
    bool present;
};

constexpr std::array<CharKey, 95> build_char_keys() {
    std::array<CharKey, 95> t{};
    auto set = [&t](char c, std::uint8_t code, bool shifted) {
        t[static_cast<std::size_t>(c - 0x20)] = CharKey{code, shifted, true};
    };
    // Rows from the top; a blank in the shifted row means nothing there.
    const char* row_lower[] = {"1234567890-^\\", "qwertyuiop@[", "asdfghjkl;:]", "zxcvbnm,./"};
    const char* row_upper[] = {"!\"#$%&'() =~|", "QWERTYUIOP`{", "ASDFGHJKL+*}", "ZXCVBNM<>?"};
    const std::uint8_t row_code[] = {0x01, 0x10, 0x1D, 0x29};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; row_lower[r][i]; ++i) {
            set(row_lower[r][i], static_cast<std::uint8_t>(row_code[r] + i), false);
            if (row_upper[r][i] != ' ')
                set(row_upper[r][i], static_cast<std::uint8_t>(row_code[r] + i), true);
        }
    }
    set('_', 0x33, true);   // the key right of "/"
    set(' ', 0x34, false);
    return t;
}
constexpr std::array<CharKey, 95> char_keys = build_char_keys();

struct KeyRow {
    KbdKey key;
    std::uint8_t ch, code;
};

// Keys with no character of their own give 00h; SHIFT, CTRL and GRPH show
// in the shift state only. End has no key of its own and is taken as HELP,
// Page Up and Page Down as ROLL DOWN and ROLL UP, F11 and F12 as vf.1, vf.2.
constexpr KeyRow key_rows[] = {
    {KK_ENTER, 0x0D, 0x1C}, {KK_PAD_ENTER, 0x0D, 0x1C}, {KK_ESC, 0x1B, 0x00},
    {KK_BS, 0x08, 0x0E},    {KK_TAB, 0x09, 0x0F},       {KK_SPACE, 0x20, 0x34},
    {KK_UP, 0x00, 0x3A},    {KK_DOWN, 0x00, 0x3D},      {KK_LEFT, 0x00, 0x3B},
    {KK_RIGHT, 0x00, 0x3C}, {KK_PAD_UP, 0x00, 0x3A},    {KK_PAD_DOWN, 0x00, 0x3D},
    {KK_PAD_LEFT, 0x00, 0x3B}, {KK_PAD_RIGHT, 0x00, 0x3C}, {KK_HOME, 0x00, 0x3E},
    {KK_END, 0x00, 0x3F},   {KK_PGUP, 0x00, 0x37},      {KK_PGDN, 0x00, 0x36},
    {KK_INS, 0x00, 0x38},   {KK_DEL, 0x00, 0x39},       {KK_F11, 0x00, 0x52},
    {KK_F12, 0x00, 0x53},   {KK_XFER, 0x00, 0x35},      {KK_NFER, 0x00, 0x51},
    {KK_HELP, 0x00, 0x3F},  {KK_STOP, 0x00, 0x60},      {KK_COPY, 0x00, 0x61},
    {KK_VF1, 0x00, 0x52},   {KK_VF2, 0x00, 0x53},       {KK_VF3, 0x00, 0x54},
    {KK_VF4, 0x00, 0x55},   {KK_VF5, 0x00, 0x56},
};

}  // namespace

std::uint8_t kb98_shift_state() {
    ask_host(HOST_POLL_SHIFT);
    return shift_state;
}

bool kb98_key_waiting(KbdPair* pair) {
    ask_host(HOST_POLL_KEY);
    if (ring.empty()) return false;
    if (pair) *pair = ring.front();
    return true;
}

KbdPair kb98_read_key() { return key_ring_wait(ring); }

bool kb98_push(std::uint8_t ch, std::uint8_t code) { return ring.push(KbdPair{ch, code}); }

void kb98_set_shift(std::uint8_t kbd_bits) {
    std::uint8_t s = 0;
    if (kbd_bits & (KBD_LSHIFT | KBD_RSHIFT)) s |= KB98_SHIFT;
    if (kbd_bits & KBD_CTRL) s |= KB98_CTRL;
    if (kbd_bits & KBD_ALT) s |= KB98_GRPH;
    shift_state = s;
}

void kb98_clear() {
    ring.clear();
    shift_state = 0;
}

int kb98_count() { return ring.count(); }

bool kb98_key_pair(KbdKey key, std::uint8_t kbd_bits, KbdPair* out) {
    (void)kbd_bits;  // the modifiers change none of these keys' pairs
    KbdPair p{};
    if (key >= KK_F1 && key <= KK_F10) {
        p = KbdPair{0x00, static_cast<std::uint8_t>(KB98_CODE_F1 + (key - KK_F1))};
    } else {
        const KeyRow* row = nullptr;
        for (const KeyRow& r : key_rows)
            if (r.key == key) row = &r;
        if (!row) return false;
        p = KbdPair{row->ch, row->code};
    }
    if (out) *out = p;
    return true;
}

bool kb98_char_pair(char c, std::uint8_t kbd_bits, KbdPair* out) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return false;
    CharKey k = char_keys[u - 0x20];
    if (!k.present) return false;
    KbdPair p{u, k.code};
    if (kbd_bits & KBD_ALT) {
        p.ch = 0;   // GRPH turns keys into graphic characters the editor does not use
    } else if (kbd_bits & KBD_CTRL) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            p.ch = static_cast<std::uint8_t>(u & 0x1F);
        else if (c == '@')
            p.ch = 0x00;
        else if (c == '[')
            p.ch = 0x1B;
        else if (c == '\\')
            p.ch = 0x1C;
        else if (c == ']')
            p.ch = 0x1D;
        else if (c == '^')
            p.ch = 0x1E;
        else if (c == '_')
            p.ch = 0x1F;
        else if (c != ' ')
            return false;
    }
    if (out) *out = p;
    return true;
}

std::uint8_t kb98_dos_direct_input() {
    if (!kb98_key_waiting(nullptr)) return 0;
    return kb98_read_key().ch;
}

#include "host/dom_keymap.h"

namespace {

struct KeyMap {
    const char* code;
    KbdKey key;
};

// The browser's names of the key caps that type no text. F12 is the page's
// own, as it is the window's: it releases the mouse.
constexpr KeyMap named[] = {
    {"Enter", KK_ENTER},       {"NumpadEnter", KK_PAD_ENTER}, {"Escape", KK_ESC},
    {"Backspace", KK_BS},      {"Tab", KK_TAB},               {"ArrowUp", KK_UP},
    {"ArrowDown", KK_DOWN},    {"ArrowLeft", KK_LEFT},        {"ArrowRight", KK_RIGHT},
    {"Home", KK_HOME},         {"End", KK_END},               {"PageUp", KK_PGUP},
    {"PageDown", KK_PGDN},     {"Insert", KK_INS},            {"Delete", KK_DEL},
    {"F1", KK_F1},             {"F2", KK_F2},                 {"F3", KK_F3},
    {"F4", KK_F4},             {"F5", KK_F5},                 {"F6", KK_F6},
    {"F7", KK_F7},             {"F8", KK_F8},                 {"F9", KK_F9},
    {"F10", KK_F10},           {"F11", KK_F11},
};

constexpr KeyMap keypad[] = {
    {"Numpad8", KK_PAD_UP}, {"Numpad2", KK_PAD_DOWN}, {"Numpad4", KK_PAD_LEFT}, {"Numpad6", KK_PAD_RIGHT},
};

// The unshifted character of a printable key cap on a US layout ("KeyA",
// "Digit1", "Minus" ...), which Ctrl and Alt combine with.
char printable_of(const std::string& code, const std::string& key) {
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0) return code[5];
    if (code == "Space") return ' ';
    // Other keys by what they type, where that is plain ASCII.
    if (key.size() == 1 && key[0] >= 0x20 && key[0] <= 0x7E) return key[0];
    return 0;
}

}  // namespace

HostKey dom_host_key(const std::string& code, const std::string& key, bool* num_lock) {
    *num_lock = false;
    for (const KeyMap& n : named)
        if (code == n.code) return {HK_NAMED, n.key, 0};
    for (const KeyMap& n : keypad)
        if (code == n.code) {
            *num_lock = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
            return {HK_PAD, n.key, 0};
        }
    if (char c = printable_of(code, key)) return {HK_PRINTABLE, KK_NONE, c};
    return {};
}

std::string dom_key_text(const std::string& key) {
    if (key.empty()) return "";
    const unsigned char lead = static_cast<unsigned char>(key[0]);
    const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return len == key.size() && (lead >= 0x20 || len > 1) && lead != 0x7F ? key : "";
}

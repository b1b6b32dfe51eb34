#include "host/sdl_keymap.h"

#include "host/host_machine.h"
#include "machine/dos_chars.h"

namespace {

struct KeyMap {
    SDL_Keycode sdl;
    KbdKey key;
};

constexpr KeyMap named[] = {
    {SDLK_RETURN, KK_ENTER},   {SDLK_KP_ENTER, KK_PAD_ENTER}, {SDLK_ESCAPE, KK_ESC},
    {SDLK_BACKSPACE, KK_BS},   {SDLK_TAB, KK_TAB},            {SDLK_UP, KK_UP},
    {SDLK_DOWN, KK_DOWN},      {SDLK_LEFT, KK_LEFT},          {SDLK_RIGHT, KK_RIGHT},
    {SDLK_HOME, KK_HOME},      {SDLK_END, KK_END},            {SDLK_PAGEUP, KK_PGUP},
    {SDLK_PAGEDOWN, KK_PGDN},  {SDLK_INSERT, KK_INS},         {SDLK_DELETE, KK_DEL},
    {SDLK_F1, KK_F1},          {SDLK_F2, KK_F2},              {SDLK_F3, KK_F3},
    {SDLK_F4, KK_F4},          {SDLK_F5, KK_F5},              {SDLK_F6, KK_F6},
    {SDLK_F7, KK_F7},          {SDLK_F8, KK_F8},              {SDLK_F9, KK_F9},
    {SDLK_F10, KK_F10},        {SDLK_F11, KK_F11},
    // F12 is kept by the window to release the mouse.
};

// Keypad cursor keys when Num Lock is off. With Num Lock on, or with Shift
// held (which reverses Num Lock), they type digits through text input.
constexpr KeyMap keypad[] = {
    {SDLK_KP_8, KK_PAD_UP}, {SDLK_KP_2, KK_PAD_DOWN}, {SDLK_KP_4, KK_PAD_LEFT}, {SDLK_KP_6, KK_PAD_RIGHT},
};

}  // namespace

std::uint8_t sdl_shift_state(Uint16 mod) {
    std::uint8_t s = 0;
    if (mod & KMOD_RSHIFT) s |= KBD_RSHIFT;
    if (mod & KMOD_LSHIFT) s |= KBD_LSHIFT;
    if (mod & KMOD_CTRL) s |= KBD_CTRL;
    if (mod & KMOD_ALT) s |= KBD_ALT;
    if (mod & KMOD_NUM) s |= 0x20;
    if (mod & KMOD_CAPS) s |= 0x40;
    return s;
}

bool sdl_text_allowed(Uint16 mod) { return (mod & (KMOD_CTRL | KMOD_ALT)) == 0; }

bool sdl_key_pair(SDL_Keycode key, Uint16 mod, KbdPair* out) {
    std::uint8_t shift = sdl_shift_state(mod);
    for (const KeyMap& k : named)
        if (k.sdl == key) return host_machine().key_pair(k.key, shift, out);
    for (const KeyMap& k : keypad)
        if (k.sdl == key) return !(mod & (KMOD_NUM | KMOD_SHIFT)) && host_machine().key_pair(k.key, shift, out);
    // Printable keys give text, except with Ctrl or Alt held.
    if (key >= 0x20 && key <= 0x7E && !sdl_text_allowed(mod)) {
        char c = static_cast<char>(key);
        if (mod & KMOD_SHIFT) c = ascii_upper(c);
        return host_machine().char_pair(c, shift, out);
    }
    return false;
}

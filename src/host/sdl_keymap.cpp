/*
 * Translates SDL key codes and modifier masks into the host-neutral forms that the rules in
 * keymap.h work on. A key press has its code classified by table or ASCII range and its modifiers
 * converted, and the shared rule then decides on the pair. Shift state and the text check go
 * through the same modifier conversion, so all three answers agree for one mask. Nothing is
 * remembered between calls.
 */
#include "host/sdl_keymap.h"

#include "host/keymap.h"

namespace {

struct KeyMap {
    SDL_Keycode sdl;
    KbdKey key;
};

// SDL's names of the keys that type no text. F12 is left out: the window
// keeps it to release the mouse.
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
};

constexpr KeyMap keypad[] = {
    {SDLK_KP_8, KK_PAD_UP}, {SDLK_KP_2, KK_PAD_DOWN}, {SDLK_KP_4, KK_PAD_LEFT}, {SDLK_KP_6, KK_PAD_RIGHT},
};

}  // namespace

unsigned sdl_key_mods(Uint16 mod) {
    unsigned m = 0;
    // The two Shift keys stay distinct, while KMOD_CTRL and KMOD_ALT each match either side: left
    // Shift with right Ctrl gives KM_LSHIFT | KM_CTRL.
    if (mod & KMOD_RSHIFT) m |= KM_RSHIFT;
    if (mod & KMOD_LSHIFT) m |= KM_LSHIFT;
    if (mod & KMOD_CTRL) m |= KM_CTRL;
    if (mod & KMOD_ALT) m |= KM_ALT;
    if (mod & KMOD_NUM) m |= KM_NUM;
    if (mod & KMOD_CAPS) m |= KM_CAPS;
    return m;
}

namespace {

HostKey host_key(SDL_Keycode key) {
    HostKey k;
    for (const KeyMap& n : named)
        if (n.sdl == key) return {HK_NAMED, n.key, 0};
    for (const KeyMap& n : keypad)
        if (n.sdl == key) return {HK_PAD, n.key, 0};
    // SDL key codes ignore Shift, so Shift+A arrives as 0x61 ('a') and the capital depends on the
    // modifiers. Keypad codes lie far above 0x7E, so keypad 5, in neither table, falls through to
    // the default HostKey.
    if (key >= 0x20 && key <= 0x7E) return {HK_PRINTABLE, KK_NONE, static_cast<char>(key)};
    return k;
}

}  // namespace

std::uint8_t sdl_shift_state(Uint16 mod) { return keymap_shift_state(sdl_key_mods(mod)); }

bool sdl_text_allowed(Uint16 mod) { return keymap_text_allowed(sdl_key_mods(mod)); }

bool sdl_key_pair(SDL_Keycode key, Uint16 mod, KbdPair* out) { return keymap_key_pair(host_key(key), sdl_key_mods(mod), out); }

// Keys as the hosts name them, for every machine's keyboard BIOS.
//
// A host (window or script) knows which key cap was pressed and which
// modifiers were held; each machine's keyboard BIOS turns that into the
// (character, scan code) pair its own keyboard delivers. The modifiers are
// given in the bits of the PC/AT shift state byte, which both machines read
// back in their own form.
#pragma once

#include <cstdint>

// Shift state byte (BIOS data area 40:17h), as INT 16h AH=12h returns in AL.
constexpr std::uint8_t KBD_RSHIFT = 0x01;
constexpr std::uint8_t KBD_LSHIFT = 0x02;
constexpr std::uint8_t KBD_CTRL = 0x04;
constexpr std::uint8_t KBD_ALT = 0x08;

// A key as the BIOS hands it out: character and scan code.
struct KbdPair {
    std::uint8_t ch;
    std::uint8_t scan;
};

// Keys that are not plain characters, by what the key cap says.
enum KbdKey : std::uint8_t {
    KK_NONE,
    KK_ENTER, KK_PAD_ENTER, KK_ESC, KK_BS, KK_TAB, KK_SPACE,
    KK_UP, KK_DOWN, KK_LEFT, KK_RIGHT,               // grey cursor keys
    KK_PAD_UP, KK_PAD_DOWN, KK_PAD_LEFT, KK_PAD_RIGHT, // keypad, Num Lock off
    KK_HOME, KK_END, KK_PGUP, KK_PGDN, KK_INS, KK_DEL, // grey keys
    KK_F1, KK_F2, KK_F3, KK_F4, KK_F5, KK_F6, KK_F7, KK_F8, KK_F9, KK_F10,
    KK_F11, KK_F12,
    // Keys of the PC-9801 keyboard that the PC/AT keyboard does not have.
    KK_XFER, KK_NFER, KK_HELP, KK_STOP, KK_COPY,
    KK_VF1, KK_VF2, KK_VF3, KK_VF4, KK_VF5,
};

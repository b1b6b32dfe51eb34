// Keyboard BIOS of the emulated PC-9801 (INT 18h AH=00h, 01h, 02h).
//
// Each key is a (character, key code) pair; the key codes are those of the
// PC-9801 keyboard (ESC 00h, cursor keys 3Ah..3Dh, f.1..f.10 62h..6Bh ...).
// Keys without a character of their own (cursor, function and editing keys)
// deliver character 00h, so that a program tells them apart by key code.
// The shift state byte has SHIFT in bit 0, CAPS 1, KANA 2, GRPH 3 and CTRL
// bit 4. The hosts type with kb98_push and give the modifiers in the PC/AT
// bits of machine/keys.h (Alt is the GRPH key); kb98_key_pair and
// kb98_char_pair give the pair the PC-9801 keyboard (JIS layout) delivers.
#pragma once

#include <cstdint>

#include "machine/keys.h"

constexpr std::uint8_t KB98_SHIFT = 0x01;
constexpr std::uint8_t KB98_CAPS = 0x02;
constexpr std::uint8_t KB98_KANA = 0x04;
constexpr std::uint8_t KB98_GRPH = 0x08;
constexpr std::uint8_t KB98_CTRL = 0x10;

// Key codes the program reads.
constexpr std::uint8_t KB98_CODE_UP = 0x3A;
constexpr std::uint8_t KB98_CODE_LEFT = 0x3B;
constexpr std::uint8_t KB98_CODE_RIGHT = 0x3C;
constexpr std::uint8_t KB98_CODE_DOWN = 0x3D;
constexpr std::uint8_t KB98_CODE_F1 = 0x62;   // f.1 .. f.10: 62h..6Bh
constexpr std::uint8_t KB98_CODE_F10 = 0x6B;

// --- program side (INT 18h) ---
// AH=02h: the shift state (AL).
std::uint8_t kb98_shift_state();
// AH=01h: BH != 0 when a key is in the buffer; the pair is left there.
bool kb98_key_waiting(KbdPair* pair);
// AH=00h: waits for a key and removes it (AL = character, AH = key code).
KbdPair kb98_read_key();

// --- host and test side ---
bool kb98_push(std::uint8_t ch, std::uint8_t code);   // false: buffer full
// The modifiers in KBD_* bits (machine/keys.h).
void kb98_set_shift(std::uint8_t kbd_bits);
void kb98_clear();
int kb98_count();
bool kb98_key_pair(KbdKey key, std::uint8_t kbd_bits, KbdPair* out);
bool kb98_char_pair(char c, std::uint8_t kbd_bits, KbdPair* out);

// INT 21h AH=06h DL=FFh, the DOS direct console input, as DOS on the
// PC-9801 answers it from this keyboard: the character of the next key, or
// 0 when none is waiting. A key without a character (cursor and function
// keys) is taken and gives 0 too. Text from the system's Japanese input
// front end arrives this way byte by byte.
std::uint8_t kb98_dos_direct_input();

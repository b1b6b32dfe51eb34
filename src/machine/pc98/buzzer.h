// The PC-9801's buzzer (INT 18h AH=17h on, AH=18h off): one fixed tone.
//
// The SDL host plays it through SDL audio; the headless host counts each
// start as one beep.
#pragma once

#include <cstdint>

constexpr std::uint16_t BUZ_TONE_HZ = 2000;

void buz_on();    // AH=17h
void buz_off();   // AH=18h

// Host and test side; read from the host's audio thread too.
bool buz_is_on();
std::uint16_t buz_frequency();   // BUZ_TONE_HZ while on, else 0
std::uint32_t buz_beep_count();
void buz_reset_count();

// PC speaker of the emulated machine (timer channel 2 gated to the speaker).
//
// The program turns a square-wave tone on and off; the SDL host plays it
// through SDL audio, the headless host counts each tone as one beep.
#pragma once

#include <cstdint>

void spk_tone_on(std::uint16_t hz);
void spk_tone_off();

// Host and test side. The state may be read from the host's audio thread.
bool spk_is_on();
std::uint16_t spk_frequency();
std::uint32_t spk_beep_count();   // tones started since start (or reset)
void spk_reset_count();

// Clock of the emulated machine: milliseconds since start and delays.
//
// In a window the clock is real time and a delay sleeps (letting the host
// keep its window alive meanwhile). A headless run uses virtual time: a delay
// returns at once and advances the clock, and every reading of the clock
// advances it by one millisecond, so a loop that waits for the clock always
// ends and every run of the same script gives the same result.
#pragma once

#include <cstdint>

std::uint32_t clock_ms();
void clock_delay_ms(std::uint32_t ms);

// Host side.
void clock_set_virtual(bool is_virtual);
bool clock_is_virtual();
// The time as clock_ms() would give it, without moving virtual time on, so
// that a host noting the moment of an event leaves the run unchanged.
std::uint32_t clock_peek_ms();

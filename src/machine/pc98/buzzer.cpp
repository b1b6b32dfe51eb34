/*
 * Keeps the buzzer state and beep count in atomics and passes starts and stops to the host.
 */
#include "machine/pc98/buzzer.h"

#include <atomic>

#include "machine/host_hooks.h"

namespace {
std::atomic<bool> on{false};
std::atomic<std::uint32_t> beeps{0};
}  // namespace

void buz_on() {
    // exchange returns the old state, so repeated starts count one beep.
    if (!on.exchange(true)) ++beeps;
    if (host_hooks().tone) host_hooks().tone(true, BUZ_TONE_HZ);
}

void buz_off() {
    if (on.exchange(false) && host_hooks().tone) host_hooks().tone(false, 0);
}

bool buz_is_on() { return on; }
std::uint16_t buz_frequency() { return on ? BUZ_TONE_HZ : 0; }
std::uint32_t buz_beep_count() { return beeps; }
void buz_reset_count() { beeps = 0; }

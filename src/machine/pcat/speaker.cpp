/*
 * Holds the tone state in atomics and reports changes through the host's optional tone hook.
 */
#include "machine/pcat/speaker.h"

#include <atomic>

#include "machine/host_hooks.h"

namespace {
// Read by the SDL host's audio thread.
std::atomic<bool> tone_on{false};
std::atomic<std::uint16_t> tone_hz{0};
std::atomic<std::uint32_t> beeps{0};
}  // namespace

void spk_tone_on(std::uint16_t hz) {
    if (hz == 0) {
        spk_tone_off();
        return;
    }
    tone_hz = hz;
    // The old value tells a new tone from a change of pitch: 440 Hz followed directly by 880 Hz
    // counts one beep.
    if (!tone_on.exchange(true)) ++beeps;
    if (host_hooks().tone) host_hooks().tone(true, hz);
}

void spk_tone_off() {
    bool was = tone_on.exchange(false);
    if (was && host_hooks().tone) host_hooks().tone(false, 0);
}

bool spk_is_on() { return tone_on; }
std::uint16_t spk_frequency() { return tone_hz; }
std::uint32_t spk_beep_count() { return beeps; }
void spk_reset_count() { beeps = 0; }

#include "machine/clock.h"

#include <chrono>
#include <thread>

#include "machine/host_hooks.h"

namespace {
using Steady = std::chrono::steady_clock;
const Steady::time_point start_time = Steady::now();
bool virtual_time = false;
std::uint32_t virtual_now = 0;
}  // namespace

std::uint32_t clock_ms() {
    if (virtual_time) {
        // Each reading moves virtual time on, so a loop that waits for the
        // clock without any delay still comes to an end.
        return virtual_now++;
    }
    auto d = Steady::now() - start_time;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void clock_delay_ms(std::uint32_t ms) {
    if (virtual_time) {
        virtual_now += ms;
        return;
    }
    if (host_hooks().delay_ms) {
        host_hooks().delay_ms(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void clock_set_virtual(bool is_virtual) { virtual_time = is_virtual; }
bool clock_is_virtual() { return virtual_time; }

std::uint32_t clock_peek_ms() {
    if (virtual_time) return virtual_now;
    return clock_ms();
}

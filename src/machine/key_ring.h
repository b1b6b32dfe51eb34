// The keyboard BIOS ring both machines keep: 16 words, head == tail means
// empty, so 15 keys fit; a key typed into a full ring is dropped. When the
// program looks at an empty ring the host is asked to supply input
// (host_hooks.h).
#pragma once

#include <array>

#include "machine/host_hooks.h"
#include "machine/keys.h"

struct KeyRing {
    static constexpr int SLOTS = 16;
    std::array<KbdPair, SLOTS> ring{};
    int head = 0;
    int tail = 0;

    bool empty() const { return head == tail; }
    const KbdPair& front() const { return ring[static_cast<std::size_t>(head)]; }
    KbdPair pop() {
        KbdPair p = front();
        head = (head + 1) % SLOTS;
        return p;
    }
    bool push(KbdPair p) {
        int next = (tail + 1) % SLOTS;
        if (next == head) return false;
        ring[static_cast<std::size_t>(tail)] = p;
        tail = next;
        return true;
    }
    void clear() { head = tail = 0; }
    int count() const {
        int n = tail - head;
        return n < 0 ? n + SLOTS : n;
    }
};

// The host is asked for input when the program looks at an empty ring.
inline void key_ring_ask_host(const KeyRing& ring, HostPoll why) {
    if (ring.empty() && host_hooks().poll_keyboard) host_hooks().poll_keyboard(why);
}

// "Read key": waits for a key and takes it. Without a host nothing can ever
// arrive; the answer is then "no key" (0, 0) rather than a hang (only unit
// tests run without one).
inline KbdPair key_ring_wait(KeyRing& ring) {
    while (ring.empty()) {
        if (!host_hooks().poll_keyboard) return KbdPair{0, 0};
        host_hooks().poll_keyboard(HOST_POLL_WAIT);
    }
    return ring.pop();
}

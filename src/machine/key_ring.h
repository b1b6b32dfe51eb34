// The keyboard BIOS ring both machines keep: 16 words, head == tail means
// empty, so 15 keys fit; a key typed into a full ring is dropped.
#pragma once

#include <array>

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

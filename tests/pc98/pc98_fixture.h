// Set-up of the PC-9801 back end tests: default modules, the PC-9801's
// display at power-on, its keyboard fed from a queue through the host's
// keyboard poll (one key each time the program finds the buffer empty,
// with its own shift state, or a check run at that moment), and helpers
// reading the planes.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "machine/clock.h"
#include "machine/font16.h"
#include "machine/host_hooks.h"
#include "machine/mouse_driver.h"
#include "machine/pc98/gvram.h"
#include "machine/pc98/keyboard98.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "../support/module_reset.h"

struct Key98 {
    KbdPair pair{};
    std::uint8_t shift = 0;   // KBD_* bits
    std::function<void()> check;
};

inline std::deque<Key98>& key98_queue() {
    static std::deque<Key98> q;
    return q;
}

inline Key98 key98(std::uint8_t ch, std::uint8_t code, std::uint8_t shift = 0) {
    return Key98{KbdPair{ch, code}, shift, nullptr};
}
inline Key98 char98(char c, std::uint8_t shift = 0) {
    KbdPair p{};
    kb98_char_pair(c, shift, &p);
    return Key98{p, shift, nullptr};
}
inline Key98 named98(KbdKey k, std::uint8_t shift = 0) {
    KbdPair p{};
    kb98_key_pair(k, shift, &p);
    return Key98{p, shift, nullptr};
}
inline Key98 check98(std::function<void()> f) { return Key98{{}, 0, std::move(f)}; }

class Pc98Test : public ::testing::Test {
protected:
    void SetUp() override {
        editor_modules_reset();
        gv_reset();
        kb98_clear();
        key98_queue().clear();
        clock_set_virtual(true);
        mdrv_set_installed(true);
        mdrv_set_buttons(0);
        font16_set_path("");
        HostHooks h;
        h.poll_keyboard = [](HostPoll) {
            auto& q = key98_queue();
            while (!q.empty() && kb98_count() == 0) {
                Key98 k = q.front();
                q.pop_front();
                if (k.check) {
                    k.check();
                    continue;
                }
                kb98_set_shift(k.shift);
                kb98_push(k.pair.ch, k.pair.scan);
                return;
            }
            if (q.empty() && kb98_count() == 0) kb98_set_shift(0);
        };
        host_set_hooks(h);
        gr_open();
    }
    void TearDown() override {
        // The back end remembers whether its graphics display was on; a
        // close puts it back off for the next test's open.
        gr_close();
        host_clear_hooks();
        font16_set_path(FONT16_DEFAULT_PATH);
        clock_set_virtual(false);
    }
    static void type(std::initializer_list<Key98> keys) {
        for (const Key98& k : keys) key98_queue().push_back(k);
    }
    // Whether the dot is set in the plane of that segment.
    static bool dot(std::uint16_t segment, int x, int y) {
        return gv_plane_byte(segment, static_cast<std::uint16_t>(y * 80 + x / 8)) & (0x80 >> (x & 7));
    }
};

// Key macros: parsing the macro text of KW.CFG into events, the 36 slots and
// the playback stack.
#include <array>
#include <cctype>
#include <cstring>

#include "platform/input.h"
#include "machine/dos_chars.h"
#include "platform/macro_playback.h"

namespace {

// Each slot points at its events in the macro storage: 4 bytes per event
// (flags, key, dx, dy), ended by an all-zero event. The storage is never
// given back, so the pointer stays valid for the run.
std::array<const std::uint8_t*, MACRO_SLOTS> macro_slot{};

std::uint8_t* (*storage)(std::uint16_t) = nullptr;

std::array<InputEvent, PLAYBACK_MAX> playback{};
int playback_count = 0;

InputEvent event_at(const std::uint8_t* p, int i) {
    const std::uint8_t* e = p + 4 * i;
    return InputEvent{e[0], e[1], static_cast<std::int8_t>(e[2]), static_cast<std::int8_t>(e[3])};
}

constexpr bool is_step(std::uint8_t flags) { return (flags & (EV_KEY | EV_MOVE | EV_WAIT)) != 0; }

}  // namespace

bool playback_empty() { return playback_count == 0; }
InputEvent playback_top() { return playback[static_cast<std::size_t>(playback_count - 1)]; }
void playback_pop() {
    if (playback_count > 0) --playback_count;
}
void playback_clear() { playback_count = 0; }

int macro_playback_depth() { return playback_count; }

void macro_set_storage(std::uint8_t* (*take)(std::uint16_t n)) { storage = take; }

void macro_clear_all() {
    macro_slot.fill(nullptr);
    playback_count = 0;
}

int macro_define(int slot, const char* text) {
    if (slot < 0 || slot >= MACRO_SLOTS) return 1;
    if (!text) text = "";
    std::array<InputEvent, MACRO_MAX_EVENTS> ev{};
    int closed = 0;
    InputEvent cur{};
    std::size_t i = 0;
    std::size_t len = std::strlen(text);
    while (i < len) {
        if (closed >= MACRO_MAX_EVENTS) return 2;
        auto c = static_cast<unsigned char>(text[i]);
        if (c != '#') {
            cur.flags |= EV_KEY;
            cur.key = c;
            ++i;
        } else {
            if (i + 1 >= len) break;  // a lone "#" at the end ends the text
            int d = ascii_upper(static_cast<unsigned char>(text[i + 1]));
            i += 2;
            auto key = [&cur](std::uint8_t k) {
                cur.flags |= EV_KEY;
                cur.key = k;
            };
            auto move = [&cur](int dx, int dy) {
                cur.flags |= EV_MOVE;
                cur.dx = static_cast<std::int8_t>(dx);
                cur.dy = static_cast<std::int8_t>(dy);
            };
            switch (d) {
                case '#': key('#'); break;
                case 'B': key(0x08); break;
                case 'E': key(0x1B); break;
                case 'N': key(0x0D); break;
                case '_': key(0x20); break;
                case 'L': move(-1, 0); break;
                case 'R': move(1, 0); break;
                case 'U': move(0, -1); break;
                case 'D': move(0, 1); break;
                case 'W': cur.flags = EV_WAIT; break;
                // A modifier replaces whatever was pending: #S#C is Ctrl only.
                case 'C': cur.flags = EV_CTRL; break;
                case 'S': cur.flags = EV_SHIFT; break;
                default: break;
            }
        }
        if (is_step(cur.flags)) {
            ev[static_cast<std::size_t>(closed++)] = cur;
            cur = InputEvent{};
        }
    }
    std::uint8_t* mem =
        storage ? storage(static_cast<std::uint16_t>((closed + 1) * 4)) : nullptr;
    if (!mem) {
        macro_slot[static_cast<std::size_t>(slot)] = nullptr;
        return 3;
    }
    for (int k = 0; k < closed; ++k) {
        const InputEvent& e = ev[static_cast<std::size_t>(k)];
        mem[4 * k] = e.flags;
        mem[4 * k + 1] = e.key;
        mem[4 * k + 2] = static_cast<std::uint8_t>(e.dx);
        mem[4 * k + 3] = static_cast<std::uint8_t>(e.dy);
    }
    std::memset(mem + 4 * closed, 0, 4);
    macro_slot[static_cast<std::size_t>(slot)] = mem;
    return 0;
}

void macro_start(int slot) {
    if (slot < 0 || slot >= MACRO_SLOTS) return;
    const std::uint8_t* m = macro_slot[static_cast<std::size_t>(slot)];
    if (!m) return;
    int n = 0;
    bool has_enter = false;
    bool has_escape = false;
    for (InputEvent e = event_at(m, 0); e.flags != 0; e = event_at(m, ++n)) {
        if (e.flags & EV_KEY) {
            has_enter |= e.key == 0x0D;
            has_escape |= e.key == 0x1B;
        }
    }
    // A macro with Escape abandons whatever is playing; one with Enter ends
    // the wait step (or event) on top, as a typed Enter would.
    if (has_escape)
        playback_count = 0;
    else if (has_enter && playback_count > 0)
        --playback_count;
    if (playback_count + n >= PLAYBACK_MAX + 1) {
        in_beep();
        return;
    }
    for (int k = n - 1; k >= 0; --k) playback[static_cast<std::size_t>(playback_count++)] = event_at(m, k);
}

void macro_cancel() { playback_count = 0; }

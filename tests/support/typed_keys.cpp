/*
 * Turns a scripted queue into keyboard input and opens or closes the emulated screen around it.
 * The key builders make entries, the add functions append them, and the installed poll hook moves
 * them into the keyboard one at a time. Installing comes before adding, since it empties the
 * queue; the dry state outlives removal until the next install.
 */
#include "typed_keys.h"

#include "module_reset.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "platform/gr.h"
#include "platform/input.h"

namespace {

std::deque<TypedKey> queue;
bool dry = false;
int dry_count = 0;
int dry_max = 0;

void feed(HostPoll) {
    if (kbd_count() > 0) return;
    while (!queue.empty() && queue.front().check) {
        // Copied and popped before the call, so the check may itself add keys; the loop then looks
        // at the queue afresh.
        auto check = queue.front().check;
        queue.pop_front();
        check();
    }
    TypedKey k{};
    if (queue.empty()) {
        dry = true;
        // Keys added later do not reset the count: with a limit of 3, the fourth dry poll aborts.
        if (dry_max > 0 && ++dry_count > dry_max) {
            std::fprintf(stderr, "key script ran dry and the program keeps asking\n");
            std::abort();
        }
        k = shift_esc();
    } else {
        k = queue.front();
        queue.pop_front();
    }
    // Set even when zero, which drops the shift state of the key before.
    kbd_set_shift(k.shift);
    kbd_push(k.pair.ch, k.pair.scan);
}

}  // namespace

TypedKey key_char(char c, uint8_t shift) {
    TypedKey k{};
    // Added before the lookup, so the pair and the stored shift state agree.
    if (kbd_char_needs_shift(c)) shift |= KBD_LSHIFT;
    kbd_char_pair(c, shift, &k.pair);
    k.shift = shift;
    return k;
}

TypedKey key(KbdKey kk, uint8_t shift) {
    TypedKey k{};
    kbd_key_pair(kk, shift, &k.pair);
    k.shift = shift;
    return k;
}

std::vector<TypedKey> keys_text(const std::string& s) {
    std::vector<TypedKey> v;
    for (char c : s) v.push_back(key_char(c));
    return v;
}

TypedKey peek(std::function<void()> check) {
    TypedKey k{};
    k.check = std::move(check);
    return k;
}

void typed_keys_install(int dry_limit) {
    queue.clear();
    dry = false;
    dry_count = 0;
    dry_max = dry_limit;
    kbd_clear();
    HostHooks h;
    h.poll_keyboard = feed;
    host_set_hooks(h);
}

void typed_keys_remove() {
    host_clear_hooks();
    kbd_clear();
    queue.clear();
}

void typed_keys_add(std::initializer_list<TypedKey> keys) {
    for (const TypedKey& k : keys) queue.push_back(k);
}

void typed_keys_add(const std::vector<TypedKey>& keys) {
    for (const TypedKey& k : keys) queue.push_back(k);
}

// Checks still waiting count as well as keys.
int typed_keys_left() { return static_cast<int>(queue.size()); }
bool typed_keys_ran_dry() { return dry; }

void emulated_screen_open(int dry_limit) {
    typed_keys_install(dry_limit);
    emulated_screen_reset();
}

void emulated_screen_reset() {
    editor_modules_reset();
    clock_set_virtual(true);
    gr_open();
}

void emulated_screen_close() {
    gr_close();
    typed_keys_remove();
}

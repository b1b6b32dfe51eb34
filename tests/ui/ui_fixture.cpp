#include "ui_fixture.h"

#include "glyph_cells.h"

#include "config/settings.h"
#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "machine/speaker.h"
#include "machine/vga.h"
#include "model/arena.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"

namespace {

std::deque<TypedKey> queue;
bool dry = false;

void feed(HostPoll) {
    if (kbd_count() > 0) return;
    while (!queue.empty() && queue.front().check) {
        auto check = queue.front().check;
        queue.pop_front();
        check();
    }
    TypedKey k{};
    if (queue.empty()) {
        dry = true;
        kbd_key_pair(KK_ESC, KBD_LSHIFT, &k.pair);
        k.shift = KBD_LSHIFT;
    } else {
        k = queue.front();
        queue.pop_front();
    }
    kbd_set_shift(k.shift);
    kbd_push(k.pair.ch, k.pair.scan);
}

}  // namespace

TypedKey key_char(char c, uint8_t shift) {
    TypedKey k{};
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

void UiTest::SetUp() {
    settings_reset();
    queue.clear();
    dry = false;
    kbd_clear();
    clock_set_virtual(true);
    HostHooks h;
    h.poll_keyboard = feed;
    host_set_hooks(h);
    arena_init();
    macro_clear_all();
    font_reset_table();
    vga_reset();
    gr_open();
    text_upper_mode = false;
    text_digits_mode = false;
    spk_reset_count();
}

void UiTest::TearDown() {
    gr_close();
    host_clear_hooks();
    kbd_clear();
    queue.clear();
}

void UiTest::type(std::initializer_list<TypedKey> keys) {
    for (const TypedKey& k : keys) queue.push_back(k);
}

void UiTest::type(const std::vector<TypedKey>& keys) {
    for (const TypedKey& k : keys) queue.push_back(k);
}

bool UiTest::ran_dry() const { return dry; }

std::vector<uint8_t> UiTest::screen() const {
    std::vector<uint8_t> v(static_cast<size_t>(vga_width() * vga_height()));
    vga_to_index8(v.data(), static_cast<size_t>(vga_width()));
    return v;
}

int UiTest::cell_colour(int x, int y, uint8_t c) {
    return glyph_cell_colour(vga_pixel, x, y, c);
}

bool UiTest::text_at(int x, int y, const std::string& s, int colour) {
    return glyph_text_at(vga_pixel, x, y, s, colour);
}

bool UiTest::blank(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (vga_pixel(x, y) != 0) return false;
    return true;
}

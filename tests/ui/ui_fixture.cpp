/*
 * Gives each test a freshly opened emulated screen and a beep count of zero, and closes the screen
 * afterwards. Keys are queued before the call under test, which reads them while it runs; the
 * queue is kept behind the typed_keys functions, not in the fixture. The checks read pixels back
 * from the emulated VGA.
 */
#include "ui_fixture.h"

#include "../support/glyph_cells.h"

#include "machine/speaker.h"
#include "machine/vga.h"

void UiTest::SetUp() {
    emulated_screen_open();
    spk_reset_count();
}

void UiTest::TearDown() { emulated_screen_close(); }

void UiTest::type(std::initializer_list<TypedKey> keys) { typed_keys_add(keys); }

void UiTest::type(const std::vector<TypedKey>& keys) { typed_keys_add(keys); }

bool UiTest::ran_dry() const { return typed_keys_ran_dry(); }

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

// Both corners are included. A rectangle whose second corner lies before the first has no pixels
// to test and counts as blank.
bool UiTest::blank(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (vga_pixel(x, y) != 0) return false;
    return true;
}

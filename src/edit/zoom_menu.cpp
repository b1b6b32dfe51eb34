/*
 * Offers the zoom steps and the choice of sheet size. The zoom menu is a table handed to menu_run,
 * whose callbacks test and step the shared zoom level. The sheet list builds its own entries,
 * shows the current one, and on a choice marks the drawing modified, applies the size and redraws.
 */
#include "edit/zoom_menu.h"

#include <array>
#include <cstdio>

#include "base/settings.h"
#include "model/store.h"
#include "platform/gr.h"
#include "ui/menu.h"
#include "ui/screen_clip.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

constexpr std::array<const char*, 2> ZOOM_ITEMS = {"In", "Out"};

void zoom_enable(int16_t* flags) {
    flags[0] = zoom_index != 0;
    flags[1] = zoom_index != ZOOM_LEVELS - 1;
}

int zoom_action(int key) {
    if (key == 'I') zoom_in();
    if (key == 'O') zoom_out();
    return MENU_STAY;
}

constexpr MenuDef ZOOM_MENU = {"Zoom", 2, ZOOM_ITEMS.data(), "IO", zoom_enable, zoom_action};

}  // namespace

int zoom_menu() { return menu_run(ZOOM_MENU); }

int sheet_size_menu() {
    // items points into text, so both must live until choice_list returns.
    std::array<std::array<char, 16>, SHEET_COUNT> text{};
    std::array<const char*, SHEET_COUNT> items{};
    std::array<int16_t, SHEET_COUNT> enabled{};
    for (int i = 0; i < SHEET_COUNT; ++i) {
        auto k = static_cast<size_t>(i);
        std::snprintf(text[k].data(), text[k].size(), "%4d X %4d", SHEET_WIDTH[k], SHEET_HEIGHT[k]);
        items[k] = text[k].data();
        enabled[k] = i != SHEET;
    }

    menu_bar(false, "SheetSize", 0, nullptr, nullptr);
    prompt_line("current");
    {
        WholeScreenClip clip;
        gr_set_color(15);
        // The index is held to 0..4, so a SHEET of -1 shows the first entry.
        gr_text8(72, 10, items[static_cast<size_t>(SHEET < 0 ? 0 : SHEET > 4 ? 4 : SHEET)], ROP_SET);
    }

    int r = choice_list(SHEET_COUNT, items.data(), SHEET_COUNT, 0, VIEW_TOP_ROW, nullptr,
                        enabled.data());
    if (r < 0) return r;

    data_modified = true;
    cursor_hide();
    view_apply_sheet(r);
    redraw_all();
    cursor_show();
    // The caller sees the same code as after Escape: one menu level up.
    return -1;
}

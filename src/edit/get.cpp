// The Get command: name prompt, library and part lists, placing loop.
#include "edit/get.h"

#include <array>
#include <cstring>

#include "edit/text_field.h"
#include "library/library.h"
#include "model/store.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

constexpr int PLACE_ITEMS = 3;
constexpr std::array<const char*, PLACE_ITEMS> PLACE_MENU = {"Place", "Rotate", "Mirror"};
// Letter n belongs to item n of PLACE_MENU. place_part turns a chosen row into a key by indexing
// this string, so row 1 gives 'R'; reordering one without the other would run the wrong action.
constexpr const char* PLACE_HOTKEYS = "PRM";
constexpr int PART_LIST_ROWS = 10;

// The library and part lists. Returns 0 with *slot, *index set, -1 to go
// back to the name prompt, -2 to end the command.
int pick_from_lists(int16_t* slot, int16_t* index) {
    const int libs = library_count();
    int l = choice_list(libs, library_slot_names, libs, 0, VIEW_TOP_ROW, nullptr, nullptr);
    // Only -2 ends the command; every other refusal falls through to -1 and the name prompt.
    if (l == -2) return -2;
    if (l < 0 || l >= libs) return -1;
    const int parts = library_part_count(l);
    const char* const* names = library_name_table(l);
    // A library without parts has nothing to offer.
    if (parts == 0 || !names) return -1;
    int p = choice_list(parts, names, PART_LIST_ROWS, 0, VIEW_TOP_ROW, nullptr, nullptr);
    if (p == -2) return -2;
    if (p < 0 || p >= parts) return -1;
    *slot = int16_t(l);
    *index = int16_t(p);
    return 0;
}

}  // namespace

int16_t get_build_part(int slot, int index, uint8_t* rec) {
    // Cleared before anything can fail, so a refused part leaves zeros, and the fields not written
    // below, such as the orientation byte, start at zero.
    std::memset(rec, 0, SIZE_PART);
    PartDef def;
    const char* const* names = library_name_table(slot);
    // names[index] is read only after part_definition has accepted slot and index.
    if (part_definition(slot, index, &def) != 0 || !names) return -1;
    rec[REC_TYPE] = OBJ_PART;
    wr16(rec + REC_X, cursor_x);
    wr16(rec + REC_Y, cursor_y);
    wr16(rec + PART_SLOT, slot);
    wr16(rec + PART_NUMBER, index);
    text_field_put(rec + PART_VALUE, names[index], PART_VALUE_MAX);
    wr16(rec + PART_VALUE_DX, PART_VALUE_DX_DEFAULT);
    wr16(rec + PART_VALUE_DY, PART_VALUE_DY_DEFAULT);
    // Only the first character is tested: a REF of "-" and one of "-A" both store an empty
    // reference.
    text_field_put(rec + PART_REF, def.ref[0] == '-' ? "" : def.ref, PART_REF_MAX);
    wr16(rec + PART_REF_DX, PART_REF_DX_DEFAULT);
    wr16(rec + PART_REF_DY, PART_REF_DY_DEFAULT);
    return 0;
}

int place_part(int slot, int index) {
    menu_bar(false, "Get", PLACE_ITEMS, PLACE_MENU.data(), nullptr);
    uint8_t rec[SIZE_PART];
    if (get_build_part(slot, index, rec) != 0) return -1;
    int rotation = 0;
    bool mirrored = false;
    int16_t last_x = -1, last_y = -1;

    // The preview stands in for the arrow while the part hangs on the cursor.
    cursor_hide();
    draw_part(rec, DRAW_PREVIEW);
    int result;
    for (;;) {
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            draw_part(rec, DRAW_PREVIEW);
            cursor_move(ev.dx, ev.dy, ev.flags);
            wr16(rec + REC_X, cursor_x);
            wr16(rec + REC_Y, cursor_y);
            draw_part(rec, DRAW_PREVIEW);
            continue;
        }
        int key = ev.key;
        if (key == KEY_ENTER) {
            int r = choice_list(PLACE_ITEMS, PLACE_MENU.data(), PLACE_ITEMS, 0, VIEW_TOP_ROW,
                                PLACE_HOTKEYS, nullptr);
            if (r == -2) {
                key = KEY_ESCAPE;
                flags = EV_SHIFT;
            } else if (r >= 0 && r < PLACE_ITEMS) {
                key = PLACE_HOTKEYS[r];
                flags = 0;
            } else {
                continue;
            }
        }
        if (key == KEY_ESCAPE) {
            draw_part(rec, DRAW_PREVIEW);
            result = (flags & EV_SHIFT) ? -2 : -1;
            break;
        }
        switch (ui_upper(key)) {
        case 'P': {
            if (cursor_x == last_x && cursor_y == last_y) break;
            // The spot counts as used even when the store refuses the part,
            // so that pressing again there does nothing in either case.
            last_x = cursor_x;
            last_y = cursor_y;
            const uint8_t* placed = store_append(rec);
            if (!placed) {
                // A full store: the user must not believe the part was
                // placed, and a macro placing more must stop here.
                in_beep();
                macro_cancel();
                break;
            }
            // The stored copy carries the rectangles drawing tests it by.
            draw_part(rec, DRAW_PREVIEW);
            draw_part(placed, DRAW_NORMAL);
            draw_part(rec, DRAW_PREVIEW);
            break;
        }
        case 'R':
        case 'M':
            last_x = last_y = -1;
            draw_part(rec, DRAW_PREVIEW);
            if (ui_upper(key) == 'R')
                rotation = (rotation + 1) & PART_ORIENT_TURNS;
            else
                mirrored = !mirrored;
            rec[PART_ORIENT] = uint8_t(rotation | (mirrored ? PART_ORIENT_MIRROR : 0));
            draw_part(rec, DRAW_PREVIEW);
            break;
        default: break;
        }
    }
    cursor_show();
    return result;
}

int get_command() {
    if (library_count() == 0) return 0;
    for (;;) {
        menu_bar(false, "Get", 0, nullptr, nullptr);
        std::array<char, GET_NAME_MAX + 1> name{};
        int r = text_input(0, 10, GET_NAME_MAX, name.data());
        if (r < 0) {
            show_free();
            return r == -2 ? -2 : -1;
        }
        int16_t slot = -1, index = -1;
        bool found = false;
        // An empty name skips the lookup and goes straight to the lists.
        if (name[0]) {
            found = library_find_part(name.data(), &slot, &index) == 0;
            // An unknown name is not reported: the lists are offered instead.
            if (!found) prompt_line(nullptr);
        }
        if (!found) {
            int picked = pick_from_lists(&slot, &index);
            if (picked == -2) break;
            if (picked < 0) continue;
        }
        // Escape in the loop, or a part that could not be built, gives -1 and asks for the next
        // name; only -2 ends the command.
        if (place_part(slot, index) == -2) break;
    }
    show_free();
    return -2;
}

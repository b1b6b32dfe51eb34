// Menu toolkit: the menu bar at the top left of the screen, the prompt line
// under its title, the pop-up choice list with its double frame, and the menu
// protocol that every menu of the editor follows (menu_run). Called by the
// main loop, the Zoom, File, Get, Place, Edit, Attribute and Option menus and
// the dialogs. Nothing here keeps state between calls.
//
// Screen areas: title row y 0..9, item row y 10..19, both x 0..511. Colours:
// main-menu title 14, other titles 15, enabled items 15, disabled items 9,
// list frames COL_MENU.
#pragma once

#include <cstdint>

constexpr int16_t LIST_MAX_ROWS = 10;
constexpr int16_t LIST_MAX_WIDTH = 28;     // characters of the longest item
constexpr uint16_t LIST_SAVE_BYTES = 20000;  // arena piece under an open list

// Clears x 0..511, y 0..19 and writes the title (nullptr = none) and the
// items in one row, two cells apart. enabled == nullptr: all enabled.
void menu_bar(bool main_menu, const char* title, int n, const char* const* items,
              const int16_t* enabled);

// Clears the item row and writes text there (nullptr = just clear).
void prompt_line(const char* text);

// Pop-up list of n items with at most `rows` (<= 10) visible at (x, y).
// Returns the chosen index, -1 Escape, -2 Shift+Escape, -101 no room in the
// arena, -100 the release failed, or 0 without showing anything when an item
// is longer than 28 characters. hotkeys: character i chooses item i.
int choice_list(int n, const char* const* items, int rows, int x, int y,
                const char* hotkeys, const int16_t* enabled);

// Double frame in COL_MENU inside the box (inset 4,2 and 3,1).
void list_frame(int left, int top, int right, int bottom);

// ---- menu protocol -------------------------------------------------------------
// Results an action returns to keep its menu open: MENU_STAY redraws the bar
// (with fresh enable flags) and waits again; MENU_STAY_QUIET just waits.
// Any other result ends menu_run with that value (-2 = unwind to the main
// menu, which every menu passes straight up).
constexpr int MENU_STAY = 1000;
constexpr int MENU_STAY_QUIET = 1001;

struct MenuDef {
    const char* title;           // nullptr = no title
    int count;                   // items, at most 10
    const char* const* items;
    const char* hotkeys;         // upper case; character i belongs to item i
    // Fills count enable flags each time the bar is drawn; nullptr = all on.
    void (*enable)(int16_t* flags);
    // Runs the command of an enabled hotkey (passed in upper case).
    int (*action)(int hotkey);
};

// Runs a menu: bar, movement moves the sheet cursor, Enter opens the list at
// (0, 20) (its Escape waits again, its Shift+Escape returns -2, a choice acts
// as the hotkey), hotkeys in either case (disabled ones ignored), Escape -1,
// Shift+Escape -2, other keys ignored.
int menu_run(const MenuDef& menu);

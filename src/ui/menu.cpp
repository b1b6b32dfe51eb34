/*
 * Draws the menu bar, the prompt line and the pop-up choice list, and runs the key loop that turns
 * hotkeys and list choices into calls of a menu's action. menu_run draws the bar, waits for a key
 * while movement goes to the sheet cursor, and on Enter opens choice_list, whose chosen index it
 * turns back into a hotkey, so both ways end in the same test and call. The list saves the screen
 * under its box in an arena piece and puts it back before releasing that piece. The drawing entry
 * points other than list_frame open the clip themselves; list_frame relies on its caller's clip.
 */
#include "ui/menu.h"

#include <array>
#include <cstring>

#include "base/settings.h"
#include "base/arena.h"
#include "machine/result_codes.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/screen_clip.h"
#include "ui/ui_keys.h"
#include "view/view.h"

namespace {

constexpr int BAR_RIGHT = 511;
constexpr int BAR_CHARS = (BAR_RIGHT + 1) / 8;

bool item_enabled(const int16_t* enabled, int i) { return !enabled || enabled[i] != 0; }

void text_in(int x, int y, const char* text, int colour) {
    gr_set_color(static_cast<uint8_t>(colour));
    gr_text8(static_cast<int16_t>(x), static_cast<int16_t>(y), text, ROP_SET);
}

// Geometry of one open list.
struct ListBox {
    // Example: 3 rows of width 5 at (0, 20) give right() 63 and bottom() 59, item rows starting at
    // y 25, 35 and 45, and a bar from x 9 to 55. The frame lines lie outside that bar, so moving
    // rows between inner_left() and inner_right() leaves them alone.
    int n, rows, width;  // items, visible rows, characters of the widest item
    int x, y;            // top-left of the box (x a multiple of 8)
    int right() const { return x + 8 * width + 23; }
    int bottom() const { return y + 10 * rows + 9; }
    int row_y(int row) const { return y + 5 + 10 * row; }
    // The bar and the item texts lie within these byte columns.
    int inner_left() const { return x + 9; }
    int inner_right() const { return x + 8 * width + 15; }
};

void list_item(const ListBox& b, const char* const* items, const int16_t* enabled,
               int index, int row) {
    text_in(b.x + 12, b.row_y(row), items[index], item_enabled(enabled, index) ? 15 : 9);
}

// Drawing the bar a second time on the same row takes it off again. This needs the same colour
// both times, so current must still be the item the bar was drawn for.
void list_bar(const ListBox& b, const int16_t* enabled, int current, int row) {
    int y = b.row_y(row);
    gr_fill_box(static_cast<int16_t>(b.inner_left()), static_cast<int16_t>(y),
                static_cast<int16_t>(b.inner_right()), static_cast<int16_t>(y + 9),
                item_enabled(enabled, current) ? 15 : 9, 1);
}

// Brings rows [first, first + count) of the visible window into view after
// the window moved by `by` rows (positive: the list moved up on screen).
void list_scroll(const ListBox& b, const char* const* items, const int16_t* enabled,
                 int top, int by) {
    // top is already the new first item when this runs, and the bar must be off, or its dots would
    // be moved along with the texts. Example: 5 rows and by 4 keep one row, so row 4 goes to row 0
    // and rows 1..4 get items top + 1 to top + 4.
    const int moved = by < 0 ? -by : by;
    const int x1 = b.inner_left(), x2 = b.inner_right();
    if (moved < b.rows) {
        const int keep = b.rows - moved;
        if (by > 0) {
            // Rows moved..rows-1 go to the top; new items appear at the bottom.
            gr_move_rows(static_cast<int16_t>(x1), static_cast<int16_t>(b.row_y(moved)),
                         static_cast<int16_t>(x2), static_cast<int16_t>(b.row_y(b.rows) - 1),
                         static_cast<int16_t>(b.row_y(0)));
            for (int r = keep; r < b.rows; ++r) list_item(b, items, enabled, top + r, r);
        } else {
            gr_move_rows(static_cast<int16_t>(x1), static_cast<int16_t>(b.row_y(0)),
                         static_cast<int16_t>(x2), static_cast<int16_t>(b.row_y(keep) - 1),
                         static_cast<int16_t>(b.row_y(moved)));
            for (int r = 0; r < moved; ++r) list_item(b, items, enabled, top + r, r);
        }
    } else {
        // A jump of a whole window or more leaves no row worth keeping, so the inside is cleared
        // and each visible row is written anew.
        gr_fill_box(static_cast<int16_t>(x1), static_cast<int16_t>(b.row_y(0)),
                    static_cast<int16_t>(x2), static_cast<int16_t>(b.row_y(b.rows) - 1), 0, 0);
        for (int r = 0; r < b.rows; ++r) list_item(b, items, enabled, top + r, r);
    }
}

}  // namespace

void menu_bar(bool main_menu, const char* title, int n, const char* const* items,
              const int16_t* enabled) {
    WholeScreenClip clip;
    gr_fill_box(0, 0, BAR_RIGHT, 19, 0, 0);
    // The temporary string from fit_text lives until the call ends, so its c_str() stays valid for
    // the drawing.
    if (title) text_in(0, 0, fit_text(title, BAR_CHARS).c_str(), main_menu ? 14 : 15);
    int x = 0;
    for (int i = 0; i < n; ++i) {
        text_in(x, 10, items[i], item_enabled(enabled, i) ? 15 : 9);
        // Two empty cells follow each item: after "No" at x 0 the next item starts at x 32. Items
        // are not shortened here, so their total length is up to the caller.
        x += 8 * (static_cast<int>(std::strlen(items[i])) + 2);
    }
}

void prompt_line(const char* text) {
    WholeScreenClip clip;
    gr_fill_box(0, 10, BAR_RIGHT, 19, 0, 0);
    if (text) text_in(0, 10, fit_text(text, BAR_CHARS).c_str(), 15);
}

void list_frame(int left, int top, int right, int bottom) {
    gr_box(static_cast<int16_t>(left + 4), static_cast<int16_t>(top + 2),
           static_cast<int16_t>(right - 4), static_cast<int16_t>(bottom - 2), COL_MENU, ROP_SET);
    gr_box(static_cast<int16_t>(left + 3), static_cast<int16_t>(top + 1),
           static_cast<int16_t>(right - 3), static_cast<int16_t>(bottom - 1), COL_MENU, ROP_SET);
}

int choice_list(int n, const char* const* items, int rows, int x, int y,
                const char* hotkeys, const int16_t* enabled) {
    if (n <= 0) return -1;
    ListBox b{};
    b.n = n;
    // The visible rows are limited to LIST_MAX_ROWS and to n, but are at least one; items beyond
    // them are reached by scrolling.
    b.rows = rows;
    if (b.rows > LIST_MAX_ROWS) b.rows = LIST_MAX_ROWS;
    if (b.rows > n) b.rows = n;
    if (b.rows < 1) b.rows = 1;
    b.width = 0;
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(std::strlen(items[i]));
        if (len > b.width) b.width = len;
    }
    if (b.width > LIST_MAX_WIDTH) return 0;
    // Rounds x down to a multiple of 8, for example 13 to 8.
    b.x = x & ~7;
    b.y = y;

    // The earlier returns come before this allocation and so owe no release; from here on, each
    // way out of the loop passes the restore and the release below.
    uint8_t* save = arena_alloc(LIST_SAVE_BYTES);
    if (!save) return RESULT_NO_MEMORY;
    // A box that does not lie wholly on the screen is not saved; an empty
    // header then makes the restore a no-op instead of painting stale bytes.
    std::memset(save, 0, 6);

    int result;
    {
        WholeScreenClip clip;
        gr_save_area(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                     static_cast<int16_t>(b.right()), static_cast<int16_t>(b.bottom()), save,
                     LIST_SAVE_BYTES);
        gr_fill_box(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                    static_cast<int16_t>(b.right()), static_cast<int16_t>(b.bottom()), 0, 0);
        list_frame(b.x, b.y, b.right(), b.bottom());
        for (int r = 0; r < b.rows; ++r) list_item(b, items, enabled, r, r);

        int current = 0, top = 0;
        list_bar(b, enabled, current, 0);
        for (;;) {
            InputEvent ev{};
            int flags = ui_wait_event(ev);
            if (flags & EV_MOVE) {
                // A purely sideways movement changes nothing in a list.
                if (ev.dy == 0) continue;
                int dy = ev.dy;
                if (flags & EV_SHIFT) dy *= 4;
                // Takes the bar off while current and top still describe where it was drawn; it
                // comes back after any scrolling.
                list_bar(b, enabled, current, current - top);
                current += dy;
                if (current < 0) current = 0;
                if (current > n - 1) current = n - 1;
                if (current < top) {
                    int by = current - top;
                    top = current;
                    list_scroll(b, items, enabled, top, by);
                } else if (current > top + b.rows - 1) {
                    // Scrolls just far enough to make current the last visible row. With 5 rows,
                    // top 0 and current going from 4 to 8, by is 4 and top becomes 4.
                    int by = current - (top + b.rows - 1);
                    top = current - b.rows + 1;
                    list_scroll(b, items, enabled, top, by);
                }
                list_bar(b, enabled, current, current - top);
                continue;
            }
            if (ev.key == KEY_ENTER) {
                if (!item_enabled(enabled, current)) continue;
                result = current;
                break;
            }
            if (ev.key == KEY_ESCAPE) {
                result = (flags & EV_SHIFT) ? -2 : -1;
                break;
            }
            // Without hotkeys the list reacts only to movement, Enter and Escape.
            if (!hotkeys) continue;
            const int key = ui_upper(ev.key);
            int chosen = -1;
            // A disabled item does not end the search, so of several items sharing a hotkey the
            // first enabled one is chosen. A hotkey string shorter than n ends it early.
            for (int i = 0; i < n && hotkeys[i]; ++i) {
                if (hotkeys[i] == key && item_enabled(enabled, i)) {
                    chosen = i;
                    break;
                }
            }
            if (chosen >= 0) {
                result = chosen;
                break;
            }
        }
        gr_restore_area(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y), save);
    }
    // The release comes after the restore, which still reads the saved dots from this piece. A
    // failed release replaces the user's choice as the result.
    int16_t released = arena_release();
    if (released < 0) return released;
    return result;
}

int ui_wait_menu_key(InputEvent& ev) {
    for (;;) {
        const int flags = ui_wait_event(ev);
        if (!(flags & EV_MOVE)) return flags;
        cursor_move(ev.dx, ev.dy, ev.flags);
    }
}

int menu_run(const MenuDef& menu) {
    std::array<int16_t, LIST_MAX_ROWS> flags{};
    // A menu is one list without scrolling: its items fit the flag table.
    if (menu.count < 1 || menu.count > LIST_MAX_ROWS) return -1;
    bool redraw = true;
    for (;;) {
        if (redraw) {
            flags.fill(1);
            if (menu.enable) menu.enable(flags.data());
            menu_bar(false, menu.title, menu.count, menu.items, flags.data());
            redraw = false;
        }
        InputEvent ev{};
        int evflags = ui_wait_menu_key(ev);
        int key = ev.key;
        bool shift = (evflags & EV_SHIFT) != 0;
        if (key == KEY_ENTER) {
            int r = choice_list(menu.count, menu.items, menu.count, 0, VIEW_TOP_ROW, menu.hotkeys,
                                flags.data());
            if (r == -2) return -2;
            // Escape in the list, and also a failure to get or release its arena piece, leads back
            // to waiting in the menu.
            if (r < 0) continue;
            // The index becomes a hotkey again because the action takes a key, not an index;
            // hotkeys therefore needs a character for each item.
            key = menu.hotkeys[r];
            shift = false;
        }
        if (key == KEY_ESCAPE) return shift ? -2 : -1;
        key = ui_upper(key);
        // As in the list: the first enabled item with this hotkey.
        bool offered = false;
        for (int i = 0; i < menu.count && menu.hotkeys[i] && !offered; ++i)
            offered = menu.hotkeys[i] == key && flags[static_cast<size_t>(i)];
        if (!offered) continue;
        int r = menu.action(key);
        if (r == MENU_STAY) {
            // The action may have changed what is possible, so the enable flags are worked out
            // again with the bar. MENU_STAY_QUIET keeps both the bar and the old flags.
            redraw = true;
            continue;
        }
        if (r == MENU_STAY_QUIET) continue;
        return r;
    }
}

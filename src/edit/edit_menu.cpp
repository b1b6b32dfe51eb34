// The Edit menu: its loop with the block outline, and its commands.
#include "edit/edit_menu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "base/settings.h"
#include "edit/edit_drag.h"
#include "edit/edit_select.h"
#include "files/datafile.h"
#include "files/file_menu.h"
#include "machine/dosfs.h"
#include "machine/result_codes.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

const char* const EDIT_MENU_ITEMS[EDIT_ITEMS] = {"Block",     "Copy",    "Move",  "dRag",
                                                 "Delete",    "Undo(del)", "eXport", "Import"};
constexpr int ITEM_UNDO = 5;
constexpr int ITEM_EXPORT = 6;
const char* const PLACE_ITEMS[1] = {"Place (or [Enter])"};

// ---- the block ---------------------------------------------------------------------

bool block_shown = false;
int16_t anchor_x = 0, anchor_y = 0;
ClipRect block{0, 0, 0, 0};

// A block whose corners are one point is no block.
bool block_real() {
    return block_shown && (block.left != block.right || block.top != block.bottom);
}

void block_from_cursor() {
    block = ClipRect{std::min(anchor_x, cursor_x), std::min(anchor_y, cursor_y),
                     std::max(anchor_x, cursor_x), std::max(anchor_y, cursor_y)};
}

// Draws or removes the outline (exclusive-or).
void block_outline() {
    if (!block_shown) return;
    const bool shown = cursor_hide() == 0;
    draw_xor_box(block);
    if (shown) cursor_show();
}

void redraw_sheet() {
    const bool shown = cursor_hide() == 0;
    redraw_all();
    if (shown) cursor_show();
}

ClipRect cursor_point() { return ClipRect{cursor_x, cursor_y, cursor_x, cursor_y}; }

// The rectangle a command works on: the block when it has two corners
// (its outline removed first when asked), else the cursor point.
ClipRect choose_rect(bool remove_outline) {
    if (!block_real()) return cursor_point();
    if (remove_outline) block_outline();
    return block;
}

// ---- placing a selection (Copy, Move, dRag) --------------------------------------------

enum class Placing { Copy, Move, Drag };

struct Preview {
    bool with_block;     // the selection came from a block
    bool on = false;
    int16_t dx = 0, dy = 0;
};

bool outline_only(const Preview& p) {
    return p.with_block && edit_sel_count >= DETAILED_MOVE_LIMIT;
}

// Draws (or, drawn again, removes) the selection shifted by the offset.
void preview_toggle(Preview& p) {
    const bool shown = cursor_hide() == 0;
    edit_preview(outline_only(p) ? &block : nullptr, p.dx, p.dy);
    if (shown) cursor_show();
    p.on = !p.on;
}

void preview_show(Preview& p) {
    if (!p.on) preview_toggle(p);
}
void preview_hide(Preview& p) {
    if (p.on) preview_toggle(p);
}

// Keeps the whole block inside the sheet's inner frame while it is placed.
void limit_cursor_to_block() {
    const ClipRect lim{int16_t(cursor_x - (block.left - 10)), int16_t(cursor_y - (block.top - 10)),
                       int16_t(cursor_x + (sheet_max_x - 9 - block.right)),
                       int16_t(cursor_y + (sheet_max_y - 9 - block.bottom))};
    set_cursor_limits(&lim);
}

// Appends one copy of the selection at the offset and shows it. Returns
// false when the store refused part of it.
bool place_copy(Preview& p) {
    const StoreWalk fresh{store_used, store_count, store_count};
    const bool whole = edit_append_copy(p.dx, p.dy);
    if (edit_sel_count < DETAILED_MOVE_LIMIT) {
        preview_hide(p);
        const bool shown = cursor_hide() == 0;
        StoreWalk w = fresh;
        w.end_count = store_count;
        while (const uint8_t* rec = store_walk_next(w)) draw_record(rec, DRAW_NORMAL);
        if (shown) cursor_show();
    } else {
        redraw_sheet();
        p.on = false;
    }
    show_free();
    return whole;
}

// The placing loop shared by the three commands; the selection is in the
// pointer list. Returns 0 when placed, -1 / -2 on Escape.
int place_selection(Placing kind, bool with_block) {
    static const char* const titles[] = {"Copy", "Move", "dRag"};
    menu_bar(false, titles[int(kind)], 1, PLACE_ITEMS, nullptr);
    // The offset is measured from where the cursor stood when placing began.
    const int16_t from_x = cursor_x, from_y = cursor_y;
    int16_t last_x = -1, last_y = -1;
    if (with_block) limit_cursor_to_block();
    Preview p{with_block};
    preview_show(p);
    if (kind == Placing::Drag) show_free();

    int result = 0;
    for (;;) {
        InputEvent ev{};
        const int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            preview_hide(p);
            cursor_move(ev.dx, ev.dy, ev.flags);
            p.dx = int16_t(cursor_x - from_x);
            p.dy = int16_t(cursor_y - from_y);
            preview_show(p);
            continue;
        }
        if (ev.key == KEY_ESCAPE) {
            preview_hide(p);
            result = (flags & EV_SHIFT) ? -2 : -1;
            break;
        }
        if (ev.key != KEY_ENTER && ev.key != 'P' && ev.key != 'p') continue;
        if (kind != Placing::Copy) {
            data_modified = true;
            edit_apply_offset(p.dx, p.dy);
            redraw_sheet();
            break;
        }
        // Copy: one copy per position, as many positions as there is room.
        if (cursor_x == last_x && cursor_y == last_y) continue;
        last_x = cursor_x;
        last_y = cursor_y;
        data_modified = true;
        if (!place_copy(p)) {
            // A copy cut short by a full store is said to be so, as a copy
            // refused at the start is.
            preview_hide(p);
            hit_any_key(EDIT_COPY_FULL);
            break;
        }
        if (store_free_bytes() < int32_t(edit_sel_bytes)) {
            preview_hide(p);
            break;
        }
        preview_show(p);
    }
    edit_clear_marks();
    block_shown = false;
    set_cursor_limits(nullptr);
    return result;
}

// Nothing to work on: a running macro stops, the block is forgotten.
int nothing_selected() {
    macro_cancel();
    edit_clear_marks();
    block_shown = false;
    return 1;
}

int run_copy() {
    store_compact();
    const bool with_block = block_real();
    const ClipRect r = choose_rect(true);
    if (select_in_rect(r) == 0) return nothing_selected();
    if (store_free_bytes() < int32_t(edit_sel_bytes)) {
        hit_any_key(EDIT_COPY_FULL);
        edit_clear_marks();
        block_shown = false;
        return 0;
    }
    return place_selection(Placing::Copy, with_block);
}

int run_move() {
    const bool with_block = block_real();
    const ClipRect r = choose_rect(true);
    if (select_in_rect(r) == 0) return nothing_selected();
    return place_selection(Placing::Move, with_block);
}

int run_drag() {
    store_compact();
    const bool with_block = block_real();
    const ClipRect r = choose_rect(true);
    if (drag_prepare(r) != 0) {
        macro_cancel();
        in_beep();
        block_shown = false;
        return 0;
    }
    if (edit_gather_marked() == 0) return nothing_selected();
    return place_selection(Placing::Drag, with_block);
}

// ---- Delete and Undo(del) ------------------------------------------------------------

// The kind order in which a Delete at the cursor point picks its one record.
int delete_rank(const uint8_t* rec) {
    switch (rec_type(rec)) {
    case OBJ_JUNCTION: return 0;
    case OBJ_ENTRY: return 1;
    case OBJ_LABEL:
    case OBJ_COMMENT: return 2;
    case OBJ_WIRE: return 3;
    case OBJ_BUS:
    case OBJ_DASHLINE: return 4;
    default: return 5;  // part, tag
    }
}

void mark_deleted(uint8_t* rec) {
    rec[REC_FLAGS] |= F_DELETED;
    compaction_pending = true;
    data_modified = true;
}

int run_delete() {
    if (block_real()) {
        if (select_in_rect(block) == 0) return 0;
        for (uint16_t i = 0; i < edit_sel_count; ++i) mark_deleted(edit_list_at(i));
        edit_undo_count = edit_sel_count;
        edit_clear_marks();
        block_shown = false;
        redraw_sheet();
        return 0;
    }
    if (select_in_rect(cursor_point()) == 0) return 0;
    uint8_t* chosen = edit_list_at(0);
    for (uint16_t i = 1; i < edit_sel_count; ++i) {
        uint8_t* rec = edit_list_at(i);
        if (delete_rank(rec) < delete_rank(chosen)) chosen = rec;
    }
    // Erased alone: what other objects shared its pixels shows gaps until
    // the next redraw.
    const bool shown = cursor_hide() == 0;
    draw_record(chosen, DRAW_ERASE);
    if (shown) cursor_show();
    mark_deleted(chosen);
    edit_list_put(0, chosen);
    edit_undo_count = 1;
    edit_clear_marks();
    return 0;
}

int run_undo() {
    edit_undo_delete();
    redraw_sheet();
    block_outline();  // the redraw took a shown block's outline with it
    return 0;
}

// ---- eXport and Import ---------------------------------------------------------------

// The file-name question of the File menu, letters typed in upper case as
// there.
int ask_name(const char* title, std::string& name) {
    const bool was_upper = text_upper_mode;
    text_upper_mode = true;
    const int r = ask_file_name(title, name);
    text_upper_mode = was_upper;
    return r;
}

int run_export() {
    if (select_in_rect(block) == 0) {
        macro_cancel();
        block_outline();
        block_shown = false;
        return 1;
    }
    std::string name = "TEMP";
    int r = ask_name("eXport", name);
    if (r < 0) {
        edit_clear_marks();
        return r;
    }
    // The block's top-left corner goes to the first grid point inside the
    // frame, so an Import lands it just right of and below the cursor.
    const DataOffset off{int16_t(10 - block.left), int16_t(10 - block.top)};
    r = datafile_write(name.c_str(), &off, 1);
    edit_clear_marks();
    block_outline();
    block_shown = false;
    return r;
}

void say_with_name(const char* before, const std::string& name) {
    const std::string m = before + name + "\".";
    hit_any_key(m.c_str());
}

int run_import() {
    block_outline();
    block_shown = false;
    store_compact();
    std::string name = std::string("*") + DATAFILE_EXT;
    int r = ask_name("Import", name);
    if (r < 0) return r;
    std::string path = dos_default_extension(name, DATAFILE_EXT);
    if (path.find_first_of("?*") != std::string::npos) {
        r = choose_file(path);
        if (r < 0) return r;
    }
    path = dos_upper(path);
    std::FILE* f = dos_open(path);
    if (!f) {
        say_with_name("Can not open \"", path);
        r = RESULT_CANNOT_OPEN;
    } else {
        prompt_line(path.c_str());
        // A damaged or foreign file adds nothing: what was read before the
        // fault is taken back, so no half file stays in the drawing.
        const uint16_t used = store_used, count = store_count;
        const bool modified = data_modified;
        const DataOffset off{cursor_x, cursor_y};
        r = datafile_read_records(f, &off);
        std::fclose(f);
        if (r < 0) {
            store_used = used;
            store_count = count;
            data_modified = modified;
            say_with_name("Read error. \"", path);
        }
    }
    redraw_sheet();
    show_free();
    return r;
}

// ---- the menu ------------------------------------------------------------------------

std::array<int16_t, EDIT_ITEMS> edit_enabled() {
    std::array<int16_t, EDIT_ITEMS> enabled{};
    enabled.fill(1);
    enabled[ITEM_UNDO] = edit_undo_count != 0;
    enabled[ITEM_EXPORT] = block_real();
    return enabled;
}

void draw_edit_bar() {
    const auto enabled = edit_enabled();
    menu_bar(false, "Edit", EDIT_ITEMS, EDIT_MENU_ITEMS, enabled.data());
}

// Runs the command of an offered hotkey; its result.
int run_command(int key) {
    if (key == 'B') {
        block_outline();
        anchor_x = cursor_x;
        anchor_y = cursor_y;
        block_from_cursor();
        block_shown = true;
        return 0;
    }
    if (key == 'U') return run_undo();
    edit_undo_count = 0;
    switch (key) {
    case 'C': return run_copy();
    case 'M': return run_move();
    case 'R': return run_drag();
    case 'D': return run_delete();
    case 'X': return run_export();
    case 'I': return run_import();
    default: return 0;
    }
}

int edit_loop() {
    bool redraw = true;
    for (;;) {
        if (redraw) {
            draw_edit_bar();
            redraw = false;
        }
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            const bool was_real = block_real();
            block_outline();
            cursor_move(ev.dx, ev.dy, ev.flags);
            if (block_shown) {
                block_from_cursor();
                block_outline();
            }
            redraw = block_real() != was_real;
            continue;
        }
        int key = ev.key;
        if (key == KEY_ENTER) {
            const auto enabled = edit_enabled();
            const int r = choice_list(EDIT_ITEMS, EDIT_MENU_ITEMS, EDIT_ITEMS, 0, VIEW_TOP_ROW,
                                      EDIT_HOTKEYS, enabled.data());
            if (r == -2) {
                key = KEY_ESCAPE;
                flags = EV_SHIFT;
            } else if (r < 0) {
                continue;
            } else {
                key = EDIT_HOTKEYS[r];
                flags = 0;
            }
        }
        if (key == KEY_ESCAPE) {
            if (flags & EV_SHIFT) {
                block_outline();
                block_shown = false;
                return -2;
            }
            if (!block_shown) return -1;
            block_outline();
            block_shown = false;
            redraw = true;
            continue;
        }
        key = ui_upper(key);
        const auto enabled = edit_enabled();
        bool offered = false;
        for (int i = 0; i < EDIT_ITEMS; ++i) offered |= EDIT_HOTKEYS[i] == key && enabled[size_t(i)];
        if (!offered) continue;
        const int r = run_command(key);
        if (edit_command_done) edit_command_done();
        if (r == -2) return -2;
        redraw = true;
    }
}

}  // namespace

void (*edit_command_done)() = nullptr;

int edit_menu() {
    if (edit_list_open() != 0) {
        in_beep();
        return RESULT_NO_MEMORY;
    }
    block_shown = false;
    const int r = edit_loop();
    edit_list_close();
    block_shown = false;
    if (compaction_pending) {
        store_compact();
        show_free();
    }
    return r;
}

// The Place menu, the connection commands (wire, bus, junction, entry, dash
// line) and the pieces every Place command shares.
#include "edit/place.h"

#include <array>
#include <cstdlib>

#include "edit/place_common.h"
#include "model/store.h"
#include "platform/input.h"
#include "ui/menu.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"

// ---- shared pieces ------------------------------------------------------------

void place_preview(const uint8_t* rec) {
    cursor_hide();
    draw_record(rec, DRAW_PREVIEW);
    cursor_show();
}

void place_follow(uint8_t* rec, const InputEvent& ev, int x_field) {
    cursor_hide();
    draw_record(rec, DRAW_PREVIEW);
    cursor_move(ev.dx, ev.dy, ev.flags);
    wr16(rec + x_field, cursor_x);
    wr16(rec + x_field + 2, cursor_y);
    draw_record(rec, DRAW_PREVIEW);
    cursor_show();
}

uint8_t* place_store(const uint8_t* rec) {
    uint8_t* copy = store_append(rec);
    if (!copy) {
        // Only a full store refuses the objects placed here (zero-length
        // lines are kept from it by the callers): drawing the object anyway
        // would show a success that did not happen.
        in_beep();
        macro_cancel();
        return nullptr;
    }
    draw_record(copy, DRAW_NORMAL);
    show_free();
    return copy;
}

uint8_t* place_confirm(const uint8_t* rec) {
    cursor_hide();
    draw_record(rec, DRAW_PREVIEW);
    uint8_t* copy = place_store(rec);
    cursor_show();
    return copy;
}

int place_next_key(uint8_t* rec, int x_field) {
    for (;;) {
        InputEvent ev{};
        const int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            place_follow(rec, ev, x_field);
            continue;
        }
        if (ev.key == KEY_ESCAPE) {
            place_preview(rec);
            return (flags & EV_SHIFT) ? -2 : -1;
        }
        return ui_upper(ev.key);
    }
}

void place_header(uint8_t* rec, uint8_t type, uint8_t flags, int x, int y) {
    rec[REC_TYPE] = type;
    rec[REC_FLAGS] = flags;
    wr16(rec + REC_X, x);
    wr16(rec + REC_Y, y);
}

namespace {

int escape_result(int flags) { return (flags & EV_SHIFT) ? -2 : -1; }

// ---- wire, bus and dash line: ready and drawing menus ------------------------------

constexpr std::array<const char*, 2> LINE_ITEMS = {"Begin (or [Enter])", "End (or [Enter])"};
constexpr std::array<int16_t, 2> LINE_READY = {1, 0};
constexpr std::array<int16_t, 2> LINE_DRAWING = {0, 1};

const char* line_title(uint8_t type) {
    switch (type) {
    case OBJ_BUS: return "Bus";
    case OBJ_DASHLINE: return "Dashline";
    default: return "Wire";
    }
}

void line_bar(uint8_t type, bool drawing) {
    menu_bar(false, line_title(type), 2, LINE_ITEMS.data(),
             drawing ? LINE_DRAWING.data() : LINE_READY.data());
}

void make_line(uint8_t* rec, uint8_t type, int x1, int y1, int x2, int y2) {
    place_header(rec, type, 0, x1, y1);
    wr16(rec + LINE_X2, x2);
    wr16(rec + LINE_Y2, y2);
}

bool has_length(const uint8_t* line) {
    return rec_x(line) != rec_x2(line) || rec_y(line) != rec_y2(line);
}

// The rubber band of a wire or bus run: the first leg from the run's start
// point to the corner, the second from the corner to the cursor.
struct LineRun {
    uint8_t type;
    int16_t sx, sy;         // start point of the first leg
    bool horizontal_first;  // first leg horizontal, second vertical
    uint8_t first[SIZE_LINE];
    uint8_t second[SIZE_LINE];

    void legs() {
        const int cx = cursor_x, cy = cursor_y;
        const int kx = horizontal_first ? cx : sx;
        const int ky = horizontal_first ? sy : cy;
        make_line(first, type, sx, sy, kx, ky);
        make_line(second, type, kx, ky, cx, cy);
    }
    // The first leg as what it becomes, the second as a dashed guide; a leg
    // of zero length shows nothing. Drawn twice, the pair is gone again.
    void preview() const {
        if (type == OBJ_BUS)
            draw_bus(first, DRAW_PREVIEW);
        else
            draw_wire(first, DRAW_PREVIEW);
        draw_dashline(second, DRAW_PREVIEW);
    }
};

// One run of connected legs; each confirmation records the first leg and
// turns the corner. Ends with Escape (-1) or Shift+Escape (-2).
int line_run(uint8_t type) {
    line_bar(type, true);
    LineRun run{type, cursor_x, cursor_y, false, {}, {}};
    run.legs();
    cursor_hide();
    run.preview();
    cursor_show();
    for (;;) {
        InputEvent ev{};
        const int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            cursor_hide();
            run.preview();
            // The first move away from the start point decides which way the
            // first leg goes; a diagonal step of equal parts goes vertical.
            if (run.sx == cursor_x && run.sy == cursor_y)
                run.horizontal_first = std::abs(ev.dx) > std::abs(ev.dy);
            cursor_move(ev.dx, ev.dy, ev.flags);
            run.legs();
            run.preview();
            cursor_show();
            continue;
        }
        const int key = ui_upper(ev.key);
        if (key == KEY_ESCAPE) {
            cursor_hide();
            run.preview();
            cursor_show();
            return escape_result(flags);
        }
        if (key != KEY_ENTER && key != 'E') continue;
        cursor_hide();
        run.preview();
        // A first leg of zero length is passed over silently: the run turns
        // at its own start point. A leg the store has no room for is not
        // drawn, and the run turns at its corner all the same.
        if (has_length(run.first)) place_store(run.first);
        run.sx = rec_x2(run.first);
        run.sy = rec_y2(run.first);
        run.horizontal_first = !run.horizontal_first;
        run.legs();
        run.preview();
        cursor_show();
        show_free();
    }
}

// One dash line segment from the cursor's position at the start to where the
// cursor is confirmed. 0 after a confirmation, -1/-2 after Escape.
int dash_segment(uint8_t type) {
    line_bar(type, true);
    uint8_t seg[SIZE_LINE];
    make_line(seg, type, cursor_x, cursor_y, cursor_x, cursor_y);
    place_preview(seg);
    for (;;) {
        const int key = place_next_key(seg, LINE_X2);
        if (key < 0) return key;
        if (key != KEY_ENTER && key != 'E') continue;
        // A segment of zero length is refused silently; one the store has no
        // room for is refused with a beep. Either way the command is back in
        // its ready state.
        if (has_length(seg))
            place_confirm(seg);
        else
            place_preview(seg);
        show_free();
        return 0;
    }
}

// The ready state of wire, bus and dash line: Begin starts drawing, Escape
// ends the command.
int line_ready(uint8_t type, int (*drawing)(uint8_t type)) {
    for (;;) {
        line_bar(type, false);
        for (;;) {
            InputEvent ev{};
            const int flags = ui_wait_menu_key(ev);
            const int key = ui_upper(ev.key);
            if (key == KEY_ESCAPE) return escape_result(flags);
            if (key == KEY_ENTER || key == 'B') {
                if (drawing(type) == -2) return -2;
                break;
            }
        }
    }
}

// ---- junction and entry ------------------------------------------------------------

constexpr std::array<const char*, 1> POINT_ITEMS = {"Place (or [Enter])"};

// Places objects of one kind at the cursor until Escape. A confirmation at
// the position of this loop's previous one places nothing, so a key held
// down gives one object.
int place_points(const char* title, uint8_t type, uint8_t flags) {
    menu_bar(false, title, 1, POINT_ITEMS.data(), nullptr);
    int16_t last_x = -1, last_y = -1;
    uint8_t rec[SIZE_JUNCTION];
    place_header(rec, type, flags, cursor_x, cursor_y);
    place_preview(rec);
    for (;;) {
        const int key = place_next_key(rec);
        if (key < 0) return key;
        if (key != KEY_ENTER && key != 'P') continue;
        if (cursor_x == last_x && cursor_y == last_y) continue;
        // The spot counts as used even when the store refused the object:
        // pressing again there does nothing, as it would after a placement.
        last_x = cursor_x;
        last_y = cursor_y;
        place_confirm(rec);
        place_preview(rec);
    }
}

// The kind items picture each entry with its 8 x 8 glyph.
constexpr std::array<const char*, 4> ENTRY_ITEMS = {"1:\x01", "2:\x02", "3:\x0B", "4:\x0C"};

int entry_kind_action(int key) {
    const int r = place_points("Entry", OBJ_ENTRY, uint8_t(key - '1'));
    return r == -2 ? -2 : MENU_STAY;
}

constexpr MenuDef ENTRY_MENU = {"Entry", 4, ENTRY_ITEMS.data(), "1234", nullptr, entry_kind_action};

// ---- the Place menu ------------------------------------------------------------------

constexpr int PLACE_ITEM_COUNT = 8;
constexpr std::array<const char*, PLACE_ITEM_COUNT> PLACE_ITEMS = {
    "Wire", "Bus", "Junction", "Entry", "Dashline", "Tag", "Label", "Comment"};
constexpr const char* PLACE_HOTKEYS = "WBJEDTLC";

int place_run(int item) {
    switch (item) {
    case 0: return place_line_command(OBJ_WIRE);
    case 1: return place_line_command(OBJ_BUS);
    case 2: return place_junction();
    case 3: return place_entry();
    case 4: return place_dashline();
    case 5: return place_tag();
    case 6: return place_label();
    default: return place_comment();
    }
}

}  // namespace

int place_line_command(uint8_t type) { return line_ready(type, line_run); }
int place_dashline() { return line_ready(OBJ_DASHLINE, dash_segment); }
int place_junction() { return place_points("Junction", OBJ_JUNCTION, 0); }
int place_entry() { return menu_run(ENTRY_MENU); }

int place_menu() {
    menu_bar(false, "Place", PLACE_ITEM_COUNT, PLACE_ITEMS.data(), nullptr);
    for (;;) {
        InputEvent ev{};
        ui_wait_menu_key(ev);
        int key = ui_upper(ev.key);
        if (key == KEY_ENTER) {
            const int r = choice_list(PLACE_ITEM_COUNT, PLACE_ITEMS.data(), PLACE_ITEM_COUNT, 0,
                                      VIEW_TOP_ROW, PLACE_HOTKEYS, nullptr);
            // Shift+Escape in the list leaves the menu as Escape does; any
            // other refusal of the list keeps the menu waiting.
            if (r == -2) return 0;
            if (r < 0) continue;
            key = PLACE_HOTKEYS[r];
        }
        if (key == KEY_ESCAPE) return 0;
        for (int i = 0; i < PLACE_ITEM_COUNT; ++i)
            if (PLACE_HOTKEYS[i] == key) return place_run(i);
    }
}

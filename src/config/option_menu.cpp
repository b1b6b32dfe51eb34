// The Option menu, the mouse speed screen, the option screens and the
// Library option.
#include "config/option_menu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/settings.h"
#include "edit/edit_trim.h"
#include "edit/zoom_menu.h"
#include "files/file_menu.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "machine/result_codes.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/screen_clip.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

constexpr uint8_t COLOUR_TEXT = 15;
constexpr uint8_t COLOUR_DIM = 9;

// ---- the option window --------------------------------------------------------
constexpr int16_t WIN_LEFT = 0;
constexpr int16_t WIN_TOP = VIEW_TOP_ROW;
constexpr int16_t ROW_HEIGHT = 10;
constexpr int16_t TEXT_X = 4;              // two pixels inside the double frame
constexpr int16_t FIRST_ROW_Y = WIN_TOP + 2;
constexpr int VALUE_CHARS = 6;             // "ON OFF"
constexpr int16_t OFF_X = 3 * 8;           // "OFF" after "ON "
constexpr int ROWS_MAX = 8;

// Last pixel column: the label and six value characters at 8 pixels each, plus 7 for margin and
// frame. A 10-character label gives 8 * 16 + 7 = 135, the last pixel of a byte column, so the
// saved area is whole bytes wide.
constexpr int16_t window_right(int label_chars) {
    return static_cast<int16_t>(WIN_LEFT + 8 * (label_chars + VALUE_CHARS) + 7);
}
constexpr int16_t window_bottom(int rows) {
    return static_cast<int16_t>(WIN_TOP + ROW_HEIGHT * rows + 3);
}
// What gr_save_area needs for the window (four planes, whole byte columns).
constexpr std::size_t window_save_bytes(int label_chars, int rows) {
    // Six header bytes, then four planes of every row. The Display window has 3 rows and
    // 10-character labels, which makes 34 pixel rows of 17 bytes: 6 + 4 * 34 * 17 = 2318.
    return 6 + 4 * static_cast<std::size_t>(window_bottom(rows) - WIN_TOP + 1) *
                   static_cast<std::size_t>((window_right(label_chars) >> 3) - (WIN_LEFT >> 3) + 1);
}

enum RowKind : uint8_t { ROW_ON_OFF, ROW_NUMBER, ROW_PRINTER };

struct OptionRow {
    const char* label;
    RowKind kind;
    int16_t min;   // number rows: the range number_input accepts
    int16_t max;
};

// One screen as data, run by run_option_screen. Index i means the same setting in rows, load,
// store and disabled, so a row that is moved must move in all of them.
struct OptionScreen {
    const char* title;
    int count;
    const OptionRow* rows;
    int label_chars;
    // Settings into the row values, and row values back into the settings.
    void (*load)(int16_t* values);
    void (*store)(const int16_t* values);
    bool store_at_once;          // else the caller stores when the screen ends
    bool (*disabled)(int row);   // nullptr: every row can be changed
};

// Indexed by the PRINTER setting; the clamp in draw_row and the modulo in act_on_row rely on there
// being three names.
constexpr std::array<const char*, 3> PRINTER_NAMES = {"ESCP", "PCPR", "NM"};

int16_t row_y(int row) { return static_cast<int16_t>(FIRST_ROW_Y + ROW_HEIGHT * row); }

bool row_disabled(const OptionScreen& s, int row) { return s.disabled && s.disabled(row); }

void draw_row(const OptionScreen& s, const int16_t* values, int row) {
    const int16_t y = row_y(row);
    const int16_t right = window_right(s.label_chars);
    // Clears the row inside the double frame, so a longer old value leaves nothing behind. This
    // also wipes the selection bar, which the caller has to draw again.
    for (int16_t yy = y; yy < y + ROW_HEIGHT; ++yy)
        gr_hline(2, static_cast<int16_t>(right - 2), yy, 0, ROP_SET);
    const bool dim = row_disabled(s, row);
    const OptionRow& r = s.rows[row];
    gr_set_color(dim ? COLOUR_DIM : COLOUR_TEXT);
    gr_text8(TEXT_X, y, r.label, ROP_SET);
    const int16_t x = static_cast<int16_t>(TEXT_X + 8 * s.label_chars);
    const int16_t v = values[row];
    switch (r.kind) {
    case ROW_ON_OFF:
        // The value in force is bright and the other dim; on a disabled row both are dim. With v =
        // 1 on an enabled row, ON gets colour 15 and OFF gets 9.
        gr_set_color(!dim && v ? COLOUR_TEXT : COLOUR_DIM);
        gr_text8(x, y, "ON", ROP_SET);
        gr_set_color(!dim && !v ? COLOUR_TEXT : COLOUR_DIM);
        gr_text8(static_cast<int16_t>(x + OFF_X), y, "OFF", ROP_SET);
        break;
    case ROW_NUMBER: {
        std::array<char, 8> text{};
        std::snprintf(text.data(), text.size(), "%d", v);
        gr_text8(x, y, text.data(), ROP_SET);
        break;
    }
    case ROW_PRINTER:
        // A setting outside 0..2 is clamped for display only; values[row] keeps it.
        gr_text8(x, y, PRINTER_NAMES[static_cast<std::size_t>(std::clamp<int>(v, 0, 2))], ROP_SET);
        break;
    }
}

// The bar inverts the row's inside; drawn twice it is gone.
void draw_bar(const OptionScreen& s, int row) {
    const int16_t y = row_y(row);
    const int16_t right = window_right(s.label_chars);
    for (int16_t yy = y; yy < y + ROW_HEIGHT; ++yy)
        gr_hline(2, static_cast<int16_t>(right - 2), yy, COLOUR_TEXT, ROP_XOR);
}

// Enter or Space on a row: 0, or -2 when a number entry was left with
// Shift+Escape.
int act_on_row(const OptionScreen& s, int16_t* values, int row) {
    const OptionRow& r = s.rows[row];
    int result = 0;
    switch (r.kind) {
    case ROW_ON_OFF:
        if (row_disabled(s, row)) return 0;
        values[row] = values[row] ? 0 : 1;
        break;
    case ROW_NUMBER:
        // Takes the bar off while the number is typed; draw_row and draw_bar below bring back the
        // row with its value and the bar.
        draw_bar(s, row);
        result = number_input(TEXT_X + 8 * s.label_chars, row_y(row), values[row], r.min, r.max);
        break;
    case ROW_PRINTER:
        values[row] = static_cast<int16_t>((values[row] + 1) % 3);
        break;
    }
    draw_row(s, values, row);
    draw_bar(s, row);
    // Reached after a Shift+Escape from the number entry too, so the values are stored before -2
    // goes back.
    if (s.store_at_once) s.store(values);
    return result == -2 ? -2 : 0;
}

// Opens the window over the sheet, runs it and puts the screen back.
// values receives the row values as they stand when the screen ends.
int run_option_screen(const OptionScreen& s, int16_t* values) {
    uint8_t* save = arena_alloc(OPTION_SAVE_BYTES);
    // load has not run, so values still holds the caller's zeros; callers must not store them
    // after this code.
    if (!save) return RESULT_NO_MEMORY;
    s.load(values);
    prompt_line(s.title);

    const int16_t right = window_right(s.label_chars);
    const int16_t bottom = window_bottom(s.count);
    int result;
    {
        WholeScreenClip clip;
        // The layout keeps every window inside its piece; should one ever
        // be refused, the empty header makes the restore a no-op.
        std::memset(save, 0, 6);
        gr_save_area(WIN_LEFT, WIN_TOP, right, bottom, save, OPTION_SAVE_BYTES);
        gr_fill_box(WIN_LEFT, WIN_TOP, right, bottom, 0, 0);
        // list_frame draws its boxes inset by (3, 1) and (4, 2); this frame
        // lies on the window's own edge.
        list_frame(WIN_LEFT - 3, WIN_TOP - 1, right + 3, bottom + 1);
        for (int row = 0; row < s.count; ++row) draw_row(s, values, row);
        int bar = 0;
        draw_bar(s, bar);
        for (;;) {
            InputEvent ev{};
            const int flags = ui_wait_event(ev);
            if (flags & EV_MOVE) {
                if (ev.dy == 0) continue;
                // Erasing and drawing pair up even when the clamp keeps the bar in place: at row 0
                // a move up inverts the same row twice and leaves it marked.
                draw_bar(s, bar);
                bar = std::clamp(bar + ev.dy, 0, s.count - 1);
                draw_bar(s, bar);
                continue;
            }
            if (ev.key == KEY_ESCAPE) {
                result = (flags & EV_SHIFT) ? -2 : -1;
                break;
            }
            if (ev.key == KEY_ENTER || ev.key == ' ') {
                if (act_on_row(s, values, bar) == -2) {
                    result = -2;
                    break;
                }
            }
        }
        gr_restore_area(WIN_LEFT, WIN_TOP, save);
    }
    // A release error takes the place of the key's result. Both ways out of the event loop come
    // through here, so the piece is given back once.
    const int16_t released = arena_release();
    return released < 0 ? released : result;
}

// ---- the three screens ------------------------------------------------------------
constexpr int DISPLAY_LABEL = 10;
constexpr std::array<OptionRow, 3> DISPLAY_ROWS = {{
    {"GRID      ", ROW_ON_OFF, 0, 0},
    {"PART_BODY ", ROW_ON_OFF, 0, 0},
    {"SVGA      ", ROW_ON_OFF, 0, 0},
}};
constexpr int DISPLAY_SVGA_ROW = 2;

void display_load(int16_t* v) {
    v[0] = VISIBLE_GRID;
    v[1] = VISIBLE_BODY;
    v[2] = svga_requested;
}
// Leaves v[2] alone: changing the screen size needs the graphics mode reopened, which
// display_option_screen does through switch_screen_mode.
void display_store(const int16_t* v) {
    VISIBLE_GRID = v[0] != 0;
    VISIBLE_BODY = v[1] != 0;
}
// Once the adapter refused 800 x 600 it is not offered again.
bool display_disabled(int row) { return row == DISPLAY_SVGA_ROW && svga_failed; }

constexpr int PRINTER_LABEL = 22;
// The ranges in the labels are plain text, while number_input gets min and max, so both have to be
// changed together.
constexpr std::array<OptionRow, 8> PRINTER_ROWS = {{
    {"PORTRAIT              ", ROW_ON_OFF, 0, 0},
    {"PAPER_WIDTH  640~3200 ", ROW_NUMBER, 640, 3200},
    {"PAPER_LENGTH 640~3200 ", ROW_NUMBER, 640, 3200},
    {"LEFT_MARGIN    0~1000 ", ROW_NUMBER, 0, 1000},
    {"PRINT_SIZE_X2         ", ROW_ON_OFF, 0, 0},
    {"PRINTER               ", ROW_PRINTER, 0, 0},
    {"SHEET_FEEDER          ", ROW_ON_OFF, 0, 0},
    {"PRINT_NO_FRAME        ", ROW_ON_OFF, 0, 0},
}};

void printer_load(int16_t* v) {
    v[0] = PRINT_PORTRAIT;
    v[1] = PAPER_WIDTH;
    v[2] = PAPER_LENGTH;
    v[3] = LEFT_MARGIN;
    v[4] = PRINT_SIZE_X2;
    v[5] = PRINTER;
    v[6] = SHEET_FEEDER;
    v[7] = PRINT_NO_FRAME;
}
// Called after each Enter or Space on a row, since PRINTER_SCREEN stores at once; Escape therefore
// does not undo a change.
void printer_store(const int16_t* v) {
    PRINT_PORTRAIT = v[0] != 0;
    PAPER_WIDTH = v[1];
    PAPER_LENGTH = v[2];
    LEFT_MARGIN = v[3];
    PRINT_SIZE_X2 = v[4] != 0;
    PRINTER = v[5];
    SHEET_FEEDER = v[6] != 0;
    PRINT_NO_FRAME = v[7] != 0;
}

constexpr int FILE_LABEL = 10;
constexpr std::array<OptionRow, 2> FILE_ROWS = {{
    {"BACKUP    ", ROW_ON_OFF, 0, 0},
    {"PIN_INFO  ", ROW_ON_OFF, 0, 0},
}};

void file_load_values(int16_t* v) {
    v[0] = BACKUP_FILE;
    v[1] = PIN_INFO_FILE;
}
void file_store(const int16_t* v) {
    BACKUP_FILE = v[0] != 0;
    PIN_INFO_FILE = v[1] != 0;
}

// The callers' value arrays hold ROWS_MAX entries, so a longer table would make load write past
// them. The other checks prove at compile time that each saved window fits the arena piece.
static_assert(PRINTER_ROWS.size() <= ROWS_MAX && window_save_bytes(PRINTER_LABEL, 8) <= OPTION_SAVE_BYTES);
static_assert(window_save_bytes(DISPLAY_LABEL, 3) <= OPTION_SAVE_BYTES);
static_assert(window_save_bytes(FILE_LABEL, 2) <= OPTION_SAVE_BYTES);

const OptionScreen DISPLAY_SCREEN = {"Display option", 3, DISPLAY_ROWS.data(), DISPLAY_LABEL,
                                     display_load, display_store, false, display_disabled};
const OptionScreen PRINTER_SCREEN = {"Printer option", 8, PRINTER_ROWS.data(), PRINTER_LABEL,
                                     printer_load, printer_store, true, nullptr};
const OptionScreen FILE_SCREEN = {"File option", 2, FILE_ROWS.data(), FILE_LABEL,
                                  file_load_values, file_store, false, nullptr};

// Leaves graphics mode and enters it again in the other size; the view
// starts afresh in it, as at start-up. An adapter that refuses 800 x 600
// leaves 640 x 480 with svga_failed set.
void switch_screen_mode(bool svga) {
    svga_requested = svga;
    gr_close();
    gr_open();
    // Read after gr_open rather than taken from the argument, so the setting follows
    // svga_requested as the opening left it.
    SVGA_800X600 = svga_requested;
    view_init();
    redraw_all();
    show_position();
    show_free();
}

// ---- mouse speed ------------------------------------------------------------------
constexpr int16_t SPEED_X = 105;

void show_speed(int speed) {
    WholeScreenClip clip;
    // Blanks two character cells, x 105..120, so a one-digit speed leaves no second digit of the
    // number before it.
    gr_erase8(SPEED_X, 0);
    gr_erase8(SPEED_X + 8, 0);
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%d", speed);
    gr_set_color(COLOUR_TEXT);
    gr_text8(SPEED_X, 0, text.data(), ROP_SET);
}

// ---- the menus -------------------------------------------------------------------
constexpr std::array<const char*, 7> OPTION_ITEMS = {"Sheet",   "Trim",    "Mouse", "Library",
                                                     "Printer", "Display", "File"};
constexpr int OPTION_LIBRARY_ITEM = 3;

// Libraries may change only while no record could refer to one.
void option_enable(int16_t* flags) { flags[OPTION_LIBRARY_ITEM] = store_count == 0; }

// The results of the screens are dropped, so Escape and Shift+Escape inside one of them look the
// same to menu_run: both give 0.
int option_action(int key) {
    switch (key) {
    case 'S': sheet_size_menu(); break;
    case 'T':
        trim_to_sheet();
        show_free();
        break;
    case 'M': mouse_speed_screen(); break;
    case 'L': library_option_menu(); break;
    case 'P': printer_option_screen(); break;
    case 'D': display_option_screen(); break;
    case 'F': file_option_screen(); break;
    default: return MENU_STAY_QUIET;
    }
    return 0;
}

constexpr std::array<const char*, 2> LIBRARY_ITEMS = {"Add", "Remove"};

// Add needs a free slot. Remove depends on library_added, not on library_count(), so loaded
// libraries alone do not enable it.
void library_enable(int16_t* flags) {
    flags[0] = library_count() < LIBRARY_SLOTS;
    flags[1] = library_added > 0;
}

int library_action(int key) {
    switch (key) {
    case 'A':
        // Only -2 leaves the menu; after other results, 0 among them, Add and Remove are offered
        // again.
        if (add_library() == -2) return -2;
        return MENU_STAY;
    case 'R': library_remove_last(); return MENU_STAY;
    default: return MENU_STAY_QUIET;
    }
}

constexpr const char* LIBRARY_EXT = ".LIB";

}  // namespace

int option_menu() {
    static const MenuDef menu = {"Option", static_cast<int>(OPTION_ITEMS.size()),
                                 OPTION_ITEMS.data(), "STMLPDF", option_enable, option_action};
    menu_run(menu);
    return 0;
}

int mouse_speed_screen() {
    static const std::array<const char*, 2> items = {"\x03:fast", "\x04:slow"};
    menu_bar(false, "Mouse speed", 2, items.data(), nullptr);
    // A working copy: the mouse keeps its old speed until Enter, so Escape has nothing to undo.
    int speed = mouse_get_speed();
    show_speed(speed);
    for (;;) {
        InputEvent ev{};
        const int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            if (ev.dy == 0) continue;
            // Down divides the mouse's motion more: slower.
            speed = std::clamp(speed + ev.dy, MOUSE_SPEED_MIN, MOUSE_SPEED_MAX);
            show_speed(speed);
            continue;
        }
        if (ev.key == KEY_ENTER) {
            mouse_set_speed(speed);
            return 1;
        }
        if (ev.key == KEY_ESCAPE) return 1;
    }
}

int display_option_screen() {
    std::array<int16_t, ROWS_MAX> values{};
    // Taken before the screen runs, to tell a real change from one that was toggled back: on, off
    // and on again needs no mode switch.
    const bool svga_before = svga_requested;
    const int r = run_option_screen(DISPLAY_SCREEN, values.data());
    if (r == RESULT_NO_MEMORY) return r;
    // Runs for Escape and Shift+Escape alike, as no key of the screen discards the changes.
    display_store(values.data());
    cursor_hide();
    if ((values[DISPLAY_SVGA_ROW] != 0) != svga_before)
        switch_screen_mode(values[DISPLAY_SVGA_ROW] != 0);
    else
        redraw_all();
    cursor_show();
    return r;
}

int printer_option_screen() {
    std::array<int16_t, ROWS_MAX> values{};
    // Needs no store afterwards: act_on_row has already stored each change.
    return run_option_screen(PRINTER_SCREEN, values.data());
}

int file_option_screen() {
    std::array<int16_t, ROWS_MAX> values{};
    const int r = run_option_screen(FILE_SCREEN, values.data());
    // Unlike the printer settings, these are stored once, after the window has closed. Without
    // memory the values are still all zero and would switch both settings off.
    if (r != RESULT_NO_MEMORY) file_store(values.data());
    return r;
}

int library_option_menu() {
    static const MenuDef menu = {"Library option", static_cast<int>(LIBRARY_ITEMS.size()),
                                 LIBRARY_ITEMS.data(), "AR", library_enable, library_action};
    return menu_run(menu);
}

int add_library() {
    std::string name = std::string("*") + LIBRARY_EXT;
    int r = ask_file_name("Add_library", name);
    if (r < 0) return r;
    // Adds ".LIB" where the name has no extension, so "print" ends up as "PRINT.LIB" after the
    // upper-casing below.
    std::string path = dos_default_extension(name, LIBRARY_EXT);
    // Tested after the extension is added, so a bare "*" works as a pattern too. choose_file
    // replaces the pattern in path by the name picked.
    if (path.find_first_of("?*") != std::string::npos) {
        r = choose_file(path);
        if (r < 0) return r;
    }
    path = dos_upper(path);
    prompt_line(path.c_str());
    r = library_load(path.c_str(), 1);
    if (r < 0) {
        const std::string message = std::to_string(r) + " Read error. \"" + path + "\".";
        hit_any_key(message.c_str());
    }
    return r;
}

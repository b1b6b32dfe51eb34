// Start-up, the main menu loop and shutdown of the editor.
#include <array>
#include <cstdio>

#include "config/config.h"
#include "config/option_menu.h"
#include "base/settings.h"
#include "edit/attribute.h"
#include "edit/edit_menu.h"
#include "edit/get.h"
#include "files/file_menu.h"
#include "library/library.h"
#include "machine/clock.h"
#include "machine/console.h"
#include "machine/host_hooks.h"
#include "base/arena.h"
#include "app/kw_main.h"
#include "machine/result_codes.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"
#include "edit/place.h"
#include "edit/zoom_menu.h"

namespace {

constexpr const char* PROGRAM_NAME = "KWAT";
constexpr const char* PROGRAM_VERSION = "Version 2.5";
constexpr const char* PROGRAM_YEARS = "1994-99";
constexpr uint32_t BANNER_MS = 1000;
constexpr int EXIT_START_FAILED = 255;

constexpr int MAIN_ITEMS = 7;
constexpr std::array<const char*, MAIN_ITEMS> MAIN_MENU = {
    "Attribute", "File", "Get", "Place", "Edit", "Zoom", "Option"};
// Letter i belongs to entry i of MAIN_MENU, and ITEM_GET counts in the same order: choice 2 in the
// list becomes 'G'. Reorder all three together.
constexpr const char* MAIN_HOTKEYS = "AFGPEZO";
constexpr int ITEM_GET = 2;

bool libraries_loaded() { return library_count() > 0; }

// Runs the command of a main-menu hotkey; returns 1 when the program should
// end (File > Quit confirmed).
int main_dispatch(int key, bool get_enabled) {
    switch (key) {
    case 'A': attribute_menu(); break;
    case 'F': return file_menu() == 1 ? 1 : 0;
    case 'G':
        // The letter G reaches this point even while the entry is disabled, so it is checked here
        // too.
        if (get_enabled) get_command();
        break;
    case 'P': place_menu(); break;
    case 'E': edit_menu(); break;
    case 'Z': zoom_menu(); break;
    case 'O': option_menu(); break;
    default: break;
    }
    return 0;
}

// Pointer movement and Escape are dealt with here, a choice made after Enter is turned into its
// hotkey, and hotkeys go to main_dispatch. It returns only when file_quit or the File menu answers
// 1.
void main_loop(const char* title) {
    std::array<int16_t, MAIN_ITEMS> enabled{};
    enabled.fill(1);
    bool redraw = true;
    bool last_get = !libraries_loaded();
    if (kw_command_done) kw_command_done();
    for (;;) {
        if (in_quit_requested()) {
            // The window was closed: ask what File > Quit asks.
            if (file_quit() == 1) return;
            // A close while those questions were open answered them (its
            // Shift+Escape cancelled); the request it raised is spent, so
            // that the next close asks again.
            in_quit_requested();
            redraw = true;
        }
        // Asked anew on each pass, since a command may have changed the number of libraries. A
        // change forces a redraw, which keeps enabled[ITEM_GET] right for both the bar and the
        // list.
        const bool get = libraries_loaded();
        if (get != last_get) {
            last_get = get;
            redraw = true;
        }
        if (redraw) {
            enabled[ITEM_GET] = get;
            menu_bar(true, title, MAIN_ITEMS, MAIN_MENU.data(), enabled.data());
            redraw = false;
        }

        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            cursor_move(ev.dx, ev.dy, ev.flags);
            continue;
        }
        int key = ev.key;
        if (key == KEY_ENTER) {
            // Either Escape in the list is a plain Escape here.
            int r = choice_list(MAIN_ITEMS, MAIN_MENU.data(), MAIN_ITEMS, 0, VIEW_TOP_ROW,
                                MAIN_HOTKEYS, enabled.data());
            key = r < 0 ? KEY_ESCAPE : MAIN_HOTKEYS[r];
            flags = 0;
        }
        if (key == KEY_ESCAPE) {
            // Escape with Shift does nothing at this level.
            if (!(flags & EV_SHIFT)) {
                // Whatever an input front end left on a text screen goes too.
                gr_text_screen_off();
                cursor_hide();
                redraw_all();
                cursor_show();
            }
            continue;
        }
        key = ui_upper(key);
        bool is_hotkey = false;
        // Keys outside the menu stop here, causing neither a hook call nor a redraw of the bar.
        for (int i = 0; i < MAIN_ITEMS; ++i) is_hotkey |= MAIN_HOTKEYS[i] == key;
        if (!is_hotkey) continue;
        // A confirmed Quit leaves before the hook, which does not run after that last command.
        if (main_dispatch(key, get) == 1) return;
        if (kw_command_done) kw_command_done();
        redraw = true;
    }
}

}  // namespace

void (*kw_command_done)() = nullptr;

// The arena must be ready before the macros are given arena_alloc as their storage. arena_init
// also takes back every piece handed out, so macro texts from an earlier start cannot be kept.
int kw_start_modules() {
    store_clear();
    if (arena_init() != 0) {
        console_error(RESULT_NO_MEMORY, "Memory allocation error.");
        return RESULT_NO_MEMORY;
    }
    library_clear_all();
    macro_set_storage(arena_alloc);
    macro_clear_all();
    // Passes the address and not the value, because KW.CFG is read only after this.
    in_set_beep_mute(&NOBEEP);
    return 0;
}

// config_read needs the modules started, and its settings are wanted before the log, screen and
// mouse are opened. Both failures return 255 ahead of gr_open, so they have no screen to close.
int kw_main(int argc, char** argv) {
    svga_requested = false;

    std::array<char, 64> banner{};
    std::snprintf(banner.data(), banner.size(), "%s %s %s", PROGRAM_NAME, PROGRAM_VERSION,
                  PROGRAM_YEARS);
    con_write(banner.data());
    con_write("\n");

    if (kw_start_modules() != 0) return EXIT_START_FAILED;

    // Ctrl+C or the end of the session must not cost unsaved work.
    host_on_terminate(file_save_recovery);
    if (config_read(argc, argv) != 0) return EXIT_START_FAILED;
    if (ERROR_LOG) log_open();
    font_build_rotated();

    gr_open();
    gr_set_color(14);
    gr_text8(100, 150, banner.data(), ROP_SET);
    clock_delay_ms(BANNER_MS);

    // Chosen before mouse_open; every value other than MOUSE_DIALECT_MS selects the NEC driver.
    mouse_set_dialect(MOUSE_DIALECT == MOUSE_DIALECT_MS ? MOUSE_DIALECT_MICROSOFT
                                                        : MOUSE_DIALECT_NEC_DRIVER);
    mouse_open();
    std::array<char, 64> title{};
    std::snprintf(title.data(), title.size(), "\x7F\x7F\x7F\x7F\x7F  %s %s  \x7F\x7F\x7F\x7F\x7F",
                  PROGRAM_NAME, PROGRAM_VERSION);

    view_init();
    // Exactly one argument after the program name is loaded as a drawing; with none or several,
    // nothing is loaded here.
    if (argc == 2) {
        file_load(argv[1]);
        show_free();
    } else {
        redraw_all();
    }
    cursor_show();

    main_loop(title.data());

    gr_close();
    log_close();
    return 0;
}

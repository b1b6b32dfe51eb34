// The File menu: Load, Save, Print_out, Bid_out, Ms-dos, Quit, Init, and the
// current file name they share.
#include "files/file_menu.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "base/settings.h"
#include "machine/result_codes.h"
#include "model/refnum.h"
#include "files/datafile.h"
#include "machine/console.h"
#include "machine/dosfs.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "print/bid_out.h"
#include "print/print_out.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

// Empty means the drawing has no name: file_save and file_save_recovery then fall back to NONAME.
// Within this file it changes only after a successful load or save, and is emptied by Init or a
// failed read.
std::string current_name;
constexpr const char* RECOVERY_EXT = ".$KW";

constexpr int FILE_LIST_MAX = 256;
// A listed name and its terminating zero. DOS names were 8 + 1 + 3; the
// list takes every name the choice list can show.
constexpr int FILE_LIST_NAME = LIST_MAX_WIDTH + 1;
// With the 28-character limit of the list this is 256 * 29 = 7424 bytes. The product has to fit in
// 16 bits if either factor grows.
constexpr uint16_t FILE_LIST_BYTES = FILE_LIST_MAX * FILE_LIST_NAME;

bool has_wildcard(const std::string& s) {
    return s.find_first_of("?*") != std::string::npos;
}

// The cursor comes back only if cursor_hide returned 0, so a redraw does not switch on a cursor
// that was hidden before.
void redraw_sheet() {
    bool shown = cursor_hide() == 0;
    redraw_all();
    if (shown) cursor_show();
}

void message_with_name(const char* before, const std::string& name, const char* after) {
    std::string m = std::string(before) + name + after;
    hit_any_key(m.c_str());
}

// Only -2 is handed on to the menu. Every other outcome, a failed load included, counts as a
// command that ran; run_save treats its result the same way.
int run_load() {
    int r = file_load(nullptr);
    show_free();
    return r == -2 ? -2 : 0;
}

int run_save() {
    int r = file_save();
    show_free();
    return r == -2 ? -2 : 0;
}

// Of the first question's results only -2 ends the command. After any other, the second question
// still decides, and only its Yes (0) clears the drawing.
int run_init() {
    int r = check_unsaved();
    if (r == -2) return -2;
    r = ask_yes_no("Data initialize OK?");
    if (r == -2) return -2;
    if (r != 0) return 0;
    store_clear();
    redraw_sheet();
    current_name.clear();
    data_modified = false;
    show_free();
    // Numbering restarts with the empty drawing, as it does in file_load after store_clear.
    refnum_reset();
    return 0;
}

// The result becomes file_menu's own: 1 ends the program, 0 means a command ran, -2 is
// Shift+Escape. A key without a case gives MENU_STAY_QUIET.
int file_action(int key) {
    switch (key) {
    case 'L': return run_load();
    case 'S': return run_save();
    case 'P': return print_out() == -2 ? -2 : 0;
    case 'B': return bid_out(current_name) == -2 ? -2 : 0;
    case 'M': shell_escape(); return 0;
    case 'Q': {
        int r = file_quit();
        return r == -1 ? 0 : r;
    }
    case 'I': return run_init();
    default: return MENU_STAY_QUIET;
    }
}

const char* const FILE_ITEMS[] = {"Load", "Save", "Print_out", "Bid_out", "Ms-dos", "Quit", "Init"};

}  // namespace

const std::string& file_current_name() { return current_name; }
void file_set_current_name(const std::string& name) { current_name = name; }

int file_menu() {
    // The key letters stand in the order of FILE_ITEMS and are the ones file_action switches on,
    // so a new command needs a change in all three and in the count of 7.
    static const MenuDef menu = {"File", 7, FILE_ITEMS, "LSPBMQI", nullptr, file_action};
    // Covers every name typed while a command of this menu runs. It is set to false afterwards,
    // not put back, unlike in file_quit.
    text_upper_mode = true;
    int r = menu_run(menu);
    text_upper_mode = false;
    return r;
}

// Returns 0 when the caller may go on. An empty drawing never asks, even when data_modified is
// set.
int check_unsaved() {
    if (!data_modified || store_count == 0) return 0;
    in_beep();
    int r = ask_yes_no("Current data not saved. Save?");
    // ask_yes_no gives 0 for Yes, 1 for No and a negative value for a cancel. No goes on without
    // saving, while Yes hands back the save's own result, so a failed save does not look like
    // consent.
    if (r == 1) return 0;
    if (r < 0) return r;
    return file_save();
}

int file_quit() {
    // Closing the window reaches this from the main menu: a name typed for
    // the save first is entered in upper case, as inside the File menu.
    const bool was_upper = text_upper_mode;
    text_upper_mode = true;
    int r = check_unsaved();
    if (r != -2) {
        in_beep();
        r = ask_yes_no("Quit OK?");
        // Turns the answer into the menu's codes: Yes (0) becomes 1, Shift+Escape stays -2, and No
        // and Escape both become 0.
        r = r == 0 ? 1 : r == -2 ? -2 : 0;
    }
    text_upper_mode = was_upper;
    return r;
}

int file_load(const char* name) {
    int r = check_unsaved();
    // Anything but 0 stops the load, so a cancelled or failed save leaves the drawing as it was.
    if (r != 0) return r;

    std::string path;
    if (name) {
        path = dos_default_extension(name, DATAFILE_EXT);
    } else {
        path = std::string("*") + DATAFILE_EXT;
        r = ask_file_name("Load", path);
        if (r < 0) return r;
        path = dos_default_extension(path, DATAFILE_EXT);
        if (has_wildcard(path)) {
            // On success choose_file has replaced the pattern in path with the chosen file.
            r = choose_file(path);
            if (r < 0) return r;
        }
    }
    // The extension comparisons further down are exact and expect upper case.
    path = dos_upper(path);

    std::FILE* f = dos_open(path);
    if (!f) {
        message_with_name("Can not open \"", path, "\".");
        redraw_sheet();
        return RESULT_CANNOT_OPEN;
    }
    // The old drawing is dropped only now that the new file is open; a mistyped name therefore
    // costs nothing.
    store_clear();
    prompt_line(path.c_str());
    refnum_reset();
    r = datafile_read_records(f, nullptr);
    std::fclose(f);
    if (r < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "%d", r);
        message_with_name((std::string(code) + " Read error. \"").c_str(), path, "\".");
        redraw_sheet();
        // Without a name, the next Save offers NONAME instead of the file that could not be read
        // in full.
        current_name.clear();
        // A partial drawing must not pass for the file it came from.
        data_modified = true;
        return r;
    }
    // A recovery file holds work that never reached its drawing's file:
    // it stays unsaved until it is saved under the drawing's name.
    const std::string ext = dos_split_name(path).ext;
    // "BOARD.$KW" is remembered as "BOARD.KW2", so the next Save offers the drawing's own file and
    // not the recovery copy.
    if (ext != DATAFILE_EXT)
        path = dos_replace_extension(path, DATAFILE_EXT);
    current_name = path;
    data_modified = ext == RECOVERY_EXT;
    redraw_sheet();
    return 0;
}

int file_save() {
    std::string name = current_name.empty() ? std::string("NONAME") : current_name;
    int r = ask_file_name("Save", name);
    if (r < 0) return r;
    r = datafile_write(name.c_str(), nullptr, 0);
    // Name and flag change only after a complete write; after a failure the drawing still counts
    // as unsaved.
    if (r == 0) {
        data_modified = false;
        current_name = name;
    }
    return r;
}

int choose_file(std::string& name) {
    // Holds the text of the names while the list is shown. Each path after this allocation must
    // reach arena_release.
    uint8_t* block = arena_alloc(FILE_LIST_BYTES);
    if (!block) return RESULT_NO_MEMORY;

    std::vector<const char*> items;
    bool more = false;  // names beyond the list's room: the user must narrow the pattern
    for (const std::string& found : dos_find_files(name)) {
        // Longer names cannot be shown in the list; they are left out.
        if (found.empty() || found.size() > static_cast<std::size_t>(LIST_MAX_WIDTH)) continue;
        // Tested before adding, so exactly 256 names fit without the notice and the 257th usable
        // one triggers it.
        if (items.size() == FILE_LIST_MAX) {
            more = true;
            break;
        }
        char* slot = reinterpret_cast<char*>(block) + items.size() * FILE_LIST_NAME;
        std::memcpy(slot, found.c_str(), found.size() + 1);
        items.push_back(slot);
    }

    int r = -1;
    if (!items.empty()) {
        if (more) prompt_line("More than 256 files.");
        r = choice_list(static_cast<int>(items.size()), items.data(), LIST_MAX_ROWS, 0, 20,
                        nullptr, nullptr);
        if (r >= 0) {
            // The chosen name is copied out here because items point into the arena block, which
            // is released below.
            DosNameParts p = dos_split_name(name);
            name = p.drive + p.dir + items[static_cast<std::size_t>(r)];
            r = 0;
        }
    }
    int16_t rel = arena_release();
    if (rel != 0) return rel;
    return r;
}

void shell_escape() {
    if (!con_is_terminal()) {
        hit_any_key("No terminal for the shell.");
        return;
    }
    // Read before gr_close so that the same clip can be set again once gr_open has run.
    ClipRect clip = gr_get_clip();
    cursor_hide();
    gr_close();
    con_suspend_for_shell();

    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    // Like system(): the editor ignores the terminal's interrupt keys while
    // the shell owns the terminal.
    struct sigaction ign {}, old_int {}, old_quit {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int);
    sigaction(SIGQUIT, &ign, &old_quit);
    pid_t pid = fork();
    if (pid == 0) {
        // Ignored signals stay ignored across exec, so the child puts the old handling back or the
        // shell would not react to the interrupt keys.
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        execl(shell, shell, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and the output buffers the
        // child shares in copy with the editor.
        _exit(127);
    }
    if (pid > 0) {
        int status = 0;
        // A signal can interrupt the wait; it is repeated so that the editor does not redraw while
        // the shell is still running.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);

    con_resume_after_shell();
    gr_open();
    gr_set_clip(clip);
    redraw_all();
    show_position();
    show_free();
    cursor_show();
}

void file_save_recovery(const char* cause) {
    if (!data_modified || store_count == 0) return;
    // The changed extension keeps the drawing's own file untouched: "BOARD.KW2" gives "BOARD.$KW",
    // which file_load later treats as unsaved.
    std::string path = dos_replace_extension(dos_upper(current_name.empty() ? "NONAME" : current_name), RECOVERY_EXT);
    int r = datafile_write_quiet(path);
    std::string line = cause && *cause ? std::string(cause) + " " : std::string();
    if (r == 0)
        line += "Unsaved data written to \"" + path + "\".\n";
    else
        line += "Unsaved data lost: cannot write \"" + path + "\".\n";
    con_error(line.c_str());
}

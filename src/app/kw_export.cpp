// The batch export: the editor's start-up without a screen to look at, then
// for each drawing File > Load's own loading and one picture.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/kw_main.h"
#include "base/settings.h"
#include "config/config.h"
#include "config/config_file.h"
#include "files/file_menu.h"
#include "machine/console.h"
#include "machine/dosfs.h"
#include "machine/result_codes.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "print/export.h"
#include "ui/dialog.h"
#include "view/view.h"

namespace {

constexpr int EXPORT_FAILED = 1;
constexpr int EXPORT_USAGE = 2;

const char* program = "kwat";
std::string current;   // the drawing being exported, for its messages
int messages = 0;
bool progress_shown = false;  // the progress line is on the terminal

// Every line for the user goes to the standard error; a progress line
// standing there is wiped first.
void say(const std::string& line) {
    if (progress_shown) std::fputs("\r\033[K", stderr);
    progress_shown = false;
    std::fprintf(stderr, "%s: %s\n", program, line.c_str());
}

void report(const char* message) {
    ++messages;
    say(current + ": " + message);
}

// With several drawings and a person watching the standard error, one line
// rewritten in place tells how far the run is; a log or a pipe gets none.
void show_progress(std::size_t done, std::size_t total, const std::string& drawing) {
    if (total < 2 || !::isatty(2)) return;
    std::fprintf(stderr, "\r\033[K%s: %zu/%zu %s", program, done + 1, total, drawing.c_str());
    std::fflush(stderr);
    progress_shown = true;
}

const char* why(int code) {
    switch (code) {
    case RESULT_NO_MEMORY: return "not enough memory";
    case RESULT_CANNOT_OPEN: return "cannot be created";
    default: return "write error";
    }
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat((path.empty() ? std::string(".") : path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The target of one drawing: the target itself, or in "DIR/*.EXT" the
// drawing's own name (without its directory and extension) in DIR.
std::string target_for(const std::string& target, const std::string& drawing) {
    const DosNameParts t = dos_split_name(target);
    if (t.base != "*") return target;
    return t.drive + t.dir + dos_split_name(drawing).base + t.ext;
}

}  // namespace

int kw_export(int argc, char** argv, const ExportRequest& rq) {
    if (argc > 0 && argv[0]) program = argv[0];
    const DosNameParts t = dos_split_name(rq.target);
    const bool each = t.base == "*";
    if (each && !is_directory(t.drive + t.dir)) {
        say("\"" + t.drive + t.dir + "\" is not a directory");
        return EXPORT_USAGE;
    }
    if (!each && is_directory(rq.target)) {
        say("\"" + rq.target + "\" is a directory; name the pictures \"" + rq.target + "/*.png\"");
        return EXPORT_USAGE;
    }
    if (!each && rq.drawings.size() > 1) {
        say("several drawings need a directory: --export \"DIR/*" + t.ext + "\"");
        return EXPORT_USAGE;
    }

    // The standard output is left to the user: the console's lines (the
    // libraries read, start-up errors) go to the standard error.
    con_set_output(stderr);
    svga_requested = false;
    if (kw_start_modules() != 0) return EXPORT_FAILED;
    // KW.CFG as the editor reads it (the program's argv[0] finds its
    // directory); its messages go to the console.
    std::array<char*, 2> cfg_argv = {argv[0], nullptr};
    if (config_read(1, cfg_argv.data()) != 0) {
        say("start-up ended while reading KW.CFG");
        return EXPORT_FAILED;
    }
    // The libraries of --lib: a library added in the editor is not in
    // KW.CFG; the loader has said on the console why one did not load.
    if (std::string failed; config_load_option_libraries(rq.libraries, &failed) != 0) {
        say("cannot load the library \"" + failed + "\" of --lib");
        return EXPORT_FAILED;
    }
    font_build_rotated();
    gr_open();
    view_init();
    ui_set_message_sink(report);

    int status = 0;
    for (std::size_t i = 0; i < rq.drawings.size(); ++i) {
        const std::string& drawing = rq.drawings[i];
        show_progress(i, rq.drawings.size(), drawing);
        current = drawing;
        messages = 0;
        // Each drawing is loaded as if nothing were on the sheet before it.
        data_modified = false;
        const int r = file_load(drawing.c_str());
        if (r != 0 || messages != 0) {
            // A part whose library is missing was left out: no picture of
            // half a drawing.
            if (r == 0) say(drawing + ": not exported");
            status = EXPORT_FAILED;
            continue;
        }
        const std::string out = target_for(rq.target, drawing);
        const int w = export_picture(out, export_format_of(out), rq.options);
        if (w != 0) {
            say(drawing + ": \"" + out + "\" " + why(w));
            status = EXPORT_FAILED;
        }
    }
    if (progress_shown) std::fputs("\r\033[K", stderr);
    progress_shown = false;
    ui_set_message_sink(nullptr);
    gr_close();
    return status;
}

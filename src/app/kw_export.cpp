// The batch export: the editor's start-up without a screen to look at, then
// for each drawing File > Load's own loading and one picture.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <string>

#include "app/kw_main.h"
#include "base/settings.h"
#include "config/config.h"
#include "files/file_menu.h"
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

void report(const char* message) {
    ++messages;
    std::fprintf(stderr, "%s: %s: %s\n", program, current.c_str(), message);
}

const char* why(int code) {
    switch (code) {
    case RESULT_NO_MEMORY: return "not enough memory";
    case RESULT_CANNOT_OPEN: return "cannot be created";
    case RESULT_NOT_INSTALLED: {
        static std::string text;
        text = "cairo, which writes SVG and PDF, is not installed: " + export_vector_missing();
        return text.c_str();
    }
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
        std::fprintf(stderr, "%s: \"%s\" is not a directory\n", program, (t.drive + t.dir).c_str());
        return EXPORT_USAGE;
    }
    if (!each && is_directory(rq.target)) {
        std::fprintf(stderr, "%s: \"%s\" is a directory; name the pictures \"%s/*%s\"\n", program,
                     rq.target.c_str(), rq.target.c_str(), ".png");
        return EXPORT_USAGE;
    }
    if (!each && rq.drawings.size() > 1) {
        std::fprintf(stderr, "%s: several drawings need a directory: --export \"DIR/*%s\"\n", program,
                     t.ext.c_str());
        return EXPORT_USAGE;
    }

    svga_requested = false;
    if (kw_start_modules() != 0) return EXPORT_FAILED;
    // KW.CFG as the editor reads it (the program's argv[0] finds its
    // directory); its messages go to the console.
    std::array<char*, 2> cfg_argv = {argv[0], nullptr};
    if (config_read(1, cfg_argv.data()) != 0) {
        std::fprintf(stderr, "%s: start-up ended while reading KW.CFG\n", program);
        return EXPORT_FAILED;
    }
    font_build_rotated();
    gr_open();
    view_init();
    ui_set_message_sink(report);

    int status = 0;
    for (const std::string& drawing : rq.drawings) {
        current = drawing;
        messages = 0;
        // Each drawing is loaded as if nothing were on the sheet before it.
        data_modified = false;
        const int r = file_load(drawing.c_str());
        if (r != 0 || messages != 0) {
            // A part whose library is missing was left out: no picture of
            // half a drawing.
            if (r == 0) std::fprintf(stderr, "%s: %s: not exported\n", program, drawing.c_str());
            status = EXPORT_FAILED;
            continue;
        }
        const std::string out = target_for(rq.target, drawing);
        const int w = export_picture(out, export_format_of(out), rq.options);
        if (w != 0) {
            std::fprintf(stderr, "%s: %s: \"%s\" %s\n", program, drawing.c_str(), out.c_str(), why(w));
            status = EXPORT_FAILED;
        }
    }
    ui_set_message_sink(nullptr);
    gr_close();
    return status;
}

#include <cstdio>
#include <string>
#include <vector>

#include "base/settings.h"
#include "cli/cli.h"
#include "config/config_file.h"
#include "files/datafile_format.h"
#include "library/library.h"
#include "machine/console.h"
#include "machine/dosfs.h"
#include "machine/result_codes.h"
#include "machine/safe_file.h"
#include "model/store.h"
#include "tools/kw2kicad/kicad_sch.h"
#include "tools/kw2kicad/kw2kicad.h"
#include "tools/kw2kicad/kw2kicad_cli.h"

namespace {

constexpr const char* SCHEMATIC_EXT = ".kicad_sch";
constexpr const char* SYMBOL_LIB_EXT = ".kicad_sym";
constexpr const char* LIBRARY_EXT = ".LIB";

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

std::size_t read_file(void* ctx, uint8_t* dest, std::size_t n) {
    return std::fread(dest, 1, n, static_cast<std::FILE*>(ctx));
}

// The LIB lines of KW.CFG, loaded as the editor loads them at start-up, then
// the --lib libraries as further LIB lines; *sheet gets its SHEET setting.
// A library that cannot be loaded ends the reading as it ends the editor's
// start-up.
int load_libraries(const char* argv0, const std::vector<std::string>& more, int* sheet) {
    bool found = false;
    if (config_load_libraries(argv0, &found, nullptr, sheet) != 0) {
        say("Error. KW.CFG");
        return -1;
    }
    if (!found && more.empty()) say("Can not open \"KW.CFG\".");
    if (std::string failed; config_load_option_libraries(more, &failed) != 0) {
        say("Can not load the library \"" + failed + "\" of --lib.");
        return -1;
    }
    return 0;
}

void not_found(void*, const char* name) { std::fprintf(stderr, "Not found \"%s\".\n", name); }

// Reads the drawing into the emptied store, parts that no library holds
// left out with "Not found"; *sheet gets the file's sheet size code (-1:
// none). 0, or the data file's code with its message.
int read_drawing(const std::string& path, int* sheet) {
    store_clear();
    *sheet = -1;
    DosFile f(dos_open(path));
    if (!f) {
        say("Can not open \"" + path + "\".");
        return RESULT_CANNOT_OPEN;
    }
    std::setvbuf(f.get(), nullptr, _IOFBF, 1 << 16);
    const int result = datafile_load_store(DataSource{read_file, f.get()}, not_found, nullptr, sheet);
    if (result != 0) say(std::to_string(result) + " Read error. \"" + path + "\".");
    return result;
}

// Writes text to path through a temporary file: the target is replaced only
// when every byte was written, and nothing is left on a failure.
int write_output(const std::string& path, const std::string& text) {
    const int r = safe_write_file(path, text.data(), text.size());
    if (r == RESULT_CANNOT_OPEN) say("File \"" + path + "\" open error.");
    else if (r != 0) say("File write error.");
    return r;
}

// The drawing's name without directory and extension, for the title.
std::string base_name(const std::string& path) { return dos_split_name(path).base; }

}  // namespace

int kw2kicad_main(int argc, char** argv) {
    std::string drawing, library, out_path;
    std::vector<std::string> more;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], value;
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a.resize(eq);
        } else if (a == "-o" || a == "--lib" || a == "--library") {
            if (i + 1 >= argc) return cli_bad_usage(KW2KICAD_CLI, a + " needs a value");
            value = argv[++i];
        }
        if (a == "-o") out_path = value;
        else if (a == "--lib") more.push_back(value);
        else if (a == "--library" && library.empty()) library = value;
        else if (a.size() > 1 && a[0] == '-') return cli_bad_usage(KW2KICAD_CLI, "unexpected option " + a);
        else if (!drawing.empty()) return cli_bad_usage(KW2KICAD_CLI, "one drawing at a time");
        else drawing = a;
    }
    if (drawing.empty() == library.empty() || (!library.empty() && !more.empty()))
        return cli_bad_usage(KW2KICAD_CLI, "a drawing, or --library NAME.LIB alone");

    // The library loader's console lines go with the other messages, and the
    // part names are not listed.
    con_set_output(stderr);
    LIB_PRINT_INH = true;
    library_clear_all();
    std::string text, target;
    if (!library.empty()) {
        const std::string path = dos_upper(dos_default_extension(library, LIBRARY_EXT));
        if (library_load(path.c_str(), 0) < 0) return KW2KICAD_FILE_ERROR;
        text = kicad_symbol_library(0);
        target = !out_path.empty() ? out_path : dos_replace_extension(library, SYMBOL_LIB_EXT);
    } else {
        // The drawing's sheet size, or the one of KW.CFG for a file that
        // gives none, as the editor keeps its own then.
        int configured = SHEET;
        if (load_libraries(argc > 0 ? argv[0] : nullptr, more, &configured) != 0) return KW2KICAD_FILE_ERROR;
        const std::string path = dos_upper(dos_default_extension(drawing, DATAFILE_EXT));
        int sheet = -1;
        if (read_drawing(path, &sheet) != 0) return KW2KICAD_FILE_ERROR;
        text = kicad_schematic(sheet < 0 ? configured : sheet, base_name(path));
        target = !out_path.empty() ? out_path : dos_replace_extension(drawing, SCHEMATIC_EXT);
    }
    return write_output(target, text) == 0 ? KW2KICAD_OK : KW2KICAD_FILE_ERROR;
}

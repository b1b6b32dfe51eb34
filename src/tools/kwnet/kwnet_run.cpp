#include "machine/result_codes.h"
#include "tools/kwnet/kwnet.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/settings.h"
#include "config/config_file.h"
#include "files/datafile_format.h"
#include "library/library.h"
#include "machine/console.h"
#include "machine/dosfs.h"
#include "machine/safe_file.h"
#include "model/store.h"
#include "tools/kwnet/netlist.h"
#include "tools/kwnet/netlist_out.h"

namespace {

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int usage() {
    say("usage: kwnet DRAWING.KW2 [-f generic|kicad|spice] [-o OUT] [--lib NAME]...");
    return KWNET_USAGE;
}

std::size_t read_file(void* ctx, uint8_t* dest, std::size_t n) {
    return std::fread(dest, 1, n, static_cast<std::FILE*>(ctx));
}

// The LIB lines of KW.CFG, loaded as the editor loads them at start-up;
// the loader's lines go to the standard error. A library that cannot be
// loaded ends the reading as it ends the editor's start-up.
int load_configured_libraries(const char* argv0) {
    bool found = false;
    const int result = config_load_libraries(argv0, &found, nullptr);
    if (!found) say("Can not open \"KW.CFG\".");
    if (result != 0) say("Error. KW.CFG");
    return result;
}

void not_found(void* messages, const char* name) {
    std::fprintf(static_cast<std::FILE*>(messages), "Not found \"%s\".\n", name);
}

}  // namespace

int kwnet_load_records(DataSource source, std::FILE* messages) {
    return datafile_load_store(source, messages ? not_found : nullptr, messages);
}

int kwnet_read_drawing(const char* name) {
    const std::string path = dos_upper(dos_default_extension(name, DATAFILE_EXT));
    DosFile f(dos_open(path));
    if (!f) {
        store_clear();
        say("Can not open \"" + path + "\".");
        return RESULT_CANNOT_OPEN;
    }
    // A drawing is at most 63060 bytes: read it in one go.
    std::setvbuf(f.get(), nullptr, _IOFBF, 1 << 16);
    int result = kwnet_load_records(DataSource{read_file, f.get()}, stderr);
    if (result != 0) say(std::to_string(result) + " Read error. \"" + path + "\".");
    return result;
}

int kwnet_main(int argc, char** argv) {
    const char* drawing = nullptr;
    const char* format = "generic";
    const char* out_path = nullptr;
    std::vector<std::string> libraries;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-f" || a == "-o") {
            if (i + 1 >= argc) return usage();
            (a == "-f" ? format : out_path) = argv[++i];
        } else if (a == "--lib" || a.starts_with("--lib=")) {
            if (a == "--lib" && i + 1 >= argc) return usage();
            const std::string name = a == "--lib" ? argv[++i] : a.substr(6);
            if (name.empty()) return usage();
            libraries.push_back(name);
        } else if (a.size() > 1 && a[0] == '-') {
            return usage();
        } else if (drawing) {
            return usage();
        } else {
            drawing = argv[i];
        }
    }
    const std::string f = format;
    if (!drawing || (f != "generic" && f != "kicad" && f != "spice")) return usage();

    // The console lines of the library loader must not mix with a netlist
    // on the standard output, and the part names are not listed.
    con_set_output(stderr);
    LIB_PRINT_INH = true;
    library_clear_all();
    if (load_configured_libraries(argc > 0 ? argv[0] : nullptr) != 0) return KWNET_FILE_ERROR;
    if (std::string failed; config_load_option_libraries(libraries, &failed) != 0) {
        say("Can not load the library \"" + failed + "\" of --lib.");
        return KWNET_FILE_ERROR;
    }
    if (kwnet_read_drawing(drawing) != 0) return KWNET_FILE_ERROR;

    Netlist net;
    net_build(net);
    // One write for all warnings: the standard error is unbuffered.
    std::string warnings;
    for (const NetWarning& w : net.warnings) warnings += "Warning: " + w.text + "\n";
    std::fputs(warnings.c_str(), stderr);

    const std::string source = dos_upper(dos_default_extension(drawing, DATAFILE_EXT));
    const std::string text = f == "kicad" ? net_format_kicad(net, source)
                             : f == "spice" ? net_format_spice(net, source)
                                            : net_format_generic(net);
    if (out_path) {
        // The file a netlist replaces stays as it was if this one cannot be
        // written whole.
        const int r = safe_write_file(out_path, text.data(), text.size());
        if (r == RESULT_CANNOT_OPEN) {
            say(std::string("File \"") + out_path + "\" open error.");
            return KWNET_FILE_ERROR;
        }
        if (r != 0) {
            say("File write error.");
            return KWNET_FILE_ERROR;
        }
        return KWNET_OK;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        say("File write error.");
        return KWNET_FILE_ERROR;
    }
    return KWNET_OK;
}

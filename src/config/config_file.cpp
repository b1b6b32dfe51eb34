/*
 * Finds KW.CFG, reads it piece by piece and loads the libraries its LIB lines name.
 * config_load_libraries drives the path: config_open tries the search directories in order,
 * config_next_piece fills a buffer, config_split_line cuts that buffer in place, and
 * config_lib_path turns a name into a file for library_load. The words point into the buffer, so
 * they must be used before the next piece is read. Command-line names take the same last step
 * through config_load_option_libraries, after config_lib_option_name has put them in LIB-line
 * form.
 */
#include "config/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "library/library.h"
#include "machine/dos_chars.h"
#include "machine/dosfs.h"

namespace {
constexpr char CFG_EOF = 0x1A;
}

std::vector<std::string> config_search_dirs(const std::string& program_dir) {
    std::vector<std::string> dirs = {"", program_dir};
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as every program does.
    if (xdg && xdg[0] == '/')
        dirs.push_back(std::string(xdg) + "/kw/");
    else if (home && home[0])
        dirs.push_back(std::string(home) + "/.config/kw/");
    // The share directory of the installed package, as it lies from the
    // program: an installed tree keeps its layout wherever it was put or
    // unpacked.
    if (!program_dir.empty())
        dirs.push_back(std::filesystem::path(program_dir + KW_SHARE_FROM_BIN "/").lexically_normal().string());
    // Drops repeats but keeps the first place of each. An empty program_dir equals the current
    // directory's "" entry, so no directory is tried twice.
    std::vector<std::string> unique;
    for (const std::string& d : dirs)
        if (std::find(unique.begin(), unique.end(), d) == unique.end()) unique.push_back(d);
    return unique;
}

std::FILE* config_open(const char* argv0, std::string* path, std::string* dir) {
    std::string program_dir = dos_program_dir();
    // argv0 carries a directory only when the program was started with one; a bare "kw" leaves
    // program_dir empty, and the search then skips the share directory.
    if (program_dir.empty() && argv0) {
        DosNameParts parts = dos_split_name(argv0);
        program_dir = parts.drive + parts.dir;
    }
    std::string name;
    std::FILE* f = nullptr;
    for (const std::string& d : config_search_dirs(program_dir)) {
        name = d + "KW.CFG";
        f = dos_open(name);
        if (f) {
            if (dir) *dir = d;
            break;
        }
    }
    if (path) *path = name;
    return f;
}

bool config_next_piece(std::FILE* f, char* buf, bool* last) {
    *last = false;
    if (!std::fgets(buf, CFG_PIECE + 1, f)) return false;
    if (char* end_of_text = std::strchr(buf, CFG_EOF)) {
        *end_of_text = 0;
        *last = true;
    }
    return true;
}

void config_split_line(char* line, ConfigWords& out) {
    for (char* p = line; *p; ++p) {
        if (*p == ';' || *p == '\n' || *p == '\r') {
            *p = 0;
            break;
        }
        if (*p == '\t') *p = ' ';
        *p = ascii_upper(*p);
    }
    out.count = 0;
    char* p = line;
    while (*p && out.count < CFG_MAX_WORDS) {
        while (*p == ' ') ++p;
        // Blanks at the end of a line lead here, and without this test they would add an empty
        // word.
        if (!*p) break;
        out.w[static_cast<size_t>(out.count++)] = p;
        while (*p && *p != ' ') ++p;
        // Steps over the terminator just written; at the end of the line p stays put, so the loop
        // does not run past the text.
        if (*p) *p++ = 0;
    }
}

std::string config_lib_path(const char* name, const std::string& cfg_dir) {
    const std::string path = std::string(name) + ".LIB";
    // A name not found from the current directory may be one that lies
    // beside the KW.CFG, as the installed starter libraries do.
    const DosNameParts parts = dos_split_name(path);
    const bool absolute = !parts.dir.empty() && (parts.dir[0] == '/' || parts.dir[0] == '\\');
    if (!absolute && !cfg_dir.empty() && !dos_exists(path) && dos_exists(cfg_dir + path)) return cfg_dir + path;
    return path;
}

int config_load_option_libraries(const std::vector<std::string>& args, std::string* failed) {
    for (const std::string& arg : args) {
        const std::string path = config_lib_path(config_lib_option_name(arg.c_str()).c_str());
        if (const int r = library_load(path.c_str(), 0); r < 0) {
            if (failed) *failed = path;
            return r;
        }
    }
    return 0;
}

std::string config_lib_option_name(const char* arg) {
    std::string name = dos_upper(arg ? arg : "");
    const DosNameParts parts = dos_split_name(name);
    // Without the cut config_lib_path would add the extension twice, as in "PRINT.LIB.LIB". The
    // name is upper case by now, so ".lib" matches too.
    if (parts.ext == ".LIB") name.resize(name.size() - parts.ext.size());
    return name;
}

int config_load_libraries(const char* argv0, bool* found, std::string* failed, int* sheet) {
    std::string dir;
    DosFile f(config_open(argv0, nullptr, &dir));
    *found = f != nullptr;
    if (!f) return 0;
    char piece[CFG_PIECE + 1];
    bool last = false;
    while (config_next_piece(f.get(), piece, &last)) {
        ConfigWords words;
        config_split_line(piece, words);
        if (sheet && words.count >= 2 && std::strcmp(words.w[0], "SHEET") == 0)
            *sheet = int(std::clamp(std::strtol(words.w[1], nullptr, 10), 0L, long(CFG_SHEET_MAX)));
        if (words.count >= 2 && std::strcmp(words.w[0], "LIB") == 0) {
            const std::string path = config_lib_path(words.w[1], dir);
            if (const int r = library_load(path.c_str(), 0); r < 0) {
                if (failed) *failed = path;
                return r;
            }
        }
        if (last) break;
    }
    return 0;
}

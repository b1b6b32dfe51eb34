#include "config/config_file.h"

#include <cstring>

#include "machine/dos_chars.h"
#include "machine/dosfs.h"

namespace {
constexpr char CFG_EOF = 0x1A;
}

std::FILE* config_open(const char* argv0, std::string* path) {
    std::string name = "KW.CFG";
    std::FILE* f = dos_open(name);
    if (!f) {
        std::string dir = dos_program_dir();
        if (dir.empty() && argv0) {
            DosNameParts parts = dos_split_name(argv0);
            dir = parts.drive + parts.dir;
        }
        if (!dir.empty()) {
            name = dir + "KW.CFG";
            f = dos_open(name);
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
        if (!*p) break;
        out.w[static_cast<size_t>(out.count++)] = p;
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = 0;
    }
}

std::string config_lib_path(const char* name) { return std::string(name) + ".LIB"; }

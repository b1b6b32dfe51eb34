// The LBMAKER program: command line, file names, reading the source and
// writing the library through the DOS file layer and its safe writer.
#include <cstdio>

#include "machine/dosfs.h"
#include "machine/safe_file.h"
#include "tools/lbmaker/lbmaker.h"

namespace {
// Sources beyond this cannot make a library of 64000 bytes in any sensible
// way; the limit only keeps a runaway file from exhausting memory.
constexpr std::size_t kSourceMaxBytes = 64u << 20;

bool has_file_name(const std::string& path) { return !dos_split_name(path).base.empty(); }
}  // namespace

bool lbmaker_read_dos(const std::string& name, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (dos_read_file(name, bytes, kSourceMaxBytes) != 0) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

int lbmaker_run(const std::vector<std::string>& args, std::string& out) {
    out += "LBMAKER  Version 2.6  1989-1996  part library compiler\n";
    if (args.size() < 2 || args.size() > 3) {
        out += "USAGE : LBMAKER srcfile [destfile]\n";
        return 1;
    }
    std::string src, dst;
    if (args.size() == 2) {
        if (!has_file_name(args[1])) return 1;
        src = dos_replace_extension(args[1], ".SRC");
        dst = dos_replace_extension(args[1], ".LIB");
    } else {
        src = dos_default_extension(args[1], ".SRC");
        if (!has_file_name(args[2])) return 1;
        dst = dos_default_extension(args[2], ".LIB");
    }

    std::string text;
    if (!lbmaker_read_dos(src, text)) {
        out += "Can't open \"" + src + "\".\n";
        return 255;
    }
    std::vector<std::uint8_t> lib;
    if (lbmaker_compile(src, text, lbmaker_read_dos, lib, out) != LBM_OK) return 255;

    // Written beside the old library and moved over it only when whole: a
    // failed write leaves the older library as it was.
    if (safe_write_file(dst, lib.data(), lib.size()) != 0) {
        out += "File write error.\"" + dst + "\"";
        return 255;
    }
    return 0;
}

// The LBDUMP program: command line, reading the library through the DOS file
// layer, and the texts it prints.
#include <cstdio>
#include <memory>

#include "machine/dosfs.h"
#include "tools/lbdump/lbdump.h"

int lbdump_run(const std::vector<std::string>& args, std::string& out, std::string& err) {
    err += "LBDUMP  Version 2.5  1989-1996  part library dump\n";
    if (args.size() != 2) {
        err += "USAGE:LBDUMP libfile \n";
        return 255;
    }
    if (dos_split_name(args[1]).base.empty()) return 255;
    const std::string path = dos_default_extension(args[1], ".LIB");
    std::unique_ptr<std::FILE, DosFileCloser> f(dos_open(path));
    if (!f) {
        err += "Can not open \"" + path + "\"\n";
        return 255;
    }
    std::vector<std::uint8_t> buf(LBD_BUFFER_BYTES);
    buf.resize(std::fread(buf.data(), 1, buf.size(), f.get()));

    // A file that is no library, an empty one included, or a damaged one is
    // a failure: the text goes beside the banner, not into the source text
    // the output is usually redirected to.
    std::string text;
    switch (lbdump_text(buf, text)) {
    case LBD_OK:
        out += text;
        return 0;
    case LBD_ID_ERROR:
        err += "ID error.\n";
        return 1;
    default:
        err += "Library damaged.\n";
        return 1;
    }
}

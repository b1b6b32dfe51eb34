// The LBDUMP program: command line, reading the library through the DOS file
// layer, and the texts it prints.
#include <cstdio>
#include <memory>

#include "machine/dosfs.h"
#include "tools/lbdump/lbdump.h"

// Prints the banner, opens the named library, reads it into one buffer and turns the result of
// lbdump_text into a message and an exit status.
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
    // Bytes past this size are not read, so a longer file is judged by its first part alone.
    std::vector<std::uint8_t> buf(LBD_BUFFER_BYTES);
    const std::size_t got = std::fread(buf.data(), 1, buf.size(), f.get());
    if (got == 0) return 0;
    buf.resize(got);

    std::string text;
    switch (lbdump_text(buf, text)) {
    case LBD_OK:
        out += text;
        return 0;
    // A file without the magic is reported on out with status 0, unlike a damaged one.
    case LBD_ID_ERROR:
        out += "ID error.\n";
        return 0;
    default:
        out += "Library damaged.\n";
        return 255;
    }
}

// kwprint's command line and its PNG pages.
#include <cstdio>
#include <memory>

#include "machine/dosfs.h"
#include "machine/png_file.h"
#include "machine/safe_file.h"
#include "tools/kwprint/kwprint.h"

namespace {

using File = std::unique_ptr<std::FILE, DosFileCloser>;

// The stream may be a whole day's printing; it is read in one piece.
constexpr std::size_t STREAM_MAX = std::size_t(1) << 30;

const std::string USAGE = std::string("usage: ") + KWPRINT_SYNOPSIS + "\n";

// OUT.png for one page; OUT-1.png, OUT-2.png, ... for several.
std::string page_path(const std::string& out, std::size_t page, std::size_t pages) {
    // page counts from 0 and the names from 1: page 0 of 2 with "a/b.png" becomes "a/b-1.png".
    if (pages == 1) return out;
    std::string stem = out, ext;
    const std::size_t slash = out.find_last_of('/');
    const std::size_t dot = out.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.d/page" has no extension and
    // becomes "out.d/page-1".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        stem = out.substr(0, dot);
        ext = out.substr(dot);
    }
    return stem + "-" + std::to_string(page + 1) + ext;
}

}  // namespace

// Written beside the file it replaces and moved over it only when whole:
// a failed page leaves an older picture of that name as it was.
int kwp_write_png(const KwpPage& page, const std::string& path) {
    if (page.width <= 0 || page.height <= 0) return -1;
    SafeFile out;
    if (out.open(path) != 0) return -1;
    // Index 1 is ink, as a 1 in the page's rows.
    static constexpr PngRgb PAPER_INK[2] = {{{255, 255, 255}}, {{0, 0, 0}}};
    PngOut* png = png_out_begin(out.f, page.width, page.height, 1, PAPER_INK, 2);
    if (!png) return -1;
    for (int y = 0; y < page.height; ++y)
        png_out_row(png, page.rows.data() + static_cast<std::size_t>(y) * page.row_bytes());
    if (png_out_end(png) != 0 || out.finish() != 0 || out.commit() != 0) return -1;
    return 0;
}

int kwprint_run(const std::vector<std::string>& args, std::string& err) {
    std::string stream, out;
    int type = KWP_GUESS;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "-o" || a == "--type") && i + 1 >= args.size()) {
            err = "kwprint: " + a + " needs a value\n" + USAGE;
            return 2;
        }
        if (a == "-o") {
            out = args[++i];
        } else if (a == "--type") {
            type = kwp_type_from_name(dos_upper(args[++i]));
            if (type < 0) {
                err = "kwprint: unknown printer type \"" + args[i] + "\" (ESCP, PCPR or NM)\n";
                return 2;
            }
        } else if (stream.empty() && !a.empty() && a[0] != '-') {
            stream = a;
        } else {
            err = std::string("kwprint: unexpected argument \"") + a + "\"\n" + USAGE;
            return 2;
        }
    }
    if (stream.empty()) {
        err = USAGE;
        return 2;
    }
    if (out.empty()) out = dos_split_name(stream).base + ".png";

    std::vector<uint8_t> bytes;
    // Printer paths are host paths as given (a device, a file anywhere).
    File f(std::fopen(stream.c_str(), "rb"));
    if (!f) {
        err = "kwprint: cannot open \"" + stream + "\"\n";
        return 1;
    }
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
        if (bytes.size() > STREAM_MAX) break;
    }
    if (std::ferror(f.get()) || bytes.size() > STREAM_MAX) {
        err = "kwprint: cannot read \"" + stream + "\"\n";
        return 1;
    }

    // The pages printed before a sequence that is not understood are
    // written all the same, as a printer would have put them out.
    KwpResult r;
    const bool understood = kwp_interpret(bytes.data(), bytes.size(), type, r) == 0;
    if (understood && r.pages.empty()) {
        err = "kwprint: " + stream + ": nothing was printed\n";
        return 1;
    }
    for (std::size_t p = 0; p < r.pages.size(); ++p) {
        const std::string path = page_path(out, p, r.pages.size());
        if (kwp_write_png(r.pages[p], path) != 0) {
            err = "kwprint: cannot write \"" + path + "\"\n";
            return 1;
        }
    }
    if (!understood) {
        char at[64];
        std::snprintf(at, sizeof at, " at offset %zu", r.error_offset);
        err = "kwprint: " + stream + ": " + r.error + (r.type >= 0 ? at : "") + "\n";
        if (!r.pages.empty())
            err += "kwprint: " + std::to_string(r.pages.size()) + " page" + (r.pages.size() == 1 ? "" : "s") +
                   " before it written\n";
        return 1;
    }
    return 0;
}

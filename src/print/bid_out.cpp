// File > Bid_out and the .BID writer.
#include "print/bid_out.h"

#include <cstdio>
#include <memory>
#include <new>

#include "machine/dosfs.h"
#include "machine/result_codes.h"
#include "machine/safe_file.h"
#include "print/band.h"
#include "ui/dialog.h"
#include "view/view.h"

// Asks for a target name and writes the sheet there as a header followed by its dot rows. bid_out
// owns the band buffer and lends it through the global pb_buffer, which must be set before the
// writers run. bid_write_file does the output and returns codes; bid_write turns failures into
// messages.
std::string bid_default_name(const std::string& current_name) {
    const DosNameParts p = dos_split_name(current_name);
    if (p.base.empty()) return std::string("NONAME") + BID_EXT;
    return p.drive + p.dir + p.base + BID_EXT;
}

void bid_header(int width, int height, char out[BID_HEADER_BYTES]) {
    // Sheets are at most 3000 x 2000 dots, so the text is always 32 bytes.
    char text[64];
    // Nine characters of size, twenty of text and three control bytes make 32; a dimension above
    // 9999 would push the last byte out of the copied part.
    std::snprintf(text, sizeof text, "%4dx%4d Bit Image Data     \r\n\x1a", width, height);
    for (int i = 0; i < BID_HEADER_BYTES; ++i) out[i] = text[i];
}

int bid_write_file(const char* path) {
    SafeFile out;
    // A missing band buffer gives the same code as a failed open, and is tested first so that no
    // file is opened.
    if (!pb_buffer || out.open(path) != 0) return RESULT_CANNOT_OPEN;
    char header[BID_HEADER_BYTES];
    bid_header(sheet_max_x + 1, sheet_max_y + 1, header);
    if (safe_put(out.f, header, BID_HEADER_BYTES) != 0) return RESULT_WRITE_FAILED;

    const int r = pb_sheet_rows(
        [](void* f, const uint8_t* row, int bytes) {
            return safe_put(static_cast<std::FILE*>(f), row, static_cast<std::size_t>(bytes));
        },
        out.f);
    if (r != 0) return RESULT_WRITE_FAILED;
    // Commit is reached only when finish succeeded.
    if (out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

int bid_write(const char* path) {
    const int r = bid_write_file(path);
    if (r == RESULT_CANNOT_OPEN) {
        hit_any_key("File open error.");
        return RESULT_CANNOT_OPEN;
    }
    if (r != 0) {
        hit_any_key("File write error.");
        return 1;
    }
    return 0;
}

int bid_out(const std::string& current_name) {
    std::unique_ptr<uint8_t[]> band(new (std::nothrow) uint8_t[PB_BUFFER_BYTES]);
    if (!band) {
        hit_any_key("Memory allocation error.");
        return 1;
    }
    std::string name = bid_default_name(current_name);
    if (int r = ask_file_name("Bid_out", name); r < 0) return r;
    // Done before the existence check, so the name tested is the name written.
    name = dos_upper(dos_default_extension(name, BID_EXT));
    if (std::FILE* f = dos_open(name)) {
        std::fclose(f);
        const std::string q = "File \"" + name + "\" exists : Overwrite OK?";
        if (int r = ask_yes_no(q.c_str()); r != 0) return r;
    }
    // Only lent: band keeps ownership, and the global is cleared before band frees the memory.
    pb_buffer = band.get();
    const int r = bid_write(name.c_str());
    pb_buffer = nullptr;
    return r;
}

// Reading and writing the ".KW2" data file; the layout is in datafile.h.
#include "files/datafile.h"
#include "machine/safe_file.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "base/settings.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "model/store.h"
#include "platform/gr.h"
#include "ui/dialog.h"
#include "view/view.h"

namespace {

constexpr int MAGIC_OFFSET = 2;
constexpr int MAGIC_SIZE = 20;  // 18 characters, 0x1A, 0
constexpr int HEADER_SHEET = 34;
constexpr uint8_t HEADER_SHEET_LARGEST = 255;  // older writers' "largest sheet"

// The 20 magic bytes of a version: the text, the DOS end-of-file mark that
// stops a "type" of the file, and a terminating zero.
std::array<uint8_t, MAGIC_SIZE> magic_bytes(const char* text) {
    std::array<uint8_t, MAGIC_SIZE> m{};
    std::memcpy(m.data(), text, 18);
    m[18] = 0x1A;
    m[19] = 0;
    return m;
}

// ---- writing -------------------------------------------------------------------

int write_record(std::FILE* f, const uint8_t* rec, const DataOffset* offset) {
    uint16_t n = record_size(rec);
    if (n == 0 || n > DATAFILE_MAX_RECORD) return -106;
    std::array<uint8_t, DATAFILE_MAX_RECORD> buf{};
    std::memcpy(buf.data(), rec, n);
    buf[REC_FLAGS] &= F_SAVED;
    if (offset) {
        wr16(&buf[REC_X], rd16s(&buf[REC_X]) + offset->dx);
        wr16(&buf[REC_Y], rd16s(&buf[REC_Y]) + offset->dy);
        if (is_line_record(buf.data())) {
            wr16(&buf[LINE_X2], rd16s(&buf[LINE_X2]) + offset->dx);
            wr16(&buf[LINE_Y2], rd16s(&buf[LINE_Y2]) + offset->dy);
        }
    }
    if (buf[REC_TYPE] == OBJ_PART) {
        // The rectangles are meaningless in a file; an unknown slot leaves
        // an empty name rather than rectangle bytes that read as one.
        std::memset(&buf[PART_FILE_NAME], 0, PART_FILE_NAME_SIZE);
        char name[PART_FILE_NAME_SIZE];
        if (library_part_name(rec, name))
            std::memcpy(&buf[PART_FILE_NAME], name, PART_FILE_NAME_SIZE - 1);
    }
    return safe_put(f, buf.data(), n);
}

int write_all(std::FILE* f, const DataOffset* offset, int selected_only) {
    std::array<uint8_t, DATAFILE_HEADER_SIZE> header{};
    header[REC_TYPE] = OBJ_FILE_HEADER;
    auto magic = magic_bytes(DATAFILE_MAGIC_V1);
    std::memcpy(&header[MAGIC_OFFSET], magic.data(), MAGIC_SIZE);
    header[HEADER_SHEET] = static_cast<uint8_t>(SHEET);
    if (safe_put(f, header.data(), header.size()) != 0) return -106;

    StoreWalk w;
    while (const uint8_t* r = store_walk_next(w)) {
        if (selected_only && !(rec_flags(r) & (F_SEL1 | F_SEL2))) continue;
        if (write_record(f, r, offset) != 0) return -106;
    }
    return 0;
}

}  // namespace

int datafile_write(const char* name, const DataOffset* offset, int selected_only) {
    std::string path = dos_upper(dos_default_extension(name ? name : "", DATAFILE_EXT));

    bool existed = false;
    if (std::FILE* probe = dos_open(path)) {
        std::fclose(probe);
        existed = true;
        std::string q = "File \"" + path + "\" exists : Overwrite OK?";
        int a = ask_yes_no(q.c_str());
        if (a == -2) return -2;
        if (a != 0) return -1;
    }

    // Saving a ".BAK" file itself keeps no backup: deleting the old backup
    // would delete the very file the new one is meant to replace safely.
    // Through a symbolic link the file it points at is saved, and its old
    // data becomes the backup beside it; the link itself stays.
    std::string file = path;
    if (std::string linked = safe_follow_links(path); linked != dos_resolve(path)) file = linked;
    const std::string bak_path = dos_replace_extension(file, ".BAK");
    const bool backup = existed && BACKUP_FILE && bak_path != file;

    SafeFile out;
    // An empty name (Enter on a cleared field) is no file name, as on DOS;
    // it must not become a hidden file called ".KW2".
    if (!name || !*name || out.open(path, backup) != 0) {
        std::string m = "File \"" + path + "\" open error.";
        hit_any_key(m.c_str());
        return -103;
    }
    if (write_all(out.f, offset, selected_only) != 0 || out.finish() != 0) {
        out.discard();
        hit_any_key("File write error.");
        return -106;
    }
    std::string bak;
    if (backup) {
        bak = bak_path;
        dos_delete(bak);
        if (dos_rename(file, bak) != 0) bak.clear();
    }
    if (out.commit() != 0) {
        // Put the old file back where it was before reporting.
        if (!bak.empty()) dos_rename(bak, file);
        out.discard();
        hit_any_key("File write error.");
        return -106;
    }

    if (PIN_INFO_FILE && !offset) {
        std::string pin = dos_replace_extension(path, ".PIN");
        return write_pin_file(pin.c_str());
    }
    return 0;
}

// ---- reading -------------------------------------------------------------------

namespace {

// A sheet size code from a file header: 0..4 as they stand, 255 the largest
// sheet, anything else keeps the current size (-1).
int sheet_from_code(uint8_t code) {
    if (code < SHEET_COUNT) return code;
    if (code == HEADER_SHEET_LARGEST) return SHEET_COUNT - 1;
    return -1;
}

// Takes the sheet size of a loaded file as the sheet size command does, but
// without redrawing and without marking the drawing modified: the loader
// redraws once loading ends.
void apply_sheet(int index) {
    sheet_set_index(index);
    view_cursor_home();
    bool shown = cursor_hide() == 0;
    view_fit();
    view_clip();
    set_cursor_limits(nullptr);
    place_cursor();
    if (shown) cursor_show();
}

bool read_exact(std::FILE* f, uint8_t* dest, std::size_t n) {
    return std::fread(dest, 1, n, f) == n;
}

}  // namespace

int datafile_read_records(std::FILE* f, const DataOffset* offset) {
    int result = 0;
    bool first = true;
    std::array<uint8_t, DATAFILE_MAX_RECORD> buf{};
    std::array<uint8_t, DATAFILE_MAX_RECORD> converted{};

    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return result;
        uint8_t type = static_cast<uint8_t>(c);
        if (type > OBJ_FILE_HEADER && type != OBJ_COMMENT) return -110;
        if (first && type != OBJ_FILE_HEADER) return -110;

        buf.fill(0);
        buf[REC_TYPE] = type;
        if (type == OBJ_COMMENT) {
            if (!read_exact(f, &buf[1], CMT_LENGTH + 2 - 1)) return -105;
            uint16_t len = rd16(&buf[CMT_LENGTH]);
            // The length word decides how much follows. One that ends the
            // record before its own text length, or runs past the work
            // buffer, cannot come from a writer.
            if (len < SIZE_COMMENT_MIN_ACCEPTED || len > DATAFILE_MAX_RECORD) return -110;
            if (!read_exact(f, &buf[CMT_LENGTH + 2], len - (CMT_LENGTH + 2))) return -105;
        } else {
            uint16_t len = record_size(buf.data());
            if (!read_exact(f, &buf[1], len - 1u)) return -105;
        }
        buf[REC_FLAGS] &= F_SAVED;

        uint8_t* rec = buf.data();
        if (type == OBJ_OLD_COMMENT) {
            converted.fill(0);
            comment_from_old(buf.data(), converted.data());
            rec = converted.data();
        }

        if (type == OBJ_PART) {
            rec[PART_FILE_NAME + PART_FILE_NAME_SIZE - 1] = 0;
            char name[PART_FILE_NAME_SIZE];
            std::memcpy(name, &rec[PART_FILE_NAME], PART_FILE_NAME_SIZE);
            int16_t slot = 0, index = 0;
            if (library_find_part(name, &slot, &index) != 0) {
                std::string m = std::string("Not found \"") + name + "\".";
                flash_message(m.c_str());
                continue;
            }
            wr16(&rec[PART_SLOT], slot);
            wr16(&rec[PART_NUMBER], index);
        }

        if (type == OBJ_FILE_HEADER) {
            if (first) {
                auto v1 = magic_bytes(DATAFILE_MAGIC_V1);
                auto v0 = magic_bytes(DATAFILE_MAGIC_V0);
                int code = -1;
                if (std::memcmp(&rec[MAGIC_OFFSET], v1.data(), MAGIC_SIZE) == 0)
                    code = sheet_from_code(rec[HEADER_SHEET]);
                else if (std::memcmp(&rec[MAGIC_OFFSET], v0.data(), MAGIC_SIZE) == 0)
                    code = sheet_from_code(rec[REC_FLAGS]);
                else
                    result = -110;
                if (!offset && code >= 0) apply_sheet(code);
            }
        } else {
            uint8_t* stored = offset ? store_append(rec, offset->dx, offset->dy) : store_append(rec);
            if (!stored) return -109;
        }
        first = false;
    }
}

int datafile_write_quiet(const std::string& path) {
    SafeFile out;
    if (out.open(path) != 0) return -103;
    if (write_all(out.f, nullptr, 0) != 0 || out.finish() != 0) return -106;
    return out.commit();
}

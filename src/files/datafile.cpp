// The Save and Load commands of the data file; its byte format is in datafile_format.h.
#include "files/datafile.h"
#include "machine/result_codes.h"
#include "machine/safe_file.h"

#include <algorithm>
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

int write_all(std::FILE* f, const DataOffset* offset, int selected_only) {
    std::array<uint8_t, DATAFILE_HEADER_SIZE> header{};
    datafile_encode_header(SHEET, header.data());
    if (safe_put(f, header.data(), header.size()) != 0) return RESULT_WRITE_FAILED;

    std::array<uint8_t, DATAFILE_MAX_RECORD> buf{};
    StoreWalk w;
    while (const uint8_t* r = store_walk_next(w)) {
        if (selected_only && !(rec_flags(r) & (F_SEL1 | F_SEL2))) continue;
        char name[PART_FILE_NAME_SIZE];
        const bool named = rec_type(r) == OBJ_PART && library_part_name(r, name);
        uint16_t n = datafile_encode_record(r, offset, named ? name : nullptr, buf.data());
        if (n == 0 || safe_put(f, buf.data(), n) != 0) return RESULT_WRITE_FAILED;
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
        return RESULT_CANNOT_OPEN;
    }
    if (write_all(out.f, offset, selected_only) != 0 || out.finish() != 0) {
        out.discard();
        hit_any_key("File write error.");
        return RESULT_WRITE_FAILED;
    }
    // The old file becomes the backup just before the new one takes its
    // place. The previous backup is only moved aside until then: should
    // either step fail, every file goes back where it was, and a save that
    // cannot keep the backup the user asked for does not go on.
    std::string old_bak;
    auto open_error = [&] {
        out.discard();
        std::string m = "File \"" + path + "\" open error.";
        hit_any_key(m.c_str());
        return RESULT_CANNOT_OPEN;
    };
    if (backup) {
        if (dos_exists(bak_path)) {
            const DosNameParts p = dos_split_name(file);
            old_bak = safe_move_aside(bak_path, p.drive + p.dir);
            if (old_bak.empty()) return open_error();
        }
        if (dos_rename(file, bak_path) != 0) {
            if (!old_bak.empty()) dos_rename(old_bak, bak_path);
            return open_error();
        }
    }
    if (out.commit() != 0) {
        if (backup) dos_rename(bak_path, file);
        if (!old_bak.empty()) dos_rename(old_bak, bak_path);
        out.discard();
        hit_any_key("File write error.");
        return RESULT_WRITE_FAILED;
    }
    if (!old_bak.empty()) dos_delete(old_bak);

    if (PIN_INFO_FILE && !offset) {
        std::string pin = dos_replace_extension(path, ".PIN");
        return write_pin_file(pin.c_str());
    }
    return 0;
}

// ---- reading -------------------------------------------------------------------

namespace {

// The file's bytes in pieces of a few kilobytes, so that a record costs a
// copy rather than two library calls.
struct FileBytes {
    std::FILE* f;
    std::array<uint8_t, 4096> buf;
    std::size_t pos = 0;
    std::size_t len = 0;
};

std::size_t read_file(void* ctx, uint8_t* dest, std::size_t n) {
    auto* b = static_cast<FileBytes*>(ctx);
    std::size_t done = 0;
    while (done < n) {
        if (b->pos == b->len) {
            b->len = std::fread(b->buf.data(), 1, b->buf.size(), b->f);
            b->pos = 0;
            if (b->len == 0) break;
        }
        std::size_t take = std::min(n - done, b->len - b->pos);
        std::memcpy(dest + done, b->buf.data() + b->pos, take);
        b->pos += take;
        done += take;
    }
    return done;
}

}  // namespace

int datafile_read_records(std::FILE* f, const DataOffset* offset) {
    static_assert(DATAFILE_SHEET_CODES == SHEET_COUNT);
    FileBytes bytes{f, {}};
    DataFileReader reader{DataSource{read_file, &bytes}};
    DataRecord got;
    int result = 0;
    for (;;) {
        int kind = datafile_read_next(reader, got);
        if (kind == DATAFILE_END) return result;
        if (kind < 0) return kind;
        uint8_t* rec = got.rec;
        if (kind == DATAFILE_HEADER_RECORD) {
            if (!got.first_header) continue;
            if (!got.known_version) result = RESULT_MALFORMED;
            // A loaded file's sheet size is taken as the sheet size command
            // takes it, but without redrawing and without marking the drawing
            // modified: the loader redraws once loading ends.
            if (!offset && got.sheet >= 0) {
                bool shown = cursor_hide() == 0;
                view_apply_sheet(got.sheet);
                if (shown) cursor_show();
            }
            continue;
        }
        if (rec_type(rec) == OBJ_PART && !datafile_find_part(got)) {
            std::string m = std::string("Not found \"") + got.part_name + "\".";
            flash_message(m.c_str());
            continue;
        }
        uint8_t* stored = offset ? store_append(rec, offset->dx, offset->dy) : store_append(rec);
        if (!stored) return RESULT_STORE_REFUSED;
    }
}

int datafile_write_quiet(const std::string& path) {
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;
    if (write_all(out.f, nullptr, 0) != 0 || out.finish() != 0) return RESULT_WRITE_FAILED;
    return out.commit();
}

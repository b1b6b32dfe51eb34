// Library slots, loading, lookup and part geometry.
//
// Each slot owns the file's bytes as read and leaves them untouched: instead
// of turning the file's offsets into addresses in place, it keeps the
// validated section layout beside the bytes, plus a table of name addresses
// into the block for the choice list. Every read below goes through a slot
// and an index checked against that layout.
#include "library/library.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/settings.h"
#include "machine/console.h"
#include "machine/dos_chars.h"
#include "machine/dosfs.h"
#include "base/records.h"
#include "machine/result_codes.h"

// Slots fill in load order, so the configured libraries occupy slots 0 to library_configured - 1
// and the added ones follow. library_find_part and library_remove_last rely on that split, which
// holds as long as non-interactive loads come before interactive ones.
int16_t library_configured = 0;
int16_t library_added = 0;
char library_slot_name[LIBRARY_SLOTS][LIBRARY_SLOT_NAME_SIZE];
// The pointers stay fixed while loads and removals rewrite the text behind them. Sixteen rows are
// spelled out, so a larger LIBRARY_SLOTS would leave null pointers at the end.
const char* const library_slot_names[LIBRARY_SLOTS] = {
    library_slot_name[0],  library_slot_name[1],  library_slot_name[2],  library_slot_name[3],
    library_slot_name[4],  library_slot_name[5],  library_slot_name[6],  library_slot_name[7],
    library_slot_name[8],  library_slot_name[9],  library_slot_name[10], library_slot_name[11],
    library_slot_name[12], library_slot_name[13], library_slot_name[14], library_slot_name[15],
};
uint8_t pin_table[PIN_TABLE_SIZE];

namespace {

// A non-null block marks the slot as loaded; lay and names mean nothing without it. The entries of
// names point into block, so they must be cleared whenever the block is released.
struct Slot {
    std::unique_ptr<uint8_t[]> block;  // the whole file, or empty
    LibLayout lay;
    std::array<const char*, LIB_MAX_NAMES> names{};
};

std::array<Slot, LIBRARY_SLOTS> slots;

// The common range gate for slot numbers. Nameless pin entries carry slot 0xFFFF and depend on
// being turned away here with nullptr.
const Slot* loaded(int slot) {
    if (slot < 0 || slot >= LIBRARY_SLOTS || !slots[std::size_t(slot)].block) return nullptr;
    return &slots[std::size_t(slot)];
}


// ASCII case change that leaves the second byte of a double-byte character
// alone (it may fall in the letter range).
void change_case(char* s, bool upper) {
    for (std::size_t i = 0; s[i]; ++i) {
        uint8_t c = uint8_t(s[i]);
        // A lead byte directly before the terminator is not treated as a pair; skipping two bytes
        // there would carry the loop past the end of the string.
        if (sjis_lead(c) && s[i + 1]) {
            ++i;
            continue;
        }
        if (upper) s[i] = ascii_upper(s[i]);
        if (!upper && c >= 'A' && c <= 'Z') s[i] = char(c + 32);
    }
}

// Messages appear for non-interactive loads only; an interactive caller learns the outcome from
// the result code alone.
void console(bool interactive, const std::string& text) {
    if (!interactive) con_write(text.c_str());
}

// A definition of a loaded slot: its first byte in the block, or nullptr.
const uint8_t* definition(const Slot& s, int index) {
    // Only the index is checked. The stored offset is used as it stands because install admits no
    // block that libformat_validate has refused.
    if (index < 0 || index >= s.lay.name_count) return nullptr;
    uint16_t off = lib_get16(&s.block[s.lay.index + std::size_t(index) * LIB_INDEX_ENTRY_SIZE]);
    return &s.block[std::size_t(s.lay.defs) + off];
}

// Slot and definition of a part record.
const uint8_t* record_definition(const uint8_t* rec, const Slot** slot_out) {
    // slot_out is written only on success, so callers must test the returned pointer before they
    // use the slot.
    const Slot* s = loaded(rd16(rec + PART_SLOT));
    if (!s) return nullptr;
    const uint8_t* d = definition(*s, rd16(rec + PART_NUMBER));
    if (d && slot_out) *slot_out = s;
    return d;
}

// Takes a block that was read whole into the next slot: steps 6 to 10 of a
// load, once the bytes are in memory.
int16_t install(std::unique_ptr<uint8_t[]> block, std::size_t size, const std::string& base,
                int interactive) {
    // The caller must already have checked that a slot is free, since nothing here does.
    // Validation comes before any change to the shared tables, so a refused file leaves them as
    // they were and its block is freed on return.
    LibLayout lay;
    int16_t v = libformat_validate(std::span<const uint8_t>(block.get(), size), &lay);
    if (v == LIBF_BAD_MAGIC) {
        console(interactive, "ID error\n");
        return RESULT_BAD_MAGIC;
    }
    // Damage and a wrong magic give the same result code; only the console text tells them apart.
    if (v != LIBF_OK) {
        console(interactive, "ID error: damaged library\n");
        return RESULT_BAD_MAGIC;
    }

    // The count before this load is also the number of the first free slot. The counters therefore
    // go up only at the end, once the slot is filled.
    const int n = library_count();
    Slot& s = slots[std::size_t(n)];
    char* name = library_slot_name[n];
    std::memset(name, 0, LIBRARY_SLOT_NAME_SIZE);
    std::memcpy(name, base.data(), base.size() < std::size_t(LIBRARY_SLOT_NAME_MAX)
                                       ? base.size()
                                       : std::size_t(LIBRARY_SLOT_NAME_MAX));
    if (interactive) change_case(name, false);

    // The move hands over ownership without relocating the bytes. It must precede the loop below,
    // which stores addresses into s.block: with the pool at 5000, a name offset of 2 gives the
    // address of byte 5002.
    s.block = std::move(block);
    s.lay = lay;
    s.names.fill(nullptr);
    for (std::size_t i = 0; i < lay.name_count; ++i) {
        uint16_t off = lib_get16(&s.block[lay.names + i * LIB_NAME_ENTRY_SIZE]);
        s.names[i] = reinterpret_cast<const char*>(&s.block[std::size_t(lay.pool) + off]);
    }

    if (!interactive && !LIB_PRINT_INH) {
        for (std::size_t i = 0; i < lay.name_count; ++i) {
            std::string line = std::to_string(i + 1);
            // Pads the one-based number to three columns without ever cutting it: "7" becomes "7
            // ", while "1000" keeps its four digits.
            line.resize(line.size() < 3 ? 3 : line.size(), ' ');
            line += "   ";
            line += s.names[i];
            line += '\n';
            con_write(line.c_str());
        }
    }

    if (interactive)
        ++library_added;
    else
        ++library_configured;
    return 0;
}

}  // namespace

int library_count() { return library_configured + library_added; }

bool library_slot_loaded(int slot) { return loaded(slot) != nullptr; }

// Releasing the blocks invalidates every pointer handed out earlier into them: part names, REF
// strings, images and pin names.
void library_clear_all() {
    for (Slot& s : slots) {
        s.block.reset();
        s.lay = LibLayout{};
        s.names.fill(nullptr);
    }
    std::memset(library_slot_name, 0, sizeof library_slot_name);
    library_configured = 0;
    library_added = 0;
}

// Returns 0 or a RESULT_ code. The slot check comes first because install does not repeat it. The
// file closes itself on each early return through its deleter.
int16_t library_load(const char* path, int interactive) {
    if (library_count() >= LIBRARY_SLOTS) return RESULT_NO_LIBRARY_SLOT;
    const std::string p = path ? path : "";
    std::unique_ptr<std::FILE, DosFileCloser> f(dos_open(p));
    if (!f) {
        console(interactive, "Open error " + p + "\n");
        return RESULT_CANNOT_OPEN;
    }
    // The initial -1 lets one test below catch both a failed seek and a failed ftell.
    long length = -1;
    if (std::fseek(f.get(), 0, SEEK_END) == 0) length = std::ftell(f.get());
    if (length < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) {
        console(interactive, "Read error\n");
        return RESULT_READ_FAILED;
    }
    // A file past the size limit is refused after reading anyway; one byte
    // more than the limit is enough to tell, and keeps the block small.
    std::size_t size = std::size_t(length);
    // A 70000-byte file is read as 64001 bytes, which libformat_validate then refuses for its
    // size.
    if (size > LIB_MAX_BYTES) size = LIB_MAX_BYTES + 1;
    // The nothrow form makes the null test below work; plain new would throw instead of returning
    // a result code.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!block) {
        console(interactive, "Memory allocion error\n");
        return RESULT_NO_MEMORY;
    }
    console(interactive, "Reading  " + p + "  ...\n");
    if (std::fread(block.get(), 1, size, f.get()) != size) {
        console(interactive, "Read error\n");
        return RESULT_READ_FAILED;
    }
    f.reset();
    return install(std::move(block), size, dos_split_name(p).base, interactive);
}

// Copies the bytes, so the caller keeps its own buffer and may release it afterwards. Checks and
// results after the copy are those of library_load.
int16_t library_load_bytes(const uint8_t* bytes, std::size_t size, const char* slot_name,
                           int interactive) {
    if (library_count() >= LIBRARY_SLOTS) return RESULT_NO_LIBRARY_SLOT;
    if (size > LIB_MAX_BYTES) size = LIB_MAX_BYTES + 1;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!block) {
        console(interactive, "Memory allocion error\n");
        return RESULT_NO_MEMORY;
    }
    // With a size of zero the copy is skipped, so bytes may be null then; the validator still sees
    // the empty block.
    if (size) std::memcpy(block.get(), bytes, size);
    return install(std::move(block), size, slot_name ? slot_name : "", interactive);
}

void library_remove_last() {
    if (library_added <= 0) return;
    // Lowering the counter first makes library_count() the number of the slot to empty: with 3
    // configured and 2 added, it drops from 5 to 4 and slot 4 is cleared. The other slots keep
    // their numbers, so part records that refer to them stay valid.
    --library_added;
    const int n = library_count();
    Slot& s = slots[std::size_t(n)];
    s.block.reset();
    s.lay = LibLayout{};
    s.names.fill(nullptr);
    std::memset(library_slot_name[n], 0, LIBRARY_SLOT_NAME_SIZE);
}

// Returns 0 when found and 1 otherwise. The caller's name is upper-cased in place even when the
// search fails, while slot and index are written only on a match. Within one library the lowest
// index wins among equal names.
int16_t library_find_part(char* name, int16_t* slot, int16_t* index) {
    if (!name || !name[0]) return 1;
    change_case(name, true);
    auto search = [&](int k) {
        const Slot* s = loaded(k);
        if (!s) return false;
        for (int i = 0; i < s->lay.name_count; ++i) {
            if (std::strcmp(s->names[std::size_t(i)], name) == 0) {
                if (slot) *slot = int16_t(k);
                if (index) *index = int16_t(i);
                return true;
            }
        }
        return false;
    };
    // Added libraries come first, newest to oldest, so they hide equal names in the configured
    // ones, which are then tried in load order. With 3 configured and 2 added, the order is 4, 3,
    // 0, 1, 2.
    for (int k = library_count() - 1; k >= library_configured; --k)
        if (search(k)) return 0;
    for (int k = 0; k < library_configured; ++k)
        if (search(k)) return 0;
    return 1;
}

// Returns 1 on success, or 0 with name untouched. The buffer must hold LIB_PART_NAME_MAX + 1 = 16
// bytes, because all of them are cleared first.
int library_part_name(const uint8_t* rec, char* name) {
    const Slot* s = loaded(rd16(rec + PART_SLOT));
    uint16_t index = rd16(rec + PART_NUMBER);
    if (!s || index >= s->lay.name_count) return 0;
    const char* src = s->names[index];
    std::size_t n = strnlen(src, LIB_PART_NAME_MAX);
    std::memset(name, 0, LIB_PART_NAME_MAX + 1);
    std::memcpy(name, src, n);
    return 1;
}

uint16_t library_part_count(int slot) {
    const Slot* s = loaded(slot);
    return s ? s->lay.name_count : 0;
}

// Entries past the part count are null, but a library with 1024 names fills the table and leaves
// no null at its end. Take the length from library_part_count.
const char* const* library_name_table(int slot) {
    const Slot* s = loaded(slot);
    return s ? s->names.data() : nullptr;
}

// def may be null to test only whether the part exists. def->ref points into the slot's block and
// lasts no longer than that block.
int16_t part_definition(int slot, int index, PartDef* def) {
    const Slot* s = loaded(slot);
    const uint8_t* d = s ? definition(*s, index) : nullptr;
    if (!d) return -1;
    if (def) {
        def->x = d[LIBD_X];
        def->y = d[LIBD_Y];
        def->dp = d[LIBD_DP];
        def->rows_word = lib_get16(d + LIBD_ROWS);
        // One word holds both values: 0xA00E means 14 pin rows, with pins on the left (0x8000) and
        // right (0x2000).
        def->pin_rows = def->rows_word & LIB_ROWS_USED;
        def->sides = def->rows_word & LIB_SIDES;
        def->pattern = lib_get16(d + LIBD_PATTERN);
        def->ref = reinterpret_cast<const char*>(&s->block[std::size_t(s->lay.pool) +
                                                           lib_get16(d + LIBD_REF)]);
    }
    return 0;
}

const uint8_t* part_image(int slot, int index, int zoom, uint16_t* size) {
    const Slot* s = loaded(slot);
    const uint8_t* d = s ? definition(*s, index) : nullptr;
    if (!d || zoom < LIB_IMAGE_FULL || zoom > LIB_IMAGE_FIFTH) return nullptr;
    uint16_t pattern = lib_get16(d + LIBD_PATTERN);
    if (pattern == LIB_NO_PATTERN || pattern >= s->lay.pattern_count) return nullptr;
    // Zoom picks one of the three words in the pattern's 6-byte entry: pattern 2 at half scale is
    // read from the table start + 12 + 2.
    std::size_t entry = s->lay.patterns + std::size_t(pattern) * LIB_PATTERN_ENTRY_SIZE;
    const uint8_t* img = &s->block[s->lay.images + std::size_t(lib_get16(&s->block[entry + 2 * std::size_t(zoom)]))];
    // The size includes the 4-byte image header. An image of 101 by 81 dots has 13 bytes per row,
    // so it takes 4 + 81 * 13 = 1057 bytes.
    if (size) *size = uint16_t(lib_image_size(lib_get16(img), lib_get16(img + 2)));
    return img;
}

// The record's x and y are the bottom right corner of the body, which extends left and up from
// there. Returns 1 and leaves the record alone when its definition cannot be found.
int16_t part_extent(uint8_t* rec) {
    const uint8_t* d = record_definition(rec, nullptr);
    if (!d) return 1;
    const int k = rec[PART_ORIENT];
    const int r = k & PART_ORIENT_TURNS;
    const bool mirror = (k & PART_ORIENT_MIRROR) != 0;
    int w = LIB_GRID * d[LIBD_X];
    int h = LIB_GRID * d[LIBD_Y];
    // An odd number of quarter turns exchanges the sides: a 4 by 7 body turned once at (200, 300)
    // is 70 wide and 40 high, so its left edge is 130 and its top 260.
    if (r & 1) std::swap(w, h);
    const int x = rec_x(rec);
    const int y = rec_y(rec);
    const int left = x - w, top = y - h;

    // Side flags in the order left, top, right, bottom; a quarter turn moves
    // each one place on.
    const uint16_t word = lib_get16(d + LIBD_ROWS);
    constexpr uint16_t side_bit[4] = {LIB_SIDE_LEFT, LIB_SIDE_TOP, LIB_SIDE_RIGHT, LIB_SIDE_BOTTOM};
    bool side[4];
    for (int i = 0; i < 4; ++i) side[(i + r) & 3] = (word & side_bit[i]) != 0;
    // The mirror follows the turn and exchanges only left and right. part_pin_list applies the
    // same order to each pin, and the two must agree or the pins would leave the box computed
    // here.
    if (mirror) std::swap(side[PIN_SIDE_LEFT], side[PIN_SIDE_RIGHT]);

    wr16(rec + PART_BODY_L, left);
    wr16(rec + PART_BODY_T, top);
    wr16(rec + PART_BODY_R, x);
    wr16(rec + PART_BODY_B, y);
    // The pin box exceeds the body by one grid unit, the length of a pin, and only on sides that
    // have pins.
    wr16(rec + PART_PIN_L, left - (side[PIN_SIDE_LEFT] ? LIB_GRID : 0));
    wr16(rec + PART_PIN_T, top - (side[PIN_SIDE_TOP] ? LIB_GRID : 0));
    wr16(rec + PART_PIN_R, x + (side[PIN_SIDE_RIGHT] ? LIB_GRID : 0));
    wr16(rec + PART_PIN_B, y + (side[PIN_SIDE_BOTTOM] ? LIB_GRID : 0));
    return 0;
}

// Handles rows first up to but not including last, and writes them from the start of table, which
// must have room for last - first entries. Returns the number written, -1 without a definition, or
// -2 for an empty range.
int16_t part_pin_list(const uint8_t* rec, int first, int last, uint8_t* table) {
    const Slot* s = nullptr;
    const uint8_t* d = record_definition(rec, &s);
    if (!d) return -1;
    const int rows = lib_get16(d + LIBD_ROWS) & LIB_ROWS_USED;
    if (last > rows) last = rows;
    if (first < 0 || first >= last || first >= rows) return -2;

    // The masked value indexes the two flip tables below, so the turn and mirror bits together
    // must stay within 0..7.
    const int k = rec[PART_ORIENT] & (PART_ORIENT_TURNS | PART_ORIENT_MIRROR);
    const int r = k & PART_ORIENT_TURNS;
    const bool mirror = (k & PART_ORIENT_MIRROR) != 0;
    const int X = d[LIBD_X], Y = d[LIBD_Y];
    int w = LIB_GRID * X, h = LIB_GRID * Y;
    if (r & 1) std::swap(w, h);
    const int x = rec_x(rec), y = rec_y(rec);
    const int dp = d[LIBD_DP];
    // A device number beyond the package falls back to the last device, since each row holds only
    // dp number words: with dp 4, a record value of 6 becomes 3.
    const int device = rec[PART_DEVICE] < dp ? rec[PART_DEVICE] : dp - 1;
    const int row_size = lib_pin_row_size(dp);
    // Orientations in which the position along a side counts from the far
    // end, for top/bottom pins and for left/right pins.
    constexpr bool flip_across[8] = {true, true, false, false, false, true, true, false};
    constexpr bool flip_along[8] = {true, false, false, true, true, true, false, false};
    const uint16_t slot = rd16(rec + PART_SLOT);

    for (int i = first; i < last; ++i) {
        const uint8_t* row = d + LIBD_PIN_ROWS + i * row_size;
        uint8_t* e = table + (i - first) * PIN_ENTRY_SIZE;
        const uint16_t pw = lib_get16(row + LIBP_WORD);
        int p = pw & PINW_POS;
        const int sd = (pw & PINW_SIDE) >> PINW_SIDE_SHIFT;
        // Odd sides are top and bottom, whose positions run along X; even sides are left and right
        // and run along Y.
        if (sd & 1) {
            if (flip_across[k]) p = X - p;
        } else {
            // Coordinates below are measured back from the bottom right corner, while stored
            // positions count from the top or left. Unturned, a left pin at 2 on a body with Y = 7
            // becomes 5, giving y - 50, which is 20 dots below the top edge at y - 70.
            if (flip_along[k]) p = Y - p;
        }
        int dir = (r + sd) & 3;
        // Toggling bit 1 exchanges left (0) and right (2); top and bottom keep their direction
        // under the mirror.
        if (mirror && !(dir & 1)) dir ^= 2;
        const int v = LIB_GRID * p;
        int ex = 0, ey = 0;
        // Each end point lies one grid unit outside the body, on the edge of the pin box that
        // part_extent computes.
        switch (dir) {
        case PIN_SIDE_LEFT: ex = x - w - LIB_GRID; ey = y - v; break;
        case PIN_SIDE_TOP: ex = x - v; ey = y - h - LIB_GRID; break;
        case PIN_SIDE_RIGHT: ex = x + LIB_GRID; ey = y - v; break;
        default: ex = x - v; ey = y + LIB_GRID; break;
        }
        // The three type bits all sit in the high byte, so the shift keeps them in one byte: N is
        // 0x80, C is 0x40 and S is 0x10.
        e[PIN_TAB_TYPE] = uint8_t((pw & PINW_TYPES) >> 8);
        e[PIN_TAB_DIR] = uint8_t(dir);
        wr16(e + PIN_TAB_X, ex);
        wr16(e + PIN_TAB_Y, ey);
        wr16(e + PIN_TAB_NUMBER, lib_get16(row + LIBP_NUMBERS + 2 * device));
        const uint16_t name = lib_get16(row + LIBP_NAME);
        if (name == LIB_NO_NAME) {
            wr16(e + PIN_TAB_NAME, 0xFFFF);
            wr16(e + PIN_TAB_SLOT, 0xFFFF);
        } else {
            // Stored as an offset from the start of the block, not from the pool, which is how
            // pin_entry_name reads it. Files of at most 64000 bytes keep it within 16 bits and
            // clear of the 0xFFFF marker.
            wr16(e + PIN_TAB_NAME, s->lay.pool + name);
            wr16(e + PIN_TAB_SLOT, slot);
        }
    }
    return int16_t(last - first);
}

const uint8_t* pin_entry_name(const uint8_t* entry) {
    const Slot* s = loaded(rd16(entry + PIN_TAB_SLOT));
    if (!s) return nullptr;
    const std::size_t off = rd16(entry + PIN_TAB_NAME);
    // An entry may outlive the library it was made from; check it against
    // whatever the slot holds now.
    if (off < s->lay.pool || off >= s->lay.size) return nullptr;
    // The length byte and its characters must end within the file: with size 6000 and offset 5990,
    // a length of 9 just fits and 10 is refused. The result points at the length byte, and the
    // text has no terminator.
    if (off + 1 + s->block[off] > s->lay.size) return nullptr;
    return &s->block[off];
}

// Pairs a part with the one in the same library whose name differs by a final "I", in either
// direction: "7400" finds "7400I" and the reverse. Returns 0, or -1 with slot and index untouched.
int16_t part_alternate_form(const uint8_t* rec, int16_t* slot, int16_t* index) {
    const Slot* s = nullptr;
    const uint8_t* d = record_definition(rec, &s);
    if (!d) return -1;
    char name[LIB_PART_NAME_MAX + 2] = {};
    // The part number needs no check of its own here, because record_definition has already tested
    // it against the name count.
    const char* own = s->names[rd16(rec + PART_NUMBER)];
    std::size_t n = strnlen(own, LIB_PART_NAME_MAX);
    std::memcpy(name, own, n);
    if (n > 0 && name[n - 1] == 'I') {
        if (n == 1) return -1;
        name[n - 1] = 0;
    } else {
        // A name of 15 characters has no room for the suffix, so it has no alternate form.
        if (n >= std::size_t(LIB_PART_NAME_MAX)) return -1;
        name[n] = 'I';
    }
    for (int i = 0; i < s->lay.name_count; ++i) {
        if (std::strcmp(s->names[std::size_t(i)], name) != 0) continue;
        const uint8_t* a = definition(*s, i);
        // The first equal name decides; a mismatch ends the search. Body size, devices, REF, and
        // pin count with sides must agree, but pin rows and pattern may differ. Comparing REF
        // offsets is enough because the pool stores repeated REF strings once.
        if (a[LIBD_X] != d[LIBD_X] || a[LIBD_Y] != d[LIBD_Y] || a[LIBD_DP] != d[LIBD_DP] ||
            lib_get16(a + LIBD_REF) != lib_get16(d + LIBD_REF) ||
            lib_get16(a + LIBD_ROWS) != lib_get16(d + LIBD_ROWS))
            return -1;
        if (slot) *slot = int16_t(rd16(rec + PART_SLOT));
        if (index) *index = int16_t(i);
        return 0;
    }
    return -1;
}

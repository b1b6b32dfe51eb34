// The Attribute command: the target list, the four editors (label, tag,
// comment, part) with their menus, and the text mover of part texts.
//
// Every editor shows its object highlighted: erased, then drawn as an
// exclusive-or preview in the move colour, so only the preview remains.
// A change removes the preview, changes the record and draws the preview
// again; leaving removes it and draws the object normally.
#include "edit/attribute.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "model/refnum.h"
#include "edit/text_field.h"
#include "library/library.h"
#include "base/arena.h"
#include "model/hit.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

// ---- target list ------------------------------------------------------------
// The scratch piece holds the targets as store offsets, one little-endian
// 32-bit slot each.
struct Targets {
    uint8_t* piece = nullptr;
    int count = 0;
    uint8_t* at(int i) const {
        uint32_t off = 0;
        std::memcpy(&off, piece + 4 * i, 4);
        return store_buffer + off;
    }
    void set(int i, const uint8_t* rec) const {
        uint32_t off = uint32_t(rec - store_buffer);
        std::memcpy(piece + 4 * i, &off, 4);
    }
};

// ---- editor frame -----------------------------------------------------------
void frame_open(const uint8_t* rec) {
    cursor_hide();
    draw_record(rec, DRAW_ERASE);
    draw_record(rec, DRAW_PREVIEW);
    cursor_show();
}

// Around a change of the record: the preview goes, the change is made, the
// preview of the new contents comes (nothing for a deleted record).
void change_begin(const uint8_t* rec) {
    cursor_hide();
    draw_record(rec, DRAW_PREVIEW);
}
void change_end(const uint8_t* rec) {
    draw_record(rec, DRAW_PREVIEW);
    cursor_show();
    data_modified = true;
}

void frame_close(const uint8_t* rec) {
    cursor_hide();
    draw_record(rec, DRAW_PREVIEW);
    draw_record(rec, DRAW_NORMAL);
    cursor_show();
}

// One editor menu: its bar, and the keys that choose from it.
struct EditorMenu {
    const char* title;
    int count;
    const char* const* items;
    const char* hotkeys;
};

// Waits for an enabled hotkey of the menu and returns it in upper case, or
// -1 / -2 for Escape / Shift+Escape. The cursor stays where it is: movement
// is ignored while an editor is open. Enter offers the items as a list,
// whose Escape is ignored.
int editor_key(const EditorMenu& m, const int16_t* enabled, bool& redraw) {
    for (;;) {
        if (redraw) {
            menu_bar(false, m.title, m.count, m.items, enabled);
            redraw = false;
        }
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) continue;
        int key = ev.key;
        if (key == KEY_ENTER) {
            int r = choice_list(m.count, m.items, m.count, 0, VIEW_TOP_ROW, m.hotkeys, enabled);
            if (r == -2) return -2;
            if (r < 0 || r >= m.count) continue;
            key = m.hotkeys[r];
            flags = 0;
        }
        if (key == KEY_ESCAPE) return (flags & EV_SHIFT) ? -2 : -1;
        key = ui_upper(key);
        for (int i = 0; i < m.count; ++i)
            if (m.hotkeys[i] == key && enabled[i]) return key;
    }
}

// The prefix of a text field (its characters before the trailing digits).
void field_prefix(const uint8_t* field, int max, char prefix[REFNUM_PREFIX_SIZE]) {
    char text[1 + 255];
    text_field_get(field, max, text);
    uint8_t counted[1 + 255];
    to_counted(text, counted);
    refnum_split(counted, prefix);
}

// "neXt" of a label, tag or part text: the prefix followed by the next
// number of its series, cut to max characters.
void next_in_series(uint8_t* field, int16_t type, int max) {
    char prefix[REFNUM_PREFIX_SIZE];
    field_prefix(field, max, prefix);
    const int16_t n = refnum_advance(type, prefix);
    char next[REFNUM_PREFIX_SIZE + 8];
    std::snprintf(next, sizeof next, "%s%d", prefix, n);
    text_field_put(field, next, max);
}

bool has_prefix(const uint8_t* field, int max) {
    char prefix[REFNUM_PREFIX_SIZE];
    field_prefix(field, max, prefix);
    return prefix[0] != '\0';
}

// The Text item of labels and tags: a new text for the record, or deleting
// it when emptied. Returns 1 to stay in the editor, -1 when the object was
// deleted, -2 for Shift+Escape.
int edit_short_text(uint8_t* rec, int16_t type) {
    char buf[LABEL_TEXT_MAX + 1];
    text_field_get(rec + LABEL_TEXT, LABEL_TEXT_MAX, buf);
    prompt_line(nullptr);
    int r = text_input(0, 10, LABEL_TYPED_MAX, buf);
    if (r == -2) return -2;
    if (r < 0) return 1;
    change_begin(rec);
    text_field_put(rec + LABEL_TEXT, buf, LABEL_TEXT_MAX);
    if (buf[0] == '\0') {
        rec[REC_FLAGS] |= F_DELETED;
        compaction_pending = true;
        data_modified = true;
        cursor_show();
        return -1;
    }
    refnum_set_from_text(type, rec + LABEL_TEXT);
    change_end(rec);
    return 1;
}

// ---- label ----------------------------------------------------------------------
constexpr std::array<const char*, 5> LABEL_ITEMS = {"Text", "neXt", "Vertical", "Horizon",
                                                     "Other_object"};
constexpr EditorMenu LABEL_MENU = {"Attribute : Label", 5, LABEL_ITEMS.data(), "TXVHO"};

int edit_label(uint8_t* rec, int targets) {
    if (rec_deleted(rec)) return -1;
    frame_open(rec);
    bool redraw = true;
    int result;
    for (;;) {
        const int16_t enabled[5] = {1, 1, rec[REC_FLAGS] != F_VERT, rec[REC_FLAGS] == F_VERT,
                                    targets >= 2};
        int k = editor_key(LABEL_MENU, enabled, redraw);
        if (k < 0 || k == 'O') {
            result = k < 0 ? k : 0;
            break;
        }
        if (k == 'T') {
            redraw = true;
            int r = edit_short_text(rec, OBJ_LABEL);
            if (r < 0) {
                result = r;
                break;
            }
            continue;
        }
        change_begin(rec);
        if (k == 'X') next_in_series(rec + LABEL_TEXT, OBJ_LABEL, LABEL_TEXT_MAX);
        if (k == 'V') rec[REC_FLAGS] = F_VERT;
        if (k == 'H') rec[REC_FLAGS] = uint8_t(rec[REC_FLAGS] & ~F_VERT);
        change_end(rec);
        redraw = k != 'X';
    }
    frame_close(rec);
    return result;
}

// ---- tag ------------------------------------------------------------------------
// The frame ends of the four shapes as glyphs: 09h square and 07h pointed
// left end, 0Ah square and 08h pointed right end.
constexpr std::array<const char*, 7> TAG_ITEMS = {
    "Text", "neXt", "1:\x09\x0A", "2:\x07\x0A", "3:\x09\x08", "4:\x07\x08", "Other_object"};
constexpr EditorMenu TAG_MENU = {"Attribute : Tag", 7, TAG_ITEMS.data(), "TX1234O"};

int edit_tag(uint8_t* rec, int targets) {
    if (rec_deleted(rec)) return -1;
    frame_open(rec);
    bool redraw = true;
    int result;
    for (;;) {
        const int16_t enabled[7] = {1, 1, 1, 1, 1, 1, targets >= 2};
        int k = editor_key(TAG_MENU, enabled, redraw);
        if (k < 0 || k == 'O') {
            result = k < 0 ? k : 0;
            break;
        }
        if (k == 'T') {
            redraw = true;
            int r = edit_short_text(rec, OBJ_TAG);
            if (r < 0) {
                result = r;
                break;
            }
            continue;
        }
        change_begin(rec);
        if (k == 'X') {
            next_in_series(rec + TAG_TEXT, OBJ_TAG, LABEL_TEXT_MAX);
        } else {
            rec[REC_FLAGS] = uint8_t((rec[REC_FLAGS] & ~F_KIND) | ((k - '1') & F_KIND));
        }
        change_end(rec);
    }
    frame_close(rec);
    return result;
}

// ---- comment ----------------------------------------------------------------------
constexpr std::array<const char*, 4> COMMENT_ITEMS = {"Text", "Large_font", "Small_font",
                                                       "Other_object"};
constexpr EditorMenu COMMENT_MENU = {"Attribute : Comment", 4, COMMENT_ITEMS.data(), "TLSO"};

// A new text for the comment in target slot i. The edited comment is a new
// record at the end of the store (so it is drawn above everything else);
// the old one is deleted. Returns 1 to stay, -1 when the comment was
// emptied away, -2 for Shift+Escape.
int edit_comment_text(const Targets& t, int i) {
    uint8_t* rec = t.at(i);
    char buf[CMT_TEXT_MAX + 1];
    text_field_get(rec + CMT_TEXT, CMT_TEXT_MAX, buf);
    int r = kanji_input(0, 2, CMT_TEXT_MAX, buf);
    if (r == -2) return -2;
    if (r < 0) return 1;

    const bool was_pending = compaction_pending;
    change_begin(rec);
    rec[REC_FLAGS] |= F_DELETED;
    compaction_pending = true;
    if (buf[0] == '\0') {
        data_modified = true;
        cursor_show();
        return -1;
    }
    uint8_t fresh[SIZE_COMMENT_MAX] = {};
    fresh[REC_TYPE] = OBJ_COMMENT;
    wr16(fresh + REC_X, rec_x(rec));
    wr16(fresh + REC_Y, rec_y(rec));
    const int n = text_field_put(fresh + CMT_TEXT, buf, CMT_TEXT_MAX);
    wr16(fresh + CMT_LENGTH, SIZE_COMMENT_BASE + n);
    fresh[CMT_FONT] = rec[CMT_FONT];
    uint8_t* stored = store_append(fresh);
    if (!stored) {
        // No room for the longer text: the old comment stays as it was.
        rec[REC_FLAGS] = uint8_t(rec[REC_FLAGS] & ~F_DELETED);
        compaction_pending = was_pending;
        draw_record(rec, DRAW_PREVIEW);
        cursor_show();
        hit_any_key("No room for the longer comment.");
        return 1;
    }
    t.set(i, stored);
    change_end(stored);
    return 1;
}

int edit_comment(const Targets& t, int i) {
    if (rec_deleted(t.at(i))) return -1;
    frame_open(t.at(i));
    bool redraw = true;
    int result;
    for (;;) {
        uint8_t* rec = t.at(i);
        const bool large = rec[CMT_FONT] != CMT_FONT_SMALL;
        const int16_t enabled[4] = {1, !large, large, t.count >= 2};
        int k = editor_key(COMMENT_MENU, enabled, redraw);
        if (k < 0 || k == 'O') {
            result = k < 0 ? k : 0;
            break;
        }
        redraw = true;
        if (k == 'T') {
            int r = edit_comment_text(t, i);
            if (r < 0) {
                result = r;
                break;
            }
            continue;
        }
        change_begin(rec);
        rec[CMT_FONT] = k == 'L' ? CMT_FONT_LARGE : CMT_FONT_SMALL;
        change_end(rec);
    }
    frame_close(t.at(i));
    return result;
}

// ---- part -------------------------------------------------------------------------
constexpr std::array<const char*, 8> PART_ITEMS = {"Value", "Number", "neXt", "Rot",
                                                    "Mir",   "Inv",    "Chg_dev", "Other_object"};
constexpr EditorMenu PART_MENU = {"Attribute : Part", 8, PART_ITEMS.data(), "VNXRMICO"};

// Moves the part's value or reference text (field, and its offset pair at
// offset) with the arrow keys; Enter keeps the new offset. The moving copy
// is the only picture of that text meanwhile: the part's highlight is shown
// without it, and whole again afterwards. Returns 0 (Enter or an empty
// text), -1 Escape, -2 Shift+Escape.
int text_mover(uint8_t* rec, int field, int field_max, int offset) {
    char text[1 + 255];
    text_field_get(rec + field, field_max, text);
    if (text[0] == '\0') return 0;
    uint8_t counted[1 + 255];
    to_counted(text, counted);

    cursor_hide();
    prompt_line("Enter  \x03 \x04 \x05 \x06");
    uint8_t without[SIZE_PART];
    std::memcpy(without, rec, SIZE_PART);
    without[field] = 0;
    draw_record(rec, DRAW_PREVIEW);
    draw_record(without, DRAW_PREVIEW);

    const int x = rec_x(rec), y = rec_y(rec);
    int16_t dx = rd16s(rec + offset), dy = rd16s(rec + offset + 2);
    draw_text_small(x + dx, y + dy, counted, COL_MOVE, false, DRAW_PREVIEW);
    int result;
    for (;;) {
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (flags & EV_MOVE) {
            const int step = (flags & EV_SHIFT) ? 4 : 1;
            draw_text_small(x + dx, y + dy, counted, COL_MOVE, false, DRAW_PREVIEW);
            dx = int16_t(dx + step * ev.dx);
            dy = int16_t(dy + step * ev.dy);
            draw_text_small(x + dx, y + dy, counted, COL_MOVE, false, DRAW_PREVIEW);
            continue;
        }
        if (ev.key == KEY_ENTER) {
            result = 0;
            break;
        }
        if (ev.key == KEY_ESCAPE) {
            result = (flags & EV_SHIFT) ? -2 : -1;
            break;
        }
    }
    draw_text_small(x + dx, y + dy, counted, COL_MOVE, false, DRAW_PREVIEW);
    draw_record(without, DRAW_PREVIEW);
    if (result == 0) {
        wr16(rec + offset, dx);
        wr16(rec + offset + 2, dy);
        data_modified = true;
    }
    draw_record(rec, DRAW_PREVIEW);
    cursor_show();
    return result;
}

// Value or Number: a new text in the item row, then the text mover.
// Returns 1 to stay, -2 for Shift+Escape.
int edit_part_text(uint8_t* rec, bool value) {
    const int field = value ? PART_VALUE : PART_REF;
    const int max = value ? PART_VALUE_MAX : PART_REF_MAX;
    char buf[PART_VALUE_MAX + 1];
    text_field_get(rec + field, max, buf);
    prompt_line(value ? "Value " : "Number ");
    int r = text_input(value ? 50 : 60, 10, max, buf);
    if (r == -2) return -2;
    if (r < 0) return 1;
    change_begin(rec);
    text_field_put(rec + field, buf, max);
    change_end(rec);
    int moved = text_mover(rec, field, max, value ? PART_VALUE_DX : PART_REF_DX);
    if (!value) refnum_set_from_text(OBJ_PART, rec + PART_REF);
    return moved == -2 ? -2 : 1;
}

int edit_part(uint8_t* rec, int targets) {
    if (rec_deleted(rec)) return -1;
    PartDef def;
    const int devices =
        part_definition(rd16(rec + PART_SLOT), rd16(rec + PART_NUMBER), &def) == 0 ? def.dp : 1;
    frame_open(rec);
    bool inv = true;  // until a switch to the alternate form fails
    bool redraw = true;
    int result;
    for (;;) {
        const int16_t enabled[8] = {1, 1, 1, 1, 1, inv, devices > 1, targets >= 2};
        int k = editor_key(PART_MENU, enabled, redraw);
        if (k < 0 || k == 'O') {
            result = k < 0 ? k : 0;
            break;
        }
        if (k == 'V' || k == 'N') {
            redraw = true;
            if (edit_part_text(rec, k == 'V') == -2) {
                result = -2;
                break;
            }
            continue;
        }
        if (k == 'X' && !has_prefix(rec + PART_REF, PART_REF_MAX)) continue;
        int16_t alt_slot = 0, alt_index = 0;
        if (k == 'I' && part_alternate_form(rec, &alt_slot, &alt_index) != 0) {
            inv = false;
            redraw = true;
            continue;
        }
        change_begin(rec);
        const uint8_t orient = rec[PART_ORIENT];
        switch (k) {
        case 'X': next_in_series(rec + PART_REF, OBJ_PART, PART_REF_MAX); break;
        case 'R':
        case 'M':
            wr16(rec + PART_VALUE_DX, PART_VALUE_DX_DEFAULT);
            wr16(rec + PART_VALUE_DY, PART_VALUE_DY_DEFAULT);
            wr16(rec + PART_REF_DX, PART_REF_DX_DEFAULT);
            wr16(rec + PART_REF_DY, PART_REF_DY_DEFAULT);
            rec[PART_ORIENT] = k == 'R' ? uint8_t(((orient + 1) & PART_ORIENT_TURNS) |
                                                  (orient & PART_ORIENT_MIRROR))
                                        : uint8_t(orient ^ PART_ORIENT_MIRROR);
            part_extent(rec);
            break;
        case 'I':
            wr16(rec + PART_NUMBER, alt_index);
            part_extent(rec);
            break;
        case 'C':
            rec[PART_DEVICE] = uint8_t(rec[PART_DEVICE] + 1 >= devices ? 0 : rec[PART_DEVICE] + 1);
            break;
        default: break;
        }
        change_end(rec);
    }
    frame_close(rec);
    return result;
}

int run_editor(const Targets& t, int i) {
    uint8_t* rec = t.at(i);
    switch (rec_type(rec)) {
    case OBJ_LABEL: return edit_label(rec, t.count);
    case OBJ_TAG: return edit_tag(rec, t.count);
    case OBJ_COMMENT: return edit_comment(t, i);
    case OBJ_PART: return edit_part(rec, t.count);
    default: return -1;
    }
}

}  // namespace

int attr_find_targets(int16_t x, int16_t y, uint16_t* offsets, int max) {
    if (max > ATTR_TARGETS_MAX) max = ATTR_TARGETS_MAX;
    const ClipRect point{x, y, x, y};
    int n = 0;
    StoreWalk w;
    while (n < max) {
        uint8_t* rec = store_walk_next(w);
        if (!rec) break;
        bool target = false;
        switch (rec_type(rec)) {
        case OBJ_LABEL: target = (hit_label(rec, point, 0) & 2) != 0; break;
        case OBJ_COMMENT: target = (hit_comment(rec, point, 0) & 2) != 0; break;
        case OBJ_TAG: target = (hit_tag(rec, point, 0) & 1) != 0; break;
        case OBJ_PART: target = (hit_part(rec, point, 0) & 1) != 0; break;
        default: break;
        }
        if (target) offsets[n++] = uint16_t(rec - store_buffer);
    }
    return n;
}

int attribute_menu() {
    compaction_pending = false;
    Targets t;
    t.piece = arena_alloc(ATTR_TARGET_BYTES);
    if (!t.piece) {
        // Nothing can be edited without the list; a macro relying on the
        // command stops here.
        in_beep();
        macro_cancel();
        return 0;
    }
    std::array<uint16_t, ATTR_TARGETS_MAX> found{};
    t.count = attr_find_targets(cursor_x, cursor_y, found.data(), ATTR_TARGETS_MAX);
    for (int i = 0; i < t.count; ++i) t.set(i, store_buffer + found[size_t(i)]);

    int result = 0;
    if (t.count == 0) {
        macro_cancel();
    } else {
        for (int i = 0;;) {
            menu_bar(false, "Attribute", 0, nullptr, nullptr);
            int r = run_editor(t, i);
            if (r < 0) {
                result = r;
                break;
            }
            i = (i + 1) % t.count;
        }
    }
    arena_release();
    if (compaction_pending) {
        store_compact();
        show_free();
    }
    return result;
}

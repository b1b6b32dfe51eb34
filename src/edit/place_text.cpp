// Tag, Label and Comment of the Place menu: ask for a text, let it follow the
// cursor with its look chosen by keys, place it once, ask again.
#include <array>
#include <cstring>

#include "edit/place.h"
#include "edit/place_common.h"
#include "model/refnum.h"
#include "model/store.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/ui_keys.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

// How one kind of text object is placed.
struct TextPlacing {
    const char* title;  // nullptr: the object's own text is the title
    int count;
    const char* const* items;
    const char* hotkeys;  // "P" for Place, then the look keys
    void (*enable)(const uint8_t* rec, int16_t* flags);
    // The byte a look key changes, and its new value for an upper-case key,
    // or -1 when the key changes nothing.
    int look_field;
    int (*look)(const uint8_t* rec, int key);
    bool refnum;  // placing notes the text with the reference-number counter
};

// ---- tag ---------------------------------------------------------------------------
// The shape items picture the frame ends with the 8 x 8 glyphs of square and
// pointed left and right ends.
constexpr std::array<const char*, 5> TAG_ITEMS = {"Place", "1:\x09\x0A", "2:\x07\x0A",
                                                  "3:\x09\x08", "4:\x07\x08"};

int tag_look(const uint8_t*, int key) {
    if (key >= '1' && key <= '4') return key - '1';
    return -1;
}

constexpr TextPlacing TAG = {nullptr, 5, TAG_ITEMS.data(), "P1234", nullptr, REC_FLAGS, tag_look, true};

// ---- label -------------------------------------------------------------------------
constexpr std::array<const char*, 3> LABEL_ITEMS = {"Place", "Vertical", "Horizon"};

void label_enable(const uint8_t* rec, int16_t* flags) {
    const bool vertical = (rec_flags(rec) & F_VERT) != 0;
    flags[1] = !vertical;
    flags[2] = vertical;
}

// Both keys act whatever the bar shows; the flags only steer the list.
int label_look(const uint8_t*, int key) {
    if (key == 'V') return F_VERT;
    if (key == 'H') return 0;
    return -1;
}

constexpr TextPlacing LABEL = {nullptr, 3, LABEL_ITEMS.data(), "PVH", label_enable, REC_FLAGS, label_look, true};

// ---- comment -----------------------------------------------------------------------
constexpr std::array<const char*, 3> COMMENT_ITEMS = {"Place", "Large_font", "Small_font"};

void comment_enable(const uint8_t* rec, int16_t* flags) {
    const bool large = rec[CMT_FONT] == CMT_FONT_LARGE;
    flags[1] = !large;
    flags[2] = large;
}

// Each font key acts only while its item is offered.
int comment_look(const uint8_t* rec, int key) {
    const bool large = rec[CMT_FONT] == CMT_FONT_LARGE;
    if (key == 'L' && !large) return CMT_FONT_LARGE;
    if (key == 'S' && large) return CMT_FONT_SMALL;
    return -1;
}

constexpr TextPlacing COMMENT = {"Comment", 3, COMMENT_ITEMS.data(), "PLS", comment_enable, CMT_FONT,
                                 comment_look, false};

// ---- the placing loop ------------------------------------------------------------------

void placing_bar(const uint8_t* rec, const TextPlacing& p, int16_t* flags) {
    for (int i = 0; i < p.count; ++i) flags[i] = 1;
    if (p.enable) p.enable(rec, flags);
    char title[1 + LABEL_TEXT_MAX + 1];
    const char* shown = p.title;
    if (!shown) {
        from_counted(rec + LABEL_TEXT, title);
        shown = title;
    }
    menu_bar(false, shown, p.count, p.items, flags);
}

// One object follows the cursor until it is placed (0) or Escape (-1, -2).
int text_placing(uint8_t* rec, const TextPlacing& p) {
    std::array<int16_t, LIST_MAX_ROWS> flags{};
    placing_bar(rec, p, flags.data());
    place_preview(rec);
    for (;;) {
        int key = place_next_key(rec);
        if (key < 0) return key;
        if (key == KEY_ENTER) {
            const int r = choice_list(p.count, p.items, p.count, 0, VIEW_TOP_ROW, p.hotkeys,
                                      flags.data());
            if (r == -2) {
                place_preview(rec);
                return -2;
            }
            if (r < 0) continue;
            key = p.hotkeys[r];
        }
        if (key == 'P') {
            // A text the store refused is not noted with the counter; the
            // prompt comes next either way.
            if (place_confirm(rec) && p.refnum) refnum_set_from_text(rec_type(rec), rec + LABEL_TEXT);
            return 0;
        }
        const int value = p.look(rec, key);
        if (value < 0) continue;
        cursor_hide();
        draw_record(rec, DRAW_PREVIEW);
        rec[p.look_field] = uint8_t(value);
        draw_record(rec, DRAW_PREVIEW);
        cursor_show();
        placing_bar(rec, p, flags.data());
    }
}

// Tag and label: the prompt in the item row, at most 10 characters as typed.
int tag_or_label(uint8_t type, const TextPlacing& p) {
    for (;;) {
        menu_bar(false, type == OBJ_TAG ? "Tag" : "Label", 0, nullptr, nullptr);
        char text[LABEL_TYPED_MAX + 1] = "";
        const int r = text_input(0, 10, LABEL_TYPED_MAX, text);
        if (r < 0) return r;
        if (text[0] == '\0') return 0;
        uint8_t rec[SIZE_LABEL] = {};
        place_header(rec, type, 0, cursor_x, cursor_y);
        to_counted(text, rec + LABEL_TEXT);
        // Whatever the placing ends with, the prompt comes again.
        text_placing(rec, p);
    }
}

}  // namespace

int place_tag() { return tag_or_label(OBJ_TAG, TAG); }
int place_label() { return tag_or_label(OBJ_LABEL, LABEL); }

int place_comment() {
    for (;;) {
        // The entry covers both rows of the menu area; what the last menu
        // left there is cleared first.
        menu_bar(false, nullptr, 0, nullptr, nullptr);
        char text[CMT_TEXT_MAX + 1] = "";
        const int r = kanji_input(0, 2, CMT_TEXT_MAX, text);
        if (r < 0) return r;
        if (text[0] == '\0') return 0;
        const int n = int(std::strlen(text));
        uint8_t rec[SIZE_COMMENT_MAX] = {};
        place_header(rec, OBJ_COMMENT, 0, cursor_x, cursor_y);
        wr16(rec + CMT_LENGTH, SIZE_COMMENT_BASE + n);
        rec[CMT_FONT] = CMT_FONT_LARGE;
        to_counted(text, rec + CMT_TEXT);
        text_placing(rec, COMMENT);
    }
}

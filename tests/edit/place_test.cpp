// The Place menu run in-process on the emulated screen: what every loop
// returns for Escape and Shift+Escape, that previews leave the sheet exactly
// as a full redraw draws it, the enable flags of the text menus, the
// reference-number counter, and refusals by a full store.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ui_fixture.h"
#include "../view/view_fixture.h"
#include "edit/place.h"
#include "model/refnum.h"
#include "platform/input.h"

namespace {

using viewtest::grab;
using viewtest::same_screen;
using viewtest::Screen;

// Keys written as in a headless script: named keys with S-/C- prefixes,
// "quoted text" (without blanks), single characters, KEY*N repeats.
std::vector<TypedKey> keys(const std::string& script) {
    static const struct {
        const char* name;
        KbdKey key;
    } NAMED[] = {{"Enter", KK_ENTER}, {"Esc", KK_ESC}, {"Right", KK_RIGHT}, {"Left", KK_LEFT},
                 {"Up", KK_UP},       {"Down", KK_DOWN}, {"F1", KK_F1}};
    std::vector<TypedKey> out;
    std::istringstream in(script);
    for (std::string w; in >> w;) {
        int repeat = 1;
        if (size_t star = w.find('*'); star != std::string::npos && star > 0) {
            repeat = std::stoi(w.substr(star + 1));
            w.erase(star);
        }
        if (w.size() > 1 && w.front() == '"') {
            for (TypedKey& k : keys_text(w.substr(1, w.size() - 2))) out.push_back(k);
            continue;
        }
        uint8_t shift = 0;
        while (w.size() > 2 && w[1] == '-') {
            shift |= w[0] == 'S' ? KBD_LSHIFT : KBD_CTRL;
            w.erase(0, 2);
        }
        TypedKey k = key_char(w[0], shift);
        for (const auto& n : NAMED)
            if (w == n.name) k = key(n.key, shift);
        for (int i = 0; i < repeat; ++i) out.push_back(k);
    }
    return out;
}

int live_records() {
    int n = 0;
    store_for_each([&](const uint8_t*) { ++n; });
    return n;
}

class Place : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        cursor_forget();
        view_init();
        cursor_to(100, 100);
        cursor_hide();
        redraw_all();
        cursor_show();
    }
    void TearDown() override {
        store_clear();
        UiTest::TearDown();
    }
    int place(const std::string& script) {
        typed_keys_add(keys(script));
        return place_menu();
    }
    // The sheet (below the menu area) as a full redraw with the arrow draws it.
    static Screen redrawn() {
        cursor_hide();
        redraw_all();
        cursor_show();
        return grab();
    }
    static Screen sheet_only(Screen s) {
        for (int y = 0; y < VIEW_TOP_ROW; ++y)
            for (int x = 0; x < s.w; ++x) s.set(x, y, 0);
        return s;
    }
    void add(const std::vector<uint8_t>& rec) { ASSERT_NE(store_append(rec.data()), nullptr); }
};

TEST_F(Place, EscapeAndShiftEscapeUnwindEachLoopByOneLevelOrAll) {
    struct Case {
        const char* keys;
        int result;
        int records;
    } cases[] = {
        {"Esc", 0, 0},
        {"S-Esc", 0, 0},
        {"Enter Esc Esc", 0, 0},  // the list's Escape keeps the menu waiting
        {"Enter S-Esc", 0, 0},    // its Shift+Escape leaves it as Escape does
        {"Enter Down Enter Esc", -1, 0},  // a chosen row runs its command
        {"w Esc", -1, 0},
        {"W S-Esc", -2, 0},
        {"W B Right Enter Esc Esc", -1, 1},
        {"B B Right Enter S-Esc", -2, 1},
        {"D B Right Enter Esc", -1, 1},
        {"D B Esc B S-Esc", -2, 0},
        {"J Enter S-Esc", -2, 1},
        {"E 1 Enter Esc Esc", -1, 1},
        {"E Enter Esc 2 S-Esc", -2, 0},  // Escape in the kind list is ignored
        {"E Enter S-Esc", -2, 0},
        {"T Enter", 0, 0},
        {"T S-Esc", -2, 0},
        {"T \"A1\" Enter S-Esc Esc", -1, 0},  // placing comes back to the prompt
        {"T \"A1\" Enter Enter S-Esc Enter", 0, 0},
        {"L \"N\" Enter P Enter", 0, 1},
        {"c Enter", 0, 0},
        {"C \"hi\" Enter S-Esc S-Esc", -2, 0},
    };
    for (const Case& c : cases) {
        store_clear();
        EXPECT_EQ(place(c.keys), c.result) << c.keys;
        EXPECT_EQ(live_records(), c.records) << c.keys;
        EXPECT_EQ(typed_keys_left(), 0) << c.keys;
        EXPECT_FALSE(typed_keys_ran_dry()) << c.keys;
    }
}

TEST_F(Place, AfterEscapeTheSheetIsWhatAFullRedrawShows) {
    // Objects lie under the previews; each command moves its preview over
    // them (the last case far enough to scroll the window) and is left with
    // Escape. Whatever was placed, the sheet then equals a fresh redraw.
    const char* runs[] = {
        "W B Right*3 Down*2 Enter Up Left*4 Esc Esc",
        "B B Down Right*5 Enter Down*2 Esc Esc",
        "D B Right*4 Down*3 Esc Esc",
        "J Right Enter Right*2 Esc",
        "E 4 Right*3 Down Enter Right Esc Esc",
        "T \"D7\" Enter 2 Right*2 3 Esc Enter",
        "L \"NET\" Enter Right V Down H V Esc Enter",
        "C \"note\" Enter S Right*2 L Esc Enter",
        "W B Right*60 Down*40 Esc Esc",
    };
    for (int zoom = 0; zoom < ZOOM_LEVELS; ++zoom) {
        for (const char* run : runs) {
            store_clear();
            add(viewtest::make_line(OBJ_WIRE, 60, 110, 200, 110));
            add(viewtest::make_line(OBJ_BUS, 120, 60, 120, 160));
            add(viewtest::make_point(OBJ_JUNCTION, 120, 110));
            add(viewtest::make_text(OBJ_TAG, 130, 120, "XY"));
            zoom_index = int16_t(zoom);
            cursor_to(100, 100);
            view_fit();
            view_clip();
            redrawn();
            place(run);
            const Screen after = sheet_only(grab());
            EXPECT_TRUE(same_screen(sheet_only(redrawn()), after)) << run << " at zoom " << zoom;
        }
    }
}

TEST_F(Place, TextLookKeysAndTheirListEntries) {
    // Label: "Horizon" is offered only for a vertical label, but H and V
    // work as keys whatever the bar shows.
    bool checked = false;
    typed_keys_add(keys("L \"N1\" Enter Enter"));
    typed_keys_add({peek([&] {
        EXPECT_TRUE(text_at(12, 25 + 10 * 2, "Horizon", 9));
        EXPECT_TRUE(text_at(12, 25 + 10 * 1, "Vertical", 15));
        checked = true;
    })});
    typed_keys_add(keys("H V H P \"N2\" Enter V P Enter"));
    EXPECT_EQ(place_menu(), 0);
    EXPECT_TRUE(checked);
    std::vector<uint8_t> flags;
    store_for_each([&](const uint8_t* r) { flags.push_back(rec_flags(r)); });
    EXPECT_EQ(flags, (std::vector<uint8_t>{0, F_VERT})) << "H in the list is refused; V then H is horizontal";

    // Comment: L while large does nothing, S makes it small; five bytes make
    // a 19-byte record.
    store_clear();
    EXPECT_EQ(place("C \"abcde\" Enter L Enter Down*2 Enter P Enter"), 0);  // list: "Small_font" is row 2
    uint8_t* c = store_record_at(0);
    ASSERT_EQ(store_count, 1);
    EXPECT_EQ(record_size(c), 19);
    EXPECT_EQ(c[CMT_FONT], CMT_FONT_SMALL);

    // Tag: the shape key's digit minus one, and the counter takes the number.
    store_clear();
    EXPECT_EQ(place("T \"D7\" Enter 4 P Enter"), 0);
    EXPECT_EQ(rec_flags(store_record_at(0)), 3);
    EXPECT_EQ(refnum_value(refnum_find(OBJ_TAG, "D")), 7);
    EXPECT_EQ(place("T \"D3\" Enter P Enter"), 0);
    EXPECT_EQ(refnum_value(refnum_find(OBJ_TAG, "D")), 3) << "a placed tag sets the number, even a lower one";
}

TEST_F(Place, AFullStoreRefusesEachObjectBeepsAndStopsTheMacro) {
    // Each object is confirmed with the store one byte short of its room.
    // A key macro F1 moving right and confirming (P, then Enter), twice, is
    // running: it is abandoned at the first refusal.
    struct Case {
        const char* keys;
        uint16_t size;
    } cases[] = {
        {"W B F1 Esc Esc", SIZE_LINE},
        {"B B F1 Esc Esc", SIZE_LINE},
        {"D B F1 Esc", SIZE_LINE},  // back in the ready state after the refusal
        {"J F1 Esc", SIZE_JUNCTION},
        {"E 2 F1 Esc Esc", SIZE_ENTRY},
        {"T \"A1\" Enter F1 Esc", SIZE_TAG},  // back at the prompt
        {"L \"A1\" Enter F1 Esc", SIZE_LABEL},
        {"C \"abc\" Enter F1 Esc", uint16_t(SIZE_COMMENT_BASE + 3)},
    };
    ASSERT_EQ(macro_define(MACRO_FIRST_FKEY, "#RP#N#RP#N"), 0);
    for (const Case& c : cases) {
        // Junctions far from the cursor, topped up with one comment to the
        // exact fill.
        store_clear();
        const int target = STORE_LIMIT - c.size + 1;
        const int pad = SIZE_COMMENT_BASE + (target - SIZE_COMMENT_BASE) % SIZE_JUNCTION;
        while (store_used + pad < target) add(viewtest::make_point(OBJ_JUNCTION, 20, 20));
        add(viewtest::make_comment(20, 30, std::string(size_t(pad - SIZE_COMMENT_BASE), 'x').c_str(), 0));
        ASSERT_EQ(store_used, target);
        const uint16_t count = store_count;
        cursor_to(100, 100);
        show_free();
        const Screen before = sheet_only(redrawn());
        spk_reset_count();
        refnum_reset();

        place(c.keys);
        EXPECT_EQ(typed_keys_left(), 0) << c.keys;
        EXPECT_EQ(store_count, count) << c.keys;
        EXPECT_EQ(refnum_value(refnum_find(OBJ_TAG, "A")) + refnum_value(refnum_find(OBJ_LABEL, "A")), 0)
            << c.keys << ": a refused text is not noted";
        EXPECT_EQ(spk_beep_count(), 1u) << c.keys;
        EXPECT_EQ(macro_playback_depth(), 0) << c.keys;
        EXPECT_EQ(cursor_x, 110) << c.keys << ": the macro's second move did not run";
        cursor_to(100, 100);
        EXPECT_TRUE(same_screen(before, sheet_only(grab()))) << c.keys << ": nothing drawn";
        char free_line[32];
        std::snprintf(free_line, sizeof free_line, "%5d byte free", int(STORE_FREE_BASE - target));
        EXPECT_TRUE(text_at(512, 10, free_line, 15)) << c.keys;
    }
}

}  // namespace

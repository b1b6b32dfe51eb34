// Menu bar, choice list and the menu loop, checked on the emulated screen.
#include <array>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/arena.h"
#include "machine/pcat/vga.h"
#include "platform/gr.h"
#include "ui/menu.h"
#include "../support/ui_fixture.h"

namespace {

using Menu = UiTest;

const std::array<const char*, 14> FOURTEEN = {"item0", "item1", "item2", "item3", "item4",
                                              "item5", "item6", "item7", "item8", "item9",
                                              "itemA", "itemB", "itemC", "itemD"};

// Items follow each other with two spaces between: Attribute fills cells 0 to 8, so File starts in
// cell 11 and Get in cell 17. The title is in colour 14 when the first argument is true and 15
// when it is false; an item with flag 0 is in colour 9.
TEST_F(Menu, BarWritesTitleAndItemsInTheirColours) {
    const char* items[] = {"Attribute", "File", "Get"};
    const int16_t enabled[] = {1, 1, 0};
    gr_fill_box(0, 0, 639, 19, 4, 0);  // leftovers the bar must clear
    menu_bar(true, "Main", 3, items, enabled);
    EXPECT_TRUE(text_at(0, 0, "Main", 14));
    EXPECT_TRUE(text_at(0, 10, "Attribute", 15));
    EXPECT_TRUE(text_at(8 * 11, 10, "File", 15));
    EXPECT_TRUE(text_at(8 * 17, 10, "Get", 9));
    EXPECT_TRUE(blank(8 * 20, 0, 511, 19));
    EXPECT_EQ(vga_pixel(512, 5), 4) << "the status area is not the bar's";

    // With a count of 0 both arrays may be null, and the item row is still cleared.
    menu_bar(false, "Sub", 0, nullptr, nullptr);
    EXPECT_TRUE(text_at(0, 0, "Sub", 15));
    EXPECT_TRUE(blank(0, 10, 511, 19));
}

TEST_F(Menu, PromptLineReplacesTheItemRowAndKeepsTheClip) {
    // This clip shuts out rows 10 to 19, so the prompt can show only if prompt_line replaces the
    // clip for its own drawing; the check afterwards wants the old one back.
    const ClipRect clip{100, 100, 200, 200};
    gr_set_clip(clip);
    gr_fill_box(0, 10, 511, 19, 7, 0);
    prompt_line("Display option");
    EXPECT_TRUE(text_at(0, 10, "Display option", 15));
    EXPECT_TRUE(blank(8 * 14, 10, 511, 19));
    ClipRect now = gr_get_clip();
    EXPECT_EQ(now.left, 100);
    EXPECT_EQ(now.bottom, 200);
    prompt_line(nullptr);
    EXPECT_TRUE(blank(0, 10, 511, 19));
}

// Ten of fourteen rows are visible, and the window moves just far enough to keep the chosen item
// in it. Down to item 10 needs top 10 - 9 = 1. From 13 with top 4, two Shift steps up reach 5,
// still inside, while a third reaches 1 and pulls the top to 1.
TEST_F(Menu, ListMovesScrollsAndChooses) {
    struct Case {
        const char* name;
        std::vector<TypedKey> keys;  // before the final Enter
        int chosen;
        int top;  // item in the first visible row when Enter is pressed
    };
    auto downs = [](int n) { return std::vector<TypedKey>(static_cast<size_t>(n), key(KK_DOWN)); };
    auto then = [](std::vector<TypedKey> v, std::initializer_list<TypedKey> more) {
        v.insert(v.end(), more);
        return v;
    };
    const TypedKey shift_down = key(KK_DOWN, KBD_LSHIFT), shift_up = key(KK_UP, KBD_LSHIFT);
    const Case cases[] = {
        {"down to the last visible row", downs(9), 9, 0},
        {"one more scrolls by one", downs(10), 10, 1},
        {"shift+down jumps 4 without scrolling", {shift_down}, 4, 0},
        {"shift+down from 8 scrolls by three", then(downs(8), {shift_down}), 12, 3},
        {"up from the first stays", {key(KK_UP)}, 0, 0},
        {"down past the end stays on the last", downs(20), 13, 4},
        {"up inside the window does not scroll", then(downs(13), {key(KK_UP), key(KK_UP)}), 11, 4},
        {"up above the window scrolls back", then(downs(13), {shift_up, shift_up}), 5, 4},
        {"further up scrolls by three", then(downs(13), {shift_up, shift_up, shift_up}),
         1, 1},
        {"sideways movement is ignored", {key(KK_RIGHT), key(KK_DOWN)}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gr_clear_screen();
        type(c.keys);
        const int top = c.top, chosen = c.chosen;
        type({peek([top, chosen] {
            for (int row = 0; row < 10; ++row) {
                if (row == chosen - top) continue;  // inverted by the bar
                EXPECT_TRUE(text_at(12, 25 + 10 * row, FOURTEEN[static_cast<size_t>(top + row)], 15))
                    << "row " << row;
            }
            // The bar (XOR in 15) covers the chosen row from x 9.
            const int bar_y = 25 + 10 * (chosen - top);
            // x 9 lies left of the text, which starts at 12, so the pixel is background 0 turned
            // into 15. The bar is as high as the row pitch: the tenth line of dots belongs to it,
            // the eleventh does not.
            EXPECT_EQ(vga_pixel(9, bar_y + 9), 15);
            EXPECT_EQ(vga_pixel(9, bar_y + 10), 0);
        }),
              key(KK_ENTER)});
        EXPECT_EQ(choice_list(14, FOURTEEN.data(), 10, 0, 20, nullptr, nullptr), c.chosen);
        EXPECT_FALSE(ran_dry());
    }
}

// The window tops run 0, 2, 6, 10, 8, 4, 0. The steps of 2 keep one of the three rows on the
// screen; the steps of 4 keep none.
TEST_F(Menu, JumpsOfAWholeWindowRedrawTheList) {
    // Three visible rows: Shift steps of 4 move the window by 2 (rows are
    // moved on the screen) or by 4 (the list area is cleared and rewritten).
    auto shows = [](int top, int chosen) {
        return peek([top, chosen] {
            for (int row = 0; row < 3; ++row) {
                if (row == chosen - top) continue;
                EXPECT_TRUE(text_at(12, 25 + 10 * row, FOURTEEN[static_cast<size_t>(top + row)], 15))
                    << "top " << top << " row " << row;
            }
            EXPECT_EQ(vga_pixel(9, 25 + 10 * (chosen - top) + 5), 15) << "bar on " << chosen;
        });
    };
    const TypedKey shift_down = key(KK_DOWN, KBD_LSHIFT), shift_up = key(KK_UP, KBD_LSHIFT);
    type({shift_down, shows(2, 4), shift_down, shows(6, 8), shift_down, shows(10, 12),
          shift_up, shows(8, 8), shift_up, shows(4, 4), shift_up, shows(0, 0), key(KK_ENTER)});
    EXPECT_EQ(choice_list(14, FOURTEEN.data(), 3, 0, 20, nullptr, nullptr), 0);
    EXPECT_FALSE(ran_dry());
}

TEST_F(Menu, ListRestoresTheScreenAndClip) {
    // Coloured lines on every third row give the area under the list a pattern, so a part that is
    // not put back shows up in the comparison.
    for (int y = 0; y < 480; y += 3) gr_hline(0, 639, static_cast<int16_t>(y), static_cast<uint8_t>(y % 16), ROP_SET);
    const ClipRect clip{50, 60, 70, 80};
    gr_set_clip(clip);
    auto before = screen();
    type({key(KK_DOWN), key(KK_DOWN), key(KK_ESC)});
    EXPECT_EQ(choice_list(14, FOURTEEN.data(), 10, 13, 20, nullptr, nullptr), -1);
    EXPECT_EQ(screen(), before);
    ClipRect now = gr_get_clip();
    EXPECT_EQ(now.left, 50);
    EXPECT_EQ(now.top, 60);
    EXPECT_EQ(arena_depth(), 0);
}

TEST_F(Menu, ListIsDrawnAtAByteColumnWithItsFrame) {
    const char* items[] = {"One", "Three"};
    // Opened at x 13 the box starts at x 8: 5 characters wide, two rows.
    const int l = 8, t = 20, r = 8 + 8 * 5 + 23, b = 20 + 10 * 2 + 9;
    // The request is for five visible rows, but with two items the box is two rows high, from 20
    // to 49. Its frame is two dots thick: 3 and 4 in from the sides, 1 and 2 in from the top and
    // bottom. Dots 2 and 5 from the left must be empty, which fixes the thickness.
    type({peek([=] {
              for (int d : {3, 4}) {
                  EXPECT_EQ(vga_pixel(l + d, t + 12), COL_MENU) << "left " << d;
                  EXPECT_EQ(vga_pixel(r - d, t + 12), COL_MENU) << "right " << d;
                  EXPECT_EQ(vga_pixel(l + 20, t + d - 2), COL_MENU) << "top " << d;
                  EXPECT_EQ(vga_pixel(l + 20, b - d + 2), COL_MENU) << "bottom " << d;
              }
              EXPECT_EQ(vga_pixel(l + 2, t + 12), 0);
              EXPECT_EQ(vga_pixel(l + 5, t + 12), 0);
              EXPECT_TRUE(text_at(l + 12, t + 15, "Three", 15));
          }),
          key(KK_ESC)});
    EXPECT_EQ(choice_list(2, items, 5, 13, 20, nullptr, nullptr), -1);
    EXPECT_FALSE(ran_dry());
}

// The position in the hotkey string is the item number, so e gives 4. A disabled item can be
// reached by movement but not chosen: Enter on Get, item 2, does nothing, and the list stays open
// until Down and Enter pick item 3.
TEST_F(Menu, ListKeysDisabledItemsAndHotkeys) {
    const char* items[] = {"Attribute", "File", "Get", "Place", "Edit", "Zoom", "Option"};
    const int16_t no_get[] = {1, 1, 0, 1, 1, 1, 1};
    struct Case {
        const char* name;
        std::vector<TypedKey> keys;
        const char* hotkeys;
        int result;
    };
    const Case cases[] = {
        {"lower-case hotkey", {key_char('e')}, "AFGPEZO", 4},
        {"upper-case hotkey", {key_char('Z')}, "AFGPEZO", 5},
        {"disabled hotkey, then escape", {key_char('g'), key(KK_ESC)}, "AFGPEZO", -1},
        {"enter on disabled, then down+enter",
         {key(KK_DOWN), key(KK_DOWN), key(KK_ENTER), key(KK_DOWN), key(KK_ENTER)}, "AFGPEZO", 3},
        {"no hotkeys: letters ignored", {key_char('e'), key(KK_ENTER)}, nullptr, 0},
        {"shift+escape", {key(KK_ESC, KBD_LSHIFT)}, "AFGPEZO", -2},
        {"unknown key ignored", {key_char('x'), key_char('o')}, "AFGPEZO", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.keys);
        EXPECT_EQ(choice_list(7, items, 7, 0, 20, c.hotkeys, no_get), c.result);
        EXPECT_FALSE(ran_dry());
    }
}

// The longest item accepted here has 28 characters; the exclamation mark makes 29, and the call
// returns 0 at once without drawing. That 0 is also the number of the first item, so a caller
// cannot tell the two apart and has to keep its items short enough.
TEST_F(Menu, ListFailureCodes) {
    const char* longest[] = {"short", "an item of twenty-nine chars"};
    const char* too_long[] = {"short", "an item of twenty-nine chars!"};
    type({key(KK_ENTER)});
    EXPECT_EQ(choice_list(2, longest, 2, 0, 20, nullptr, nullptr), 0);
    EXPECT_FALSE(ran_dry());

    gr_clear_screen();
    EXPECT_EQ(choice_list(2, too_long, 2, 0, 20, nullptr, nullptr), 0);
    EXPECT_TRUE(blank(0, 0, 639, 479));

    // Three open lists fill the arena; a fourth cannot save its screen.
    ASSERT_NE(arena_alloc(LIST_SAVE_BYTES), nullptr);
    ASSERT_NE(arena_alloc(LIST_SAVE_BYTES), nullptr);
    ASSERT_NE(arena_alloc(LIST_SAVE_BYTES), nullptr);
    // A failure to save the screen leaves no trace: nothing stays drawn, and the arena depth is
    // what it was before the call.
    EXPECT_EQ(choice_list(2, longest, 2, 0, 20, nullptr, nullptr), -101);
    EXPECT_TRUE(blank(0, 0, 639, 479));
    EXPECT_EQ(arena_depth(), 3);
}

// ---- the menu loop -----------------------------------------------------------

std::vector<int> actions_run;
// What record_action hands back to the menu loop: MENU_STAY keeps the menu open, while 0 or -2
// ends it and becomes the result of menu_run.
int action_result = MENU_STAY;

int record_action(int key) {
    actions_run.push_back(key);
    return action_result;
}

// Clears one flag and leaves the others, so it relies on the caller having filled the array before
// the call.
void second_disabled(int16_t* flags) { flags[1] = 0; }

const char* LOOP_ITEMS[] = {"In", "Out", "Back"};
const MenuDef LOOP_MENU = {"Loop", 3, LOOP_ITEMS, "IOB", second_disabled, record_action};

// Escape in the list just closes it and the menu goes on; Shift+Escape leaves list and menu
// together with -2. In the list-choice case Enter on the disabled Out does nothing, the next Down
// reaches Back, and the action gets B, the capital from the hotkey string, as if that key had been
// typed.
TEST_F(Menu, MenuLoopFollowsTheProtocol) {
    struct Case {
        const char* name;
        std::vector<TypedKey> keys;
        int action_result;
        int result;
        std::vector<int> actions;
    };
    const Case cases[] = {
        {"escape", {key(KK_ESC)}, MENU_STAY, -1, {}},
        {"shift+escape", {key(KK_ESC, KBD_LSHIFT)}, MENU_STAY, -2, {}},
        {"hotkeys either case, disabled ignored",
         {key_char('i'), key_char('O'), key_char('b'), key_char('q'), key(KK_ESC)}, MENU_STAY, -1,
         {'I', 'B'}},
        {"list escape keeps the menu", {key(KK_ENTER), key(KK_ESC), key_char('I'), key(KK_ESC)},
         MENU_STAY, -1, {'I'}},
        {"list shift+escape unwinds", {key(KK_ENTER), key(KK_ESC, KBD_LSHIFT)}, MENU_STAY, -2, {}},
        {"list choice acts as hotkey",
         {key(KK_ENTER), key(KK_DOWN), key(KK_ENTER), key(KK_DOWN), key(KK_ENTER), key(KK_ESC)},
         MENU_STAY, -1, {'B'}},
        {"action ends the menu", {key_char('b')}, 0, 0, {'B'}},
        {"action unwinds", {key_char('i')}, -2, -2, {'I'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record and the reply are globals shared with record_action and would carry over from
        // the case before.
        actions_run.clear();
        action_result = c.action_result;
        type(c.keys);
        EXPECT_EQ(menu_run(LOOP_MENU), c.result);
        EXPECT_EQ(actions_run, c.actions);
        EXPECT_FALSE(ran_dry());
    }
    EXPECT_TRUE(text_at(0, 0, "Loop", 15));
    EXPECT_TRUE(text_at(8 * 4, 10, "Out", 9));
}

}  // namespace

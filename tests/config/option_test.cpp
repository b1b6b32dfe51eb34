// The Option menu in-process: the rows of the three option screens with
// their colours, the bar, number entry, when each screen's values reach the
// settings, the saved screen, the mouse speed, and Add / Remove of
// libraries with the Library item offered only for an empty drawing.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "../library/libfixture.h"
#include "../support/records.h"
#include "../support/ui_fixture.h"
#include "base/arena.h"
#include "base/settings.h"
#include "config/option_menu.h"
#include "library/library.h"
#include "machine/pcat/speaker.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "view/draw.h"
#include "view/view.h"

namespace fs = std::filesystem;

namespace {

// Rows of an option window: row i's text cell is at y 22 + 10 i, labels at
// x 4, values right after the label.
int row_y(int row) { return 22 + 10 * row; }

// How one option row should look. A non-zero on_colour makes it an on/off row and value is then
// not looked at; left at 0, the row shows value as text.
struct RowLook {
    const char* label;
    const char* value;   // number and printer rows: the value as shown
    int on_colour = 0;   // on/off rows: the colours of "ON" and "OFF"
    int off_colour = 0;
    int label_colour = 15;
};
// Colour 15 marks the word that applies and 9 the other one. A setting that is off is therefore
// written OFF, ON: "ON" in 9 and "OFF" in 15.
constexpr int ON = 15, OFF = 9;

class OptionScreens : public UiTest {
protected:
    // Draws the view after the base set-up, so a window opens over a real screen that can be
    // compared afterwards.
    void SetUp() override {
        UiTest::SetUp();
        view_init();
        redraw_all();
    }
    // Checks rows from..to of a window with labels of label_chars; rows
    // under the bar must be left out by the caller.
    static void expect_rows(const std::vector<RowLook>& rows, int label_chars, int from, int to) {
        // Each label character is 8 pixels wide: 22 characters put the values at x 180, 10
        // characters at x 84.
        const int vx = 4 + 8 * label_chars;
        for (int i = from; i <= to; ++i) {
            const RowLook& r = rows[static_cast<size_t>(i)];
            const int y = row_y(i);
            EXPECT_TRUE(text_at(4, y, r.label, r.label_colour)) << "label of row " << i;
            if (r.on_colour) {
                EXPECT_TRUE(text_at(vx, y, "ON", r.on_colour)) << r.label;
                // Three character cells further right, past "ON" and a blank.
                EXPECT_TRUE(text_at(vx + 24, y, "OFF", r.off_colour)) << r.label;
            } else {
                EXPECT_TRUE(text_at(vx, y, r.value, 15)) << r.label;
            }
        }
    }
    // The bar inverts the whole inside of a row.
    static bool bar_on(int row, int right) {
        // Samples a single pixel line, the top one of the row's text cell, and leaves out two
        // pixels at each end for the frame. One pixel of another colour is enough to say no.
        for (int x = 2; x <= right - 2; ++x)
            if (vga_pixel(x, row_y(row)) != 15) return false;
        return true;
    }
};

TEST_F(OptionScreens, PrinterRowsColoursAndBar) {
    PRINT_PORTRAIT = false;
    PRINT_SIZE_X2 = true;
    PRINTER = PRINTER_PCPR;
    LEFT_MARGIN = 12;
    const std::vector<RowLook> rows = {
        {"PORTRAIT              ", "", OFF, ON},
        {"PAPER_WIDTH  640~3200 ", "2048"},
        {"PAPER_LENGTH 640~3200 ", "1800"},
        {"LEFT_MARGIN    0~1000 ", "12"},
        {"PRINT_SIZE_X2         ", "", ON, OFF},
        {"PRINTER               ", "PCPR"},
        {"SHEET_FEEDER          ", "", OFF, ON},
        {"PRINT_NO_FRAME        ", "", OFF, ON},
    };
    // Taken before the window opens, to compare with the screen after it closes.
    const std::vector<uint8_t> before = screen();
    // The whole input is queued before the screen is called. Each peek runs when its turn comes in
    // the queue, while the window is still open.
    type({peek([&] {
              EXPECT_TRUE(text_at(0, 10, "Printer option", 15));
              // Row 0 is left out because the bar starts on it and inverts its colours.
              expect_rows(rows, 22, 1, 7);
              EXPECT_TRUE(bar_on(0, 231));
              // The double frame on the window's edge, in COL_MENU.
              EXPECT_EQ(vga_pixel(0, 60), COL_MENU);
              EXPECT_EQ(vga_pixel(1, 60), COL_MENU);
              EXPECT_EQ(vga_pixel(231, 60), COL_MENU);
              EXPECT_EQ(vga_pixel(120, 103), COL_MENU);
              EXPECT_EQ(vga_pixel(120, 20), COL_MENU);
          }),
          key(KK_UP), key(KK_DOWN), key(KK_DOWN),
          peek([&] {
              expect_rows(rows, 22, 0, 1);
              // Up on row 0 does nothing, so two Downs end on row 2. A bar that wrapped round
              // would be on row 1.
              EXPECT_TRUE(bar_on(2, 231));
              EXPECT_FALSE(bar_on(0, 231));
          }),
          key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN),
          peek([&] { EXPECT_TRUE(bar_on(7, 231)) << "the bar stops at the last row"; }), esc()});
    // Escape gives -1; Shift+Escape, used in the next test, gives -2.
    EXPECT_EQ(printer_option_screen(), -1);
    EXPECT_FALSE(ran_dry());
    // Below the menu area (whose item row shows the title) all is as before.
    const std::vector<uint8_t> after = screen();
    // One byte per pixel and 640 to a line, so this skips the top 20 lines.
    EXPECT_TRUE(std::equal(after.begin() + 20 * 640, after.end(), before.begin() + 20 * 640))
        << "the screen under the window comes back";
    // The block that held the saved screen has been given back.
    EXPECT_EQ(arena_depth(), 0);
}

TEST_F(OptionScreens, PrinterChangesGoToTheSettingsAtOnce) {
    // Five Downs from row 0 reach the PRINTER row.
    std::vector<TypedKey> keys = {key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN),
                                  key(KK_DOWN)};
    // PRINTER row: ESCP, PCPR, NM, ESCP, PCPR.
    const std::array<int16_t, 4> types = {PRINTER_PCPR, PRINTER_NM, PRINTER_ESCP, PRINTER_PCPR};
    // Enter and Space take turns, so both are shown to step to the next type and to go round from
    // NM to ESCP.
    for (size_t i = 0; i < types.size(); ++i) {
        keys.push_back(i % 2 ? key(KK_SPACE) : enter());
        // The peek runs long after the loop has ended, so i is captured by value; types may go by
        // reference because it lives until the screen returns.
        keys.push_back(peek([&, i] { EXPECT_EQ(PRINTER, types[i]) << "step " << i; }));
    }
    // Moves the bar off the PRINTER row, so that its value can be read in normal colours.
    keys.push_back(key(KK_DOWN));
    keys.push_back(peek([] { EXPECT_TRUE(text_at(4 + 8 * 22, row_y(5), "PCPR", 15)); }));
    keys.push_back(enter());   // SHEET_FEEDER on
    keys.push_back(peek([] { EXPECT_TRUE(SHEET_FEEDER); }));
    keys.push_back(shift_esc());
    type(keys);
    EXPECT_EQ(printer_option_screen(), -2);
    EXPECT_FALSE(ran_dry());
    // Leaving with Shift+Escape does not take the changes back.
    EXPECT_EQ(PRINTER, PRINTER_PCPR);
    EXPECT_TRUE(SHEET_FEEDER);
}

TEST_F(OptionScreens, NumberRowRefusesOutOfRangeAndEscapeShowsTheOldValue) {
    const int vx = 4 + 8 * 22;
    // Starts the count at zero, so the one beep seen later belongs to the refused number.
    spk_reset_count();
    // Down goes to PAPER_WIDTH, Enter opens the field and Shift+Backspace empties it, so the
    // digits typed next stand alone.
    type({key(KK_DOWN), enter(), key(KK_BS, KBD_LSHIFT)});
    type(keys_text("500"));
    type({enter(), peek([&] {
              // 500 lies below the 640 the label gives as the lowest width. The field stays open,
              // and the setting is not touched.
              EXPECT_EQ(spk_beep_count(), 1) << "500 is refused";
              EXPECT_TRUE(text_at(vx, row_y(1), "500", 15)) << "and shown again for correction";
              EXPECT_EQ(PAPER_WIDTH, 2048);
          }),
          esc(), key(KK_UP),
          peek([&] {
              // The first Escape closes only the field, not the screen. Up then takes the bar
              // away, so the row shows in normal colours.
              EXPECT_TRUE(text_at(vx, row_y(1), "2048", 15)) << "Escape shows the old value";
              EXPECT_EQ(PAPER_WIDTH, 2048);
          }),
          key(KK_DOWN), enter(), key(KK_BS, KBD_LSHIFT)});
    type(keys_text("800"));
    type({enter(), peek([] { EXPECT_EQ(PAPER_WIDTH, 800); }), key(KK_DOWN), key(KK_DOWN),
          enter(), key(KK_BS, KBD_LSHIFT)});
    type(keys_text("1000"));
    // 1000 is the upper end of the margin's range and is still taken. Up then goes to
    // PAPER_LENGTH, whose field is left open for the Shift+Escape.
    type({enter(), peek([] { EXPECT_EQ(LEFT_MARGIN, 1000); }), key(KK_UP), enter(),
          key(KK_ESC, KBD_LSHIFT)});
    // Shift+Escape in the field ends the screen.
    EXPECT_EQ(printer_option_screen(), -2);
    EXPECT_FALSE(ran_dry());
    EXPECT_EQ(PAPER_WIDTH, 800);
    // The field that was open when the screen ended stores nothing, while the width entered
    // earlier stays.
    EXPECT_EQ(PAPER_LENGTH, 1800);
    EXPECT_EQ(arena_depth(), 0);
}

// Unlike the printer screen, this one works on its own copies: the rows show the change at once,
// the settings get it on leaving.
TEST_F(OptionScreens, FileValuesReachTheSettingsWhenTheScreenEnds) {
    PIN_INFO_FILE = true;
    type({peek([] {
              EXPECT_TRUE(text_at(0, 10, "File option", 15));
              expect_rows({{"BACKUP    ", "", OFF, ON}, {"PIN_INFO  ", "", ON, OFF}}, 10, 1, 1);
          }),
          enter(), key(KK_DOWN), key(KK_SPACE),
          peek([] {
              // Both rows have been flipped by now, the first with Enter and the second with
              // Space, yet the settings still hold the old values.
              EXPECT_FALSE(BACKUP_FILE) << "not before the screen ends";
              EXPECT_TRUE(PIN_INFO_FILE);
              expect_rows({{"BACKUP    ", "", ON, OFF}}, 10, 0, 0);
          }),
          esc()});
    EXPECT_EQ(file_option_screen(), -1);
    // Plain Escape stores the values too; it does not discard them.
    EXPECT_TRUE(BACKUP_FILE);
    EXPECT_FALSE(PIN_INFO_FILE);
}

TEST_F(OptionScreens, DisplayRowsAndTheRefusedSvgaRow) {
    // Set by hand, so that the row is disabled without a refused mode switch.
    svga_failed = true;   // the adapter refused 800 x 600 earlier in the run
    VISIBLE_GRID = true;
    type({peek([] {
              EXPECT_TRUE(text_at(0, 10, "Display option", 15));
              expect_rows({{"GRID      ", "", ON, OFF},
                           {"PART_BODY ", "", OFF, ON},
                           {"SVGA      ", "", OFF, OFF, OFF}},
                          10, 1, 2);
          }),
          key(KK_DOWN), key(KK_DOWN), enter(), key(KK_UP), enter(),
          peek([] {
              EXPECT_FALSE(VISIBLE_BODY) << "not before the screen ends";
              // The empty entries only keep the row numbers right. Row 1 holds the bar here, so
              // rows 0 and 2 are checked in two calls.
              expect_rows({{"GRID      ", "", ON, OFF}, {}, {"SVGA      ", "", OFF, OFF, OFF}},
                          10, 0, 0);
              expect_rows({{}, {}, {"SVGA      ", "", OFF, OFF, OFF}}, 10, 2, 2);
          }),
          esc()});
    EXPECT_EQ(display_option_screen(), -1);
    // A global that later tests would inherit, with the SVGA row disabled for them as well.
    svga_failed = false;
    EXPECT_TRUE(VISIBLE_BODY);
    EXPECT_TRUE(VISIBLE_GRID);
    EXPECT_FALSE(svga_requested) << "a disabled row does not flip";
    EXPECT_EQ(scr_max_x, 639);
    EXPECT_TRUE(cursor_is_shown());
}

TEST_F(OptionScreens, NoRoomInTheArenaOpensNothing) {
    // Leave less than the 10000 bytes a window needs.
    while (arena_free_bytes() >= OPTION_SAVE_BYTES) ASSERT_NE(arena_alloc(4000), nullptr);
    // Read after the filling, since the blocks taken above stay in place; the screens must leave
    // exactly this depth.
    const int depth = arena_depth();
    const std::vector<uint8_t> before = screen();
    PIN_INFO_FILE = true;
    // One Enter for each screen. A screen that opened after all would read it and flip or edit its
    // first row.
    type({enter(), enter(), enter()});
    for (int (*opt)() : {display_option_screen, printer_option_screen, file_option_screen})
        EXPECT_EQ(opt(), -101);
    EXPECT_EQ(typed_keys_left(), 3) << "no key was read";
    EXPECT_TRUE(screen() == before);
    // The file screen stores its values when it ends, so one that never opened must not store any.
    EXPECT_TRUE(PIN_INFO_FILE);
    EXPECT_EQ(arena_depth(), depth);
}

TEST_F(OptionScreens, MouseSpeedStaysWithinItsRangeAndEscapeKeepsIt) {
    mouse_set_speed(8);
    std::vector<TypedKey> keys = {peek([] {
        EXPECT_TRUE(text_at(0, 0, "Mouse speed", 15));
        EXPECT_TRUE(text_at(0, 10, "\x03:fast  \x04:slow", 15));
        EXPECT_TRUE(text_at(105, 0, "8", 15));
    })};
    // Each Up takes off one: four go from 8 to 4 and the last two change nothing.
    for (int i = 0; i < 6; ++i) keys.push_back(key(KK_UP));
    keys.push_back(peek([] { EXPECT_TRUE(text_at(105, 0, "4", 15)) << "never below 4"; }));
    // From 4, the 20 plain Downs reach 24, so the limit of 32 is only reached if Down with Shift
    // counts too.
    for (int i = 0; i < 40; ++i) keys.push_back(key(KK_DOWN, i < 20 ? 0 : KBD_LSHIFT));
    keys.push_back(peek([] {
        EXPECT_TRUE(text_at(105, 0, "32", 15)) << "never above 32";
        EXPECT_EQ(mouse_get_speed(), 8) << "not before Enter";
    }));
    keys.push_back(key_char('x'));   // other keys are ignored
    keys.push_back(esc());
    type(keys);
    // The result is 1 after Escape as well as after Enter, so it does not tell whether the speed
    // was changed.
    EXPECT_EQ(mouse_speed_screen(), 1);
    EXPECT_EQ(mouse_get_speed(), 8);

    // Starts again from the speed in force, not from the 32 shown before Escape: 8 + 3 = 11.
    type({key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), enter()});
    EXPECT_EQ(mouse_speed_screen(), 1);
    EXPECT_EQ(mouse_get_speed(), 11);
    EXPECT_FALSE(ran_dry());
}

// ---- the Option menu and the Library option --------------------------------------
class LibraryOption : public OptionScreens {
protected:
    // Scratch directory that holds the libraries, and below it the directory to return to.
    fs::path dir;
    fs::path start;
    void SetUp() override {
        OptionScreens::SetUp();
        dir = fixture::scratch_dir(testing::UnitTest::GetInstance()->current_test_info()->name());
        start = fs::current_path();
        // The names typed in the tests carry no path, so they are looked up from here.
        fs::current_path(dir);
        // All three files have the same content; only their names tell the slots apart.
        const std::vector<uint8_t> lib = fixture::example();
        for (const char* name : {"ONE.LIB", "TWO.LIB", "THREE.LIB"}) fixture::write_file(name, lib);
    }
    // Undoes SetUp in reverse: out of the directory, delete it, then the base class.
    void TearDown() override {
        fs::current_path(start);
        fs::remove_all(dir);
        OptionScreens::TearDown();
    }
    // Option > Library, then Add with the name typed over "*.LIB".
    static std::vector<TypedKey> add(const std::string& name) {
        // The letter a chooses Add, and Shift+Backspace clears the pattern in the name field
        // before the name is typed.
        std::vector<TypedKey> k = {key_char('a'), key(KK_BS, KBD_LSHIFT)};
        for (const TypedKey& t : keys_text(name)) k.push_back(t);
        k.push_back(enter());
        return k;
    }
};

TEST_F(LibraryOption, AddThreeThenRemoveNewestFirst) {
    std::vector<TypedKey> keys = {peek([] {
        EXPECT_TRUE(text_at(0, 0, "Library option", 15));
        EXPECT_TRUE(text_at(0, 10, "Add", 15));
        EXPECT_TRUE(text_at(40, 10, "Remove", 9)) << "nothing added yet";
    })};
    // Names with and without the extension, in both cases: the slots hold them in small letters
    // without ".LIB".
    for (const char* n : {"one", "TWO.LIB", "three"})
        for (const TypedKey& t : add(n)) keys.push_back(t);
    keys.push_back(peek([] {
        EXPECT_EQ(library_count(), 3);
        EXPECT_STREQ(library_slot_name[2], "three");
        EXPECT_TRUE(text_at(40, 10, "Remove", 15));
    }));
    keys.push_back(key_char('r'));
    keys.push_back(peek([] {
        // The library added last goes first, so "two" is now the newest and "one" is still in slot
        // 0.
        EXPECT_EQ(library_count(), 2);
        EXPECT_STREQ(library_slot_name[1], "two");
    }));
    keys.push_back(key_char('R'));
    keys.push_back(peek([] { EXPECT_STREQ(library_slot_name[0], "one"); }));
    keys.push_back(key_char('r'));
    keys.push_back(peek([] {
        EXPECT_EQ(library_count(), 0);
        EXPECT_TRUE(text_at(40, 10, "Remove", 9)) << "disabled after the third Remove";
    }));
    keys.push_back(key_char('r'));   // ignored while disabled
    keys.push_back(esc());
    type(keys);
    EXPECT_EQ(library_option_menu(), -1);
    EXPECT_FALSE(ran_dry());
    EXPECT_EQ(library_count(), 0);
}

TEST_F(LibraryOption, AddReportsAFailedLoadAndChoosesFromWildcards) {
    std::vector<uint8_t> damaged = fixture::example();
    // Changes the first byte so that the file is found but refused; its code, -107, differs from
    // the -103 of a missing file.
    damaged[0] ^= 0xFF;
    fixture::write_file("BAD.LIB", damaged);
    std::vector<TypedKey> keys = add("bad");
    keys.push_back(peek([] {
        EXPECT_TRUE(text_at(0, 10, "-107 Read error. \"BAD.LIB\".", 15));
        EXPECT_EQ(library_count(), 0);
    }));
    // The message waits for a key; without this one it would use up the a that starts the next
    // Add.
    keys.push_back(key_char(' '));   // Hit any key.
    for (const TypedKey& t : add("nosuch")) keys.push_back(t);
    keys.push_back(peek([] { EXPECT_TRUE(text_at(0, 10, "-103 Read error. \"NOSUCH.LIB\".", 15)); }));
    keys.push_back(key_char(' '));
    // "T*" lists THREE.LIB and TWO.LIB; Down, Enter takes the second.
    for (const TypedKey& t : add("t*")) keys.push_back(t);
    // The list starts on its first name, so one Down is enough to reach TWO.LIB.
    keys.push_back(key(KK_DOWN));
    keys.push_back(enter());
    keys.push_back(peek([] {
        EXPECT_EQ(library_count(), 1);
        EXPECT_STREQ(library_slot_name[0], "two");
    }));
    keys.push_back(key_char('a'));
    keys.push_back(shift_esc());   // Shift+Escape in the name field ends the menu
    type(keys);
    EXPECT_EQ(library_option_menu(), -2);
    EXPECT_FALSE(ran_dry());
    // Neither the failed loads nor the list of names left a block in the arena.
    EXPECT_EQ(arena_depth(), 0);
}

TEST_F(LibraryOption, LibraryItemOnlyForAnEmptyDrawing) {
    const Bytes j = {0, 0, 100, 0, 100, 0};
    // One record is enough for the drawing to count as not empty. Without it the Library item
    // would be enabled and the checks below would mean nothing.
    ASSERT_NE(store_append(j.data()), nullptr);
    type({peek([] {
              EXPECT_TRUE(text_at(0, 0, "Option", 15));
              EXPECT_TRUE(text_at(0, 10, "Sheet  Trim  Mouse", 15));
              EXPECT_TRUE(text_at(8 * 20, 10, "Library", 9));
              EXPECT_TRUE(text_at(8 * 29, 10, "Printer  Display  File", 15));
          }),
          key_char('l'), peek([] { EXPECT_TRUE(text_at(0, 0, "Option", 15)) << "L does nothing"; }),
          key_char('f'), esc()});
    // The single Escape closes the File screen and the menu ends with it, so no second one is
    // queued.
    EXPECT_EQ(option_menu(), 0);
    EXPECT_FALSE(ran_dry());

    // With the drawing empty again, the same letter, here as a capital, opens the Library option.
    store_clear();
    type({key_char('L'), peek([] { EXPECT_TRUE(text_at(0, 0, "Library option", 15)); }), esc()});
    EXPECT_EQ(option_menu(), 0);
    EXPECT_FALSE(ran_dry());
}

}  // namespace

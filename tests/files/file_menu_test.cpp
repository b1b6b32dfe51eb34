// The File menu driven through the emulated keyboard: Load and Save with the
// current file name, the wildcard chooser, the unsaved-data question, Quit,
// Init and the shell escape without a terminal.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "base/settings.h"
#include "machine/host_hooks.h"
#include "machine/pcat/vga.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"
#include "files/file_menu.h"
#include "files_fixture.h"
#include "../support/records.h"
#include "machine/console.h"
#include "base/arena.h"
#include "model/store.h"
#include "ui/dialog.h"

namespace {

// A header and one junction at (x, y).
Bytes drawing(int x, int y) { return file_of({rec_point(OBJ_JUNCTION, 0, x, y)}); }

void add_junction(int x, int y) { ASSERT_NE(store_append(rec_point(OBJ_JUNCTION, 0, x, y).data()), nullptr); }

// Drawings in these tests differ in the x of their first record, so this tells which one is
// loaded. The store must not be empty.
int16_t first_x() { return rec_x(store_buffer); }

// Joins key lists so that single keys and typed text can be written in one expression. The callers
// spell out the vector type because a bare braced list cannot be an operand of +.
std::vector<TypedKey> operator+(std::vector<TypedKey> a, const std::vector<TypedKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using FileMenu = FilesTest;

TEST_F(FileMenu, SaveOffersNonameAndWritesItWithTheDataExtension) {
    add_junction(10, 20);
    // With no current name the field offers NONAME, and Enter takes it. The extension is added for
    // the file only, so the current name stays without one.
    type({ch('s'), peek([] {
              EXPECT_TRUE(text_at(0, 0, "Save", 15));
              EXPECT_TRUE(text_at(0, 10, "filename? ", 15));
              EXPECT_TRUE(text_at(80, 10, "NONAME", 15));
          }),
          enter()});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_EQ(file_bytes("NONAME.KW2"), drawing(10, 20));
    EXPECT_EQ(file_current_name(), "NONAME");
    EXPECT_FALSE(data_modified);
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, SaveTypesUpperCaseAndKeepsTheNameAsTyped) {
    add_junction(10, 20);
    // Shift+Backspace clears the offered NONAME before the new name is typed; the letters typed in
    // lower case arrive as capitals.
    type(std::vector<TypedKey>{ch('S'), key(KK_BS, KBD_LSHIFT)} + text("amp") + std::vector<TypedKey>{enter()});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"AMP.KW2"}));
    EXPECT_EQ(file_current_name(), "AMP");

    // Escape in the name field saves nothing and keeps the drawing unsaved.
    data_modified = true;
    type({ch('s'), esc()});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_TRUE(data_modified);
    type({ch('s'), shift_esc()});
    // Escape only ends the command and the menu returns 0, while Shift+Escape is passed on as -2.
    EXPECT_EQ(file_menu(), -2);
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, LoadOfAnotherExtensionNamesTheDrawingWithTheDataExtension) {
    put_file("plan.dat", drawing(30, 40));
    ASSERT_EQ(file_load("plan.dat"), 0);
    EXPECT_EQ(first_x(), 30);
    // The name gets the data extension at once, so the next Save offers PLAN.KW2 and not the file
    // that was read.
    EXPECT_EQ(file_current_name(), "PLAN.KW2");
    EXPECT_FALSE(data_modified);

    add_junction(50, 50);
    type({ch('S'), peek([] { EXPECT_TRUE(text_at(80, 10, "PLAN.KW2", 15)); }), enter()});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_EQ(file_bytes("plan.dat"), drawing(30, 40)) << "the loaded file is never overwritten";
    // 60 bytes of header and two junctions of six, the loaded one and the one added.
    EXPECT_EQ(file_bytes("PLAN.KW2").size(), 72u);
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, LoadFailures) {
    put_file("BAD.KW2", Bytes{9, 0, 1});
    put_file("CUT.KW2", [] {
        Bytes b = drawing(70, 80);
        b.push_back(3);  // a wire that ends at once
        return b;
    }());
    // A file that cannot be opened is noticed before the drawing is touched, so the old one and
    // its name stay. A read error comes after the old drawing has been emptied, so nothing is left
    // to go back to.
    struct Case {
        const char* name;
        int result;
        const char* message;
        bool old_kept;
    } cases[] = {
        {"missing", -103, "Can not open \"MISSING.KW2\".\n", true},
        {"bad", -105, "-105 Read error. \"BAD.KW2\".\n", false},
        {"cut", -105, "-105 Read error. \"CUT.KW2\".\n", false},
    };
    for (const Case& c : cases) {
        store_clear();
        add_junction(10, 10);
        data_modified = false;
        file_set_current_name("OLD.KW2");
        type({enter()});  // "Hit any key."
        EXPECT_EQ(file_load(c.name), c.result) << c.name;
        EXPECT_NE(messages().find(c.message), std::string::npos) << c.name << ": " << messages();
        if (c.old_kept) {
            EXPECT_EQ(store_count, 1) << c.name;
            EXPECT_EQ(first_x(), 10);
            EXPECT_EQ(file_current_name(), "OLD.KW2");
        } else {
            // Without a name, the next Save offers NONAME and not the damaged file.
            EXPECT_EQ(file_current_name(), "") << c.name;
            EXPECT_TRUE(data_modified) << c.name << ": the partial drawing counts as unsaved";
        }
        EXPECT_EQ(keys_left(), 0) << c.name;
    }
    // This looks at what the last case left, so "cut" has to stay at the end: its complete
    // junction at x 70 was kept and the broken wire was not.
    EXPECT_EQ(store_count, 1) << "records read before the fault stay";
    EXPECT_EQ(first_x(), 70);
}

TEST_F(FileMenu, LoadChoosesFromMatchingFilesSortedByName) {
    // The pattern "*.KW2" also finds names in lower case, but sorting goes by character code, so
    // the capital C comes before a and b.
    put_file("b.kw2", drawing(2, 0));
    put_file("a.kw2", drawing(1, 0));
    put_file("C.KW2", drawing(3, 0));
    put_file("note.txt", Bytes{1});
    put_file("a-name-of-twenty-nine-chars.kw2", drawing(9, 0));  // 31 characters: left out
    put_file("name-of-twenty-eight-ch.kw2", drawing(8, 0));     // 27 characters: listed
    // The bar starts on C.KW2, so two steps down reach b.kw2, whose junction has x 2. The current
    // name is kept in capitals whatever the spelling on disk.
    type({ch('L'), peek([] {
              EXPECT_TRUE(text_at(0, 0, "Load", 15));
              EXPECT_TRUE(text_at(80, 10, "*.KW2", 15));
          }),
          enter(), peek([] {
              // The list at the left edge below the menu bar, sorted by name
              // ("C.KW2" first, under the highlight bar).
              EXPECT_TRUE(text_at(12, 35, "a.kw2", 15));
              EXPECT_TRUE(text_at(12, 45, "b.kw2", 15));
              EXPECT_TRUE(text_at(12, 55, "name-of-twenty-eight-ch.kw2", 15));
          }),
          key(KK_DOWN), key(KK_DOWN), enter()});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_EQ(first_x(), 2);
    EXPECT_EQ(file_current_name(), "B.KW2");
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, PatternsThatMatchNothingOrAreCancelledLeaveTheDrawing) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    put_file("sub/x.kw2", drawing(5, 0));
    add_junction(10, 10);
    data_modified = false;
    // The first case ends without a list and without waiting for a key. The next two open the list
    // on "sub" and leave it with Escape (-1) or Shift+Escape (-2). The last one gives up in the
    // name field already.
    struct Case {
        std::vector<TypedKey> keys;
        int result;
    } cases[] = {
        {{enter()}, -1},  // "*.KW2" here matches nothing
        {std::vector<TypedKey>{key(KK_BS, KBD_LSHIFT)} + text("sub/*.kw2") + std::vector<TypedKey>{enter(), esc()}, -1},
        {std::vector<TypedKey>{key(KK_BS, KBD_LSHIFT)} + text("sub/*") + std::vector<TypedKey>{enter(), shift_esc()}, -2},
        {{esc()}, -1},
    };
    for (const Case& c : cases) {
        type(c.keys);
        EXPECT_EQ(file_load(nullptr), c.result);
        EXPECT_EQ(store_count, 1);
        EXPECT_EQ(first_x(), 10);
        EXPECT_EQ(keys_left(), 0);
    }
    // The chosen name keeps the typed directory.
    type(std::vector<TypedKey>{key(KK_BS, KBD_LSHIFT)} + text("SUB/*") + std::vector<TypedKey>{enter(), enter()});
    EXPECT_EQ(file_load(nullptr), 0);
    EXPECT_EQ(first_x(), 5);
    EXPECT_EQ(file_current_name(), "SUB/X.KW2");
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, TheChooserListsAtMost256Names) {
    // 256 names fill the list; one more is not shown, and the message row
    // says that names were left out.
    for (int files : {256, 257, 300}) {
        SCOPED_TRACE(files);
        for (int i = 0; i < files; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "F%03d.KW2", i);
            put_file(n, drawing(i, 0));
        }
        const bool more = files > 256;
        type({peek([more] { EXPECT_EQ(text_at(0, 10, "More than 256 files.", 15), more); })});
        // Shift+Down moves four items at a time and stops at the last one.
        type(std::vector<TypedKey>(80, key(KK_DOWN, KBD_LSHIFT)));
        type({enter()});
        std::string name = "*.kw2";
        EXPECT_EQ(choose_file(name), 0);
        // The last entry is the 256th name in sorted order in all three rounds: when there are too
        // many files, the names at the end of the order are the ones left out.
        EXPECT_EQ(name, "F255.KW2");
        EXPECT_FALSE(ran_dry());
    }
}

TEST_F(FileMenu, TheChooserNeedsArenaRoomForItsList) {
    put_file("a.kw2", drawing(1, 0));
    int taken = 0;
    while (arena_free_bytes() >= 8000 && arena_alloc(8000)) ++taken;
    // Takes what remains after the pieces of 8000, so not a byte is free. The counter covers this
    // piece too, because each one has to be released again below.
    if (arena_free_bytes() > 0 && arena_alloc(arena_free_bytes())) ++taken;
    std::string name = "*.KW2";
    // Without room the chooser fails before reading a key and leaves the pattern in place, so the
    // same call can be repeated once the memory is free.
    EXPECT_EQ(choose_file(name), -101);
    EXPECT_EQ(name, "*.KW2");
    while (taken-- > 0) arena_release();
    type({enter()});
    EXPECT_EQ(choose_file(name), 0);
    EXPECT_EQ(name, "a.kw2");
    EXPECT_EQ(arena_depth(), 0) << "the list's piece is given back";
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, QuitAndInitAskAboutUnsavedDataFirst) {
    // An unsaved drawing with records brings up the save question first, then the command's own
    // question. "saving first" therefore reads y to save, Enter for the offered NONAME and y for
    // Quit. No and Escape skip the saving but go on; Shift+Escape ends the command with -2. Quit
    // confirmed gives 1, and Init gives 0 either way.
    struct Case {
        const char* what;
        bool records;
        std::vector<TypedKey> keys;
        int result;
        bool saved;     // NONAME.KW2 written
        bool cleared;   // the drawing was emptied
    } cases[] = {
        {"empty drawing quits without the save question", false, {ch('Q'), ch('y')}, 1, false, false},
        {"No to saving goes on to Quit OK?", true, {ch('q'), ch('n'), ch('y')}, 1, false, false},
        {"Quit OK? answered No", true, {ch('q'), ch('n'), ch('n')}, 0, false, false},
        {"Shift+Escape at the save question", true, {ch('q'), shift_esc()}, -2, false, false},
        {"Escape at the save question still asks Quit OK?", true, {ch('q'), esc(), ch('y')}, 1, false, false},
        {"saving first", true, {ch('q'), ch('y'), enter(), ch('y')}, 1, true, false},
        {"Init after No to saving", true, {ch('i'), ch('n'), ch('y')}, 0, false, true},
        {"Init declined", true, {ch('I'), ch('n'), ch('n')}, 0, false, false},
        {"Init with Shift+Escape", true, {ch('I'), ch('n'), shift_esc()}, -2, false, false},
    };
    for (const Case& c : cases) {
        store_clear();
        if (c.records) add_junction(10, 10);
        // Set in each case, so the one without records shows that an empty drawing is not asked
        // about even when it is marked as changed.
        data_modified = true;
        file_set_current_name("");
        // A file left by an earlier case would bring up the overwrite question, for which no key
        // is typed, and would spoil the check for a saved file.
        std::remove("NONAME.KW2");
        type(c.keys);
        EXPECT_EQ(file_menu(), c.result) << c.what;
        EXPECT_EQ(keys_left(), 0) << c.what;
        EXPECT_EQ(file_exists("NONAME.KW2"), c.saved) << c.what;
        if (c.cleared) {
            EXPECT_EQ(store_count, 0) << c.what;
            EXPECT_FALSE(data_modified) << c.what;
        } else {
            // Quit leaves the records in the store; it only reports that the program may end.
            EXPECT_EQ(store_count, c.records ? 1 : 0) << c.what;
        }
    }
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, QuitFromTheClosedWindowSavesUnderAnUpperCaseName) {
    add_junction(10, 10);
    // Called directly, without the menu, so the first key already answers the save question. The
    // last y is for Quit.
    type(std::vector<TypedKey>{ch('y'), key(KK_BS, KBD_LSHIFT)} + text("amp") +
         std::vector<TypedKey>{enter(), ch('y')});
    EXPECT_EQ(file_quit(), 1);
    EXPECT_EQ(file_current_name(), "AMP");
    // The name was typed in capitals, and that mode must not stay on for whatever text is entered
    // next.
    EXPECT_FALSE(text_upper_mode);
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"AMP.KW2"}));
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, QuitQuestionTextAndMenuKeys) {
    type({peek([] {
              EXPECT_TRUE(text_at(0, 0, "File", 15));
              EXPECT_TRUE(text_at(0, 10, "Load  Save  Print_out  Bid_out  Ms-dos  Quit  Init", 15));
          }),
          ch('x'),  // not a hotkey: ignored
          enter(), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), key(KK_DOWN), enter(),
          peek([] { EXPECT_TRUE(text_at(0, 0, "Quit OK?", 15)); }), ch('y')});
    EXPECT_EQ(file_menu(), 1);
    type({esc()});
    EXPECT_EQ(file_menu(), -1);
    // Escape closes the opened list and goes back to the menu line, where Shift+Escape is read and
    // gives -2. On the line itself, Escape gives -1.
    type({enter(), esc(), shift_esc()});
    EXPECT_EQ(file_menu(), -2);
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, InitEmptiesTheDrawingAndForgetsTheName) {
    put_file("A.KW2", drawing(1, 1));
    ASSERT_EQ(file_load("a"), 0);
    EXPECT_EQ(file_current_name(), "A.KW2");
    // Two keys are enough because loading leaves the drawing marked as unchanged, so the save
    // question does not come up.
    type({ch('i'), ch('y')});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_EQ(store_count, 0);
    EXPECT_EQ(file_current_name(), "");
    EXPECT_FALSE(ran_dry());
}

TEST_F(FileMenu, ShellEscapeWithoutATerminalSaysSo) {
    if (con_is_terminal()) GTEST_SKIP() << "standard input is a terminal";
    type({ch('m'), enter()});
    EXPECT_EQ(file_menu(), 0);
    EXPECT_EQ(messages(), "No terminal for the shell.\n");
    EXPECT_FALSE(ran_dry());
}

// At namespace scope, so the lambdas installed as hooks can count without capturing anything.
int suspends = 0, resumes = 0;

// The whole screen as colour indexes.
std::vector<uint8_t> screen() {
    std::vector<uint8_t> v;
    for (int y = 0; y < vga_height(); ++y)
        for (int x = 0; x < vga_width(); ++x) v.push_back(vga_pixel(x, y));
    return v;
}

TEST_F(FileMenu, ShellEscapeRunsTheShellAndComesBackToTheSameScreen) {
    // Stands in for the user's shell: each start adds one line with the number of its arguments,
    // so the file shows both how often and how it was started.
    std::ofstream(dir + "/fakesh") << "#!/bin/sh\n"
                                      "echo \"args=$#\" >> shell.txt\n";
    ASSERT_EQ(::chmod((dir + "/fakesh").c_str(), 0755), 0);
    ::setenv("SHELL", (dir + "/fakesh").c_str(), 1);
    // Starts from the hooks in place and replaces three of them, so the others keep working.
    HostHooks h = host_hooks();
    h.has_terminal = [] { return true; };
    h.suspend = [] { ++suspends; };
    h.resume = [] { ++resumes; };
    host_set_hooks(h);

    // The screen has to come back in both sizes. The request takes effect when the graphics are
    // opened, hence the close and open in each round.
    for (bool svga : {false, true}) {
        svga_requested = svga;
        gr_close();
        gr_open();
        view_init();
        add_junction(100, 100);
        // Sheet, status lines and cursor are all drawn before the picture is taken, so each of
        // them has to be restored for the comparison to hold.
        redraw_all();
        show_position();
        show_free();
        cursor_show();
        const ClipRect clip = gr_get_clip();
        const std::vector<uint8_t> before = screen();
        suspends = resumes = 0;
        shell_escape();
        EXPECT_EQ(suspends, 1);
        EXPECT_EQ(resumes, 1);
        EXPECT_EQ(vga_width(), svga ? 800 : 640);
        // Compared inside EXPECT_TRUE so that a failure does not print two vectors with an entry
        // for each pixel.
        EXPECT_TRUE(screen() == before) << "sheet, status lines and cursor redrawn as they were";
        const ClipRect now = gr_get_clip();
        EXPECT_EQ(now.left, clip.left);
        EXPECT_EQ(now.bottom, clip.bottom);
        EXPECT_TRUE(cursor_is_shown());
        // Hidden again before the next round closes the graphics and sets up a new view.
        cursor_hide();
        store_clear();
    }
    ::unsetenv("SHELL");
    svga_requested = false;
    std::ifstream in("shell.txt");
    std::string ran((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(ran, "args=0\nargs=0\n") << "started twice, without arguments";
    EXPECT_FALSE(ran_dry());
}

}  // namespace

namespace {

// What a termination signal leaves: the unsaved drawing in NAME.$KW beside
// the current file (NONAME.$KW here without one), written whole and without
// a question, also over an older recovery file; nothing when all is saved.
TEST_F(FileMenu, RecoveryFileOnATerminationSignal) {
    ASSERT_EQ(::mkdir("SUB", 0755), 0);
    // The extension is replaced by .$KW and the directory kept. The second and third cases are the
    // same on purpose: the third finds the file of the second and has to write over it without
    // asking.
    struct Case {
        const char* current;
        bool modified;
        const char* written;  // nullptr: none
    } cases[] = {
        {"", true, "NONAME.$KW"},
        {"SUB/AMP.KW2", true, "SUB/AMP.$KW"},
        {"SUB/AMP.KW2", true, "SUB/AMP.$KW"},  // over the one before
        {"SUB/SAVED.KW2", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        store_clear();
        add_junction(30, 40);
        data_modified = c.modified;
        file_set_current_name(c.current);
        // The notice goes to standard error and not to the emulated screen, so it is captured
        // there; it has to give the name of the file in quotes.
        testing::internal::CaptureStderr();
        file_save_recovery("Ended by signal 15.");
        std::string err = testing::internal::GetCapturedStderr();
        if (!c.written) {
            EXPECT_EQ(err, "");
            EXPECT_FALSE(file_exists("SUB/SAVED.$KW"));
            continue;
        }
        // The drawing is written in the ordinary data format, header included.
        EXPECT_EQ(file_bytes(c.written), drawing(30, 40));
        EXPECT_NE(err.find(std::string("\"") + c.written + "\""), std::string::npos) << err;
    }
    // No key was typed and none may be asked for.
    EXPECT_EQ(keys_left(), 0);
    EXPECT_EQ(messages(), "") << "nothing is shown on the screen";
}

}  // namespace

// Yes/no questions, messages, text entry and the error log.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/settings.h"
#include "machine/clock.h"
#include "machine/pcat/speaker.h"
#include "machine/pcat/vga.h"
#include "platform/gr.h"
#include "ui/dialog.h"
#include "../support/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

using Dialog = UiTest;

// The result tells how the question was left: 0 for Yes, 1 for No, -1 for Escape and -2 for
// Shift+Escape. A key that is not an answer is passed over, so x, Down, N gives 1. ran_dry stays
// false as long as the dialog asks for no more keys than were queued.
TEST_F(Dialog, YesNoAnswers) {
    struct Case {
        const char* name;
        std::vector<TypedKey> keys;
        int result;
    };
    // Enter does not answer by itself but opens a list whose first item is No. A second Enter
    // therefore gives 1, and Down has to come between the two for Yes and 0.
    const Case cases[] = {
        {"y", {key_char('y')}, 0},
        {"Y", {key_char('Y')}, 0},
        {"n", {key_char('n')}, 1},
        {"other keys and movement ignored", {key_char('x'), key(KK_DOWN), key_char('N')}, 1},
        {"escape", {key(KK_ESC)}, -1},
        {"shift+escape", {key(KK_ESC, KBD_LSHIFT)}, -2},
        {"list starts on No", {key(KK_ENTER), key(KK_ENTER)}, 1},
        {"list choice Yes", {key(KK_ENTER), key(KK_DOWN), key(KK_ENTER)}, 0},
        {"list hotkey", {key(KK_ENTER), key_char('y')}, 0},
        {"list escape is returned", {key(KK_ENTER), key(KK_ESC)}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.keys);
        EXPECT_EQ(ask_yes_no("Quit OK?"), c.result);
        EXPECT_FALSE(ran_dry());
    }
    // The screen is not cleared between cases, so these lines look at what the dialog leaves
    // behind: the question in the top row and the two choices, two spaces apart, in the row below.
    EXPECT_TRUE(text_at(0, 0, "Quit OK?", 15));
    EXPECT_TRUE(text_at(0, 10, "No  Yes", 15));
}

TEST_F(Dialog, HitAnyKeyWaitsForAKeyNotMovement) {
    type({key(KK_DOWN), key(KK_LEFT), key_char('q')});
    int flags = hit_any_key("Can not open \"X.KW2\".");
    EXPECT_TRUE(flags & 0x80);
    EXPECT_FALSE(ran_dry());
    EXPECT_TRUE(text_at(0, 10, "Can not open \"X.KW2\".", 15));
    // The message is 21 characters of 8 dots, 168 together, and the prompt follows 20 dots further
    // on, at x 188.
    EXPECT_TRUE(text_at(8 * 21 + 20, 10, "Hit any key.", 15));
    EXPECT_EQ(spk_beep_count(), 1u);

    NOBEEP = true;
    type({key_char('q')});
    hit_any_key("again");
    EXPECT_EQ(spk_beep_count(), 1u);
}

// Two different times are tried so that a fixed delay cannot pass: the bounds are 100 to 160 ms in
// the first round and 500 to 560 ms in the second.
TEST_F(Dialog, FlashMessageStaysForTheDisplayTime) {
    for (int16_t ms : {int16_t(100), int16_t(500)}) {
        ERROR_DISPLAY_TIME = ms;
        uint32_t t0 = clock_ms();
        flash_message("Not found \"7400\".");
        uint32_t spent = clock_ms() - t0;
        EXPECT_GE(spent, static_cast<uint32_t>(ms));
        EXPECT_LE(spent, static_cast<uint32_t>(ms) + 60) << "no longer than asked";
        EXPECT_TRUE(blank(0, 10, 511, 19)) << "cleared afterwards";
    }
}

// Runs text_input on a buffer and returns (result, buffer text).
struct Entry {
    int result;
    std::string text;
};

// Enter hands back the edited text. Escape and Shift+Escape put back the text the buffer held on
// entry, whatever was cleared or typed in between.
TEST_F(Dialog, TextInputEditing) {
    struct Case {
        const char* name;
        int max;
        const char* start;
        std::vector<TypedKey> keys;
        bool upper, digits;
        Entry want;
    };
    auto with = [](std::vector<TypedKey> v, std::initializer_list<TypedKey> more) {
        v.insert(v.end(), more);
        return v;
    };
    // Upper-case mode works on the text already in the field as well as on new keys: a.kw2 plus b
    // comes back as A.KW2B, yet Escape still returns a.kw2 as it was. In digits mode the letter
    // and the minus sign of 1a2-3 are dropped and 123 remains.
    const Case cases[] = {
        {"typing and enter", 10, "", with(keys_text("ab1"), {key(KK_ENTER)}), false, false, {0, "ab1"}},
        {"full field takes nothing more", 10, "0123456789", with(keys_text("x"), {key(KK_ENTER)}),
         false, false, {0, "0123456789"}},
        {"backspace removes the last", 10, "0123456789", {key(KK_BS), key(KK_ENTER)}, false, false,
         {0, "012345678"}},
        {"shift+backspace clears, escape restores", 10, "abc",
         {key(KK_BS, KBD_LSHIFT), key_char('z'), key(KK_ESC)}, false, false, {-1, "abc"}},
        {"shift+backspace then enter", 10, "abc", {key(KK_BS, KBD_LSHIFT), key(KK_ENTER)}, false,
         false, {0, ""}},
        {"shift+escape restores", 10, "abc", with(keys_text("d"), {key(KK_ESC, KBD_LSHIFT)}), false,
         false, {-2, "abc"}},
        {"upper-case mode", 20, "a.kw2", with(keys_text("b"), {key(KK_ENTER)}), true, false,
         {0, "A.KW2B"}},
        {"upper-case mode escape keeps lower case", 20, "a.kw2", {key(KK_ESC)}, true, false,
         {-1, "a.kw2"}},
        {"digits only", 4, "", with(keys_text("1a2-3"), {key(KK_ENTER)}), false, true, {0, "123"}},
        {"backspace on empty", 4, "", {key(KK_BS), key_char('7'), key(KK_ENTER)}, false, false,
         {0, "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[80];
        std::snprintf(buf, sizeof buf, "%s", c.start);
        // Both modes are globals, so they are set anew for each case; otherwise a case would
        // inherit the mode of the one before.
        text_upper_mode = c.upper;
        text_digits_mode = c.digits;
        type(c.keys);
        int r = text_input(16, 10, c.max, buf);
        EXPECT_EQ(r, c.want.result);
        EXPECT_EQ(std::string(buf), c.want.text);
        EXPECT_FALSE(ran_dry());
    }
}

// The checks have to run while the entry is still open, because Enter removes the caret. A peek
// entry in the queue does this: its function runs when the input gets to it, after the keys before
// it have taken effect.
TEST_F(Dialog, TextInputScreen) {
    text_upper_mode = true;
    char buf[41] = "*.kw2";
    type({peek([] {
              EXPECT_TRUE(text_at(80, 10, "*.KW2", 15)) << "shown in capitals at once";
              // Five characters of 8 dots put the caret at 80 + 40. After the Backspace four are
              // left, so it moves to 80 + 32 and the cell at 80 + 40 has to be empty again.
              EXPECT_EQ(cell_colour(80 + 40, 10, 0x7F), 15) << "caret after the text";
          }),
          key(KK_BS), peek([] {
              EXPECT_EQ(cell_colour(80 + 32, 10, 0x7F), 15);
              EXPECT_TRUE(blank(80 + 40, 10, 80 + 47, 19)) << "old caret erased";
          }),
          key(KK_ENTER)});
    EXPECT_EQ(text_input(80, 10, 40, buf), 0);
    EXPECT_STREQ(buf, "*.KW");
    EXPECT_TRUE(blank(80 + 32, 11, 80 + 39, 18)) << "caret removed on Enter";
}

// A maximum of 65 is refused, and so is 2, which is less than the three characters already in the
// buffer. The return value is 0, the same as for Enter, so a caller cannot tell a refusal from an
// unchanged entry by it.
TEST_F(Dialog, TextInputRefusesBadSizesAtOnce) {
    char buf[80] = "abc";
    EXPECT_EQ(text_input(0, 10, 65, buf), 0);
    EXPECT_EQ(text_input(0, 10, 2, buf), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_FALSE(ran_dry()) << "no key was read";
}

TEST(FitText, LongTextsLoseTheStartOfTheirQuotedName) {
    const std::string path = "/TMP/A-RATHER-LONG-DIRECTORY-NAME/SUB/DRAWING.KW2";
    struct Case {
        const char* name;
        std::string text;
        int chars;
        std::string want;
    };
    // The first cut works out as follows: 40 places less the 16 characters outside the name leave
    // 24, and the dots take 3, so the last 21 characters of the path stay. In the double-byte case
    // 9 less 2 quotes and 3 dots leaves 4 bytes, the first of them the trail byte 40h, which is
    // dropped too, giving 8 bytes. That literal is written in two pieces because the hex escape
    // would otherwise swallow the f that follows.
    const Case cases[] = {
        {"fits", "Quit OK?", 8, "Quit OK?"},
        {"quoted name cut from the left", "Can not open \"" + path + "\".", 40,
         "Can not open \"...-NAME/SUB/DRAWING.KW2\"."},
        {"the question keeps its end", "File \"" + path + "\" exists : Overwrite OK?", 64,
         "File \"...-DIRECTORY-NAME/SUB/DRAWING.KW2\" exists : Overwrite OK?"},
        // 81h 40h is one double-byte character: a cut between its bytes
        // takes the whole character.
        {"no lone trail byte", "\"abcde\x81\x40" "fgh\"", 9, "\"...fgh\""},
        {"no quotes: the end of the text", path, 20, "...E/SUB/DRAWING.KW2"},
        {"name too short to cut", "\"ab\" and a long tail of words", 12, "... of words"},
        {"no room but for the mark", "Quit OK?", 2, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = fit_text(c.text.c_str(), c.chars);
        EXPECT_EQ(got, c.want);
        EXPECT_LE(got.size(), static_cast<size_t>(c.chars));
    }
}

// The menu area ends at x 511, and the columns from 512 on must stay blank. With 49 characters the
// message takes 392 dots, the prompt starts at 412 and its 12 characters end at 507. A question
// has no prompt beside it and may use 64 characters, exactly 512 dots.
TEST_F(Dialog, LongMessagesStayInTheMenuArea) {
    const std::string path(70, 'N');
    const std::string m = "Can not open \"" + path + ".KW2\".";
    type({key_char(' ')});
    hit_any_key(m.c_str());
    const std::string shown = fit_text(m.c_str(), 49);
    ASSERT_EQ(shown.size(), 49u);
    EXPECT_TRUE(text_at(0, 10, shown, 15));
    EXPECT_TRUE(text_at(8 * 49 + 20, 10, "Hit any key.", 15));
    EXPECT_TRUE(blank(512, 0, 639, 19));

    const std::string q = "File \"" + path + ".KW2\" exists : Overwrite OK?";
    type({key_char('n')});
    EXPECT_EQ(ask_yes_no(q.c_str()), 1);
    EXPECT_TRUE(text_at(0, 0, fit_text(q.c_str(), 64), 15));
    EXPECT_TRUE(blank(512, 0, 639, 19));
}

TEST_F(Dialog, TextInputFieldShowsALongTextByItsEnd) {
    // 40 cells at x 80 for a 60-character name: "..." and its last 37.
    const std::string name = "/HOME/SOMEONE/A/DEEP/TREE/OF/DRAWINGS/FOR/THE/BOARD/MAIN.KW2";
    ASSERT_EQ(name.size(), 60u);
    auto tail = [](const std::string& s) { return "..." + s.substr(s.size() - 37); };
    // caret_cell counts cells from the left edge of the field. A full field has its caret in cell
    // 40, just past the last of cells 0 to 39.
    auto field_is = [](const std::string& shown, int caret_cell) {
        EXPECT_TRUE(text_at(80, 10, shown, 15)) << shown;
        EXPECT_EQ(cell_colour(80 + 8 * caret_cell, 10, 0x7F), 15) << "caret";
        EXPECT_TRUE(blank(80 + 8 * caret_cell + 8, 10, 639, 19)) << "nothing past the field";
    };
    // Eight Backspaces take off MAIN.KW2 and leave 52 characters, still too long for 40 cells.
    // io.kw2 makes 58, x and y fill the 60, and z is refused, hence the final IO.KW2XY.
    const std::string cut = name.substr(0, 52);  // without "MAIN.KW2"
    std::vector<TypedKey> keys = {peek([&] { field_is(tail(name), 40); })};
    for (int i = 0; i < 8; ++i) keys.push_back(key(KK_BS));
    keys.push_back(peek([&] { field_is(tail(cut), 40); }));
    for (TypedKey k : keys_text("io.kw2")) keys.push_back(k);
    keys.push_back(peek([&] { field_is(tail(cut + "IO.KW2"), 40); }));
    for (TypedKey k : keys_text("xyz")) keys.push_back(k);  // full at 60: no Z
    keys.push_back(enter());
    type(keys);
    std::string buf = name;
    text_upper_mode = true;
    EXPECT_EQ(text_input_field(80, 10, 40, 60, buf.data()), 0);
    EXPECT_EQ(std::string(buf.c_str()), cut + "IO.KW2XY");

    // Shortened to the field's width, the text is shown whole again.
    buf = std::string(42, 'A');
    type({key(KK_BS), key(KK_BS), peek([&] { field_is(std::string(40, 'A'), 40); }),
          key(KK_BS), peek([&] { field_is(std::string(39, 'A'), 39); }), esc()});
    EXPECT_EQ(text_input_field(80, 10, 40, 42, buf.data()), -1);
    EXPECT_EQ(buf, std::string(42, 'A')) << "Escape restores";
    EXPECT_FALSE(ran_dry());
}

// v is passed by reference and keeps its value when the entry is left by Escape. 100 is below 640,
// so it is refused with a beep and the field opens again still showing 100, to be cleared by
// Shift+Backspace. Of 80000 the field takes 8000, one Backspace makes it 800, and that is within
// 640 to 3200.
TEST_F(Dialog, NumberInputAsksAgainOutsideTheRange) {
    int16_t v = 2048;
    type({peek([] { EXPECT_TRUE(text_at(100, 10, "2048", 15)); }),
          key(KK_BS, KBD_LSHIFT)});
    type(keys_text("100"));
    type({key(KK_ENTER), peek([] {
              EXPECT_TRUE(text_at(100, 10, "100", 15)) << "rejected number shown again";
              EXPECT_EQ(spk_beep_count(), 1u);
          }),
          key(KK_BS, KBD_LSHIFT)});
    type(keys_text("80000"));  // a 4-character field takes "8000"
    type({key(KK_BS), key(KK_ENTER)});
    EXPECT_EQ(number_input(100, 10, v, 640, 3200), 0);
    EXPECT_EQ(v, 800);
    EXPECT_FALSE(text_digits_mode) << "digits-only mode ends with the entry";

    type({key(KK_BS), key(KK_ESC)});
    EXPECT_EQ(number_input(100, 10, v, 640, 3200), -1);
    EXPECT_EQ(v, 800);
    EXPECT_FALSE(ran_dry());
}

// The limit counts bytes, not characters: the two-byte character is turned down as a unit with one
// beep, then b brings the text to 63 bytes, which fill the 64-byte buffer together with the
// terminator.
TEST_F(Dialog, KanjiInputPairsAndLimits) {
    // 62 bytes used of 63: a pair does not fit, a single byte does.
    std::string start(62, 'a');
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", start.c_str());
    auto raw = [](uint8_t b) {
        TypedKey k{};
        k.pair = {b, 0};
        return k;
    };
    type({raw(0x88), raw(0x9F), peek([] { EXPECT_EQ(spk_beep_count(), 1u); }), raw('b'),
          key(KK_ENTER)});
    EXPECT_EQ(kanji_input(0, 20, 63, buf), 0);
    EXPECT_EQ(std::string(buf), start + "b");

    // Backspace takes a whole pair; Escape gives back the text on entry.
    char buf2[64] = "x";
    type({raw(0x88), raw(0x9F), raw('y'), key(KK_BS), key(KK_BS),
          peek([&] {
              // x keeps columns 0 to 7 and the caret returns to 8 to 15, so the area that must be
              // empty starts at 16.
              EXPECT_EQ(cell_colour(8, 27, 0x7F), 15) << "caret back after the x";
              EXPECT_TRUE(blank(16, 20, 47, 36)) << "pair, y and old caret erased";
          }),
          key(KK_ENTER)});
    EXPECT_EQ(kanji_input(0, 20, 63, buf2), 0);
    EXPECT_STREQ(buf2, "x");

    char buf3[64] = "x";
    type({raw(0x88), raw(0x9F), key(KK_ENTER)});
    EXPECT_EQ(kanji_input(0, 20, 63, buf3), 0);
    EXPECT_STREQ(buf3, "x\x88\x9F");

    type({raw('z'), key(KK_ESC)});
    EXPECT_EQ(kanji_input(0, 20, 63, buf3), -1);
    EXPECT_STREQ(buf3, "x\x88\x9F");
    EXPECT_FALSE(ran_dry());
}

TEST_F(Dialog, KanjiInputRefusesABrokenPairWithABeep) {
    // A lead byte before a byte that cannot trail it is refused whole; when
    // that byte is Enter, Escape or Backspace it still does its work.
    auto raw = [](uint8_t b) {
        TypedKey k{};
        k.pair = {b, 0};
        return k;
    };
    // Backspace after a lead byte does two things, dropping the lead and deleting the a before it,
    // so the field ends empty. Escape gives k, the text on entry, although the first key had
    // already deleted it.
    struct Case {
        const char* what;
        std::vector<TypedKey> keys;
        int result;
        const char* text;
    } cases[] = {
        {"lead, blank", {raw('a'), raw(0x88), raw(' '), raw('b'), key(KK_ENTER)}, 0, "ab"},
        {"lead typed last", {raw('a'), raw(0xE0), key(KK_ENTER)}, 0, "a"},
        {"lead, Backspace", {raw('a'), raw(0x88), key(KK_BS), key(KK_ENTER)}, 0, ""},
        {"lead, Escape", {raw('a'), raw(0x9F), key(KK_ESC)}, -1, "k"},
    };
    for (const Case& c : cases) {
        spk_reset_count();
        char buf[64] = "k";
        type({key(KK_BS)});
        type(c.keys);
        EXPECT_EQ(kanji_input(0, 20, 63, buf), c.result) << c.what;
        EXPECT_STREQ(buf, c.text) << c.what;
        EXPECT_EQ(spk_beep_count(), 1u) << c.what;
    }
    EXPECT_FALSE(ran_dry());
}

// The log's name has no directory, so the tests move into a directory of their own, with the
// process id in its name to keep parallel runs apart. TearDown has a fixed order: close the log,
// leave the directory, then delete it, since deleting the current directory would leave the
// process without a valid one.
class ErrorLog : public UiTest {
protected:
    fs::path dir, old;
    void SetUp() override {
        UiTest::SetUp();
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("kwlog_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        log_close();
        fs::current_path(old);
        fs::remove_all(dir);
        UiTest::TearDown();
    }
};

TEST_F(ErrorLog, MessagesGoToTheLogWhenEnabled) {
    // Nothing is open yet, so this line must be missing from the file read back below.
    log_line("before open");
    ERROR_LOG = true;
    ASSERT_EQ(log_open(), 0);
    type({key_char(' ')});
    hit_any_key("first");
    flash_message("second");
    // A message cut to fit the screen is logged whole.
    const std::string longer = "Not found \"" + std::string(80, 'P') + "\".";
    flash_message(longer.c_str());
    // Closed before reading, so that buffered text has reached the file.
    log_close();
    std::ifstream in("KW2.$ER");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "first\nsecond\n" + longer + "\n");
}

TEST_F(ErrorLog, NoLogWithoutTheSetting) {
    // 0 means no failure, not that a log is open. The setting, which this test leaves alone, has
    // to be off when it starts.
    EXPECT_EQ(log_open(), 0);
    flash_message("x");
    EXPECT_FALSE(fs::exists("KW2.$ER"));
}

TEST_F(ErrorLog, UncreatableLogTurnsLoggingOff) {
    fs::create_directory("KW2.$ER");  // a directory of that name blocks the file
    ERROR_LOG = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(log_open(), -103);
    // With logging now off this adds nothing to the captured text, so the failure is reported
    // once.
    flash_message("x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can not open \"KW2.$ER\".\n");
    EXPECT_FALSE(ERROR_LOG);
    EXPECT_FALSE(log_is_open());
}

TEST(ConsoleError, Format) {
    testing::internal::CaptureStderr();
    console_error(-101, "Memory allocation error.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR:-101  Memory allocation error.\n");
}

}  // namespace

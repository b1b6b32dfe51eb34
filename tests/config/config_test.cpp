// The configuration reader: statements, ranges, colours, macros, messages
// and the result that ends start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "../support/module_reset.h"
#include "config/config.h"
#include "config/config_file.h"
#include "base/settings.h"
#include "library/library.h"
#include "machine/console.h"
#include "platform/input.h"

namespace fs = std::filesystem;

namespace {

// Tests the configuration reader at two levels. ConfigLine hands single statements to config_line
// and looks at the settings they leave behind, while ConfigFile writes a KW.CFG into a fresh
// working directory, runs config_read on it and compares result, printed text and settings.
// Settings, library slots, macros and pending keys are global, so the fixtures reset the modules
// before a test and the table loops call settings_reset between rows. The closing test checks,
// without a fixture, how a library name from the command line is normalised.
struct LineCase {
    const char* line;
    // Called after the line has been read. It is a function because the settings differ in type
    // and some rows check two of them, such as MOUSE and the driver's speed.
    std::function<bool()> holds;
    const char* what;
};

class ConfigLine : public ::testing::Test {
protected:
    void SetUp() override { editor_modules_reset(); }
};

TEST_F(ConfigLine, StatementsSetTheirSettings) {
    // Numbers out of range end in one of two ways: SHEET and MOUSE move to the nearest bound
    // (MOUSE 99 gives 32), the other numeric settings here keep their default (ERROR_DISPLAY_TIME
    // 1000 leaves 100). Rows that expect a default depend on the reset before them.
    const LineCase cases[] = {
        {"SHEET 9", [] { return SHEET == 4; }, "SHEET above 4 becomes 4"},
        {"sheet -3", [] { return SHEET == 0; }, "SHEET below 0 becomes 0"},
        {"SHEET 1", [] { return SHEET == 1; }, "SHEET in range"},
        {"MOUSE 2", [] { return MOUSE == 4 && mouse_get_speed() == 4; }, "MOUSE clamped up"},
        {"MOUSE 99", [] { return MOUSE == 32 && mouse_get_speed() == 32; }, "MOUSE clamped down"},
        {"ERROR_DISPLAY_TIME 0", [] { return ERROR_DISPLAY_TIME == 100; }, "0 ignored"},
        {"ERROR_DISPLAY_TIME 1000", [] { return ERROR_DISPLAY_TIME == 100; }, "1000 ignored"},
        {"ERROR_DISPLAY_TIME 999", [] { return ERROR_DISPLAY_TIME == 999; }, "999 taken"},
        {"ERROR_DISPLAY_TIME", [] { return ERROR_DISPLAY_TIME == 100; }, "missing arg"},
        {"ERROR_DISPLAY_TIME abc", [] { return ERROR_DISPLAY_TIME == 100; }, "text reads 0"},
        {"PAPER_WIDTH 99999999", [] { return PAPER_WIDTH == 2048; }, "huge number ignored"},
        {"PAPER_LENGTH 640", [] { return PAPER_LENGTH == 640; }, "lower bound taken"},
        {"DETAILED_MOVE_LIMIT 255", [] { return DETAILED_MOVE_LIMIT == 255; }, "upper bound"},
        {"PULL_BUFF_SIZE 279", [] { return PULL_BUFF_SIZE == 3000; }, "below range"},
        {"LEFT_MARGIN 1000", [] { return LEFT_MARGIN == 1000; }, "margin"},
        {"PRINTER_CH 4", [] { return PRINTER_CH == 0; }, "port out of range"},
        {"PRINTER NM 30", [] { return PRINTER == PRINTER_NM && PRINTER_NM_SPACING == 24; },
         "NM with spacing out of range"},
        {"printer pcpr 12", [] { return PRINTER == PRINTER_PCPR && PRINTER_NM_SPACING == 12; },
         "PCPR with spacing"},
        {"COL_WIRE PURPLE", [] { return COL_WIRE == COLOR_GREEN; }, "unknown colour"},
        {"col_wire magenta ; comment", [] { return COL_WIRE == COLOR_MAGENTA; }, "colour name"},
        {"COL_CURSOR_BODY BLUE", [] { return COL_CURSOR_BODY == COLOR_BLUE; }, "stored colour"},
        {"\tNOBEEP\t", [] { return NOBEEP; }, "tabs are blanks"},
        {"; NOBEEP", [] { return !NOBEEP; }, "whole line comment"},
        {"SVGA_800X600", [] { return SVGA_800X600; }, "display choice"},
        {"ERROR_LOG", [] { return ERROR_LOG; }, "log"},
        {"backup_file", [] { return BACKUP_FILE; }, "lower-case keyword"},
        {"MS_MOUSE", [] { return MOUSE_DIALECT == MOUSE_DIALECT_MS; }, "MS dialect"},
        {"MOUSE_COM", [] { return MOUSE_DIALECT == MOUSE_DIALECT_MS; }, "MS dialect alias"},
    };
    for (const LineCase& c : cases) {
        settings_reset();
        // An ignored value still returns 0, so a bad number or an unknown colour neither warns nor
        // stops start-up.
        EXPECT_EQ(config_line(c.line), 0) << c.line;
        EXPECT_TRUE(c.holds()) << c.what << ": \"" << c.line << "\"";
    }
}

TEST_F(ConfigLine, EveryOnOffKeywordTurnsItsSettingOn) {
    struct Flag {
        const char* word;
        bool* value;
    };
    const Flag flags[] = {
        {"NOBEEP", &NOBEEP},           {"VISIBLE_GRID", &VISIBLE_GRID},
        {"SVGA_800X600", &SVGA_800X600}, {"LIB_PRINT_INH", &LIB_PRINT_INH},
        {"PRINT_PORTRAIT", &PRINT_PORTRAIT}, {"ERROR_LOG", &ERROR_LOG},
        {"VISIBLE_BODY", &VISIBLE_BODY}, {"BACKUP_FILE", &BACKUP_FILE},
        {"PIN_INFO_FILE", &PIN_INFO_FILE}, {"JUNCTION_ON", &JUNCTION_ON},
        {"PRINT_SIZE_X2", &PRINT_SIZE_X2}, {"SHEET_FEEDER", &SHEET_FEEDER},
        {"PRINT_NO_FRAME", &PRINT_NO_FRAME},
    };
    for (const Flag& f : flags) {
        settings_reset();
        // The setting must be off after the reset, or finding it on afterwards would say nothing
        // about the keyword.
        ASSERT_FALSE(*f.value) << f.word;
        config_line(f.word);
        EXPECT_TRUE(*f.value) << f.word;
    }
}

TEST_F(ConfigLine, LaterLinesOverrideEarlierOnes) {
    config_line("COL_BUS RED");
    // No reset comes between the two lines, so the second has to replace what the first one
    // stored.
    config_line("COL_BUS WHITE");
    EXPECT_EQ(COL_BUS, COLOR_WHITE);
    config_line("MS_MOUSE");
    config_line("MOUSE_SYS");
    EXPECT_EQ(MOUSE_DIALECT, MOUSE_DIALECT_NEC);
}

TEST_F(ConfigLine, UnknownWordWarnsAndInvalidPrinterStops) {
    testing::internal::CaptureStdout();
    // The result steers config_read: 0 goes on, 2 warns and goes on to the next line, 1 ends the
    // reading.
    EXPECT_EQ(config_line("FROBNICATE 3"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning  unknown keyword : FROBNICATE\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(config_line("PRINTER LASER"), 1);
    // The text ends without a line break here; config_read adds it, followed by the path of the
    // file it read.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid PRINTER TYPE\nError. KW.CFG");

    // Words that only look like macro keys are keywords or unknown words.
    testing::internal::CaptureStdout();
    EXPECT_EQ(config_line("F11 ABC"), 2);
    EXPECT_EQ(config_line("AB XY"), 2);
    // The text is dropped, but the capture must be closed: gtest allows one stdout capture at a
    // time.
    testing::internal::GetCapturedStdout();
}

// Runs a file through config_read in a fresh directory.
class ConfigFile : public ::testing::Test {
protected:
    fs::path dir, old;
    void SetUp() override {
        editor_modules_reset();
        con_clear_keys();
        old = fs::current_path();
        // Process id and test name keep tests that run in parallel out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("kwcfg_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        // The old directory comes back before the removal; otherwise the process would stand in a
        // deleted directory and the next current_path() would fail.
        fs::current_path(old);
        fs::remove_all(dir);
        // A key that was pushed but not read would answer a prompt in a later test.
        con_clear_keys();
    }
    // Binary mode keeps \r\n and Ctrl+Z as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before config_read opens it.
    void write_cfg(const std::string& text) { std::ofstream(dir / "KW.CFG", std::ios::binary) << text; }
    // The line that names the file read, after a failing line.
    std::string read_from() const { return "KW.CFG read from \"" + (fs::canonical(dir) / "KW.CFG").string() + "\".\n"; }
    // Returns the result of config_read and puts its stdout text in out. The program path names a
    // directory that does not exist, so no KW.CFG can turn up beside the program; the one in the
    // working directory is meant.
    int run(std::string& out) {
        char prog[] = "/nonexistent/dir/kwat";
        char* argv[] = {prog, nullptr};
        testing::internal::CaptureStdout();
        int r = config_read(1, argv);
        out = testing::internal::GetCapturedStdout();
        return r;
    }
};

TEST_F(ConfigFile, MissingFileAsksWhetherToContinue) {
    for (int key : {'y', 'Y', 'n', 'x'}) {
        // The answer has to be waiting before the run, because the prompt reads it during
        // config_read.
        con_push_key(key);
        std::string out;
        int r = run(out);
        EXPECT_EQ(out, "\aCan not open \"KW.CFG\". Continue? (y/n)\n");
        EXPECT_EQ(r, (key == 'y' || key == 'Y') ? 0 : 1) << char(key);
    }
}

TEST_F(ConfigFile, EmptyFileKeepsDefaults) {
    write_cfg("");
    std::string out;
    // An empty file is not a missing one: no question is asked, and the two checks below see the
    // defaults.
    EXPECT_EQ(run(out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(SHEET, 2);
    EXPECT_EQ(COL_MENU, COLOR_RED);
}

TEST_F(ConfigFile, TwoUnknownWordsGiveOnePrompt) {
    write_cfg("BOGUS\nSHEET 3\r\nWHATEVER 1\n");
    // One key is enough for two warnings, since the prompt comes once, after the whole file has
    // been read.
    con_push_key(' ');
    std::string out;
    EXPECT_EQ(run(out), 0);
    EXPECT_EQ(out,
              "Warning  unknown keyword : BOGUS\n"
              "Warning  unknown keyword : WHATEVER\n" +
                  read_from() + "\aHit any key.");
    EXPECT_EQ(SHEET, 3);
}

TEST_F(ConfigFile, LongLineIsReadInPiecesOf127) {
    // Character 128 of the line starts a second line: here "SHEET 1".
    std::string line = "NOBEEP" + std::string(121, ' ') + "SHEET 1" + std::string(60, ' ');
    // NOBEEP and 121 blanks make 127 characters, so the second piece starts exactly at the S of
    // SHEET. A piece of 128 would take the S along and leave the unknown word HEET.
    write_cfg(line + "\n");
    std::string out;
    EXPECT_EQ(run(out), 0);
    EXPECT_TRUE(NOBEEP);
    EXPECT_EQ(SHEET, 1);
}

TEST_F(ConfigFile, ErrorStopsReadingTheRest) {
    write_cfg("SHEET 0\nPRINTER HP\nSHEET 4\n");
    std::string out;
    EXPECT_EQ(run(out), 1);
    // The line before the error keeps its effect and the one after it is never reached, so SHEET
    // is 0 and neither 2 nor 4.
    EXPECT_EQ(SHEET, 0);
    EXPECT_EQ(out, "Invalid PRINTER TYPE\nError. KW.CFG\n" + read_from());
}

TEST_F(ConfigFile, MissingLibraryEndsStartUp) {
    // The extension is always added, so "TTL.LIB" looks for "TTL.LIB.LIB".
    std::ofstream(dir / "TTL.LIB") << "x";
    write_cfg("lib    ttl.lib   ; starter\n");
    std::string out;
    EXPECT_EQ(run(out), 1);
    EXPECT_NE(out.find("Open error TTL.LIB.LIB\n"), std::string::npos) << out;
    const std::string tail = "Error. KW.CFG\n" + read_from();
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(ConfigFile, UnreadableFontFileEndsStartUp) {
    std::ofstream(dir / "SHORT.FNT") << "too short";
    write_cfg("FONT_FILE short.fnt\n");
    std::string out;
    // The font message goes to stderr and the closing error to stdout. run() captures stdout
    // alone, so stderr is captured around it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(out), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Error. KW.CFG\n" + read_from());
    EXPECT_EQ(err, "Read error font file.\n");
}

TEST_F(ConfigFile, EndOfTextMarkEndsTheFile) {
    // What follows Ctrl+Z is not read: no warning, no prompt, no setting.
    struct Case {
        const char* text;
        int16_t sheet;
        bool nobeep;
    };
    // In the last row the mark stands in mid-line: the word before it counts, and SHEET keeps its
    // default 2. A hex escape takes in all hex digits that follow, so a word right after \x1A must
    // not begin with A to F.
    const Case cases[] = {
        {"SHEET 1\n\x1A", 1, false},
        {"SHEET 1\r\n\x1A\r\nBOGUS\nNOBEEP\n", 1, false},
        {"NOBEEP\x1ASHEET 4\n", 2, true},
    };
    for (const Case& c : cases) {
        settings_reset();
        write_cfg(c.text);
        std::string out;
        EXPECT_EQ(run(out), 0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(SHEET, c.sheet);
        EXPECT_EQ(NOBEEP, c.nobeep);
    }
}

TEST_F(ConfigFile, LibraryLinesLoadInOrderUpToSixteen) {
    // KW_BIN in the environment takes precedence over the bin directory of the build.
    const char* bin = std::getenv("KW_BIN");
    const fs::path lib = fs::path(bin ? bin : KW_BINARY_DIR "/bin") / "TTL.LIB";
    if (!fs::exists(lib)) GTEST_SKIP() << "no starter library built";
    fs::copy_file(lib, dir / "TTL.LIB");
    library_clear_all();
    LIB_PRINT_INH = true;

    write_cfg("lib    ttl   ; the logic library\n");
    std::string out;
    EXPECT_EQ(run(out), 0);
    EXPECT_EQ(out, "Reading  TTL.LIB  ...\n");
    EXPECT_EQ(library_count(), 1);
    EXPECT_STREQ(library_slot_name[0], "TTL");

    // Sixteen slots fill; the seventeenth line ends start-up and the line
    // after it is not read.
    library_clear_all();
    std::string text;
    // One line more than there are slots, so the last LIB line meets a full table.
    for (int i = 0; i < LIBRARY_SLOTS + 1; ++i) text += "LIB TTL\n";
    write_cfg(text + "SHEET 0\n");
    EXPECT_EQ(run(out), 1);
    EXPECT_EQ(library_count(), LIBRARY_SLOTS);
    const std::string tail = "Reading  TTL.LIB  ...\nError. KW.CFG\n" + read_from();
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << "the full table refuses silently";
    EXPECT_EQ(SHEET, 2);
    library_clear_all();
}

TEST_F(ConfigFile, MacroLinesDefineSlots) {
    // The key word picks the slot: Ctrl+A is slot 0 and F10 slot 35, which fits 26 letters
    // followed by the function keys (26 + 9). B has no text and still does not fail the file.
    write_cfg("a #N\nF10 XY\nB\n");
    std::string out;
    EXPECT_EQ(run(out), 0);
    // Ctrl+A plays one Enter.
    macro_start(0);
    InputEvent ev{};
    EXPECT_EQ(in_read_event(ev) & EV_KEY, EV_KEY);
    EXPECT_EQ(ev.key, 0x0D);
    macro_cancel();
    macro_start(35);
    ASSERT_TRUE(in_read_event(ev) & EV_KEY);
    EXPECT_EQ(ev.key, 'X');
    // The Y of "XY" has not been played yet; cancelling drops it so that it cannot reach a later
    // test.
    macro_cancel();
}

}  // namespace

// A library named on a command line becomes the name a LIB line gives: upper
// case, the extension gone in any case, a directory or a dot elsewhere kept.
TEST(ConfigLibOption, ExtensionDroppedInAnyCasePathKept) {
    const struct {
        const char* arg;
        const char* name;
    } cases[] = {
        {"PRINT", "PRINT"},          {"PRINT.LIB", "PRINT"},        {"print.lib", "PRINT"},
        {"Print.Lib", "PRINT"},      {"../libs/Print.lib", "../LIBS/PRINT"},
        {"/tmp/a.b/X.LIB", "/TMP/A.B/X"}, {"old.bak", "OLD.BAK"},   {"A.LIB.LIB", "A.LIB"},
        {"libs.lib/TTL", "LIBS.LIB/TTL"},
    };
    // One extension is taken off, and only at the end of the name: A.LIB.LIB keeps its first .LIB,
    // and libs.lib/TTL its directory. The reader adds .LIB itself, so a name that kept it would be
    // looked for as PRINT.LIB.LIB.
    for (const auto& c : cases) EXPECT_EQ(config_lib_option_name(c.arg), c.name) << c.arg;
}

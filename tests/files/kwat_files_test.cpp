// The File menu in whole runs of the real kwat: started headless in a
// directory of its own, driven by a key script, judged by the files it
// leaves, its exit status and its screenshots.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/kwat_run.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class KwatFiles : public KwatRun {
protected:
    KwatFiles() : KwatRun("kwfiles") {}
    void SetUp() override {
        KwatRun::SetUp();
        starter_libs();
        example = bytes_of(fs::path(kw_bin_dir()) / "EXAMPLE.KW2");
        ASSERT_GT(example.size(), 60u);
        write_bytes(dir / "EXAMPLE.KW2", example);
        cfg("");
    }
    void cfg(const std::string& extra) {
        std::ofstream(dir / "KW.CFG", std::ios::binary)
            << "LIB_PRINT_INH\nLIB TTL\nLIB DISCRETE\nLIB ANALOG\nLIB CONN\n" << extra;
    }
    // Runs kwat headless with a script and arguments; returns the exit status.
    int run(const std::string& script, const std::string& args = "") {
        return run_kwat(script, args).status;
    }
    Bytes example;
};

const std::string QUIT = " F Q y";

TEST_F(KwatFiles, SavingALoadedDrawingWritesItsBytesWithWorkingFlagsCleared) {
    // Working flag bits in the file are dropped on loading, so the copy
    // holds only bits 0..3, whatever the source carried.
    Bytes noisy = example;
    noisy[60 + 1] |= 0xF0;
    write_bytes(dir / "IN.KW2", noisy);
    ASSERT_EQ(run("F S S-BS \"copy\" Enter" + QUIT, "in"), 0);
    Bytes copy = bytes_of(dir / "COPY.KW2");
    EXPECT_EQ(copy, example);
    EXPECT_EQ(bytes_of(dir / "IN.KW2"), noisy);
}

TEST_F(KwatFiles, SavingOverAnExistingFileAsksAndKeepsABackupWhenConfigured) {
    const Bytes old_file = Bytes(example.begin(), example.begin() + 60);
    struct Case {
        const char* what;
        const char* cfg;
        const char* answer;
        bool replaced;
        bool backup;
    } cases[] = {
        {"No", "BACKUP_FILE\n", "n", false, false},
        {"Shift+Escape", "BACKUP_FILE\n", "S-Esc", false, false},
        {"Yes without BACKUP_FILE", "", "y", true, false},
        {"Yes with BACKUP_FILE", "BACKUP_FILE\n", "y", true, true},
    };
    for (const Case& c : cases) {
        cfg(c.cfg);
        fs::remove(dir / "OLD.BAK");
        write_bytes(dir / "OLD.KW2", old_file);
        EXPECT_EQ(run(std::string("F S S-BS \"old\" Enter shot ask.png ") + c.answer + QUIT, "EXAMPLE"), 0)
            << c.what;
        EXPECT_TRUE(shot("ask.png").text(0, 0, "File \"OLD.KW2\" exists : Overwrite OK?", 15)) << c.what;
        EXPECT_EQ(bytes_of(dir / "OLD.KW2"), c.replaced ? example : old_file) << c.what;
        EXPECT_EQ(fs::exists(dir / "OLD.BAK"), c.backup) << c.what;
        if (c.backup) {
            EXPECT_EQ(bytes_of(dir / "OLD.BAK"), old_file);
        }
    }
}

TEST_F(KwatFiles, ALoadedFileOfAnotherExtensionIsSavedUnderTheDataExtension) {
    write_bytes(dir / "plan.dat", example);
    ASSERT_EQ(run("F L S-BS \"plan.dat\" Enter shot loaded.png F S shot offer.png Enter" + QUIT), 0);
    EXPECT_TRUE(shot("offer.png").text(80, 10, "PLAN.KW2", 15));
    EXPECT_EQ(bytes_of(dir / "PLAN.KW2"), example);
    // The loaded drawing is drawn as a fresh start on the same bytes draws it.
    ASSERT_EQ(run("shot fresh.png" + QUIT, "EXAMPLE"), 0);
    Shot loaded = shot("loaded.png"), fresh = shot("fresh.png");
    ASSERT_TRUE(loaded.ok && fresh.ok);
    EXPECT_TRUE(loaded.same_area(fresh, 0, 20, 639, 479)) << "sheet";
    EXPECT_TRUE(loaded.same_area(fresh, 512, 0, 639, 19)) << "status lines";
}

TEST_F(KwatFiles, InitLeavesTheScreenOfAFreshStart) {
    ASSERT_EQ(run("F I y shot init.png" + QUIT, "EXAMPLE"), 0);
    ASSERT_EQ(run("shot fresh.png" + QUIT), 0);
    Shot init = shot("init.png"), fresh = shot("fresh.png");
    ASSERT_TRUE(init.ok && fresh.ok);
    EXPECT_TRUE(init.same_area(fresh, 0, 0, 639, 479));
    EXPECT_TRUE(init.text(512, 10, "64000 byte free", 15));
}

TEST_F(KwatFiles, APatternMatchingNothingChangesNothing) {
    ASSERT_EQ(run("shot before.png F L S-BS \"*.XYZ\" Enter shot after.png" + QUIT), 0);
    Shot a = shot("before.png"), b = shot("after.png");
    ASSERT_TRUE(a.ok && b.ok);
    // Only the menu rows differ: the main menu is back, the sheet untouched.
    EXPECT_TRUE(std::equal(a.px.begin() + 20 * a.w, a.px.end(), b.px.begin() + 20 * b.w));
}

TEST_F(KwatFiles, QuitWithUnsavedDataAsksToSaveFirst) {
    // A load that fails part way leaves its records as unsaved data.
    Bytes cut = example;
    cut.resize(cut.size() - 3);
    write_bytes(dir / "CUT.KW2", cut);
    ASSERT_EQ(run("Enter F Q shot save.png n shot quit.png y", "cut"), 0);
    EXPECT_TRUE(shot("save.png").text(0, 0, "Current data not saved. Save?", 15));
    EXPECT_TRUE(shot("quit.png").text(0, 0, "Quit OK?", 15));

    // A recovery file, opened from the command line or with Load, is work
    // not yet saved as the drawing it names: Quit offers to save it there.
    write_bytes(dir / "MOUSE.$KW", example);
    for (const char* how : {"", "F L S-BS \"MOUSE.$KW\" Enter "}) {
        SCOPED_TRACE(*how ? "loaded" : "command line");
        fs::remove(dir / "MOUSE.KW2");
        ASSERT_EQ(run(std::string(how) + "F Q shot save.png y shot offer.png Enter y", *how ? "" : "'MOUSE.$KW'"), 0);
        EXPECT_TRUE(shot("save.png").text(0, 0, "Current data not saved. Save?", 15));
        EXPECT_TRUE(shot("offer.png").text(80, 10, "MOUSE.KW2", 15));
        EXPECT_EQ(bytes_of(dir / "MOUSE.KW2"), example);
    }

    // An empty drawing never asks.
    ASSERT_EQ(run("F Q shot quit.png y"), 0);
    EXPECT_TRUE(shot("quit.png").text(0, 0, "Quit OK?", 15));
}

TEST_F(KwatFiles, PinFileBesideTheSavedDrawing) {
    cfg("PIN_INFO_FILE\n");
    ASSERT_EQ(run("F S S-BS \"board\" Enter" + QUIT, "EXAMPLE"), 0);
    Bytes pin = bytes_of(dir / "BOARD.PIN");
    std::string text(pin.begin(), pin.end());
    ASSERT_FALSE(text.empty());
    // Every line ends in CR LF; headings name a reference and a value,
    // pin lines carry x, y, the reference and the pin number.
    std::istringstream in(text);
    std::string line;
    int headings = 0, pins = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << line;
        if (line.rfind("; ", 0) == 0) {
            ++headings;
        } else {
            int x = 0, y = 0, n = 0;
            char ref[16] = {};
            EXPECT_EQ(std::sscanf(line.c_str(), "   %4d %4d %8s %d", &x, &y, ref, &n), 4) << line;
            ++pins;
        }
    }
    EXPECT_GT(headings, 0);
    EXPECT_GT(pins, headings);
    EXPECT_NE(text.find("; U2       74LS00\r\n"), std::string::npos) << text;
}

TEST_F(KwatFiles, SavingWhereNoFileCanBeCreatedSaysSo) {
    ASSERT_EQ(run("F S S-BS \"nodir/x\" Enter shot err.png Enter" + QUIT, "EXAMPLE"), 0);
    const std::string m = "File \"NODIR/X.KW2\" open error.";
    Shot s = shot("err.png");
    EXPECT_TRUE(s.text(0, 10, m, 15));
    EXPECT_TRUE(s.text(8 * int(m.size()) + 20, 10, "Hit any key.", 15));
}

TEST_F(KwatFiles, ALongPathFromTheCommandLineIsShownByItsEndAndStaysInTheMenuArea) {
    const fs::path sub = dir / "a-directory-with-a-name-long-enough-to-scroll";
    fs::create_directories(sub);
    write_bytes(sub / "BOARD.KW2", example);
    std::string up = (sub / "BOARD.KW2").string();
    for (char& c : up) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    ASSERT_GT(up.size(), 64u);
    auto tail = [&up](std::size_t n) { return up.substr(up.size() - n); };

    // Save offers the loaded name: "..." and its last 37 characters in the
    // 40-character field; Enter keeps it and the overwrite question cuts
    // the name to fit the title row. The status lines at x 512.. stay.
    ASSERT_EQ(run("shot start.png F S shot field.png Enter shot ask.png y" + QUIT, up), 0);
    Shot start = shot("start.png"), field = shot("field.png"), ask = shot("ask.png");
    ASSERT_TRUE(start.ok && field.ok && ask.ok);
    EXPECT_TRUE(field.text(0, 0, "Save", 15));
    EXPECT_TRUE(field.text(0, 10, "filename? ..." + tail(37), 15));
    EXPECT_EQ(field.cell(80 + 8 * 40, 10, 0x7F), 15) << "caret after the field's last character";
    const std::string after = "\" exists : Overwrite OK?";
    EXPECT_TRUE(ask.text(0, 0, "File \"..." + tail(64 - 6 - 3 - after.size()) + after, 15));
    for (const Shot* s : {&field, &ask}) {
        EXPECT_TRUE(s->same_area(start, 512, 0, 639, 19)) << "status lines intact";
        EXPECT_TRUE(s->same_area(start, 0, 20, 639, 479)) << "sheet untouched";
    }
    EXPECT_EQ(bytes_of(sub / "BOARD.KW2"), example);

    // The name can be changed: its file part is replaced in the field.
    ASSERT_EQ(run("F S BS*9 \"other\" shot typed.png Enter" + QUIT, up), 0);
    const std::string other = up.substr(0, up.size() - 9) + "OTHER";
    EXPECT_TRUE(shot("typed.png").text(80, 10, "..." + other.substr(other.size() - 37), 15));
    EXPECT_EQ(bytes_of(sub / "OTHER.KW2"), example);

    // A message naming the path keeps "Hit any key." inside x 0..511.
    const std::string gone = up.substr(0, up.size() - 9) + "GONE.KW2";
    ASSERT_EQ(run("shot msg.png Space" + QUIT, gone), 0);
    Shot msg = shot("msg.png");
    const std::string before = "Can not open \"...", end = "\".";
    const std::string m = before + gone.substr(gone.size() - (49 - before.size() - end.size())) + end;
    EXPECT_TRUE(msg.text(0, 10, m, 15));
    EXPECT_TRUE(msg.text(8 * 49 + 20, 10, "Hit any key.", 15));
    // Nothing was loaded: the same position, all the store free.
    EXPECT_TRUE(msg.same_area(start, 512, 0, 639, 9)) << "position line intact";
    EXPECT_TRUE(msg.text(512, 10, "64000 byte free", 15));
}

// A headless run has no terminal to give a shell (the unit tests run the
// shell itself).
TEST_F(KwatFiles, ShellEscapeWithoutATerminalTellsTheUser) {
    ASSERT_EQ(run("F M shot msg.png Enter" + QUIT), 0);
    EXPECT_TRUE(shot("msg.png").text(0, 10, "No terminal for the shell.", 15));
}

}  // namespace

// The editor on the PC-9801 back end, in process: double-byte entry makes
// room for the input front end on the bottom rows (and does without when
// the scratch arena has no piece for them), and the main menu's Escape
// switches the text screen off.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/kw_main.h"
#include "base/arena.h"
#include "library/library.h"
#include "machine/pc98/cg.h"
#include "ui/dialog.h"
#include "pc98_fixture.h"

namespace fs = std::filesystem;

namespace {

using Editor98 = Pc98Test;

TEST_F(Editor98, DoubleByteEntrySavesTheBottomRowsForTheFrontEnd) {
    gr_fill_box(0, 380, 639, 399, 13, 0);
    gr_hline(0, 639, 379, 2, ROP_SET);
    int depth = arena_depth();
    char buf[64] = "";
    type({check98([&] {
              EXPECT_TRUE(gv_text_on());
              EXPECT_FALSE(cg_dot_access());
              EXPECT_EQ(gv_text_cursor_col(), 1);
              EXPECT_EQ(gv_text_cursor_row(), 24);
              EXPECT_EQ(gv_pixel(5, 390), 0) << "the rows are cleared";
              EXPECT_EQ(gv_pixel(5, 379), 2) << "the row above stays";
              EXPECT_EQ(arena_depth(), depth + 1);
          }),
          key98('a', 0), key98(0x88, 0), key98(0x9F, 0), key98(0x0D, 0x1C)});
    EXPECT_EQ(kanji_input(0, 2, 20, buf), 0);
    EXPECT_STREQ(buf, "a\x88\x9F");
    EXPECT_EQ(gv_pixel(5, 390), 5) << "the rows are back";
    EXPECT_EQ(gv_pixel(639, 399), 5);
    EXPECT_FALSE(gv_text_on());
    EXPECT_TRUE(cg_dot_access());
    EXPECT_EQ(arena_depth(), depth);
}

TEST_F(Editor98, DoubleByteEntryWithoutAPieceLeavesTheRowsAlone) {
    gr_fill_box(0, 380, 639, 399, 13, 0);
    // Leave less than the 10000 bytes the rows would need.
    ASSERT_NE(arena_alloc(static_cast<uint16_t>(arena_free_bytes() - 9000)), nullptr);
    int depth = arena_depth();
    char buf[64] = "old";
    type({check98([&] {
              EXPECT_TRUE(gv_text_on());
              EXPECT_EQ(gv_pixel(5, 390), 5) << "not cleared without a place to keep them";
              EXPECT_EQ(arena_depth(), depth);
          }),
          key98(0x1B, 0x00)});
    EXPECT_EQ(kanji_input(0, 2, 20, buf), -1);
    EXPECT_STREQ(buf, "old");
    EXPECT_EQ(gv_pixel(5, 390), 5);
    EXPECT_FALSE(gv_text_on());
    EXPECT_TRUE(cg_dot_access());
    EXPECT_EQ(arena_depth(), depth);
    arena_release();
}

class Main98 : public Pc98Test {
protected:
    fs::path dir, old;
    void SetUp() override {
        Pc98Test::SetUp();
        gr_close();   // kw_main opens the screen itself
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("kw98main_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        std::ofstream("KW.CFG") << "SVGA_800X600\n";
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
        library_clear_all();
        gr_open();   // the fixture closes what it opened
        Pc98Test::TearDown();
    }
};

TEST_F(Main98, EscapeOnTheMainMenuSwitchesTheTextScreenOff) {
    type({check98([] {
              EXPECT_EQ(scr_max_y, 399) << "one geometry, SVGA_800X600 or not";
              EXPECT_TRUE(svga_failed);
              // The title in colour 14 shows in yellow (6).
              int yellow = 0;
              for (int x = 0; x < 40; ++x) yellow += gv_pixel(x, 4) == 6;
              EXPECT_GT(yellow, 0);
              gv_bios_text_start();   // as the input front end leaves it
          }),
          named98(KK_ESC, KBD_LSHIFT),
          check98([] { EXPECT_TRUE(gv_text_on()) << "Shift+Escape does not redraw"; }),
          named98(KK_ESC),
          check98([] { EXPECT_FALSE(gv_text_on()); }),
          char98('f'), char98('q'), char98('y')});
    char name[] = "kw98";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStdout();
    int r = kw_main(1, argv);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(key98_queue().empty());
    EXPECT_FALSE(gv_graphics_on());
}

}  // namespace

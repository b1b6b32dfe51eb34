// The main menu loop run in-process: Escape redraws the sheet and Shift+
// Escape does not, a library loaded while the loop runs enables "Get" on the
// next pass, and a closed window asks "Quit OK?" before the program ends.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "library/library.h"
#include "machine/host_hooks.h"
#include "machine/pcat/vga.h"
#include "app/kw_main.h"
#include "platform/gr.h"
#include "../support/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

class MainLoop : public UiTest {
protected:
    fs::path dir, old;
    void SetUp() override {
        UiTest::SetUp();
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("kwmain_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        std::ofstream("KW.CFG") << "; nothing\n";
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
        library_clear_all();
        UiTest::TearDown();
    }
    int run_editor() {
        char name[] = "kwat";
        char* argv[] = {name, nullptr};
        testing::internal::CaptureStdout();
        int r = kw_main(1, argv);
        testing::internal::GetCapturedStdout();
        return r;
    }
};

constexpr int GET_X = 8 * (9 + 2) + 8 * (4 + 2);
const ClipRect WHOLE{0, 0, 639, 479};

// A block on the sheet that is not part of the drawing.
void scribble() {
    gr_set_clip(WHOLE);
    gr_fill_box(200, 200, 263, 239, 13, 0);
}
int scribble_pixels() {
    int n = 0;
    for (int y = 200; y <= 239; ++y)
        for (int x = 200; x <= 263; ++x) n += vga_pixel(x, y) == 13;
    return n;
}

const std::vector<TypedKey> QUIT = {key_char('f'), key_char('q'), key_char('y')};

TEST_F(MainLoop, EscapeRedrawsTheSheetShiftEscapeDoesNot) {
    type({peek(scribble), key(KK_ESC, KBD_LSHIFT),
          peek([] { EXPECT_EQ(scribble_pixels(), 64 * 40) << "Shift+Escape leaves the screen"; }),
          key(KK_ESC), peek([] { EXPECT_EQ(scribble_pixels(), 0) << "Escape redrew the sheet"; }),
          peek(scribble), key(KK_ENTER), key(KK_ESC, KBD_LSHIFT),
          peek([] { EXPECT_EQ(scribble_pixels(), 0) << "any Escape in the list redraws"; })});
    type(QUIT);
    EXPECT_EQ(run_editor(), 0);
    EXPECT_FALSE(ran_dry());
}

TEST_F(MainLoop, GetFollowsTheLoadedLibraries) {
    const char* bin = std::getenv("KW_BIN");
    const std::string lib = std::string(bin ? bin : KW_BINARY_DIR "/bin") + "/TTL.LIB";
    if (!fs::exists(lib)) GTEST_SKIP() << "no starter library built";
    type({peek([] { EXPECT_TRUE(text_at(GET_X, 10, "Get", 9)); }),
          peek([lib] { ASSERT_EQ(library_load(lib.c_str(), 1), 0); }), key_char('x'),
          peek([] { EXPECT_TRUE(text_at(GET_X, 10, "Get", 15)) << "enabled on the next pass"; })});
    type(QUIT);
    EXPECT_EQ(run_editor(), 0);
    EXPECT_FALSE(ran_dry());
}

TEST_F(MainLoop, ClosingTheWindowAsksBeforeEnding) {
    // The host raises the request and types Shift+Escape to unwind menus.
    auto close_window = [] { host_request_quit(); };
    type({key_char('z'), peek(close_window), key(KK_ESC, KBD_LSHIFT),
          peek([] { EXPECT_TRUE(text_at(0, 0, "Quit OK?", 15)); }), key_char('n'),
          peek([] { EXPECT_TRUE(text_at(0, 10, "Attribute", 15)) << "No: back to the main menu"; }),
          peek(close_window), key(KK_ESC, KBD_LSHIFT), key_char('y')});
    EXPECT_EQ(run_editor(), 0);
    EXPECT_FALSE(ran_dry());
}

TEST_F(MainLoop, StartUpEndsWith255WhenTheConfigurationFails) {
    std::ofstream("KW.CFG") << "PRINTER LASER\n";
    vga_reset();  // back in text mode, as at power-on
    EXPECT_EQ(run_editor(), 255);
    EXPECT_FALSE(vga_is_graphics()) << "the graphics screen never opened";
}

}  // namespace

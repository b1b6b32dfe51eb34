// The hosts: script parsing, SDL key mapping, host options, screenshots, and
// whole runs of host_demo (see host_demo.cpp for what it draws) headless and
// in a real window under Xvfb.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child_run.h"
#include "../support/pty_stdin.h"
#include "../support/x_session.h"
#include "host/dom_keymap.h"
#include "host/headless.h"
#include "host/host.h"
#include "../support/png_read.h"
#include "host/png_shot.h"
#include "host/script.h"
#ifdef KW_HAVE_SDL
#include "host/sdl_host.h"
#include "host/sdl_keymap.h"
#endif
#include "host/sjis.h"
#include "machine/clock.h"
#include "machine/console.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/mouse_driver.h"
#include "machine/pcat/vga.h"
#include "platform/input.h"

namespace {

// --- script parser ---

struct Want {
    // The members are filled by position in the tables below, so their order must match the rows.
    // The defaults let a key be written with four values, while a screenshot has to spell out
    // zeros up to the file name.
    ScriptOp op;
    int ch, scan, shift;
    int dx = 0, dy = 0, button = 0;
    std::string file = {};
};

// The casts to int matter: ch, scan and shift are bytes and would otherwise be streamed as
// characters, some of them unprintable. Those three are shown in hex and the mouse fields in
// decimal, so the key P reads as ch 50 scan 19 shift 0.
std::string describe(const ScriptItem& it) {
    std::ostringstream os;
    os << "op " << int(it.op) << " ch " << std::hex << int(it.ch) << " scan " << int(it.scan) << " shift "
       << int(it.shift) << std::dec << " d " << it.dx << "," << it.dy << " button " << it.button << " file '"
       << it.file << "'";
    return os.str();
}

// Goes through a ScriptItem and the other overload, so expected and actual items are compared as
// text in one format, and a mismatch shows every field at once.
std::string describe(const Want& w) {
    ScriptItem it;
    it.op = w.op;
    it.ch = static_cast<std::uint8_t>(w.ch);
    it.scan = static_cast<std::uint8_t>(w.scan);
    it.shift = static_cast<std::uint8_t>(w.shift);
    it.dx = w.dx;
    it.dy = w.dy;
    it.button = static_cast<std::uint16_t>(w.button);
    it.file = w.file;
    return describe(it);
}

// Short names keep the modifier column of the table narrow.
constexpr int LS = KBD_LSHIFT, CT = KBD_CTRL;

// The modifier changes the pair as well as the shift column: C-Left expects scan 73h where plain
// Left has 4Bh, and with Shift and Ctrl together the Ctrl code stands (S-C-Up is 8Dh) while both
// bits are reported.
TEST(Script, Tokens) {
    struct Case {
        const char* text;
        std::vector<Want> items;
    };
    // Some rows pin down ambiguous spellings. "S*1" is the key S once, not a Shift prefix, and
    // "**2" is a star typed twice. A hiragana a becomes two keys, 82h and A0h, with scan 0. "byte
    // 41" gets the scan code of a typed A, but "byte 0D" has scan 0 and so differs from Enter,
    // which has 1Ch.
    const std::vector<Case> cases = {
        {"P p 4 *", {{SCRIPT_KEY, 'P', 0x19, 0}, {SCRIPT_KEY, 'p', 0x19, 0}, {SCRIPT_KEY, '4', 0x05, 0},
                     {SCRIPT_KEY, '*', 0x09, 0}}},
        {"Enter Esc Space BS Tab", {{SCRIPT_KEY, 0x0D, 0x1C, 0}, {SCRIPT_KEY, 0x1B, 0x01, 0},
                                    {SCRIPT_KEY, 0x20, 0x39, 0}, {SCRIPT_KEY, 0x08, 0x0E, 0},
                                    {SCRIPT_KEY, 0x09, 0x0F, 0}}},
        {"Up Down Left Right", {{SCRIPT_KEY, 0xE0, 0x48, 0}, {SCRIPT_KEY, 0xE0, 0x50, 0},
                                {SCRIPT_KEY, 0xE0, 0x4B, 0}, {SCRIPT_KEY, 0xE0, 0x4D, 0}}},
        {"F1 F10 enter", {{SCRIPT_KEY, 0, 0x3B, 0}, {SCRIPT_KEY, 0, 0x44, 0}, {SCRIPT_KEY, 0x0D, 0x1C, 0}}},
        {"S-Esc S-Right C-Left C-a S-BS", {{SCRIPT_KEY, 0x1B, 0x01, LS}, {SCRIPT_KEY, 0xE0, 0x4D, LS},
                                           {SCRIPT_KEY, 0xE0, 0x73, CT}, {SCRIPT_KEY, 0x01, 0x1E, CT},
                                           {SCRIPT_KEY, 0x08, 0x0E, LS}}},
        {"S-C-Up C-S-F1", {{SCRIPT_KEY, 0xE0, 0x8D, LS | CT}, {SCRIPT_KEY, 0, 0x5E, LS | CT}}},
        {"Right*3 **2 S*1", {{SCRIPT_KEY, 0xE0, 0x4D, 0}, {SCRIPT_KEY, 0xE0, 0x4D, 0}, {SCRIPT_KEY, 0xE0, 0x4D, 0},
                             {SCRIPT_KEY, '*', 0x09, 0}, {SCRIPT_KEY, '*', 0x09, 0}, {SCRIPT_KEY, 'S', 0x1F, 0}}},
        {"\"a \\\"b\\\\\"", {{SCRIPT_KEY, 'a', 0x1E, 0}, {SCRIPT_KEY, ' ', 0x39, 0}, {SCRIPT_KEY, '"', 0x28, 0},
                             {SCRIPT_KEY, 'b', 0x30, 0}, {SCRIPT_KEY, '\\', 0x2B, 0}}},
        {"\"xy\"*2", {{SCRIPT_KEY, 'x', 0x2D, 0}, {SCRIPT_KEY, 'y', 0x15, 0}, {SCRIPT_KEY, 'x', 0x2D, 0},
                      {SCRIPT_KEY, 'y', 0x15, 0}}},
        {"\"\xE3\x81\x82\xEF\xBD\xB1\"", {{SCRIPT_KEY, 0x82, 0, 0}, {SCRIPT_KEY, 0xA0, 0, 0}, {SCRIPT_KEY, 0xB1, 0, 0}}},
        {"# a comment \"x\" Enter\nA # more\n#\n", {{SCRIPT_KEY, 'A', 0x1E, 0}}},
        {"mouse 16 -8 mouse -1 +2", {{SCRIPT_MOUSE_MOVE, 0, 0, 0, 16, -8}, {SCRIPT_MOUSE_MOVE, 0, 0, 0, -1, 2}}},
        {"lclick rclick", {{SCRIPT_BUTTON_DOWN, 0, 0, 0, 0, 0, MDRV_LEFT}, {SCRIPT_BUTTON_UP, 0, 0, 0, 0, 0, MDRV_LEFT},
                           {SCRIPT_BUTTON_DOWN, 0, 0, 0, 0, 0, MDRV_RIGHT},
                           {SCRIPT_BUTTON_UP, 0, 0, 0, 0, 0, MDRV_RIGHT}}},
        {"ldown lup rdown rup", {{SCRIPT_BUTTON_DOWN, 0, 0, 0, 0, 0, MDRV_LEFT}, {SCRIPT_BUTTON_UP, 0, 0, 0, 0, 0, MDRV_LEFT},
                                 {SCRIPT_BUTTON_DOWN, 0, 0, 0, 0, 0, MDRV_RIGHT},
                                 {SCRIPT_BUTTON_UP, 0, 0, 0, 0, 0, MDRV_RIGHT}}},
        {"shot out/a.png", {{SCRIPT_SHOT, 0, 0, 0, 0, 0, 0, "out/a.png"}}},
        {"byte 88 byte 9f byte 41 byte 0D", {{SCRIPT_KEY, 0x88, 0, 0}, {SCRIPT_KEY, 0x9F, 0, 0},
                                             {SCRIPT_KEY, 'A', 0x1E, 0}, {SCRIPT_KEY, 0x0D, 0, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptItem> items;
        std::string err;
        // A fatal check ends the whole test, so the cases after a failing one are not tried.
        ASSERT_EQ(script_parse(c.text, items, err), 0) << err;
        // The counts have to agree before the loop, which runs over the parsed items and indexes
        // the expected ones with the same number.
        ASSERT_EQ(items.size(), c.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(describe(items[i]), describe(c.items[i])) << i;
    }
}

TEST(Script, Errors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The two limits are told apart: Right*99999 is refused for its repeat count, while the last
    // row's *10000 is reported as too long a script, because there a long text is repeated that
    // often. C-3 is well formed but has no key code to give.
    const Case cases[] = {
        {"Enter\n\"open", "line 2: text without its closing quote"},
        {"Foo", "line 1: unknown key \"Foo\""},
        {"A\nB\nmouse 1", "line 3: mouse needs two numbers"},
        {"mouse 1 x", "line 1: mouse needs two numbers"},
        {"shot", "line 1: shot needs a file name"},
        {"byte 8", "line 1: byte needs two hex digits"},
        {"byte 8G", "line 1: byte needs two hex digits"},
        {"byte \"88\"", "line 1: byte needs two hex digits"},
        {"byte", "line 1: byte needs two hex digits"},
        {"Right*0", "line 1: repeat count out of range"},
        {"Right*99999", "line 1: repeat count out of range"},
        {"C-3", "line 1: the keyboard gives nothing for \"C-3\""},
        {"\"a\"x", "line 1: unexpected \"x\" after text"},
        {"\"\xF0\x9F\x98\x80\"", "line 1: text has a character without a Shift JIS code"},
        {"A\n\"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\"*10000 B",
         "line 2: script too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptItem> items;
        std::string err;
        EXPECT_EQ(script_parse(c.text, items, err), -1);
        // Looking for the expected text at position 0 only makes this a prefix test, so the parser
        // may add detail after it.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
    }
}

// On a character without a Shift JIS code the function returns -1 but leaves what it converted
// before that point: the last row still yields "x".
TEST(Sjis, FromUtf8) {
    struct Case {
        const char* utf8;
        int result;
        std::string sjis;
    };
    const Case cases[] = {
        {"abc", 0, "abc"},
        {"\xE3\x81\x82", 0, "\x82\xA0"},        // hiragana a
        {"\xE6\xBC\xA2\xE5\xAD\x97", 0, "\x8A\xBF\x8E\x9A"},  // kanji "kanji"
        {"\xEF\xBD\xB1", 0, "\xB1"},            // half-width katakana a
        {"x\xF0\x9F\x98\x80", -1, "x"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(sjis_from_utf8(c.utf8, out), c.result) << c.utf8;
        EXPECT_EQ(out, c.sjis) << c.utf8;
    }
}

#ifdef KW_HAVE_SDL
// --- SDL keys (left out of a build without the SDL host) ---

TEST(SdlKeymap, KeysToBiosPairs) {
    // The negative value doubles as the flag for "no pair", which is why the loop compares the
    // returned bool with ch >= 0.
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        int ch, scan;  // -1: typed through text input, or nothing
    };
    // The keypad rows depend on NumLock and Shift: a bare keypad 4 is cursor left (00h, 4Bh), but
    // with NumLock it gives no pair, and neither does Shift with keypad 8. Ctrl turns keypad 8
    // into scan 8Dh. Plain letters and Space give no pair either, while Ctrl+A gives 01h.
    const Case cases[] = {
        {SDLK_RETURN, 0, 0x0D, 0x1C},          {SDLK_KP_ENTER, 0, 0x0D, 0xE0},
        {SDLK_ESCAPE, KMOD_LSHIFT, 0x1B, 0x01}, {SDLK_BACKSPACE, 0, 0x08, 0x0E},
        {SDLK_BACKSPACE, KMOD_LCTRL, 0x7F, 0x0E}, {SDLK_TAB, 0, 0x09, 0x0F},
        {SDLK_TAB, KMOD_RSHIFT, 0x00, 0x0F},   {SDLK_UP, 0, 0xE0, 0x48},
        {SDLK_LEFT, KMOD_RCTRL, 0xE0, 0x73},   {SDLK_RIGHT, KMOD_LCTRL, 0xE0, 0x74},
        {SDLK_DOWN, KMOD_LSHIFT, 0xE0, 0x50},  {SDLK_F1, 0, 0x00, 0x3B},
        {SDLK_F10, 0, 0x00, 0x44},             {SDLK_F3, KMOD_LSHIFT, 0x00, 0x56},
        {SDLK_KP_4, 0, 0x00, 0x4B},            {SDLK_KP_4, KMOD_NUM, -1, -1},
        {SDLK_KP_8, KMOD_LCTRL, 0x00, 0x8D},   {SDLK_KP_8, KMOD_LSHIFT, -1, -1},
        {SDLK_a, 0, -1, -1},                   {SDLK_a, KMOD_LSHIFT, -1, -1},
        {SDLK_a, KMOD_LCTRL, 0x01, 0x1E},      {SDLK_i, KMOD_RCTRL, 0x09, 0x17},
        {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, 0x1A, 0x2C}, {SDLK_x, KMOD_LALT, 0x00, 0x2D},
        {SDLK_SPACE, 0, -1, -1},               {SDLK_F12, 0, -1, -1},
        {SDLK_LSHIFT, KMOD_LSHIFT, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " mod " << c.mod);
        KbdPair p{};
        bool ok = sdl_key_pair(c.key, c.mod, &p);
        ASSERT_EQ(ok, c.ch >= 0);
        // The pair holds nothing to compare when the key gave none.
        if (!ok) continue;
        EXPECT_EQ(p.ch, c.ch);
        EXPECT_EQ(p.scan, c.scan);
    }
    // The shift keys keep their sides in the BIOS state, while the right Ctrl and the left Alt map
    // to plain KBD_CTRL and KBD_ALT.
    EXPECT_EQ(sdl_shift_state(KMOD_LSHIFT | KMOD_RCTRL), KBD_LSHIFT | KBD_CTRL);
    EXPECT_EQ(sdl_shift_state(KMOD_RSHIFT | KMOD_LALT), KBD_RSHIFT | KBD_ALT);
    // The lock keys and Shift must not block text, since they are part of ordinary typing; Ctrl or
    // Alt does.
    EXPECT_TRUE(sdl_text_allowed(KMOD_LSHIFT | KMOD_NUM | KMOD_CAPS));
    EXPECT_FALSE(sdl_text_allowed(KMOD_LCTRL));
    EXPECT_FALSE(sdl_text_allowed(KMOD_RALT));
}

TEST(SdlStart, WithoutADisplayNoInvisibleWindowIsOpened) {
    // SDL falls back to a driver without a screen when no display is there;
    // the editor would then wait for keys nobody can type.
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // Copies are kept because the pointers from getenv need not survive changes to the
    // environment. Only variables that were set are stored, so the others stay unset afterwards.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    for (const char* n : names) unsetenv(n);
    vga_reset();
    const int r = sdl_start(SdlOptions{1, ""});
    // Asked for while SDL is still running: SDL_GetCurrentVideoDriver returns null when video is
    // not initialised, and a std::string must not be assigned a null pointer.
    std::string driver;
    if (r == 0) {
        driver = SDL_GetCurrentVideoDriver();
        sdl_finish(0);
    }
    // The environment is put back before the skip and the check below, because GTEST_SKIP returns
    // from the test at once and later tests need the display.
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
    // A start that succeeded on a driver with a real screen says nothing about the fallback, so it
    // is skipped. A start on "offscreen" or "dummy" goes on to the check and fails it.
    if (r == 0 && driver != "offscreen" && driver != "dummy") GTEST_SKIP() << "a real screen without X: " << driver;
    EXPECT_EQ(r, -1) << driver;
}

// --- browser keys (the web page) ---

// The page's keys follow the window's rule: the same caps give the same
// pairs, printable keys type text unless Ctrl or Alt is held, and the
// keypad's digits are cursor keys only when the browser types no digit.
TEST(DomKeymap, KeysToBiosPairsAndText) {
    // In the browser's terms, code names the physical key and key is what the layout makes of it.
    // That is why Semicolon can type an o umlaut.
    struct Case {
        const char* code;
        const char* key;
        unsigned mods;
        int ch, scan;      // -1: no pair
        const char* text;  // what the key types when text is allowed
    };
    // The two Numpad4 rows have the same code and modifiers and differ only in key: "ArrowLeft"
    // must give the cursor pair 00h, 4Bh, and "4" must give no pair but type the digit. "Dead", an
    // accent waiting for its letter, gives neither a pair nor text.
    const Case cases[] = {
        {"Enter", "Enter", 0, 0x0D, 0x1C, ""},
        {"NumpadEnter", "Enter", 0, 0x0D, 0xE0, ""},
        {"Escape", "Escape", KM_LSHIFT, 0x1B, 0x01, ""},
        {"Tab", "Tab", KM_RSHIFT, 0x00, 0x0F, ""},
        {"ArrowLeft", "ArrowLeft", KM_CTRL, 0xE0, 0x73, ""},
        {"F3", "F3", KM_LSHIFT, 0x00, 0x56, ""},
        {"F12", "F12", 0, -1, -1, ""},
        {"Numpad4", "ArrowLeft", 0, 0x00, 0x4B, ""},
        {"Numpad4", "4", 0, -1, -1, "4"},
        {"KeyA", "a", 0, -1, -1, "a"},
        {"KeyA", "A", KM_LSHIFT, -1, -1, "A"},
        {"KeyA", "a", KM_CTRL, 0x01, 0x1E, ""},
        {"KeyZ", "Z", KM_CTRL | KM_LSHIFT, 0x1A, 0x2C, ""},
        {"KeyX", "x", KM_ALT, 0x00, 0x2D, ""},
        {"Space", " ", 0, -1, -1, " "},
        {"Semicolon", "\xC3\xB6", 0, -1, -1, "\xC3\xB6"},   // a layout's o umlaut
        {"ShiftLeft", "Shift", KM_LSHIFT, -1, -1, ""},
        {"Quote", "Dead", 0, -1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.key << " mods " << c.mods);
        // The browser's modifiers in the table carry no NumLock, so dom_host_key reports it
        // through this flag. It has to be merged into mods before keymap_key_pair and
        // keymap_text_allowed are asked.
        bool num_lock = false;
        const HostKey k = dom_host_key(c.code, c.key, &num_lock);
        const unsigned mods = c.mods | (num_lock ? KM_NUM : 0u);
        KbdPair p{};
        const bool ok = keymap_key_pair(k, mods, &p);
        ASSERT_EQ(ok, c.ch >= 0);
        if (ok) {
            EXPECT_EQ(p.ch, c.ch);
            EXPECT_EQ(p.scan, c.scan);
        }
        // Text is checked for every row, also for those with a pair: Ctrl+A must type nothing
        // although its key is "a", and Enter must not type its own name.
        EXPECT_EQ(keymap_text_allowed(mods) ? dom_key_text(c.key) : "", c.text);
    }
}

// --- the window host in process, on SDL's offscreen video driver ---

class SdlHost : public ::testing::Test {
protected:
    // Child processes of later tests must open real windows again.
    struct EnvOverride {
        // The pointer is kept, not the characters, so the name must outlive the object; the string
        // literals used below do. had tells a variable that was unset from one that was set to an
        // empty string.
        const char* name;
        std::string saved;
        bool had;
        // The old value is copied before setenv replaces it.
        EnvOverride(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
            setenv(n, value, 1);
        }
        // A variable that did not exist is removed again instead of being left behind empty, which
        // other code could take for a setting.
        ~EnvOverride() {
            if (had)
                setenv(name, saved.c_str(), 1);
            else
                unsetenv(name);
        }
        // A copy would restore the variable a second time, possibly while the first object still
        // needs its override.
        EnvOverride(const EnvOverride&) = delete;
        EnvOverride& operator=(const EnvOverride&) = delete;
    };
    // As members these are set before SetUp and undone after TearDown, so both sdl_start and
    // sdl_finish run with the dummy drivers in place.
    EnvOverride video{"SDL_VIDEODRIVER", "dummy"};
    EnvOverride audio{"SDL_AUDIODRIVER", "dummy"};

    // The screen and the keyboard buffer are shared by the whole process, so each test first
    // clears what an earlier one may have left.
    void SetUp() override {
        vga_reset();
        kbd_clear();
        if (sdl_start(SdlOptions{1, ""}) != 0) GTEST_SKIP() << "no offscreen SDL video";
        started = true;
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp has skipped the test, and then there is no
        // window to finish.
        if (started) sdl_finish(0);
        kbd_clear();
    }
    // Taken by value because SDL_PushEvent wants a pointer to a non-const event. It returns 1 only
    // when the event was queued. The fatal check leaves this helper only, so the calling test goes
    // on after a failure.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    bool started = false;
};

// The close arrives while the program looks for a key; the program must not
// see the quit request before the Shift+Escape that unwinds its menus, or its
// quit question would take that key as the answer.
TEST_F(SdlHost, ClosingTheWindowTypesShiftEscapeWithTheQuitRequest) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    // The close is already in SDL's queue at this look, yet neither a key nor the request may
    // show. The read that follows delivers Shift+Escape, and only then is the request up.
    EXPECT_FALSE(kbd_key_waiting(nullptr));
    EXPECT_FALSE(host_take_quit_request()) << "request seen before the unwinding key";
    InputEvent ev{};
    EXPECT_EQ(in_read_event(ev), EV_KEY | EV_SHIFT);
    EXPECT_EQ(ev.key, 0x1B);
    EXPECT_TRUE(host_take_quit_request());
    // A second close after the first was answered asks again.
    push(q);
    EXPECT_EQ(in_read_event(ev), EV_KEY | EV_SHIFT);
    EXPECT_TRUE(host_take_quit_request());
    // Taking the request also clears it, so one close is reported once.
    EXPECT_FALSE(host_take_quit_request());
}

// A console question in the window is answered by the first key typed
// into the window or on the terminal, and closing the window answers with
// Escape.
TEST_F(SdlHost, ConsoleQuestionsTakeTheWindowsKeysOrTheTerminals) {
    // Standard input has to be a terminal here, both for typing the "n" and for reading the
    // terminal mode at the end.
    PtyStdin pty;
    ASSERT_TRUE(pty.ok());
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "y");
    push(t);
    EXPECT_EQ(con_read_key(), 'y') << "from the window";
    // No newline is sent, so con_read_key gets the key only if the terminal is out of line mode
    // while the question waits.
    ASSERT_TRUE(pty.type("n"));
    EXPECT_EQ(con_read_key(), 'n') << "from the terminal";
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    // A close during a question is used up as its answer. The request must stay down afterwards,
    // or the program would ask about quitting as well.
    EXPECT_EQ(con_read_key(), 0x1B) << "the window closed";
    EXPECT_FALSE(host_take_quit_request()) << "the close answered the question";
    termios now{};
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &now), 0);
    // ICANON is the line mode bit that has to be switched off for single keys.
    EXPECT_NE(now.c_lflag & ICANON, 0u) << "the terminal is given back after each question";
}

// An input method can commit more double-byte characters in one event than
// the BIOS buffer holds; every byte must still arrive, in order.
TEST_F(SdlHost, LongInputMethodTextIsTypedWhole) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::string text;
    for (int i = 0; i < 10; ++i) text += "\xE3\x81\x82";  // hiragana a, 82h A0h in Shift JIS
    // Ten characters of three bytes make 30, which must leave room for the final zero. The event
    // was zeroed above, so copying the text without a terminator is enough.
    ASSERT_LT(text.size(), sizeof t.text.text);
    std::copy(text.begin(), text.end(), t.text.text);
    push(t);
    std::string got;
    // The text becomes 20 Shift JIS bytes, read one per event. Reads that return no key are passed
    // over, and the limit of 200 makes a lost byte end in a failed comparison instead of an
    // endless loop.
    for (int polls = 0; polls < 200 && got.size() < 20; ++polls) {
        InputEvent ev{};
        if (in_read_text_event(ev) & EV_KEY) got += static_cast<char>(ev.key);
    }
    std::string want;
    for (int i = 0; i < 10; ++i) want += "\x82\xA0";
    EXPECT_EQ(got, want);
}

// The shell escape: the window is hidden while the shell runs, keys typed
// into it meanwhile are dropped, and it comes back at the size of the mode
// the program returns to, without passing through the text mode's size.
TEST_F(SdlHost, ShellEscapeHidesTheWindowAndDropsKeysTypedMeanwhile) {
    SDL_Window* win = nullptr;
    // SDL numbers its windows with small ids from 1, so trying the first 15 finds the host's
    // window without asking the host for it.
    for (Uint32 id = 1; id < 16 && !win; ++id) win = SDL_GetWindowFromID(id);
    ASSERT_NE(win, nullptr);
    vga_bios_set_mode(VGA_MODE_640);
    kbd_shift_state();  // a poll presents the changed screen
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(h, 480);

    con_suspend_for_shell();
    EXPECT_TRUE(SDL_GetWindowFlags(win) & SDL_WINDOW_HIDDEN);
    // Stands for the program leaving graphics before the shell runs. The window must not take on
    // the 400 lines of this mode when it is shown again.
    vga_bios_set_mode(VGA_MODE_TEXT);
    // Keys reach the program by two routes, Return as a key event and letters as text input, so
    // one of each is queued to show that both are dropped.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_RETURN;
    push(k);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "x");
    push(t);
    con_resume_after_shell();
    EXPECT_FALSE(SDL_GetWindowFlags(win) & SDL_WINDOW_HIDDEN);
    SDL_GetWindowSize(win, &w, &h);
    // Checked before the graphics mode is set again: on resuming, the screen is still in text
    // mode, and the window has to keep its old height until the program changes the mode.
    EXPECT_EQ(h, 480) << "resized to the text mode on the way back";

    vga_bios_set_mode(VGA_MODE_640);
    InputEvent ev{};
    // Both ways of reading are tried, since a key left over could surface in either.
    EXPECT_EQ(in_read_event(ev), 0);
    EXPECT_EQ(in_read_text_event(ev), 0);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(h, 480);
}
#endif  // KW_HAVE_SDL

// --- host options ---

TEST(HostOptions, AreTakenOutOfTheArguments) {
    // rest is what the program itself should see, its own name included. It is not looked at when
    // result is -1.
    struct Case {
        std::vector<std::string> args;
        int result;
        std::vector<std::string> rest;
    };
    // A value may follow its option or be joined by "=", and an empty one is accepted for
    // --font16. A lone "--" is removed and ends the host's options, so the --scale after it stays.
    // An unknown option with one dash is left for the program, one with two dashes is an error.
    const std::vector<Case> cases = {
        {{"kwat", "A.KW2"}, 0, {"kwat", "A.KW2"}},
        {{"kwat", "--headless", "--script", "s.txt", "A.KW2", "--screenshot=o.png"}, 0, {"kwat", "A.KW2"}},
        {{"kwat", "--scale", "3", "--no-svga", "--font16", "", "X", "Y"}, 0, {"kwat", "X", "Y"}},
        {{"kwat", "--", "--scale"}, 0, {"kwat", "--scale"}},
        {{"kwat", "-x", "--script=-"}, 0, {"kwat", "-x"}},
        {{"kwat", "--bogus"}, -1, {}},
        {{"kwat", "--scale", "0"}, -1, {}},
        {{"kwat", "--scale", "2x"}, -1, {}},
        {{"kwat", "--script"}, -1, {}},
        {{"kwat", "--headless=1"}, -1, {}},
        {{"kwat", "--beep-log"}, -1, {}},
    };
    for (const Case& c : cases) {
        // argv needs writable characters, so each case is parsed from a copy. The vector must not
        // grow after the pointers are taken, or they would dangle.
        std::vector<std::string> store = c.args;
        std::vector<char*> argv;
        for (auto& s : store) argv.push_back(s.data());
        // Mirrors what main receives: argv[argc] is null. The parser has to keep that true for the
        // shorter list too, which the last check of the loop looks at.
        argv.push_back(nullptr);
        int argc = static_cast<int>(c.args.size());
        HostOptions o;
        std::string err;
        ASSERT_EQ(host_parse_options(argc, argv.data(), o, err), c.result) << c.args[1] << " " << err;
        if (c.result != 0) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        // argc is passed by reference and now counts the arguments that are left, which have been
        // moved to the front of argv.
        std::vector<std::string> rest(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
    }
    // The second part checks where the values end up, mixing the joined and the separate form.
    // --headless is left out on purpose, as the script must switch it on.
    std::vector<std::string> store = {"kwat", "--scale=3", "--no-svga", "--font16", "/f.hex", "--script", "s",
                                      "--screenshot", "o.png", "--beep-log", "b.txt"};
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(store.size());
    HostOptions o;
    std::string err;
    ASSERT_EQ(host_parse_options(argc, argv.data(), o, err), 0);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.no_svga);
    // A flag of its own is needed because an empty font16 can be a given value and does not mean
    // that the option is absent.
    EXPECT_TRUE(o.font16_given);
    EXPECT_EQ(o.font16, "/f.hex");
    EXPECT_TRUE(o.headless);  // a script means headless
    EXPECT_EQ(o.script, "s");
    EXPECT_EQ(o.screenshot, "o.png");
    EXPECT_EQ(o.beep_log, "b.txt");
}

// --- screenshots ---

std::string temp_dir() {
    // mkdtemp writes the chosen name over the X characters, so this must be an array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kw_host_XXXXXX";
    const char* d = mkdtemp(tmpl);
    // A fatal assertion cannot be used in a function that returns a value, hence the fallback to
    // /tmp after a failure is recorded.
    EXPECT_NE(d, nullptr);
    return d ? d : "/tmp";
}

TEST(PngShot, IndexedRoundTripAndRefusals) {
    std::string dir = temp_dir();
    PngPalette pal{};
    for (std::size_t i = 0; i < 16; ++i)
        pal[i] = {vga_palette[i].r, vga_palette[i].g, vga_palette[i].b};
    // Four columns by three rows, one colour number per byte, with both ends of the range (0 and
    // 15) among them.
    const std::vector<std::uint8_t> px = {0, 1, 2, 15, 9, 12, 14, 7, 0, 0, 3, 13};
    ASSERT_EQ(png_write_indexed(dir + "/a.png", 4, 3, px.data(), pal), 0);
    int w = 0, h = 0;
    std::vector<std::uint8_t> back;
    std::vector<std::array<std::uint8_t, 3>> back_pal;
    ASSERT_EQ(png_read_indexed(dir + "/a.png", &w, &h, back, &back_pal), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, px);
    ASSERT_EQ(back_pal.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(back_pal[i], pal[i]) << i;
    // A fixed value is needed besides the round trip, because red and blue swapped in both the
    // writer and the reader would cancel out unseen.
    EXPECT_EQ(back_pal[9], (std::array<std::uint8_t, 3>{0x55, 0x55, 0xFF}));  // bright blue

    // The writer must refuse a path in a missing directory and a width of zero. The reader must
    // refuse a file that is not a PNG and one that does not exist.
    EXPECT_EQ(png_write_indexed(dir + "/no/such/dir.png", 4, 3, px.data(), pal), -1);
    EXPECT_EQ(png_write_indexed(dir + "/z.png", 0, 3, px.data(), pal), -1);
    std::ofstream(dir + "/junk.png") << "not a png at all";
    EXPECT_EQ(png_read_indexed(dir + "/junk.png", &w, &h, back, nullptr), -1);
    EXPECT_EQ(png_read_indexed(dir + "/missing.png", &w, &h, back, nullptr), -1);

    // The screen itself: its size, and pixels by colour number.
    vga_reset();
    vga_bios_set_mode(VGA_MODE_640);
    // A 16-bit write sets an index and its data in one go: the low byte picks the graphics
    // controller register and the high byte is its value. 0305h therefore puts 3 into register 5,
    // the mode register.
    vga_out16(VGA_PORT_GC, 0x0305);  // write mode 3
    vga_out16(VGA_PORT_GC, 0x0F01);  // enable set/reset
    vga_out16(VGA_PORT_GC, 0x0C00);  // colour 12
    // Register 3 set to 0 means no rotation and plain replacement, so the data written below is
    // used as it is.
    vga_out16(VGA_PORT_GC, 0x0003);
    // Register 8, the bit mask, lets all eight pixels through. In write mode 3 the written byte is
    // ANDed with it to choose which pixels get the colour.
    vga_out16(VGA_PORT_GC, 0xFF08);
    // The read is for its side effect: it loads the latches, from which the pixels not chosen by
    // the written byte are filled.
    vga_read(80 * 5 + 1);
    // With 80 bytes to a row, offset 401 is byte 1 of row 5, which holds pixels 8 to 15. 81h has
    // its first and last bit set.
    vga_write(80 * 5 + 1, 0x81);     // pixels 8 and 15 of row 5
    ASSERT_EQ(png_write_screen(dir + "/screen.png"), 0);
    ASSERT_EQ(png_read_indexed(dir + "/screen.png", &w, &h, back, nullptr), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The rows above and below are checked too, so a shifted or smeared picture is noticed.
    for (int x = 0; x < 640; ++x)
        for (int y = 4; y < 7; ++y)
            EXPECT_EQ(back[static_cast<std::size_t>(y * 640 + x)], (y == 5 && (x == 8 || x == 15)) ? 12 : 0)
                << x << "," << y;
    vga_reset();
}

// In process, before the script runs out: console keys come from the script
// (mouse tokens passed over), a headless run never offers a terminal, and a
// key waits until the program looks at an empty buffer.
TEST(Headless, ConsoleAndKeyboardTakeScriptItemsInTurn) {
    std::vector<ScriptItem> items;
    std::string err;
    // This gives five items: the mouse move and the keys y, S-Right, z and q. The counts below
    // follow from taking them one at a time.
    ASSERT_EQ(script_parse("mouse 5 5 y S-Right z q", items, err), 0);
    kbd_clear();
    headless_start(items, "");
    EXPECT_FALSE(con_is_terminal());
    EXPECT_TRUE(clock_is_virtual());
    // Passes over the mouse move and takes y straight from the script, without putting it in the
    // keyboard buffer, as the count of 0 shows.
    EXPECT_EQ(con_read_key(), 'y');
    EXPECT_EQ(kbd_count(), 0);
    EXPECT_EQ(kbd_shift_state(), KBD_LSHIFT);  // looking at the keyboard takes S-Right
    EXPECT_EQ(kbd_count(), 1);
    KbdPair p{};
    ASSERT_TRUE(kbd_key_waiting(&p));
    EXPECT_EQ(p.scan, 0x4D);
    // z and q are left: while S-Right sits in the buffer, further looks take nothing more.
    EXPECT_EQ(headless_remaining(), 2u);  // still one key at a time
    kbd_read_key();
    // The read before this one emptied the buffer, so this one has to fetch z itself. The shift
    // state asked for next fetches q, whose plain typing also drops the Shift.
    EXPECT_EQ(kbd_read_key().ch, 'z');
    EXPECT_EQ(kbd_shift_state(), 0);
    EXPECT_EQ(headless_remaining(), 0u);
    // The hooks and the virtual clock belong to the whole process and would otherwise feed later
    // tests from a script that is used up.
    host_clear_hooks();
    clock_set_virtual(false);
    kbd_clear();
}

// --- whole runs of host_demo ---

ChildRun run_demo(const std::string& dir, const std::string& script, const std::string& args = "") {
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the child opens it.
    std::ofstream(dir + "/s.txt") << script;
    // The child runs in dir, so the relative names in the script, the options and args all end up
    // there. args comes last, which lets a caller add host options as well as the demo's own.
    return run_in(dir, std::string(HOST_DEMO) + " --headless --script s.txt --screenshot final.png " + args);
}

// What host_demo shows: the frame, the marker's start and the given cells.
struct Cell {
    // The top left pixel of a block of 8 by 8 pixels, and its colour number.
    int x, y, colour;
};
// Builds 640 x 480 pixels of colour 0 with a one pixel frame in colour 9. Blocks are painted in
// the order given, so a later one covers an earlier one, and the marker's start at (320, 240)
// comes first. The positions are not checked and must lie inside the screen.
std::vector<std::uint8_t> demo_screen(const std::vector<Cell>& cells) {
    std::vector<std::uint8_t> s(640 * 480, 0);
    for (int x = 0; x < 640; ++x) s[static_cast<std::size_t>(x)] = s[static_cast<std::size_t>(479 * 640 + x)] = 9;
    for (int y = 0; y < 480; ++y) s[static_cast<std::size_t>(y * 640)] = s[static_cast<std::size_t>(y * 640 + 639)] = 9;
    std::vector<Cell> all = {{320, 240, 10}};
    all.insert(all.end(), cells.begin(), cells.end());
    for (const Cell& c : all)
        for (int y = c.y; y < c.y + 8; ++y)
            for (int x = c.x; x < c.x + 8; ++x) s[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(c.colour);
    return s;
}
// The place of the nth key typed, counted from 0: n = 3 covers x 32 to 39 in rows 16 to 23. The
// colours the tests expect equal the low four bits of the character: 'a' is 61h and gives 1, Enter
// is 0Dh and gives 13.
Cell key_cell(int n, int colour) { return Cell{8 + 8 * n, 16, colour}; }

// Compares a screenshot with the expected screen, reporting the first few
// differing pixels.
void expect_shot(const std::string& path, const std::vector<std::uint8_t>& want) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> got;
    // Fatal checks in a helper leave only the helper, so the calling test carries on after a bad
    // size; here they keep the loop from indexing beyond either picture.
    ASSERT_EQ(png_read_indexed(path, &w, &h, got, nullptr), 0) << path;
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    int bad = 0;
    // Stopping after five differences keeps a wholly wrong screen from printing 307200 failures.
    for (int i = 0; i < w * h && bad < 5; ++i) {
        if (got[static_cast<std::size_t>(i)] != want[static_cast<std::size_t>(i)]) {
            ADD_FAILURE() << path << " pixel (" << i % w << ", " << i / w << "): got "
                          << int(got[static_cast<std::size_t>(i)]) << ", want " << int(want[static_cast<std::size_t>(i)]);
            ++bad;
        }
    }
}

TEST(HeadlessRun, ScriptDrivesKeysMouseAndShots) {
    std::string dir = temp_dir();
    // The second "--" case in practice: the host removes the separator and the demo still receives
    // --tail, as the printed arguments show. The script has no q, so the run ends by running out.
    ChildRun r = run_demo(dir,
                     "\"ab\" Right*2 S-Down C-Left   # keys\n"
                     "mouse 16 0 lclick shot mid.png \"c\"\n",
                     "ARG1 -- --tail");
    EXPECT_EQ(r.status, 3) << r.err;  // the script ran out while the demo waited
    EXPECT_NE(r.out.find("args: ARG1 --tail\n"), std::string::npos) << r.out;
    // The marker goes from x 320 to 336, down to y 248, and left to 328. The 16 mouse pixels then
    // take it to 344, and the block it passes at (336, 248) keeps colour 12, so only the end of a
    // mouse move is painted.
    const std::vector<Cell> before_c = {
        key_cell(0, 1), key_cell(1, 2),         // "a", "b"
        {328, 240, 10}, {336, 240, 10},         // Right Right
        {336, 248, 12},                         // Shift+Down
        {328, 248, 13},                         // Ctrl+Left
        {344, 248, 10},                         // mouse 16 pixels = 2 steps
        key_cell(2, 13),                        // left click = Enter
    };
    // The shot stands before "c" in the script and must show the screen of that moment, without
    // the fourth key.
    expect_shot(dir + "/mid.png", demo_screen(before_c));
    std::vector<Cell> all = before_c;
    all.push_back(key_cell(3, 3));
    expect_shot(dir + "/final.png", demo_screen(all));
}

// The exit status tells the endings apart: the program's own value is passed on (0, 4 or 9), a
// script that runs out gives 3, and a screenshot that could not be written gives 1 although the
// program ended normally.
TEST(HeadlessRun, EndingsAndStatus) {
    struct Case {
        const char* what;
        const char* args;
        const char* script;
        int status;
        const char* out;  // expected in the standard output
    };
    // In the first row the q ends the program and the two Enter keys are never read, so script
    // items left over are no error. Escape alone is an ordinary key, and only with Shift does it
    // lead to the demo's own ending.
    const Case cases[] = {
        {"program ends by itself", "", "\"xq\" Enter Enter", 0, "beeps 0"},
        {"own status kept", "", "a S-Esc", 4, "beeps 0"},
        {"beep counted", "", "b b q", 0, "beeps 2"},
        {"plain Escape is a key", "", "Esc q", 0, "beeps 0"},
        {"console answered", "console", "y q", 0, "console y"},
        {"console refused", "console", "n", 9, "console n"},
        {"script out at the console", "console", "", 3, "Continue? (y/n)"},
        {"mouse token waits for a mouse read", "", "mouse 0 0 q", 0, "beeps 0"},
        {"screenshot not written", "", "shot no_dir/x.png q", 1, "beeps 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = temp_dir();
        ChildRun r = run_demo(dir, c.script, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        // The final screenshot is expected after every one of these endings, failures included.
        EXPECT_EQ(png_read_indexed(dir + "/final.png", &w, &h, px, nullptr), 0);
    }
    // A console run that never opened graphics shows the text screen's size.
    std::string dir = temp_dir();
    run_demo(dir, "n", "console");
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_EQ(png_read_indexed(dir + "/final.png", &w, &h, px, nullptr), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
}

TEST(HeadlessRun, BeepLogAppendsOneLinePerBeep) {
    std::string dir = temp_dir();
    // Both runs use the same directory and so the same log, which must be added to and not started
    // afresh.
    for (int run = 0; run < 2; ++run) EXPECT_EQ(run_demo(dir, "b a b q", "--beep-log beeps.txt").status, 0);
    std::ifstream in(dir + "/beeps.txt");
    std::vector<std::pair<unsigned, unsigned>> lines;
    // Each line holds the time in milliseconds and the frequency; reading stops at the first line
    // that does not give two numbers.
    for (unsigned ms, hz; in >> ms >> hz;) lines.emplace_back(ms, hz);
    // Fatal, because the checks below index the lines up to the third.
    ASSERT_EQ(lines.size(), 4u) << "two runs of two beeps, appended";
    for (const auto& l : lines) EXPECT_EQ(l.second, 1200u);
    EXPECT_LT(lines[0].first, lines[1].first) << "virtual time moves on between beeps";
    EXPECT_EQ(lines[0], lines[2]) << "the same script beeps at the same virtual times";
    // A log that cannot be opened gives status 2, unlike the screenshot that cannot be written,
    // which gives 1.
    EXPECT_EQ(run_demo(dir, "q", "--beep-log no_dir/beeps.txt").status, 2);
}

TEST(HeadlessRun, NoSvgaRefusesTheLargeMode) {
    struct Case {
        const char* args;
        const char* screen;
        int width, height;
    };
    // The middle row is the point: the demo asks for the large mode but is refused it and has to
    // carry on in 640 x 480. The others show each setting alone.
    const Case cases[] = {
        {"svga", "screen 800x600", 800, 600},
        {"--no-svga svga", "screen 640x480", 640, 480},
        {"--no-svga", "screen 640x480", 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string dir = temp_dir();
        ChildRun r = run_demo(dir, "q", c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.screen), std::string::npos) << r.out;
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        ASSERT_EQ(png_read_indexed(dir + "/final.png", &w, &h, px, nullptr), 0);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // The last pixel of the top row: a picture with the right size but drawn for a narrower
        // mode would have no frame there.
        EXPECT_EQ(px[static_cast<std::size_t>(w - 1)], 9);  // the frame reaches the right edge
    }
}

TEST(HeadlessRun, ScriptFromStandardInputAndBadScripts) {
    std::string dir = temp_dir();
    // There is no --headless here, since the script alone must imply it, and no newline after the
    // q, so the last token ends with the input.
    ChildRun r = run_in(dir, "sh -c \"printf 'a q' | " + std::string(HOST_DEMO) + " --script - --screenshot final.png\"");
    EXPECT_EQ(r.status, 0) << r.err;
    // The q ends the demo without leaving a block, so only the "a" is seen.
    expect_shot(dir + "/final.png", demo_screen({key_cell(0, 1)}));

    // Bad scripts, unreadable scripts and unknown options share status 2, so the message has to
    // tell which it was.
    r = run_demo(dir, "a\nNoSuchKey\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2: unknown key \"NoSuchKey\""), std::string::npos) << r.err;
    r = run_in(dir, std::string(HOST_DEMO) + " --script missing.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read script"), std::string::npos) << r.err;
    r = run_in(dir, std::string(HOST_DEMO) + " --headless --nonsense");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option --nonsense\nusage: "), std::string::npos) << r.err;
}

// The same input typed into a real SDL window under Xvfb (with xdotool) and
// given to the headless host must leave the same screen. The run ends with
// "q", or by closing the window, which the program sees as a quit request
// (after a Shift+Escape that unwinds any menu).
TEST(SdlRun, WindowUnderXvfbMatchesHeadless) {
#ifndef KW_HAVE_SDL
    // The skip returns from the test, but the rest is still compiled in such a build and so must
    // not use SDL names.
    GTEST_SKIP() << "built without the SDL host";
#endif
    if (!have_x_tools()) GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick not installed";
    const std::string keys = "a b Right Right S-Down C-Left Enter";
    std::string hdir = temp_dir();
    // start.png is taken before the first key and serves below as the picture the real window must
    // show before it is typed into.
    ChildRun h = run_demo(hdir, "shot start.png " + keys + " q");
    ASSERT_EQ(h.status, 0) << h.err;
    // The headless result is checked against the computed screen first. Otherwise the comparison
    // with the window could pass with both of them wrong in the same way.
    expect_shot(hdir + "/final.png",
                demo_screen({key_cell(0, 1), key_cell(1, 2), {328, 240, 10}, {336, 240, 10}, {336, 248, 12},
                             {328, 248, 13}, key_cell(2, 13)}));
    int w = 0, hh = 0;
    std::vector<std::uint8_t> headless;
    ASSERT_EQ(png_read_indexed(hdir + "/final.png", &w, &hh, headless, nullptr), 0);

    struct Case {
        // ending is either "close" or "q", and status is what the demo returns for it: 6 after a
        // close, 0 after q.
        const char* ending;
        int status;
        const char* demo_args;
    };
    std::vector<Case> cases = {{"q", 0, ""}};
#ifdef WM_CLOSE
    // Closing needs the helper behind WM_CLOSE, so the case exists only in builds that define it.
    cases.push_back({"close", 6, ""});
#endif
    // The window follows the mode: 800 x 600 after text mode's 640 x 400.
    cases.push_back({"q", 0, "svga"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // The headless run of the same input: the window is typed into once
        // it shows the first screen, and ended once it shows the last.
        std::string sdir = hdir;
        // The default mode can reuse the first headless run. The large mode needs reference
        // pictures of its own, since its screen has another size.
        if (*c.demo_args) {
            sdir = temp_dir();
            ChildRun hs = run_demo(sdir, "shot start.png " + keys + " q", c.demo_args);
            ASSERT_EQ(hs.status, 0) << hs.err;
        }
        std::string dir = temp_dir();
        // The text is a small shell script for x_session. Its keys have to match those in keys
        // above under xdotool's names: S-Down is shift+Down, C-Left is ctrl+Left and Enter is
        // Return. A change to one list must be made in the other.
        ChildRun r = x_session(dir,
            "SDL_AUDIODRIVER=dummy start KWAT " + std::string(HOST_DEMO) + " --scale 1 --screenshot sdl.png " +
                c.demo_args + "\n"
            "# In the top-left corner, the window stays on the screen when it grows.\n"
            "xdotool windowmove \"$win\" 0 0\n"
            "shows ready.png " + sdir + "/start.png\n"
            "# All at once: the keys queue up in the window, and each must\n"
            "# still reach the program with the modifiers it was typed with.\n"
            "xdotool key --delay 5 a b Right Right shift+Down ctrl+Left Return\n"
            "shows typed.png " + sdir + "/final.png\n" +
            (std::string(c.ending) == "close" ? "close\n" : "xdotool key q\n") +
            "ends\n");
        ASSERT_EQ(r.status, c.status) << r.err << slurp(dir + "/err.txt");
        // expect_shot insists on 640 x 480, so the large mode is compared as whole pictures
        // instead.
        if (*c.demo_args == 0) {
            expect_shot(dir + "/sdl.png", headless);
            continue;
        }
        std::vector<std::uint8_t> want, got;
        int ww = 0, wh = 0, gw = 0, gh = 0;
        ASSERT_EQ(png_read_indexed(sdir + "/final.png", &ww, &wh, want, nullptr), 0);
        ASSERT_EQ(png_read_indexed(dir + "/sdl.png", &gw, &gh, got, nullptr), 0);
        EXPECT_EQ(gw, 800);
        EXPECT_EQ(gh, 600);
        EXPECT_EQ(ww, 800);
        // A plain comparison in EXPECT_TRUE keeps a failure to one line, where EXPECT_EQ would try
        // to print the pixels of both screens.
        EXPECT_TRUE(got == want) << "window and headless screens differ in 800 x 600";
    }
}

}  // namespace

// Input readers, mouse steps and key macros of the PC/AT back end, driven
// through the emulated keyboard BIOS and mouse driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "machine/clock.h"
#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"
#include "machine/mouse_driver.h"
#include "machine/pcat/speaker.h"
#include "base/arena.h"
#include "platform/input.h"

namespace {

// The defaulted comparison covers all four fields, so an expected event also states that the
// fields it does not use are zero.
struct Ev {
    int flags;
    int key;
    int dx;
    int dy;
    bool operator==(const Ev&) const = default;
};

// Test failures print events through this. Flags and key appear in hex, and the stream is set back
// to decimal for the signed steps.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{flags " << std::hex << e.flags << " key " << e.key << std::dec << " dx " << e.dx
              << " dy " << e.dy << "}";
}

// Reads one event as the main screen does, and checks on each call that the return value repeats
// the flags stored in the event.
Ev read_main() {
    InputEvent ev{};
    int r = in_read_event(ev);
    EXPECT_EQ(r, ev.flags);
    return Ev{ev.flags, ev.key, ev.dx, ev.dy};
}

// The counterpart for text fields. Both readers draw on the same keyboard queue, mouse driver and
// macro playback, so a test may switch between them.
Ev read_text() {
    InputEvent ev{};
    int r = in_read_text_event(ev);
    EXPECT_EQ(r, ev.flags);
    return Ev{ev.flags, ev.key, ev.dx, ev.dy};
}

// Keyboard, mouse, macros and speaker are global state, so each test begins by putting them into a
// known condition. The order matters: the driver has to be installed before mouse_open, and the
// arena has to exist before macros are stored in it.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        host_clear_hooks();
        clock_set_virtual(true);
        kbd_clear();
        mdrv_set_installed(true);
        mdrv_set_buttons(0);
        arena_init();
        macro_set_storage(arena_alloc);
        macro_clear_all();
        // Eight driver pixels make one cursor step; tests that do not set a speed themselves count
        // on this.
        mouse_set_speed(8);
        NOBEEP = false;
        // The address is handed over, not the value, so a test can change NOBEEP later and the
        // next beep obeys it.
        in_set_beep_mute(&NOBEEP);
        spk_reset_count();
        ASSERT_EQ(mouse_open(), 0);
    }
    void TearDown() override { clock_set_virtual(false); }

    // The shift state stays set after the key has been read. A test that goes on with unshifted
    // input must clear it with kbd_set_shift(0) or type another key.
    static void type(std::uint8_t ch, std::uint8_t scan, std::uint8_t shift = 0) {
        kbd_set_shift(shift);
        ASSERT_TRUE(kbd_push(ch, scan));
    }
    // Looks up the character and scan code for a named key under the given shift state, then
    // queues them like any other pair.
    static void type_key(KbdKey k, std::uint8_t shift = 0) {
        KbdPair p{};
        ASSERT_TRUE(kbd_key_pair(k, shift, &p));
        type(p.ch, p.scan, shift);
    }
    // Every event a macro plays when nothing else is typed.
    static std::vector<Ev> play(int slot) {
        macro_start(slot);
        std::vector<Ev> out;
        // The limit of 200 events ends the loop even if playback never runs dry. After a break at
        // a wait step, the rest of the macro stays pending.
        while (macro_playback_depth() > 0 && out.size() < 200) {
            Ev e = read_main();
            if (e.flags == 0) break;  // a wait step: real input is being read
            out.push_back(e);
        }
        return out;
    }
};

// Short names for the event flags, combined with | in the tables below.
constexpr int K = EV_KEY, M = EV_MOVE, S = EV_SHIFT, C = EV_CTRL;

TEST_F(Input, MouseStepsKeepRemainderInDriver) {
    struct Case {
        int divisor;
        int offset_x;
        int offset_y;
        Ev expect;
        int driver_x;
        int driver_y;
    };
    // The parking position is (296, 96). An offset of 20 at divisor 8 gives 2 steps and leaves 4,
    // so the driver is put at 300. Division truncates toward zero: -20 gives -2 steps and leaves
    // -4, hence 292. In the last row -90 / 32 is -2 with -26 left, hence 96 - 26 = 70.
    const Case cases[] = {
        {8, 20, 0, {M, 0, 2, 0}, 300, 96},
        {8, -20, 0, {M, 0, -2, 0}, 292, 96},
        {8, 7, 0, {0, 0, 0, 0}, 303, 96},
        {4, -296, 0, {M, 0, -74, 0}, 296, 96},
        {8, 3, 17, {M, 0, 0, 2}, 299, 97},
        {32, 100, -90, {M, 0, 3, -2}, 300, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << " offset " << c.offset_x << ","
                                        << c.offset_y);
        mouse_set_speed(c.divisor);
        // Setting an absolute position wipes out the remainder of the previous case.
        mdrv_set_position(static_cast<std::int16_t>(MOUSE_PARK_X + c.offset_x),
                          static_cast<std::int16_t>(MOUSE_PARK_Y + c.offset_y));
        EXPECT_EQ(read_main(), c.expect);
        MouseState ms = mdrv_read();
        EXPECT_EQ(ms.x, c.driver_x);
        EXPECT_EQ(ms.y, c.driver_y);
    }
}

// Seven pixels are less than one step and yield no event, but they remain in the driver. One more
// makes eight: a single step, after which the driver is back at its parking position.
TEST_F(Input, SlowMotionAddsUpInDriver) {
    mdrv_add_pixels(7, 0);
    EXPECT_EQ(read_main(), (Ev{0, 0, 0, 0}));
    mdrv_add_pixels(1, 0);
    EXPECT_EQ(read_main(), (Ev{M, 0, 1, 0}));
    EXPECT_EQ(mdrv_read().x, MOUSE_PARK_X);
    // Shift held while the mouse moves shows in the event.
    mdrv_add_pixels(0, -8);
    kbd_set_shift(KBD_LSHIFT);
    EXPECT_EQ(read_main(), (Ev{M | S, 0, 0, -1}));
}

// Values outside 4 to 32, negative ones included, are replaced by the nearer bound without an
// error.
TEST_F(Input, MouseSpeedIsClamped) {
    const int cases[][2] = {{0, 4}, {3, 4}, {4, 4}, {20, 20}, {32, 32}, {33, 32}, {-5, 4}};
    for (auto [given, kept] : cases) {
        mouse_set_speed(given);
        EXPECT_EQ(mouse_get_speed(), kept) << given;
    }
}

// Left acts as Enter and right as Escape. A button pressed while the other is down is dropped for
// good: it gives no key at once and none after both are released.
TEST_F(Input, MouseButtonsGiveOneKeyPerPress) {
    mdrv_set_buttons(MDRV_LEFT);
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    EXPECT_EQ(read_main().flags & K, 0);  // still held: nothing more
    mdrv_set_buttons(MDRV_LEFT | MDRV_RIGHT);
    EXPECT_EQ(read_main().flags & K, 0);  // right while left is held
    mdrv_set_buttons(0);
    EXPECT_EQ(read_main().flags & K, 0);
    mdrv_set_buttons(MDRV_RIGHT);
    EXPECT_EQ(read_main(), (Ev{K, 0x1B, 0, 0}));
    mdrv_set_buttons(MDRV_RIGHT | MDRV_LEFT);
    EXPECT_EQ(read_main().flags & K, 0);  // left while right is held
    mdrv_set_buttons(0);
    // This read lets the reader see both buttons up before the next press.
    read_main();
    // The text reader knows the buttons too.
    mdrv_set_buttons(MDRV_LEFT);
    EXPECT_EQ(read_text(), (Ev{K, 0x0D, 0, 0}));
}

// A click pressed and released between two reads (a touchpad tap, or a
// window system delivering both at once) is still one key.
TEST_F(Input, QuickClicksBetweenReadsAreNotLost) {
    struct Case {
        std::uint16_t button;
        bool text_reader;
        std::uint8_t key;
    };
    const Case cases[] = {{MDRV_LEFT, false, 0x0D}, {MDRV_RIGHT, false, 0x1B}, {MDRV_LEFT, true, 0x0D}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << (c.text_reader ? " text" : ""));
        mdrv_set_buttons(c.button);
        // The button is already up when the reader looks, so its current state shows nothing; the
        // key has to come from a press the driver remembered.
        mdrv_set_buttons(0);
        Ev e = c.text_reader ? read_text() : read_main();
        EXPECT_EQ(e, (Ev{K, c.key, 0, 0}));
        EXPECT_EQ(read_main().flags & K, 0) << "one key per click";
    }
    // A quick left click while right is held is still refused.
    mdrv_set_buttons(MDRV_RIGHT);
    EXPECT_EQ(read_main(), (Ev{K, 0x1B, 0, 0}));
    // Right stays down throughout while left goes down and up between two reads.
    mdrv_set_buttons(MDRV_RIGHT | MDRV_LEFT);
    mdrv_set_buttons(MDRV_RIGHT);
    EXPECT_EQ(read_main().flags & K, 0);
}

// The driver's button press and release data: counts since the last call
// for that button, the position of the last one, the state now.
TEST_F(Input, DriverCountsPressesAndReleasesWithPositions) {
    mdrv_set_position(100, 50);
    mdrv_set_buttons(MDRV_LEFT);
    mdrv_set_position(110, 60);
    mdrv_set_buttons(0);
    mdrv_set_buttons(MDRV_LEFT);
    mdrv_set_buttons(MDRV_LEFT | MDRV_RIGHT);
    // Left went down at (100, 50) and again at (110, 60), so the count is 2 and the position is
    // that of the second press. The buttons field shows the present state, which includes the
    // right button pressed since.
    MouseButtonData p = mdrv_press_data(0);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 60);
    EXPECT_EQ(p.buttons, MDRV_LEFT | MDRV_RIGHT);
    EXPECT_EQ(mdrv_press_data(0).count, 0) << "reset by the call";
    // Presses and releases are counted apart: reading the presses has not cleared this release.
    MouseButtonData r = mdrv_release_data(0);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.x, 110);
    EXPECT_EQ(mdrv_press_data(1).count, 1);
    EXPECT_EQ(mdrv_release_data(1).count, 0);
    EXPECT_EQ(mdrv_press_data(7).count, 0) << "no such button";
    mdrv_set_buttons(MDRV_LEFT);
    mdrv_reset();
    EXPECT_EQ(mdrv_press_data(0).count, 0) << "a reset forgets";
}

TEST_F(Input, NoMouseMeansKeyboardOnly) {
    mdrv_set_installed(false);
    EXPECT_EQ(mouse_open(), 1);
    EXPECT_FALSE(mouse_is_present());
    // The driver's own read counter shows whether the readers touch it. With no mouse found they
    // must leave it alone, even though a button is set here.
    int reads = mdrv_reads();
    mdrv_set_buttons(MDRV_LEFT);
    EXPECT_EQ(read_main(), (Ev{0, 0, 0, 0}));
    EXPECT_EQ(read_text(), (Ev{0, 0, 0, 0}));
    EXPECT_EQ(mdrv_reads(), reads);
    type('a', 0x1E);
    EXPECT_EQ(read_main(), (Ev{K, 'a', 0, 0}));
}

TEST_F(Input, MouseOpenProgramsTheDriver) {
    // Moving away from the parking position first makes it visible that mouse_open moves the
    // pointer back.
    mdrv_set_position(0, 0);
    ASSERT_EQ(mouse_open(), 0);
    MouseState ms = mdrv_read();
    EXPECT_EQ(ms.x, MOUSE_PARK_X);
    EXPECT_EQ(ms.y, MOUSE_PARK_Y);
    EXPECT_FALSE(mdrv_pointer_visible());
    mdrv_set_position(1000, 1000);  // clamped to the range it set
    ms = mdrv_read();
    EXPECT_EQ(ms.x, 639);
    EXPECT_EQ(ms.y, 399);
    mdrv_set_position(MOUSE_PARK_X, MOUSE_PARK_Y);
    mdrv_add_mickeys(5, 3);  // ratio 8 per 8: one pixel per mickey
    ms = mdrv_read();
    EXPECT_EQ(ms.x, MOUSE_PARK_X + 5);
    EXPECT_EQ(ms.y, MOUSE_PARK_Y + 3);
}

TEST_F(Input, KeysFromBiosPairs) {
    struct Case {
        const char* what;
        std::uint8_t ch, scan, shift;
        int result;  // -1: same as the event's flags with nothing else
        Ev expect;
    };
    // Cursor keys carry character 0x00 (keypad) or 0xE0 (grey keys) and are recognised by scan
    // code, which differs when Ctrl is held. A control code with no macro still reports Ctrl,
    // while ignored keys such as Home report no flags, not even Shift.
    const Case cases[] = {
        {"letter", 'p', 0x19, 0, 0, {K, 'p', 0, 0}},
        {"shifted letter", 'P', 0x19, KBD_LSHIFT, 0, {K | S, 'P', 0, 0}},
        {"Enter", 0x0D, 0x1C, 0, 0, {K, 0x0D, 0, 0}},
        {"Backspace", 0x08, 0x0E, 0, 0, {K, 0x08, 0, 0}},
        {"Escape", 0x1B, 0x01, 0, 0, {K, 0x1B, 0, 0}},
        {"Shift+Escape", 0x1B, 0x01, KBD_RSHIFT, 0, {K | S, 0x1B, 0, 0}},
        {"Ctrl+Backspace (7Fh)", 0x7F, 0x0E, KBD_CTRL, 0, {C, 0, 0, 0}},
        {"high byte", 0x82, 0x00 + 0x01, 0, 0, {0, 0, 0, 0}},
        {"control code 1Ch", 0x1C, 0x2B, KBD_CTRL, 0, {C, 0, 0, 0}},
        {"grey Up", 0xE0, 0x48, 0, 0, {M, 0, 0, -1}},
        {"keypad Down", 0x00, 0x50, 0, 0, {M, 0, 0, 1}},
        {"Shift+Right", 0xE0, 0x4D, KBD_LSHIFT, 0, {M | S, 0, 1, 0}},
        {"Ctrl+Left", 0xE0, 0x73, KBD_CTRL, 0, {M | C, 0, -1, 0}},
        {"Ctrl+Right", 0xE0, 0x74, KBD_CTRL, 0, {M | C, 0, 1, 0}},
        {"Ctrl+Up", 0xE0, 0x8D, KBD_CTRL, 0, {M | C, 0, 0, -1}},
        {"Ctrl+Down", 0x00, 0x91, KBD_CTRL, 0, {M | C, 0, 0, 1}},
        {"Home is ignored", 0xE0, 0x47, KBD_LSHIFT, 0, {0, 0, 0, 0}},
        {"F11 is ignored", 0x00, 0x85, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(c.ch, c.scan, c.shift);
        EXPECT_EQ(read_main(), c.expect);
        // Ignored keys must leave the queue as well, or they would block everything typed after
        // them.
        EXPECT_EQ(kbd_count(), 0);
    }
}

// Here bytes the main reader drops, such as 0x82, arrive as keys because they may be half of a
// double-byte character. The scan code separates a typed 0xE0 (scan 0) from a grey cursor key
// (scan 0x48).
TEST_F(Input, TextReaderDeliversEveryByte) {
    struct Case {
        const char* what;
        std::uint8_t ch, scan, shift;
        Ev expect;
    };
    const Case cases[] = {
        {"Tab", 0x09, 0x0F, 0, {K, 0x09, 0, 0}},
        {"Enter", 0x0D, 0x1C, 0, {K, 0x0D, 0, 0}},
        {"Escape", 0x1B, 0x01, 0, {K, 0x1B, 0, 0}},
        {"lead byte", 0x82, 0x00, 0, {K, 0x82, 0, 0}},
        {"trail byte", 0xA0, 0x00, 0, {K, 0xA0, 0, 0}},
        {"DEL", 0x7F, 0x0E, 0, {K, 0x7F, 0, 0}},
        {"E0h byte typed as a character", 0xE0, 0x00, 0, {K, 0xE0, 0, 0}},
        {"grey cursor key", 0xE0, 0x48, 0, {0, 0, 0, 0}},
        {"F1 starts nothing", 0x00, 0x3B, 0, {0, 0, 0, 0}},
        {"cursor key", 0x00, 0x4B, KBD_LSHIFT, {S, 0, 0, 0}},
    };
    // F1 gets a macro so that its case means something; with an empty slot nothing could start
    // anyway.
    ASSERT_EQ(macro_define(MACRO_FIRST_FKEY, "Z"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(c.ch, c.scan, c.shift);
        EXPECT_EQ(read_text(), c.expect);
        EXPECT_EQ(macro_playback_depth(), 0);
    }
    // Mouse motion is never reported in text fields.
    kbd_set_shift(0);
    // Forty pixels would be five steps for the main reader.
    mdrv_add_pixels(40, 0);
    EXPECT_EQ(read_text(), (Ev{0, 0, 0, 0}));
}

TEST_F(Input, TabStartsCtrlIMacroOnlyOutsideTextFields) {
    ASSERT_EQ(macro_define('I' - 'A', "Q#N"), 0);
    type_key(KK_TAB);
    // The read that starts a macro returns an empty event; playback begins with the next read.
    EXPECT_EQ(read_main(), (Ev{0, 0, 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 'Q', 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    type_key(KK_TAB);
    EXPECT_EQ(read_text(), (Ev{K, 0x09, 0, 0}));
    EXPECT_EQ(macro_playback_depth(), 0);
    // Ctrl+I itself starts it from a text field.
    type(0x09, 0x17, KBD_CTRL);
    EXPECT_EQ(read_text(), (Ev{C, 0, 0, 0}));
    // Both events, Q and Enter, are still pending.
    EXPECT_EQ(macro_playback_depth(), 2);
}

// Slots run from Ctrl+A at 0, so a letter's slot is its distance from 'A'. Function keys follow
// from MACRO_FIRST_FKEY, with F10 nine places on.
TEST_F(Input, ControlCodesAndFunctionKeysStartMacros) {
    ASSERT_EQ(macro_define(0, "A"), 0);                      // Ctrl+A
    ASSERT_EQ(macro_define('H' - 'A', "H"), 0);              // Ctrl+H
    ASSERT_EQ(macro_define(MACRO_FIRST_FKEY + 9, "T"), 0);   // F10
    struct Case {
        std::uint8_t ch, scan, shift;
        int key;
    };
    const Case cases[] = {
        {0x01, 0x1E, KBD_CTRL, 'A'},
        {0x08, 0x23, KBD_CTRL, 'H'},  // Ctrl+H is not Backspace
        {0x00, 0x44, 0, 'T'},
    };
    for (const Case& c : cases) {
        type(c.ch, c.scan, c.shift);
        EXPECT_EQ(read_main().flags & K, 0);
        // Ctrl is released before playback, so the flags expected next are those of the macro
        // alone.
        kbd_set_shift(0);
        EXPECT_EQ(read_main(), (Ev{K, c.key, 0, 0}));
    }
}

TEST_F(Input, MacroTextParsing) {
    struct Case {
        const char* text;
        std::vector<Ev> events;
    };
    // #S and #C apply to the next event only, and the later one wins: #S#CX gives Ctrl with X, not
    // both. Letters after # may be lower case, ## stands for # itself and #_ for a space. Unknown
    // codes, a lone # at the end and a modifier with nothing after it yield no event.
    const std::vector<Case> cases = {
        {"ABC#N", {{K, 'A', 0, 0}, {K, 'B', 0, 0}, {K, 'C', 0, 0}, {K, 0x0D, 0, 0}}},
        {"#C#R#S#D", {{M | C, 0, 1, 0}, {M | S, 0, 0, 1}}},
        {"#S#CX", {{K | C, 'X', 0, 0}}},
        {"#L#U", {{M, 0, -1, 0}, {M, 0, 0, -1}}},
        {"##Z#_#B#E", {{K, '#', 0, 0}, {K, 'Z', 0, 0}, {K, ' ', 0, 0}, {K, 0x08, 0, 0}, {K, 0x1B, 0, 0}}},
        {"#n#r", {{K, 0x0D, 0, 0}, {M, 0, 1, 0}}},
        {"AB#", {{K, 'A', 0, 0}, {K, 'B', 0, 0}}},
        {"#Q#1A", {{K, 'A', 0, 0}}},
        {"#SA#C", {{K | S, 'A', 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One slot serves all cases, so each definition must fully replace the one before.
        ASSERT_EQ(macro_define(3, c.text), 0);
        EXPECT_EQ(play(3), c.events);
        EXPECT_EQ(macro_playback_depth(), 0);
    }
}

// The results are 0 for stored, 1 for a slot out of range, 2 for more than 80 events and 3 for no
// memory.
TEST_F(Input, MacroDefineResults) {
    EXPECT_EQ(macro_define(-1, "A"), 1);
    EXPECT_EQ(macro_define(MACRO_SLOTS, "A"), 1);
    std::string eighty(80, 'X');
    EXPECT_EQ(macro_define(0, eighty.c_str()), 0);
    EXPECT_EQ(play(0).size(), 80u);
    EXPECT_EQ(macro_define(1, (eighty + "Y").c_str()), 2);
    // A lone # past the eightieth event is refused too, although at the end of a shorter text it
    // is simply ignored.
    EXPECT_EQ(macro_define(1, (eighty + "#").c_str()), 2);
    EXPECT_TRUE(play(1).empty());
    // Modifiers alone are not events, so they do not count towards 80.
    EXPECT_EQ(macro_define(2, ("#S#C#S" + eighty).c_str()), 0);

    // No memory left in the arena: the slot is left empty.
    ASSERT_EQ(macro_define(4, "OLD"), 0);
    while (arena_free_bytes() > 8) arena_alloc(static_cast<std::uint16_t>(arena_free_bytes() - 8 > 60000 ? 60000 : arena_free_bytes() - 8));
    // At most eight bytes are free by now, too few for ten events. The old text is gone as well: a
    // failed definition does not bring it back.
    EXPECT_EQ(macro_define(4, "ABCDEFGHIJ"), 3);
    EXPECT_TRUE(play(4).empty());
}

// While a macro waits, keys and mouse motion come from the user and leave the macro in place.
// Enter ends the wait.
TEST_F(Input, WaitStepHandsControlToTheUser) {
    ASSERT_EQ(macro_define(5, "X#W#NY"), 0);
    macro_start(5);
    EXPECT_EQ(read_main(), (Ev{K, 'X', 0, 0}));
    EXPECT_EQ(read_main(), (Ev{0, 0, 0, 0}));  // waiting; nothing typed
    type('q', 0x10);
    EXPECT_EQ(read_main(), (Ev{K, 'q', 0, 0}));
    mdrv_add_pixels(16, 0);
    EXPECT_EQ(read_main(), (Ev{M, 0, 2, 0}));  // the user moves the cursor
    // The wait step itself still counts, along with the Enter and Y after it.
    EXPECT_EQ(macro_playback_depth(), 3);
    type_key(KK_ENTER);
    // This Enter is the user's own, passed on as well as ending the wait; the next is the macro's
    // #N.
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 'Y', 0, 0}));
    EXPECT_EQ(macro_playback_depth(), 0);

    // Left button ends the wait as Enter does.
    macro_start(5);
    read_main();
    mdrv_set_buttons(MDRV_LEFT);
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    mdrv_set_buttons(0);
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 'Y', 0, 0}));
}

TEST_F(Input, EscapeDuringWaitAbandonsTheMacro) {
    ASSERT_EQ(macro_define(5, "X#W#NY"), 0);
    struct Case {
        const char* what;
        bool text_reader;
        bool mouse;
        int flags;
    };
    // The main reader marks an abandoned macro with EV_ABANDON. The text reader does so only for
    // the right button and reports the Escape key as Shift+Escape instead.
    const Case cases[] = {
        {"key, main reader", false, false, K | EV_ABANDON},
        {"right button, main reader", false, true, K | EV_ABANDON},
        {"key, text reader", true, false, K | S},
        {"right button, text reader", true, true, K | EV_ABANDON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        macro_start(5);
        EXPECT_EQ(read_main(), (Ev{K, 'X', 0, 0}));
        if (c.mouse)
            mdrv_set_buttons(MDRV_RIGHT);
        else
            type_key(KK_ESC);
        Ev e = c.text_reader ? read_text() : read_main();
        EXPECT_EQ(e, (Ev{c.flags, 0x1B, 0, 0}));
        // Abandoning discards the wait and everything after it.
        EXPECT_EQ(macro_playback_depth(), 0);
        mdrv_set_buttons(0);
        // Takes in the button release, so the next case starts with both buttons seen up.
        read_text();
    }
    // Without a macro Escape is plain.
    type_key(KK_ESC);
    EXPECT_EQ(read_text(), (Ev{K, 0x1B, 0, 0}));
}

// A macro started during a wait is examined for Enter and Escape at once. With neither it plays
// above the wait and returns to it; with Enter it removes the wait, and with Escape it removes the
// whole waiting macro. Its own events are played in each case.
TEST_F(Input, MacroStartedDuringWait) {
    ASSERT_EQ(macro_define(5, "X#W#NY"), 0);
    ASSERT_EQ(macro_define(6, "AB"), 0);
    ASSERT_EQ(macro_define(7, "C#N"), 0);
    ASSERT_EQ(macro_define(8, "D#E"), 0);

    macro_start(5);
    read_main();
    macro_start(6);  // stacked above the wait, runs first, wait stays
    EXPECT_EQ(read_main(), (Ev{K, 'A', 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 'B', 0, 0}));
    EXPECT_EQ(read_main(), (Ev{0, 0, 0, 0}));
    macro_start(7);  // has Enter: ends the wait
    EXPECT_EQ(read_main(), (Ev{K, 'C', 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    // The first Enter came from macro 7; this one is macro 5's #N, reached because the wait is
    // gone.
    EXPECT_EQ(read_main(), (Ev{K, 0x0D, 0, 0}));
    EXPECT_EQ(read_main(), (Ev{K, 'Y', 0, 0}));

    macro_start(5);
    read_main();
    macro_start(8);  // has Escape: abandons the other macro
    EXPECT_EQ(read_main(), (Ev{K, 'D', 0, 0}));
    // Played by a macro, Escape carries no EV_ABANDON flag, unlike one from the user during a
    // wait.
    EXPECT_EQ(read_main(), (Ev{K, 0x1B, 0, 0}));
    EXPECT_EQ(macro_playback_depth(), 0);

    macro_start(5);
    macro_cancel();
    EXPECT_EQ(macro_playback_depth(), 0);
    // Starting an empty slot or one out of range does nothing and reports no error.
    macro_start(30);  // empty slot
    macro_start(-1);
    macro_start(99);
    EXPECT_EQ(macro_playback_depth(), 0);
}

// At most 127 events can be pending over all nested macros. One that does not fit is refused
// whole, with a beep, and what was already pending stays.
TEST_F(Input, PlaybackStackLimitBeeps) {
    std::string sixty(60, 'X');
    ASSERT_EQ(macro_define(0, sixty.c_str()), 0);
    ASSERT_EQ(macro_define(1, std::string(67, 'Y').c_str()), 0);
    ASSERT_EQ(macro_define(2, std::string(68, 'Z').c_str()), 0);
    macro_start(0);
    macro_start(2);  // 60 + 68 = 128: refused
    EXPECT_EQ(macro_playback_depth(), 60);
    EXPECT_EQ(spk_beep_count(), 1u);
    macro_start(1);  // 60 + 67 = 127 fits
    EXPECT_EQ(macro_playback_depth(), 127);
    // The macro started last plays first, so Y comes before the sixty X events.
    EXPECT_EQ(read_main(), (Ev{K, 'Y', 0, 0}));
}

TEST_F(Input, BeepUnlessNobeep) {
    std::uint32_t t0 = clock_ms();
    in_beep();
    EXPECT_EQ(spk_beep_count(), 1u);
    EXPECT_FALSE(spk_is_on());
    EXPECT_EQ(spk_frequency(), 1200);
    // Time is virtual here, so the beep's length shows as an advance of the clock of at least 50
    // ms, with the speaker off again on return.
    EXPECT_GE(clock_ms() - t0, 50u);
    NOBEEP = true;
    in_beep();
    EXPECT_EQ(spk_beep_count(), 1u);
}

}  // namespace

// The PC-9801 back end's readers: key codes, macros from f.1..f.10, the
// shift state, direct console input in text fields, both mouse dialects,
// the buzzer.
#include <array>

#include "machine/pc98/buzzer.h"
#include "platform/input.h"
#include "pc98_fixture.h"

namespace {

std::array<uint8_t, 4096> macro_store;
std::size_t macro_used = 0;
uint8_t* take(uint16_t n) {
    if (macro_used + n > macro_store.size()) return nullptr;
    uint8_t* p = macro_store.data() + macro_used;
    macro_used += n;
    return p;
}

class Input98 : public Pc98Test {
protected:
    void SetUp() override {
        Pc98Test::SetUp();
        macro_used = 0;
        macro_set_storage(take);
        macro_clear_all();
        mouse_set_dialect(MOUSE_DIALECT_NEC_DRIVER);
        mouse_set_speed(8);
    }
    // Reads until the queue is used up and the reader has nothing more.
    static std::vector<InputEvent> read_all(int (*reader)(InputEvent&), int polls = 64) {
        std::vector<InputEvent> out;
        for (int i = 0; i < polls; ++i) {
            InputEvent ev{};
            int f = reader(ev);
            if (f & (EV_KEY | EV_MOVE)) out.push_back(ev);
        }
        return out;
    }
};

TEST_F(Input98, KeyCodesMoveTheCursorAndCtrlComesFromTheShiftState) {
    struct Case {
        Key98 key;
        int flags, dx, dy, ch;   // flags 0: nothing reported
    };
    const Case cases[] = {
        {key98(0, 0x3A), EV_MOVE, 0, -1, 0},
        {key98(0, 0x3B), EV_MOVE, -1, 0, 0},
        {key98(0, 0x3C), EV_MOVE, 1, 0, 0},
        {key98(0, 0x3D), EV_MOVE, 0, 1, 0},
        {key98(0, 0x3B, KBD_CTRL), EV_MOVE | EV_CTRL, -1, 0, 0},
        {key98(0, 0x3D, KBD_LSHIFT), EV_MOVE | EV_SHIFT, 0, 1, 0},
        {key98(0, 0x36), 0, 0, 0, 0},       // ROLL UP: no meaning here
        {key98(0, 0x48), 0, 0, 0, 0},       // keypad 6 with no character
        {char98('a'), EV_KEY, 0, 0, 'a'},
        {named98(KK_ESC), EV_KEY, 0, 0, 0x1B},
        {named98(KK_ENTER), EV_KEY, 0, 0, 0x0D},
        {named98(KK_BS), EV_KEY, 0, 0, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "char " << int(c.key.pair.ch) << " code "
                                        << int(c.key.pair.scan));
        type({c.key});
        InputEvent ev{};
        int f = in_read_event(ev);
        EXPECT_EQ(f, c.flags);
        EXPECT_EQ(ev.flags, c.flags);
        if (c.flags & EV_MOVE) {
            EXPECT_EQ(ev.dx, c.dx);
            EXPECT_EQ(ev.dy, c.dy);
        }
        if (c.flags & EV_KEY) { EXPECT_EQ(ev.key, c.ch); }
        EXPECT_EQ(kb98_count(), 0);
    }
}

TEST_F(Input98, FunctionKeysStartTheirMacros) {
    ASSERT_EQ(macro_define(MACRO_FIRST_FKEY, "X"), 0);        // f.1
    ASSERT_EQ(macro_define(MACRO_FIRST_FKEY + 9, "Z#N"), 0);  // f.10
    ASSERT_EQ(macro_define(2, "C"), 0);                       // Ctrl+C
    type({named98(KK_F1), named98(KK_F10), char98('c', KBD_CTRL)});
    std::vector<InputEvent> evs = read_all(in_read_event);
    ASSERT_EQ(evs.size(), 4u);
    EXPECT_EQ(evs[0].key, 'X');
    EXPECT_EQ(evs[1].key, 'Z');
    EXPECT_EQ(evs[2].key, 0x0D);
    EXPECT_EQ(evs[3].key, 'C');
}

TEST_F(Input98, AnEscapeThatAbandonsAMacroCarriesBitOneOnly) {
    ASSERT_EQ(macro_define(MACRO_FIRST_FKEY, "X#WY"), 0);
    // Keyboard in the main reader.
    type({named98(KK_F1), named98(KK_ESC)});
    std::vector<InputEvent> evs = read_all(in_read_event);
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[1].key, 0x1B);
    EXPECT_EQ(evs[1].flags & 0x03, 0x01);
    EXPECT_EQ(macro_playback_depth(), 0);

    // Right button in a text field.
    ASSERT_EQ(mouse_open(), 0);
    macro_start(MACRO_FIRST_FKEY);
    InputEvent ev{};
    in_read_text_event(ev);
    EXPECT_EQ(ev.key, 'X');
    mdrv_set_buttons(MDRV_RIGHT);
    ev = InputEvent{};
    in_read_text_event(ev);
    EXPECT_EQ(ev.key, 0x1B);
    EXPECT_EQ(ev.flags & (0x03 | EV_SHIFT), 0x01);
    mdrv_set_buttons(0);

    // Keyboard in a text field: Shift+Escape, as on the PC/AT.
    macro_start(MACRO_FIRST_FKEY);
    ev = InputEvent{};
    in_read_text_event(ev);
    type({named98(KK_ESC)});
    ev = InputEvent{};
    in_read_text_event(ev);
    EXPECT_EQ(ev.key, 0x1B);
    EXPECT_TRUE(ev.flags & EV_SHIFT);
}

TEST_F(Input98, TextFieldsTakeConsoleBytes) {
    ASSERT_EQ(macro_define(0, "Q"), 0);   // Ctrl+A
    type({key98(0x88, 0), key98(0x9F, 0), key98(0x09, 0x0F), named98(KK_UP), named98(KK_F1),
          char98('a', KBD_CTRL), key98(0x0D, 0x1C)});
    std::vector<InputEvent> evs = read_all(in_read_text_event);
    ASSERT_EQ(evs.size(), 5u);
    EXPECT_EQ(evs[0].key, 0x88);
    EXPECT_EQ(evs[1].key, 0x9F);
    EXPECT_EQ(evs[2].key, 0x09);   // Tab is a character here
    EXPECT_EQ(evs[3].key, 'Q');    // from the Ctrl+A macro; the cursor and f.1 keys gave nothing
    EXPECT_EQ(evs[4].key, 0x0D);
    for (const InputEvent& e : evs) EXPECT_FALSE(e.flags & EV_MOVE);
}

TEST_F(Input98, BothMouseDialectsGiveEnterAndEscape) {
    for (int dialect : {MOUSE_DIALECT_NEC_DRIVER, MOUSE_DIALECT_MICROSOFT}) {
        SCOPED_TRACE(testing::Message() << "dialect " << dialect);
        mouse_set_dialect(dialect);
        ASSERT_EQ(mouse_open(), 0);
        EXPECT_TRUE(mouse_is_present());
        // The first poll after the press is Enter, holding the button gives
        // nothing more.
        mdrv_set_buttons(MDRV_LEFT);
        InputEvent ev{};
        EXPECT_EQ(in_read_event(ev), EV_KEY);
        EXPECT_EQ(ev.key, 0x0D);
        EXPECT_EQ(in_read_event(ev), 0);
        mdrv_set_buttons(0);
        in_read_event(ev);
        mdrv_set_buttons(MDRV_RIGHT);
        EXPECT_EQ(in_read_event(ev), EV_KEY);
        EXPECT_EQ(ev.key, 0x1B);
        mdrv_set_buttons(MDRV_LEFT | MDRV_RIGHT);
        EXPECT_EQ(in_read_event(ev), 0);
        mdrv_set_buttons(0);
        in_read_event(ev);
        // Motion: 20 pixels right with divisor 8 gives two steps, the rest
        // stays with the driver.
        mdrv_add_pixels(20, 0);
        ev = InputEvent{};
        EXPECT_EQ(in_read_event(ev), EV_MOVE);
        EXPECT_EQ(ev.dx, 2);
        EXPECT_EQ(mdrv_read().x, MOUSE_PARK_X + 4);
        // The range reaches the bottom of the 400-line screen.
        mdrv_add_pixels(0, 1000);
        EXPECT_EQ(mdrv_read().y, 399);
    }
    mdrv_set_installed(false);
    EXPECT_EQ(mouse_open(), 1);
    EXPECT_FALSE(mouse_is_present());
    mdrv_set_installed(true);
}

TEST_F(Input98, TheBeepIsTheBuzzer) {
    buz_reset_count();
    in_beep();
    EXPECT_EQ(buz_beep_count(), 1u);
    EXPECT_FALSE(buz_is_on());
    static const bool mute = true;
    in_set_beep_mute(&mute);
    in_beep();
    in_set_beep_mute(nullptr);
    EXPECT_EQ(buz_beep_count(), 1u);
}

}  // namespace

// The enhanced keyboard's (character, scan code) pairs and the BIOS ring.
#include <gtest/gtest.h>

#include "machine/host_hooks.h"
#include "machine/pcat/keyboard_bios.h"

namespace {

constexpr std::uint8_t SH = KBD_LSHIFT, CT = KBD_CTRL, AL = KBD_ALT;

// A cursor key gives E0h as its character where the keypad's gives 0, and Shift turns keypad Left
// into '4' under the same scan code. Function keys run in tens: shifted F1 is 54h, so Ctrl F1 is
// 5Eh and Ctrl F10 67h; Alt F1 is then 68h and Alt F5 6Ch.
TEST(KeyboardBios, KeyPairs) {
    struct Case {
        KbdKey key;
        std::uint8_t shift;
        int ch, scan;  // -1: the combination gives nothing
    };
    const Case cases[] = {
        {KK_ENTER, 0, 0x0D, 0x1C},    {KK_ENTER, CT, 0x0A, 0x1C},    {KK_PAD_ENTER, 0, 0x0D, 0xE0},
        {KK_ESC, SH, 0x1B, 0x01},     {KK_BS, 0, 0x08, 0x0E},        {KK_BS, CT, 0x7F, 0x0E},
        {KK_TAB, 0, 0x09, 0x0F},      {KK_TAB, SH, 0x00, 0x0F},      {KK_TAB, CT, 0x00, 0x94},
        {KK_SPACE, 0, 0x20, 0x39},    {KK_UP, 0, 0xE0, 0x48},        {KK_UP, SH, 0xE0, 0x48},
        {KK_UP, CT, 0xE0, 0x8D},      {KK_DOWN, CT, 0xE0, 0x91},     {KK_LEFT, CT, 0xE0, 0x73},
        {KK_RIGHT, CT, 0xE0, 0x74},   {KK_RIGHT, AL, 0x00, 0x9D},    {KK_PAD_LEFT, 0, 0x00, 0x4B},
        {KK_PAD_LEFT, SH, '4', 0x4B}, {KK_PAD_UP, AL, -1, -1},       {KK_HOME, 0, 0xE0, 0x47},
        {KK_DEL, CT, 0xE0, 0x93},     {KK_F1, 0, 0x00, 0x3B},        {KK_F10, 0, 0x00, 0x44},
        {KK_F1, SH, 0x00, 0x54},      {KK_F10, CT, 0x00, 0x67},      {KK_F5, AL, 0x00, 0x6C},
        {KK_F12, 0, 0x00, 0x86},      {KK_NONE, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " shift " << int(c.shift));
        // Prefilled with a value no row expects, so a field left unwritten cannot pass for an
        // expected 0.
        KbdPair p{0xAA, 0xAA};
        bool ok = kbd_key_pair(c.key, c.shift, &p);
        ASSERT_EQ(ok, c.ch >= 0);
        if (!ok) continue;
        EXPECT_EQ(p.ch, c.ch);
        EXPECT_EQ(p.scan, c.scan);
    }
}

// Ctrl keeps the low five bits of a letter: 'Z' is 5Ah and gives 1Ah. Alt gives character 0, with
// the letter's scan code unchanged but the digit row moved to 78h and up. Ctrl 2 is a real pair
// whose character is 0, unlike Ctrl 3, which gives none; the return value tells them apart.
TEST(KeyboardBios, CharacterPairs) {
    struct Case {
        char c;
        std::uint8_t shift;
        int ch, scan;
        bool needs_shift;
    };
    const Case cases[] = {
        {'a', 0, 'a', 0x1E, false},  {'A', 0, 'A', 0x1E, true},    {'a', CT, 0x01, 0x1E, false},
        {'Z', CT, 0x1A, 0x2C, true}, {'p', 0, 'p', 0x19, false},   {'4', 0, '4', 0x05, false},
        {'*', 0, '*', 0x09, true},   {'0', 0, '0', 0x0B, false},   {'`', 0, '`', 0x29, false},
        {'~', 0, '~', 0x29, true},   {'/', 0, '/', 0x35, false},   {'?', 0, '?', 0x35, true},
        {'\\', 0, '\\', 0x2B, false}, {'"', 0, '"', 0x28, true},   {' ', 0, ' ', 0x39, false},
        {'[', CT, 0x1B, 0x1A, false}, {'2', CT, 0x00, 0x03, false}, {'x', AL, 0x00, 0x2D, false},
        {'1', AL, 0x00, 0x78, false}, {'0', AL, 0x00, 0x81, false}, {'-', AL, 0x00, 0x82, false},
        {'=', AL, 0x00, 0x83, false}, {'[', AL, 0x00, 0x1A, false}, {'3', CT, -1, -1, false},
        {'\t', 0, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "char '" << c.c << "' shift " << int(c.shift));
        KbdPair p{};
        bool ok = kbd_char_pair(c.c, c.shift, &p);
        ASSERT_EQ(ok, c.ch >= 0);
        // Asked before the refused rows are skipped, since the answer depends on the character
        // alone and holds for them too.
        EXPECT_EQ(kbd_char_needs_shift(c.c), c.needs_shift);
        if (!ok) continue;
        EXPECT_EQ(p.ch, c.ch);
        EXPECT_EQ(p.scan, c.scan);
    }
}

TEST(KeyboardBios, RingHoldsFifteenKeysInOrder) {
    // A hook left installed could supply keys of its own and upset the counts.
    host_clear_hooks();
    kbd_clear();
    for (int i = 0; i < KBD_BUFFER_KEYS; ++i) EXPECT_TRUE(kbd_push(static_cast<std::uint8_t>('a' + i), 0x10));
    // The sixteenth key is turned away without displacing an older one; the reads below still give
    // 'a' to 'o'.
    EXPECT_FALSE(kbd_push('z', 0x2C));
    EXPECT_EQ(kbd_count(), KBD_BUFFER_KEYS);
    KbdPair p{};
    ASSERT_TRUE(kbd_key_waiting(&p));
    EXPECT_EQ(p.ch, 'a');
    EXPECT_EQ(kbd_count(), KBD_BUFFER_KEYS);  // peeking leaves it
    for (int i = 0; i < KBD_BUFFER_KEYS; ++i) EXPECT_EQ(kbd_read_key().ch, 'a' + i);
    EXPECT_FALSE(kbd_key_waiting(&p));
    // Wrapping round the ring keeps the order.
    for (int round = 0; round < 3; ++round) {
        // Ten keys a round make thirty in all, twice what the ring holds, so the positions must
        // pass its end.
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(kbd_push(static_cast<std::uint8_t>('0' + i), 0));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(kbd_read_key().ch, '0' + i);
    }
    // With no host to supply a key, reading an empty buffer does not hang.
    EXPECT_EQ(kbd_read_key().ch, 0);
}

// The host is asked for input exactly when the program looks at an empty
// buffer, and a key it supplies is seen by the same call.
TEST(KeyboardBios, HostIsAskedOnlyWhenBufferIsEmpty) {
    kbd_clear();
    // Static, so that the lambda can count without a capture. It keeps its values between runs in
    // one process, hence the explicit zeroing.
    static int asked[3];
    asked[0] = asked[1] = asked[2] = 0;
    HostHooks h;
    // Only the waiting poll supplies a key. The plain key poll is counted but adds nothing, which
    // is why kbd_key_waiting answers false below.
    h.poll_keyboard = [](HostPoll why) {
        ++asked[why];
        if (why == HOST_POLL_WAIT) kbd_push('w', 0x11);
        if (why == HOST_POLL_SHIFT) kbd_set_shift(KBD_RSHIFT);
    };
    host_set_hooks(h);
    // The hook sets the shift state during this very call, and the result already shows it.
    EXPECT_EQ(kbd_shift_state(), KBD_RSHIFT);
    EXPECT_FALSE(kbd_key_waiting(nullptr));
    EXPECT_EQ(kbd_read_key().ch, 'w');
    // With 'x' in the buffer the next two calls must not reach the host, so the counters stay at
    // the one poll each from before.
    kbd_push('x', 0x2D);
    kbd_shift_state();
    kbd_key_waiting(nullptr);
    EXPECT_EQ(asked[HOST_POLL_SHIFT], 1);
    EXPECT_EQ(asked[HOST_POLL_KEY], 1);
    EXPECT_EQ(asked[HOST_POLL_WAIT], 1);
    // The hooks and the unread 'x' would otherwise carry over into whichever test runs next.
    host_clear_hooks();
    kbd_clear();
}

}  // namespace

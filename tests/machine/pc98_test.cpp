// The PC-9801's units: graphics planes and display state, the character
// generator, the keyboard BIOS with its key codes, the NEC mouse dialect and
// the buzzer.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "machine/font16.h"
#include "machine/host_hooks.h"
#include "machine/mouse_driver.h"
#include "machine/pc98/buzzer.h"
#include "machine/pc98/cg.h"
#include "machine/pc98/gvram.h"
#include "machine/pc98/keyboard98.h"
#include "machine/pc98/nec_mouse.h"
#include "machine/pc98/printer_bios98.h"
#include "machine/printer_port.h"

namespace {

TEST(Pc98Graphics, PlanesMakeTheColourNumber) {
    gv_reset();
    gv_bios_graphics_start();
    // Dot (9, 2): byte 2 * 80 + 1, bit 40h.
    gv_write(GV_SEG_BLUE, 161, 0x40);
    gv_write(GV_SEG_RED, 161, 0x40);
    gv_write(GV_SEG_GREEN, 161, 0x20);   // dot (10, 2)
    EXPECT_EQ(gv_pixel(9, 2), 5);        // blue + red = magenta
    EXPECT_EQ(gv_pixel(10, 2), 2);
    EXPECT_EQ(gv_pixel(8, 2), 0);
    // The planes end at 32000 bytes, the fourth segment holds nothing.
    uint32_t before = gv_change_count();
    gv_write(GV_SEG_BLUE, GV_PLANE_BYTES, 0xFF);
    gv_write(GV_SEG_EXTRA, 0, 0xFF);
    EXPECT_EQ(gv_read(GV_SEG_EXTRA, 0), 0);
    EXPECT_EQ(gv_change_count(), before);

    std::array<uint8_t, GV_WIDTH * GV_HEIGHT> idx{};
    gv_to_index8(idx.data(), GV_WIDTH);
    EXPECT_EQ(idx[2 * GV_WIDTH + 9], 5);
    // With the graphics display off the screen is black, the planes kept.
    gv_bios_graphics_stop();
    EXPECT_EQ(gv_pixel(9, 2), 0);
    EXPECT_EQ(gv_plane_byte(GV_SEG_BLUE, 161), 0x40);
}

TEST(Pc98Graphics, TheConsoleShowsOnTheTextScreenInFrontOfTheGraphics) {
    font16_set_path(FONT16_DEFAULT_PATH);
    Font16Routine narrow = nullptr;
    if (font16_query(0, 0x0810, narrow) != 0) GTEST_SKIP() << "no 16-dot font file";
    std::array<uint8_t, 16> a{};
    narrow('A', a.data());
    gv_reset();
    for (char c : std::string("xA\r\nB")) gv_bios_teletype(static_cast<uint8_t>(c));
    EXPECT_EQ(gv_text_char(1, 0), 'A');
    EXPECT_EQ(gv_text_char(0, 1), 'B');
    // Ink of "A" in cell (1, 0) shows white; with the text display off the
    // graphics (here off too) show instead.
    int r = 0;
    while (r < 16 && !(a[r] & 0x80 >> 2)) ++r;
    ASSERT_LT(r, 16);
    EXPECT_EQ(gv_pixel(8 + 2, r), 7);
    gv_bios_graphics_start();
    gv_write(GV_SEG_RED, static_cast<uint16_t>(r * 80 + 1), 0xFF);
    EXPECT_EQ(gv_pixel(8 + 2, r), 7);
    gv_bios_text_stop();
    EXPECT_EQ(gv_pixel(8 + 2, r), 4);
    // 25 lines scroll the first away.
    gv_bios_text_start();
    for (int i = 0; i < 24; ++i) gv_bios_teletype('\n');
    EXPECT_EQ(gv_text_char(0, 0), 'B');
    EXPECT_EQ(gv_text_cursor_row(), 24);
}

TEST(Pc98CharacterGenerator, PatternsComeFromTheFontWithTheirSize) {
    font16_set_path(FONT16_DEFAULT_PATH);
    Font16Routine wide = nullptr, narrow = nullptr;
    if (font16_query(1, 0x1010, wide) != 0 || font16_query(0, 0x0810, narrow) != 0)
        GTEST_SKIP() << "no 16-dot font file";
    std::array<uint8_t, 32> want{};
    std::array<uint8_t, CG_PATTERN_BUFFER> got{};

    // JIS 3021 is Shift JIS 889F.
    wide(0x889F, want.data());
    cg_read_pattern(0x3021, got.data());
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], 2);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + 2));
    // An odd row's cells 60h..7Eh skip the 7Fh trail byte: JIS 2160 is 8180.
    wide(0x8180, want.data());
    cg_read_pattern(0x2160, got.data());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + 2));

    narrow('A', want.data());
    cg_read_pattern(CG_ANK_ROW + 'A', got.data());
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 2);
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 16, got.begin() + 2));
    narrow(0xB1, want.data());   // half-width katakana A
    cg_read_pattern(CG_KANA_ROW + 0x31, got.data());
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 16, got.begin() + 2));

    // Outside the JIS rows: blank.
    cg_read_pattern(0x0000, got.data());
    EXPECT_TRUE(std::all_of(got.begin() + 2, got.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Pc98Keyboard, KeyCodesAndShiftState) {
    struct Case {
        KbdKey key;
        int ch, code;
    };
    const Case cases[] = {
        {KK_ESC, 0x1B, 0x00},  {KK_ENTER, 0x0D, 0x1C}, {KK_BS, 0x08, 0x0E},
        {KK_TAB, 0x09, 0x0F},  {KK_UP, 0x00, 0x3A},    {KK_LEFT, 0x00, 0x3B},
        {KK_RIGHT, 0x00, 0x3C}, {KK_DOWN, 0x00, 0x3D}, {KK_F1, 0x00, 0x62},
        {KK_F10, 0x00, 0x6B},  {KK_XFER, 0x00, 0x35}, {KK_HELP, 0x00, 0x3F},
        {KK_VF5, 0x00, 0x56},  {KK_NONE, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key));
        KbdPair p{};
        bool ok = kb98_key_pair(c.key, KBD_CTRL, &p);
        ASSERT_EQ(ok, c.ch >= 0);
        if (!ok) continue;
        EXPECT_EQ(p.ch, c.ch);
        EXPECT_EQ(p.scan, c.code);
    }
    KbdPair p{};
    ASSERT_TRUE(kb98_char_pair('a', KBD_CTRL, &p));
    EXPECT_EQ(p.ch, 0x01);
    EXPECT_EQ(p.scan, 0x1D);
    ASSERT_TRUE(kb98_char_pair('@', 0, &p));   // a key of its own on the JIS layout
    EXPECT_EQ(p.scan, 0x1A);
    EXPECT_FALSE(kb98_char_pair('\x7F', 0, &p));

    kb98_clear();
    kb98_set_shift(KBD_LSHIFT | KBD_CTRL | KBD_ALT);
    EXPECT_EQ(kb98_shift_state(), KB98_SHIFT | KB98_CTRL | KB98_GRPH);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(kb98_push('a', 0x1D));
    EXPECT_FALSE(kb98_push('b', 0x2D));   // the ring is full
    EXPECT_EQ(kb98_count(), 15);
    kb98_clear();

    // Direct console input: one byte per key, 0 for a key without a
    // character and when nothing waits.
    kb98_push(0x88, 0);
    kb98_push(0x9F, 0);
    kb98_push(0x00, 0x3A);
    EXPECT_EQ(kb98_dos_direct_input(), 0x88);
    EXPECT_EQ(kb98_dos_direct_input(), 0x9F);
    EXPECT_EQ(kb98_dos_direct_input(), 0);
    EXPECT_EQ(kb98_count(), 0);
    EXPECT_EQ(kb98_dos_direct_input(), 0);
}

TEST(Pc98Mouse, DialectsReportTheButtonsTheirWay) {
    host_clear_hooks();
    mdrv_set_installed(true);
    ASSERT_EQ(nmouse_reset(), 0xFFFF);
    NecMouseRead r = nmouse_read_nec();
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 200);
    mdrv_set_buttons(MDRV_LEFT);
    r = nmouse_read_nec();
    EXPECT_NE(r.ax, 0);
    EXPECT_EQ(r.bx, 0);
    r = nmouse_read_ms();
    EXPECT_EQ(r.bx, MDRV_LEFT);
    mdrv_set_buttons(MDRV_RIGHT);
    r = nmouse_read_nec();
    EXPECT_EQ(r.ax, 0);
    EXPECT_NE(r.bx, 0);
    nmouse_set_y_range_nec(0, 99);
    mdrv_add_pixels(0, 500);
    EXPECT_EQ(nmouse_read_nec().dx, 99);
    mdrv_set_buttons(0);
    mdrv_set_installed(false);
    EXPECT_EQ(nmouse_reset(), 0);
    mdrv_set_installed(true);
}

TEST(Pc98Buzzer, EachStartIsOneBeep) {
    buz_reset_count();
    buz_on();
    buz_on();
    EXPECT_TRUE(buz_is_on());
    EXPECT_EQ(buz_frequency(), BUZ_TONE_HZ);
    buz_off();
    EXPECT_FALSE(buz_is_on());
    EXPECT_EQ(buz_beep_count(), 1u);
}

TEST(Pc98Printer, TheOnePortIsTheFirstChannel) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kw98prn_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "P.PRN";
    prn_port_set_path(0, out.string());
    EXPECT_EQ(prn98_bios_status() & PRN98_READY, PRN98_READY);
    for (char c : std::string("\x1b@ok\f")) EXPECT_EQ(prn98_bios_send(std::uint8_t(c)) & PRN98_FAILED, 0);
    prn_port_close_all();
    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "\x1b@ok\f");
    // A path that cannot be opened: not ready.
    prn_port_set_path(0, (dir / "no" / "such" / "P.PRN").string());
    EXPECT_EQ(prn98_bios_status() & PRN98_READY, 0);
    prn_port_reset();
    fs::remove_all(dir);
}

}  // namespace

// The machine as a host sees it. Each machine model fills one MachineIo
// with its own units (the PC/AT's in machine/pcat/pcat_machine.h, the
// PC-9801's in machine/pc98/pc98_machine.h), and the hosts (window, headless run,
// screenshots) reach the machine only through it: the screen planes and
// palette, the keyboard buffer, the mouse, the speaker and the printer
// port. The program itself never sees this table; it programs the units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/keys.h"

// Mouse buttons as the driver reports them (BX of INT 33h AX=3).
constexpr std::uint16_t MDRV_LEFT = 0x01;
constexpr std::uint16_t MDRV_RIGHT = 0x02;

struct MachineRgb {
    std::uint8_t r, g, b;
};

struct MachineIo {
    const char* name;  // for messages: "PC/AT"

    // --- screen: the adapter's planes as pixels ---
    void (*screen_reset)();                   // power-on state, text mode
    void (*screen_allow_hires)(bool allowed); // --no-svga refuses the larger mode
    int (*screen_width)();
    int (*screen_height)();
    // Moves on every change of the picture, so a host presents only then.
    std::uint32_t (*screen_changes)();
    // Whole screen as colour indexes (rows pitch bytes apart) or as
    // 0x00RRGGBB (rows pitch_pixels apart).
    void (*screen_to_index8)(std::uint8_t* out, std::size_t pitch);
    void (*screen_to_rgb32)(std::uint32_t* out, std::size_t pitch_pixels);
    const MachineRgb* palette;  // the colours of the indexes (16 or 8)
    int palette_size;
    // The text screen's teletype, where the DOS console's characters go.
    void (*screen_teletype)(std::uint8_t ch);

    // --- keyboard buffer ---
    // The (character, scan code) pair the keyboard delivers for a key, or
    // for a printable ASCII character, with the KBD_* modifiers held;
    // false when that combination delivers nothing.
    bool (*key_pair)(KbdKey key, std::uint8_t shift, KbdPair* out);
    bool (*char_pair)(char c, std::uint8_t shift, KbdPair* out);
    bool (*key_push)(std::uint8_t ch, std::uint8_t scan);  // false: buffer full
    KbdPair (*key_take)();  // removes the first key (the buffer holds one)
    void (*key_set_shift)(std::uint8_t shift);
    void (*key_clear)();  // empties the buffer, releases the modifiers
    int (*key_count)();

    // --- mouse ---
    void (*mouse_add_mickeys)(int mx, int my);  // raw device motion
    void (*mouse_add_pixels)(int dx, int dy);   // motion in driver pixels
    void (*mouse_set_buttons)(std::uint16_t buttons);  // MDRV_* bits
    std::uint16_t (*mouse_buttons)();

    // --- speaker ---
    bool (*speaker_on)();
    std::uint16_t (*speaker_hz)();

    // --- printer port ---
    int printer_channels;
    // The host file or device a channel writes to ("" gives the default).
    void (*printer_set_path)(int channel, const std::string& path);
    // Writes out what is buffered and closes every channel (end of a run).
    void (*printer_close_all)();
    // Bytes sent to any channel so far: a print job is running while it moves.
    std::uint32_t (*printer_bytes_sent)();
};

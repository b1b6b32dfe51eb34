// Input events: keyboard, mouse and key macros as one stream.
//
// Every interactive loop of the editor (main menu, menus, cursor movement,
// prompts, text fields, option screens) polls these readers. The mouse is a
// relative device: its pointer is never shown, its motion becomes cursor
// steps like the arrow keys, its left and right buttons become Enter and
// Escape. Key macros (36 slots: Ctrl+A..Ctrl+Z and F1..F10, defined from
// KW.CFG) play back through the same stream; a wait step hands control to
// the user until Enter. The readers never block and return the flags byte
// (0 = nothing to report). The same interface is implemented by each machine
// back end (src/platform/pcat, src/platform/pc98).
#pragma once

#include <cstdint>

// Four bytes, filled by the readers. Key and movement never come together.
struct InputEvent {
    std::uint8_t flags;  // EV_* bits
    std::uint8_t key;    // character code when EV_KEY is set
    std::int8_t dx;      // steps right (+) / left (-) when EV_MOVE is set
    std::int8_t dy;      // steps down (+) / up (-) when EV_MOVE is set
};

constexpr std::uint8_t EV_KEY = 0x80;
constexpr std::uint8_t EV_MOVE = 0x40;
constexpr std::uint8_t EV_WAIT = 0x10;   // only in macros and on the playback stack
constexpr std::uint8_t EV_SHIFT = 0x08;
constexpr std::uint8_t EV_CTRL = 0x04;
// Set together on an Escape that abandoned a running macro; read by nobody,
// so such an Escape acts as a plain one.
constexpr std::uint8_t EV_ABANDON = 0x03;

constexpr int MACRO_SLOTS = 36;          // 0..25 Ctrl+A..Ctrl+Z, 26..35 F1..F10
constexpr int MACRO_FIRST_FKEY = 26;
constexpr int MACRO_MAX_EVENTS = 80;
constexpr int PLAYBACK_MAX = 127;        // entries on the playback stack
constexpr int MOUSE_PARK_X = 296;        // driver position the offsets are taken from
constexpr int MOUSE_PARK_Y = 96;
constexpr int MOUSE_SPEED_MIN = 4;
constexpr int MOUSE_SPEED_MAX = 32;
constexpr int MOUSE_SPEED_DEFAULT = 8;

// The reader for command, menu and cursor loops: the next macro event, or one
// keyboard event, or one mouse event. Returns ev.flags.
int in_read_event(InputEvent& ev);
// The reader for text fields: every character byte is a key (Enter, Tab,
// Escape, both bytes of a double-byte character); no movement is reported;
// function keys do not start macros.
int in_read_text_event(InputEvent& ev);
// 1200 Hz for 50 ms on the speaker unless the beep is muted.
void in_beep();
// The user's "no beep" choice: in_beep reads *mute each time (the editor
// points it at its NOBEEP setting at start-up); nullptr, the default, never
// mutes.
void in_set_beep_mute(const bool* mute);
bool in_beep_muted();

// True once after the user asked to end the program from outside it (the
// window's close button); the main loop then asks what File > Quit asks.
bool in_quit_requested();

// 0 = mouse ready, 1 = no mouse. Called once after the graphics device opens.
int mouse_open();
// Divisor of driver pixels per cursor step, clamped to 4..32.
void mouse_set_speed(int divisor);
int mouse_get_speed();
bool mouse_is_present();
// The mouse driver's dialect on machines that know two (the PC-9801:
// MOUSE_DIALECT_NEC, the default, or the Microsoft-compatible one); set
// before mouse_open. Other machines ignore it.
constexpr int MOUSE_DIALECT_NEC_DRIVER = 0;
constexpr int MOUSE_DIALECT_MICROSOFT = 1;
void mouse_set_dialect(int dialect);

// Empties all 36 slots (start-up, before KW.CFG is read) and the playback
// stack.
void macro_clear_all();
// Where macro texts are kept: take(n) returns n bytes that stay valid for
// the run, or nullptr when none are left (the editor passes the scratch
// arena's arena_alloc at start-up). Without one every definition fails with
// "no memory".
void macro_set_storage(std::uint8_t* (*take)(std::uint16_t n));
// Parses the macro text (already upper case, no blanks) into slot 0..35.
// 0 = defined, 1 = slot out of range, 2 = more than 80 events, 3 = no memory
// (slot left empty). The storage is taken as set above and kept.
int macro_define(int slot, const char* text);
// Pushes slot's macro on the playback stack; nothing for an empty slot; beeps
// and starts nothing when the stack would reach 128 entries.
void macro_start(int slot);
// Empties the playback stack (an operation failed: a running macro stops).
void macro_cancel();
// Entries on the playback stack (tests, and loops that want to know whether a
// macro is still running).
int macro_playback_depth();

// Graphics memory and display of the emulated PC-9801.
//
// Three bit planes of 32000 bytes (640 x 400, 80 bytes a row), each from
// offset 0 of its own segment: A800h blue, B800h green, B000h red; dot
// (x, y) is byte y * 80 + x / 8, bit 80h >> (x mod 8). The plane table of
// the machine also names E000h (the fourth plane of later models): it reads
// as 0 and ignores writes here. The display state is what the CRT BIOS
// (INT 18h) and the two mode ports set: graphics display on or off, text
// display on or off, the display area, the mode flip-flop (port 68h) and the
// colour mode (port 6Ah). The text screen is 80 x 25 cells of 8 x 16 dots
// in front of the graphics: the DOS console writes its lines there
// (gv_bios_teletype), and while the text display is on its characters show
// in white over the graphics, drawn from the character generator.
//
// The PC-9801 back end (src/platform/pc98) reads and writes the planes byte
// by byte and calls the BIOS functions; the hosts read pixels, the state
// and the change counter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::uint16_t GV_SEG_BLUE = 0xA800;
constexpr std::uint16_t GV_SEG_RED = 0xB000;
constexpr std::uint16_t GV_SEG_GREEN = 0xB800;
constexpr std::uint16_t GV_SEG_EXTRA = 0xE000;   // fourth plane of later models
constexpr std::uint16_t GV_PLANE_BYTES = 32000;
constexpr int GV_WIDTH = 640;
constexpr int GV_HEIGHT = 400;
constexpr int GV_TEXT_COLS = 80;
constexpr int GV_TEXT_ROWS = 25;

constexpr std::uint16_t GV_PORT_MODE = 0x68;      // mode flip-flop
constexpr std::uint16_t GV_PORT_MODE2 = 0x6A;     // 00h: 8-colour mode
constexpr std::uint8_t GV_AREA_640X400 = 0xC0;    // INT 18h AH=42h CH

// --- program side ---
// Plane memory at segment:offset; an offset past the plane or an unknown
// segment reads 0 and drops the write.
std::uint8_t gv_read(std::uint16_t segment, std::uint16_t offset);
void gv_write(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
// Port writes (68h, 6Ah); others are ignored.
void gv_out8(std::uint16_t port, std::uint8_t value);

// INT 18h display functions.
void gv_bios_text_start();                    // AH=0Ch
void gv_bios_text_stop();                     // AH=0Dh
void gv_bios_text_clear();                    // the text screen's cells become blank
void gv_bios_text_cursor(int col, int row);   // the text cursor (column, row from 0)
// The console's output: a character at the cursor (CR, LF and BS move it;
// the screen scrolls up at the bottom).
void gv_bios_teletype(std::uint8_t ch);
void gv_bios_graphics_start();                // AH=40h
void gv_bios_graphics_stop();                 // AH=41h
void gv_bios_display_area(std::uint8_t ch);   // AH=42h

// --- host and test side ---
void gv_reset();                    // power-on: planes cleared, text on, graphics off
bool gv_graphics_on();
bool gv_text_on();
std::uint8_t gv_display_area();     // CH of the last AH=42h (0 before any)
std::uint8_t gv_mode_port();        // last value written to port 68h
std::uint8_t gv_mode2_port();       // last value written to port 6Ah (FFh before any)
int gv_text_cursor_col();
int gv_text_cursor_row();
std::uint8_t gv_text_char(int col, int row);   // 0 outside the screen
// Colour number 0..7 of a dot: blue plane bit 0, green bit 1, red bit 2,
// or 7 where a character of the text screen has ink while the text display
// is on. Graphics count as 0 while the graphics display is off; 0 outside
// the screen.
std::uint8_t gv_pixel(int x, int y);
std::uint8_t gv_plane_byte(std::uint16_t segment, std::uint16_t offset);
// Increments on every plane write and every display change.
std::uint32_t gv_change_count();

struct GvRgb {
    std::uint8_t r, g, b;
};
// The eight digital colours in colour-number order.
extern const std::array<GvRgb, 8> gv_palette;
// Whole screen as colour numbers, rows pitch bytes apart (pitch >= 640).
void gv_to_index8(std::uint8_t* out, std::size_t pitch);
// Whole screen as 0x00RRGGBB, rows pitch_pixels apart.
void gv_to_rgb32(std::uint32_t* out, std::size_t pitch_pixels);

// The emulated VGA adapter: four 64 KB planes at segment A000h, the latches,
// the Graphics Controller (port 3CEh) and Sequencer Map Mask (port 3C4h), and
// the video BIOS calls the program uses (set mode, read mode, 8x14 ROM font).
//
// The PC/AT graphics back end (src/platform/pcat/gr*.cpp) programs it
// through the port and memory calls exactly as it would program the card.
// The hosts present it: they ask for the mode and size, convert the planes
// to pixels when the change counter moved, and read single pixels for
// screenshots and tests. Modes: 03h (80x25 text, 8 x 16 cells, written by
// the console through the BIOS teletype call), 12h (640x480x16), 6Ah
// (800x600x16, refused when the host turned it off).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr uint16_t VGA_PORT_GC = 0x3CE;    // Graphics Controller index/data
constexpr uint16_t VGA_PORT_SEQ = 0x3C4;   // Sequencer index/data
constexpr uint32_t VGA_PLANE_BYTES = 0x10000;

constexpr uint8_t VGA_MODE_TEXT = 0x03;
constexpr uint8_t VGA_MODE_640 = 0x12;
constexpr uint8_t VGA_MODE_800 = 0x6A;

// Port word write: index in the low byte, value in the high byte.
void vga_out16(uint16_t port, uint16_t word);
// Byte write to an index/data pair's index or data port (3CEh/3CFh,
// 3C4h/3C5h).
void vga_out8(uint16_t port, uint8_t value);

// Video memory at A000h:offset. A read loads the four latches; a write goes
// through the current write mode, function, bit mask and map mask.
uint8_t vga_read(uint16_t offset);
void vga_write(uint16_t offset, uint8_t value);

// INT 10h AH=00h: set mode (clears the planes and resets the registers).
// An unsupported (or refused) mode leaves the current one in place.
void vga_bios_set_mode(uint8_t mode);
// INT 10h AH=0Fh: the current mode.
uint8_t vga_bios_get_mode();
// INT 10h AX=1130h BH=02h: the 8x14 font, 14 bytes per code 0..255.
const uint8_t* vga_bios_font14();
// INT 10h AH=0Eh: writes a character at the text cursor in light grey on
// black and moves on; CR, LF (scrolling at the bottom), BS and BEL act as
// controls. Ignored in the graphics modes.
void vga_bios_teletype(uint8_t ch);
constexpr int VGA_TEXT_COLUMNS = 80;
constexpr int VGA_TEXT_ROWS = 25;
// Tests: the character in a text cell (0 outside the screen).
uint8_t vga_text_char(int column, int row);

// Host side.
void vga_reset();                    // power-on: mode 03h, registers cleared
void vga_set_svga_allowed(bool allowed);   // --no-svga turns 6Ah off
bool vga_svga_allowed();
uint8_t vga_mode();
int vga_width();                     // 640 / 800 (text mode: 640)
int vga_height();                    // 480 / 600 (text mode: 400)
bool vga_is_graphics();
// Colour index 0..15 of a pixel (in text mode, of the character cells);
// 0 outside the screen.
uint8_t vga_pixel(int x, int y);
// Increments on every video memory write and every mode set.
uint32_t vga_change_count();

struct VgaRgb {
    uint8_t r, g, b;
};
// The default 16-colour palette (never reprogrammed by the program).
extern const std::array<VgaRgb, 16> vga_palette;

// Whole screen as colour indexes, one byte per pixel, rows pitch bytes apart
// (pitch >= vga_width()). vga_height() rows.
void vga_to_index8(uint8_t* out, std::size_t pitch);
// Whole screen as 0x00RRGGBB, rows pitch_pixels apart.
void vga_to_rgb32(uint32_t* out, std::size_t pitch_pixels);

// Tests: the raw plane byte p (0..3) at offset.
uint8_t vga_plane_byte(int plane, uint16_t offset);

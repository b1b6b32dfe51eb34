// State shared by the units of the emulated VGA (vga_gc, vga_seq,
// vga_memory, vga_bios, vga_host). Not for use outside src/machine/pcat/vga*.
//
// Register values are kept as written and also pre-expanded into 32-bit
// masks, one byte per plane (plane 0 in the low byte), so that one byte
// write updates all four planes with a few AND/OR operations.
#pragma once

#include <array>
#include <cstdint>

// Graphics Controller index 5, the Mode register:
//   bits 0-1 write mode (0 set/reset + data, 1 latch copy, 2 colour, 3 masked
//   set/reset), bit 3 read mode (0 one plane, 1 colour compare).
struct GraphicsModeRegister {
    uint8_t raw = 0;
    uint8_t write_mode() const { return raw & 3; }
    uint8_t read_mode() const { return (raw >> 3) & 1; }
};

// Graphics Controller index 3, Data Rotate / Function Select:
//   bits 0-2 rotate count, bits 3-4 function (0 replace, 1 AND, 2 OR, 3 XOR).
struct DataRotateRegister {
    uint8_t raw = 0;
    uint8_t rotate_count() const { return raw & 7; }
    uint8_t function() const { return (raw >> 3) & 3; }
};

// The four latches, loaded by every video memory read.
union VgaLatch {
    uint32_t d;
    uint8_t b[4];
};

enum GcIndex : uint8_t {
    GC_SET_RESET = 0,
    GC_ENABLE_SET_RESET = 1,
    GC_COLOR_COMPARE = 2,
    GC_DATA_ROTATE = 3,
    GC_READ_MAP_SELECT = 4,
    GC_MODE = 5,
    GC_MISC = 6,
    GC_COLOR_DONT_CARE = 7,
    GC_BIT_MASK = 8,
    GC_REGISTERS = 9,
};

enum SeqIndex : uint8_t {
    SEQ_MAP_MASK = 2,
    SEQ_REGISTERS = 5,
};

struct VgaState {
    uint8_t mode = 0x03;
    bool svga_allowed = true;
    uint32_t changes = 0;

    uint8_t gc_index = 0;
    std::array<uint8_t, GC_REGISTERS> gc{};
    uint8_t seq_index = 0;
    std::array<uint8_t, SEQ_REGISTERS> seq{};

    GraphicsModeRegister gc_mode;
    DataRotateRegister data_rotate;
    uint32_t set_reset = 0;          // expanded Set/Reset
    uint32_t enable_set_reset = 0;   // expanded Enable Set/Reset
    uint32_t color_compare = 0;      // expanded Color Compare
    uint32_t color_dont_care = 0;    // expanded Color Don't Care
    uint32_t bit_mask = 0xFFFFFFFFu; // Bit Mask in every plane
    uint32_t map_mask = 0xFFFFFFFFu; // expanded Map Mask
    uint8_t read_map = 0;

    // The text screen (segment B800h): character and attribute per cell,
    // and the teletype cursor.
    std::array<uint16_t, 80 * 25> text{};
    int text_col = 0, text_row = 0;

    VgaLatch latch{0};
    // One entry per offset of segment A000h: byte p is plane p.
    std::array<uint32_t, 0x10000> vram{};
};

extern VgaState vga;

// 4-bit plane selection to one byte of FFh per selected plane.
constexpr uint32_t vga_expand4(uint8_t nibble) {
    return ((nibble & 1) ? 0x000000FFu : 0) | ((nibble & 2) ? 0x0000FF00u : 0) |
           ((nibble & 4) ? 0x00FF0000u : 0) | ((nibble & 8) ? 0xFF000000u : 0);
}

void vga_gc_write(uint8_t index, uint8_t value);
void vga_gc_reset();
void vga_text_clear();
// Colour index of pixel (x, y) of the text screen.
uint8_t vga_text_pixel(int x, int y);
void vga_seq_write(uint8_t index, uint8_t value);
void vga_seq_reset();

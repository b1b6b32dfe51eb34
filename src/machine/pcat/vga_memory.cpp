// Video memory at segment A000h: reads through the read modes into the
// latches, writes through the write modes, the function and the masks; and
// the port decoding that reaches the register units.
#include "machine/pcat/vga.h"
#include "machine/pcat/vga_internal.h"

VgaState vga;

static uint8_t rotate_right(uint8_t v, uint8_t n) {
    n &= 7;
    return n ? static_cast<uint8_t>((v >> n) | (v << (8 - n))) : v;
}

static uint32_t apply_function(uint32_t data) {
    switch (vga.data_rotate.function()) {
    case 1: return data & vga.latch.d;
    case 2: return data | vga.latch.d;
    case 3: return data ^ vga.latch.d;
    default: return data;
    }
}

uint8_t vga_read(uint16_t offset) {
    vga.latch.d = vga.vram[offset];
    if (vga.gc_mode.read_mode() == 0) return vga.latch.b[vga.read_map];
    // Colour compare: 1 where every plane not masked by Color Don't Care
    // matches the Color Compare colour.
    uint32_t diff = (vga.latch.d ^ vga.color_compare) & vga.color_dont_care;
    uint8_t any = static_cast<uint8_t>(diff | (diff >> 8) | (diff >> 16) | (diff >> 24));
    return static_cast<uint8_t>(~any);
}

void vga_write(uint16_t offset, uint8_t value) {
    uint32_t data;
    switch (vga.gc_mode.write_mode()) {
    case 0: {
        uint32_t cpu = rotate_right(value, vga.data_rotate.rotate_count()) * 0x01010101u;
        cpu = (cpu & ~vga.enable_set_reset) | (vga.set_reset & vga.enable_set_reset);
        data = apply_function(cpu);
        data = (data & vga.bit_mask) | (vga.latch.d & ~vga.bit_mask);
        break;
    }
    case 1:
        data = vga.latch.d;
        break;
    case 2: {
        data = apply_function(vga_expand4(value & 0x0F));
        data = (data & vga.bit_mask) | (vga.latch.d & ~vga.bit_mask);
        break;
    }
    default: {
        // The rotated CPU byte ANDed with the Bit Mask selects the pixels
        // that receive the Set/Reset colour.
        uint32_t mask = vga.bit_mask &
                        (rotate_right(value, vga.data_rotate.rotate_count()) * 0x01010101u);
        data = apply_function(vga.set_reset);
        data = (data & mask) | (vga.latch.d & ~mask);
        break;
    }
    }
    uint32_t& cell = vga.vram[offset];
    cell = (cell & ~vga.map_mask) | (data & vga.map_mask);
    ++vga.changes;
}

void vga_out8(uint16_t port, uint8_t value) {
    switch (port) {
    case VGA_PORT_GC: vga.gc_index = value; break;
    case VGA_PORT_GC + 1: vga_gc_write(vga.gc_index, value); break;
    case VGA_PORT_SEQ: vga.seq_index = value; break;
    case VGA_PORT_SEQ + 1: vga_seq_write(vga.seq_index, value); break;
    default: break;
    }
}

void vga_out16(uint16_t port, uint16_t word) {
    // A word write to an index port writes the index (low byte) and then the
    // data port (high byte).
    vga_out8(port, static_cast<uint8_t>(word));
    vga_out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(word >> 8));
}

uint8_t vga_plane_byte(int plane, uint16_t offset) {
    return static_cast<uint8_t>(vga.vram[offset] >> (8 * (plane & 3)));
}

// Graphics Controller: the registers behind port 3CEh (index) / 3CFh (data).
#include "machine/pcat/vga_internal.h"

void vga_gc_write(uint8_t index, uint8_t value) {
    if (index >= GC_REGISTERS) return;  // unused indexes are ignored by the card
    vga.gc[index] = value;
    switch (index) {
    case GC_SET_RESET:
        // The colour that set/reset writes into the planes (low four bits).
        vga.set_reset = vga_expand4(value & 0x0F);
        break;
    case GC_ENABLE_SET_RESET:
        // Planes whose write-mode-0 data comes from Set/Reset instead of the CPU.
        vga.enable_set_reset = vga_expand4(value & 0x0F);
        break;
    case GC_COLOR_COMPARE:
        vga.color_compare = vga_expand4(value & 0x0F);
        break;
    case GC_DATA_ROTATE:
        vga.data_rotate.raw = value;
        break;
    case GC_READ_MAP_SELECT:
        // The plane a read-mode-0 read returns.
        vga.read_map = value & 3;
        break;
    case GC_MODE:
        vga.gc_mode.raw = value;
        break;
    case GC_COLOR_DONT_CARE:
        vga.color_dont_care = vga_expand4(value & 0x0F);
        break;
    case GC_BIT_MASK:
        // Bits that the write may change; the others come from the latches.
        vga.bit_mask = value * 0x01010101u;
        break;
    default:
        break;
    }
}

void vga_gc_reset() {
    for (uint8_t i = 0; i < GC_REGISTERS; ++i) vga_gc_write(i, 0);
    vga_gc_write(GC_COLOR_DONT_CARE, 0x0F);
    vga_gc_write(GC_BIT_MASK, 0xFF);
    vga.gc_index = 0;
}

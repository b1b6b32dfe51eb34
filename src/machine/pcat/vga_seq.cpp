// Sequencer: the registers behind port 3C4h (index) / 3C5h (data). Only the
// Map Mask (index 2, the planes a write may change) affects this adapter.
#include "machine/pcat/vga_internal.h"

void vga_seq_write(uint8_t index, uint8_t value) {
    if (index >= SEQ_REGISTERS) return;
    vga.seq[index] = value;
    if (index == SEQ_MAP_MASK) vga.map_mask = vga_expand4(value & 0x0F);
}

void vga_seq_reset() {
    vga.seq = {};
    vga_seq_write(SEQ_MAP_MASK, 0x0F);
    vga.seq_index = 0;
}

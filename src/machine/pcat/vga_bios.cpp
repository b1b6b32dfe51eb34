// Video BIOS (INT 10h) services the program uses: set mode, read mode, and
// the address of the 8x14 ROM font.
#include "machine/pcat/vga.h"
#include "machine/pcat/vga_internal.h"

extern const std::array<uint8_t, 256 * 14> vga_font14_table;

static bool mode_supported(uint8_t mode) {
    if (mode == VGA_MODE_800) return vga.svga_allowed;
    return mode == VGA_MODE_TEXT || mode == VGA_MODE_640;
}

void vga_bios_set_mode(uint8_t mode) {
    // An unknown mode is ignored, as a BIOS without that mode does; the
    // caller finds out by reading the mode back.
    if (!mode_supported(mode)) return;
    vga.mode = mode;
    vga.vram.fill(0);
    vga_text_clear();
    vga.latch.d = 0;
    vga_gc_reset();
    vga_seq_reset();
    ++vga.changes;
}

uint8_t vga_bios_get_mode() { return vga.mode; }

const uint8_t* vga_bios_font14() { return vga_font14_table.data(); }

void vga_reset() {
    bool allowed = vga.svga_allowed;
    vga.mode = VGA_MODE_TEXT;
    vga.vram.fill(0);
    vga_text_clear();
    vga.latch.d = 0;
    vga_gc_reset();
    vga_seq_reset();
    vga.svga_allowed = allowed;
    ++vga.changes;
}

void vga_set_svga_allowed(bool allowed) { vga.svga_allowed = allowed; }
bool vga_svga_allowed() { return vga.svga_allowed; }

// PC/AT graphics device: mode selection and the write-mode-3 colour
// programme.
#include "machine/pcat/vga.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/pcat/gr_internal.h"

// The mode that was active before gr_open, put back by gr_close.
static uint8_t gr_saved_mode = VGA_MODE_TEXT;

void gr_open() {
    gr_saved_mode = vga_bios_get_mode();
    bool svga = false;
    if (svga_requested) {
        vga_bios_set_mode(VGA_MODE_800);
        if (vga_bios_get_mode() == VGA_MODE_800) {
            svga = true;
        } else {
            svga_failed = true;
            svga_requested = false;
        }
    }
    if (svga) {
        gr_set_geometry(800, 600);
    } else {
        vga_bios_set_mode(VGA_MODE_640);
        gr_set_geometry(640, 480);
    }
    gr_reset_clip();
    font_open();
}

void gr_close() {
    // The mode set clears the planes.
    font_close();
    vga_bios_set_mode(gr_saved_mode);
}

// Write mode 3 with set/reset: each byte written is the mask of pixels that
// receive the colour through the raster operation.
void gr_colour_programme(uint8_t colour, uint16_t rop) {
    if (gr_canvas) return gr_canvas_programme(colour, rop);
    gr_gc(5, 3);                                   // Mode: write mode 3, read mode 0
    gr_gc(1, 0x0F);                                // Enable Set/Reset: all planes
    gr_gc(0, colour & 0x0F);                       // Set/Reset: the colour
    vga_out16(VGA_PORT_GC, static_cast<uint16_t>(rop | 0x03));  // Function Select
    gr_gc(8, 0xFF);                                // Bit Mask: all bits
}

// The read loads the latches with the old pixels, which the unmasked bits
// and the exclusive-or need.
void gr_put_mask(uint32_t offset, uint8_t mask) {
    if (gr_canvas) return gr_canvas_put_mask(offset, mask);
    (void)vga_read(static_cast<uint16_t>(offset));
    vga_write(static_cast<uint16_t>(offset), mask);
}

// The PC/AT's text console is not on the graphics screen, so double-byte
// entry needs no room for an input front end and no text screen is shown.
uint16_t gr_ime_piece_bytes() { return 0; }
void gr_ime_begin(uint8_t* piece) { (void)piece; }
void gr_ime_end(const uint8_t* piece) { (void)piece; }
void gr_text_screen_off() {}

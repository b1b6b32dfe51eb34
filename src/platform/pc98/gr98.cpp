// PC-9801 graphics device: the display switched on and off through the CRT
// BIOS, and drawing plane by plane on the three planes without write modes.
// A colour's bit 0 is the blue plane (A800h), bit 1 the green (B800h), bit 2
// the red (B000h); colours 8..15 show as 0..7 with the same hues.
#include <algorithm>
#include <array>

#include "machine/pc98/cg.h"
#include "machine/pc98/gvram.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/gr_backend.h"

namespace {

// In colour-bit order; also the order of the planes in a saved area. The
// fourth segment of the machine's plane table is never drawn.
constexpr std::array<uint16_t, 3> PLANES = {GV_SEG_BLUE, GV_SEG_GREEN, GV_SEG_RED};
constexpr uint16_t SAVED_PLANE_SEGMENTS[4] = {GV_SEG_BLUE, GV_SEG_GREEN, GV_SEG_RED,
                                              GV_SEG_EXTRA};
constexpr int SCREEN_BYTES = 80 * 400;

uint8_t prog_colour = 0;
bool prog_xor = false;

// Whether the graphics display was on when gr_open ran; the editor starts
// with it off.
bool shown_before_open = false;
bool shown = false;

// Rows the input front end writes its conversion line over.
constexpr int16_t IME_TOP = 380;
constexpr int16_t IME_BOTTOM = 399;
constexpr uint16_t IME_PIECE_BYTES = 10000;
constexpr int IME_TEXT_ROW = 24;

void clear_planes() {
    for (uint16_t seg : PLANES)
        for (int i = 0; i < SCREEN_BYTES; ++i) gv_write(seg, static_cast<uint16_t>(i), 0);
}

void graphics_on() {
    clear_planes();
    gv_bios_text_clear();
    gv_bios_text_stop();                     // AH=0Dh
    gv_bios_graphics_start();                // AH=40h
    gv_bios_display_area(GV_AREA_640X400);   // AH=42h, CH=C0h: 640 x 400, all lines
    gv_out8(GV_PORT_MODE, 0x08);
    gv_out8(GV_PORT_MODE2, 0x00);            // 8-colour mode
    shown = true;
}

}  // namespace

void gr_open() {
    shown_before_open = shown;
    graphics_on();
    // There is no 800 x 600 mode to switch to.
    svga_requested = false;
    svga_failed = true;
    gr_set_geometry(640, 400);
    gr_reset_clip();
    font_open();
}

void gr_close() {
    clear_planes();
    font_close();
    if (shown_before_open) {
        graphics_on();
        return;
    }
    gv_bios_graphics_stop();   // AH=41h
    gv_bios_text_clear();
    gv_bios_text_start();      // AH=0Ch
    shown = false;
}

void gr_colour_programme(uint8_t colour, uint16_t rop) {
    if (gr_canvas) return gr_canvas_programme(colour, rop);
    prog_colour = colour & 0x07;
    prog_xor = rop != ROP_SET;
}

// Set: the dots take the colour in every plane (ORed in where the colour
// has the plane's bit, cleared where it has not). Exclusive-or: only the
// planes of the colour are inverted under the mask.
void gr_put_mask(uint32_t offset, uint8_t mask) {
    if (gr_canvas) return gr_canvas_put_mask(offset, mask);
    const uint16_t at = static_cast<uint16_t>(offset);
    for (std::size_t p = 0; p < PLANES.size(); ++p) {
        bool bit = prog_colour & (1u << p);
        uint16_t seg = PLANES[p];
        if (prog_xor) {
            if (bit) gv_write(seg, at, static_cast<uint8_t>(gv_read(seg, at) ^ mask));
        } else {
            uint8_t old = gv_read(seg, at);
            gv_write(seg, at, static_cast<uint8_t>(bit ? old | mask : old & ~mask));
        }
    }
}

void gr_clear_screen() {
    if (gr_canvas) return gr_canvas_clear();
    clear_planes();
}

const int gr_saved_planes = 3;

int16_t gr_save_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer,
                     std::size_t buffer_bytes) {
    SavedBlock b;
    if (!gr_save_begin(x1, y1, x2, y2, buffer, buffer_bytes, b)) return -1;
    uint8_t* out = buffer + 6;
    for (uint16_t seg : PLANES)
        for (int y = b.y; y < b.y + b.rows; ++y) {
            uint16_t off = gr_offset(b.col * 8, y);
            for (int c = 0; c < b.cols; ++c) *out++ = gv_read(seg, off++);
        }
    return 0;
}

// As many planes as the buffer says are written, in the order of the
// machine's plane table (a fourth goes to the segment nothing shows).
void gr_restore_area(int16_t x, int16_t y, const uint8_t* buffer) {
    SavedBlock b;
    if (!gr_restore_begin(x, y, buffer, b)) return;
    int planes = std::min<int>(buffer[4], 4);
    const uint8_t* in = buffer + 6;
    for (int p = 0; p < planes; ++p)
        for (int r = 0; r < b.rows; ++r) {
            uint16_t off = gr_offset(b.col * 8, b.y + r);
            for (int c = 0; c < b.cols; ++c) gv_write(SAVED_PLANE_SEGMENTS[p], off++, *in++);
        }
}

void gr_copy_row(int col, int cols, int from_y, int to_y) {
    for (uint16_t seg : PLANES) {
        uint16_t src = gr_offset(col * 8, from_y), dst = gr_offset(col * 8, to_y);
        for (int c = 0; c < cols; ++c) gv_write(seg, dst++, gv_read(seg, src++));
    }
}

uint16_t gr_ime_piece_bytes() { return IME_PIECE_BYTES; }

void gr_ime_begin(uint8_t* piece) {
    if (piece) {
        gr_save_area(0, IME_TOP, scr_max_x, IME_BOTTOM, piece, IME_PIECE_BYTES);
        gr_fill_box(0, IME_TOP, scr_max_x, IME_BOTTOM, 0, 0);
    }
    cg_set_access(0x00);   // AH=1Bh: code access, for the text screen
    gv_bios_text_clear();
    gv_bios_text_start();  // AH=0Ch
    gv_bios_text_cursor(1, IME_TEXT_ROW);
}

void gr_ime_end(const uint8_t* piece) {
    if (piece) gr_restore_area(0, IME_TOP, piece);
    gv_bios_text_clear();
    gv_bios_text_stop();   // AH=0Dh
    cg_set_access(0x01);   // back to dot access
}

void gr_text_screen_off() { gv_bios_text_stop(); }

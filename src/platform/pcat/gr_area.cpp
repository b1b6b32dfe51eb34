// PC/AT graphics device: clearing the screen, saved areas and copying rows.
// These copy whole bytes of all four planes: read mode 0 with Read Map
// Select to save, write mode 0 under the Map Mask to restore, and the write
// mode 1 latch copy to clear and move.

#include "platform/gr.h"
#include "platform/pcat/gr_internal.h"

namespace {

inline void seq_map_mask(uint8_t planes) {
    vga_out16(VGA_PORT_SEQ, static_cast<uint16_t>(0x02 | planes << 8));
}

}  // namespace

const int gr_saved_planes = 4;

void gr_clear_screen() {
    if (gr_canvas) return gr_canvas_clear();
    gr_colour_programme(0, ROP_SET);
    gr_put_mask(0, 0xFF);
    gr_gc(5, 1);   // write mode 1: each write stores the latches
    uint8_t latch = vga_read(0);
    int bytes = (scr_max_y + 1) * scr_row_bytes;
    for (int i = 1; i < bytes; ++i) vga_write(static_cast<uint16_t>(i), latch);
}

int16_t gr_save_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer,
                     std::size_t buffer_bytes) {
    SavedBlock b;
    if (!gr_save_begin(x1, y1, x2, y2, buffer, buffer_bytes, b)) return -1;
    uint8_t* out = buffer + 6;
    gr_gc(5, 0);   // read mode 0: a read returns the plane named by Read Map Select
    for (uint8_t p = 0; p < 4; ++p) {
        gr_gc(4, p);
        for (int y = b.y; y < b.y + b.rows; ++y) {
            uint16_t off = gr_offset(b.col * 8, y);
            for (int c = 0; c < b.cols; ++c) *out++ = vga_read(off++);
        }
    }
    return 0;
}

void gr_restore_area(int16_t x, int16_t y, const uint8_t* buffer) {
    SavedBlock b;
    if (!buffer || buffer[4] != 4 || !gr_restore_begin(x, y, buffer, b)) return;
    gr_gc(5, 0);      // write mode 0
    gr_gc(1, 0);      // Enable Set/Reset: none, the data comes from the buffer
    gr_gc(0, 0);
    gr_gc(3, 0);      // replace
    gr_gc(8, 0xFF);
    // Plane p is written with planes p..3 enabled; the later planes
    // overwrite what it left in theirs, so each ends with its own data.
    static constexpr uint8_t MASKS[4] = {0x0F, 0x0E, 0x0C, 0x08};
    const uint8_t* in = buffer + 6;
    for (int p = 0; p < 4; ++p) {
        seq_map_mask(MASKS[p]);
        for (int r = 0; r < b.rows; ++r) {
            uint16_t off = gr_offset(b.col * 8, b.y + r);
            for (int c = 0; c < b.cols; ++c) vga_write(off++, *in++);
        }
    }
    seq_map_mask(0x0F);
}

// Write mode 1: one read loads the four latches and one write stores them,
// so each byte moves in all four planes at once.
void gr_copy_row(int col, int cols, int from_y, int to_y) {
    gr_gc(5, 1);
    uint16_t src = gr_offset(col * 8, from_y), dst = gr_offset(col * 8, to_y);
    for (int c = 0; c < cols; ++c) {
        (void)vga_read(src++);
        vga_write(dst++, 0);
    }
}

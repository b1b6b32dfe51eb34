// The canvas (gr_canvas_begin): the back ends' masked byte writes, done on
// 4-bit dots in memory. A byte column of the screen (8 dots) is 4 bytes of
// the canvas, so a screen offset times 4 is where its dots are.
#include <array>
#include <bit>
#include <cstring>

#include "platform/gr.h"
#include "platform/gr_backend.h"

uint8_t* gr_canvas = nullptr;

namespace {

uint32_t canvas_bytes = 0;   // pitch x height
uint32_t colour_word = 0;    // the colour in each of the 8 dots of a column
bool exclusive_or = false;
int16_t screen_max_x = 0, screen_max_y = 0, screen_row_bytes = 0;
ClipRect screen_clip{};

// Mask bit 7 (the leftmost dot) is the high half of the first byte.
constexpr std::array<uint32_t, 256> make_dot_masks() {
    std::array<uint32_t, 256> t{};
    for (int m = 0; m < 256; ++m) {
        uint32_t w = 0;
        for (int dot = 0; dot < 8; ++dot) {
            if (!(m & (0x80 >> dot))) continue;
            const int byte = dot / 2;
            const uint32_t half = (dot & 1) ? 0x0Fu : 0xF0u;
            const int shift = std::endian::native == std::endian::little ? 8 * byte : 8 * (3 - byte);
            w |= half << shift;
        }
        t[static_cast<std::size_t>(m)] = w;
    }
    return t;
}
constexpr std::array<uint32_t, 256> DOT_MASKS = make_dot_masks();

}  // namespace

std::size_t gr_canvas_pitch(int16_t width) { return static_cast<std::size_t>((width + 7) / 8) * 4; }

void gr_canvas_begin(uint8_t* pixels, int16_t width, int16_t height) {
    if (!gr_canvas) {
        screen_max_x = scr_max_x;
        screen_max_y = scr_max_y;
        screen_row_bytes = scr_row_bytes;
        screen_clip = gr_clip;
    }
    gr_canvas = pixels;
    canvas_bytes = static_cast<uint32_t>(gr_canvas_pitch(width) * static_cast<std::size_t>(height));
    scr_max_x = static_cast<int16_t>(width - 1);
    scr_max_y = static_cast<int16_t>(height - 1);
    scr_row_bytes = static_cast<int16_t>((width + 7) / 8);
    gr_reset_clip();
}

void gr_canvas_end() {
    if (!gr_canvas) return;
    gr_canvas = nullptr;
    scr_max_x = screen_max_x;
    scr_max_y = screen_max_y;
    scr_row_bytes = screen_row_bytes;
    gr_clip = screen_clip;
}

void gr_canvas_programme(uint8_t colour, uint16_t rop) {
    const uint32_t c = colour & ((1u << gr_saved_planes) - 1);
    colour_word = c * 0x11111111u;
    exclusive_or = rop != ROP_SET;
}

void gr_canvas_put_mask(uint32_t offset, uint8_t mask) {
    const uint32_t at = offset * 4;
    if (at + 4 > canvas_bytes) return;
    const uint32_t m = DOT_MASKS[mask];
    uint32_t w;
    std::memcpy(&w, gr_canvas + at, 4);
    w = exclusive_or ? w ^ (colour_word & m) : (w & ~m) | (colour_word & m);
    std::memcpy(gr_canvas + at, &w, 4);
}

void gr_canvas_fill(int col, int cols, int y, int rows, uint8_t colour) {
    const uint8_t c = static_cast<uint8_t>(colour & ((1u << gr_saved_planes) - 1));
    const std::size_t pitch = static_cast<std::size_t>(scr_row_bytes) * 4;
    for (int r = y; r < y + rows; ++r)
        std::memset(gr_canvas + static_cast<std::size_t>(r) * pitch + static_cast<std::size_t>(col) * 4,
                    c * 0x11, static_cast<std::size_t>(cols) * 4);
}

void gr_canvas_clear() { std::memset(gr_canvas, 0, canvas_bytes); }

// Drives the graphics device with arbitrary commands and coordinates; every
// call must stay inside video memory and the caller's buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/font16.h"
#include "machine/pcat/vga.h"
#include "platform/font.h"
#include "platform/gr.h"

namespace {

struct Reader {
    const uint8_t* p;
    std::size_t n;
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    int16_t s16() { return static_cast<int16_t>(u8() | u8() << 8); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static bool ready = [] {
        font16_set_path("");
        font_build_rotated();
        return true;
    }();
    (void)ready;
    svga_requested = size & 1;
    gr_open();
    Reader in{data, size};
    std::vector<uint8_t> buf;
    // A few dozen commands per input keep whole-screen fills from
    // dominating the run time.
    for (int count = 0; in.n && count < 16; ++count) {
        uint8_t op = in.u8();
        int16_t a = in.s16(), b = in.s16(), c = in.s16(), d = in.s16();
        uint8_t colour = in.u8();
        uint16_t rop = (op & 0x80) ? ROP_XOR : ROP_SET;
        switch (op & 0x0F) {
        case 0: gr_set_clip({a, b, c, d}); break;
        case 1: gr_pixel(a, b, colour, rop); break;
        case 2: gr_hline(a, b, c, colour, rop); break;
        case 3: gr_vline(a, b, c, colour, rop); break;
        case 4: gr_line(a, b, c, d, colour, rop, op & 0x40); break;
        case 5: gr_box(a, b, c, d, colour, rop); break;
        case 6: gr_fill_box(a, b, c, d, colour, op & 0x40); break;
        case 7: {
            uint16_t w = static_cast<uint16_t>(c) % 2100, h = static_cast<uint16_t>(d) % 64;
            buf.assign(img_bytes(w, h), 0);
            img_set_header(buf.data(), w, h);
            for (std::size_t i = IMG_HEADER_BYTES; i < buf.size() && in.n; ++i) buf[i] = in.u8();
            gr_put_image(a, b, buf.data(), colour, rop);
            break;
        }
        case 8: {
            // A rectangle that is not wholly on the screen gets a small
            // buffer, and an odd colour makes the buffer one byte short:
            // either way the save must refuse and leave it as it was.
            std::size_t bytes = gr_save_bytes(a, b, c, d);
            bool on_screen = bytes <= gr_save_bytes(0, 0, scr_max_x, scr_max_y) &&
                             std::min(a, c) >= 0 && std::min(b, d) >= 0 &&
                             std::max(a, c) <= scr_max_x && std::max(b, d) <= scr_max_y;
            bool short_buffer = on_screen && (colour & 1);
            buf.assign(on_screen ? bytes - (short_buffer ? 1 : 0) : 16, 0xA5);
            int16_t saved = gr_save_area(a, b, c, d, buf.data(), buf.size());
            if (saved != ((on_screen && !short_buffer) ? 0 : -1)) std::abort();
            if (saved != 0) {
                for (uint8_t v : buf)
                    if (v != 0xA5) std::abort();
            }
            gr_restore_area(static_cast<int16_t>(a + colour), b, buf.data());
            break;
        }
        case 9:
            // The caller keeps both positions on the screen.
            if (a >= 0 && c >= 0 && a <= scr_max_x && c <= scr_max_x && b >= 0 && d >= 0 &&
                b <= scr_max_y && d <= scr_max_y) {
                int16_t ny = static_cast<int16_t>(colour);
                int16_t h = static_cast<int16_t>(b > d ? b - d : d - b);
                if (ny + h <= scr_max_y) gr_move_rows(a, b, c, d, ny);
            }
            break;
        case 10: gr_char8(a, b, colour, rop); break;
        case 11: gr_char8_vert(a, b, colour, rop); break;
        case 12: {
            uint8_t s[4] = {static_cast<uint8_t>(colour & 3), static_cast<uint8_t>(c),
                            static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(d)};
            gr_ptext16(a, b, s, rop);
            gr_ptext8_vert(a, b, s, rop);
            break;
        }
        case 13: gr_kanji16(a, b, static_cast<uint16_t>(c), rop); break;
        default: gr_clear_screen(); break;
        }
    }
    return 0;
}

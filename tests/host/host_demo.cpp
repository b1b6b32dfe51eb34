// A small program run by the host tests in place of the editor: it draws
// through the graphics device and reacts to input events in a way a test can
// predict pixel by pixel.
//
//   border: a colour 9 frame round the screen
//   key c:  an 8 x 8 cell at (8 + 8 * n, 16), n counting keys, colour
//           c & 15 (15 when that is 0); "b" also beeps; "q" ends with 0;
//           Shift+Escape ends with 4, unless the window was closed: then it
//           is passed over and the quit request ends the run with 6
//   move:   the 8 x 8 marker (from (320, 240), 8 pixels a step) drawn in
//           colour 10, 12 with Shift, 13 with Ctrl
//   argument "console": asks "Continue? (y/n)" on the console first and
//           ends with 9 unless the answer is "y"
//   argument "svga": asks for the 800 x 600 mode and prints the size it got
// It prints its arguments and, at the end, the beep count.
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "machine/console.h"
#include "machine/host_hooks.h"
#include "machine/pcat/speaker.h"
#include "platform/gr.h"
#include "platform/input.h"

namespace {

int demo_main(int argc, char** argv) {
    std::printf("args:");
    for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
    std::printf("\n");
    if (argc > 1 && std::strcmp(argv[1], "console") == 0) {
        con_write("Continue? (y/n)");
        int k = con_read_key();
        std::printf("\nconsole %c\n", k);
        if (k != 'y') return 9;
    }
    if (argc > 1 && std::strcmp(argv[1], "svga") == 0) svga_requested = true;
    gr_open();
    std::printf("screen %dx%d\n", scr_max_x + 1, scr_max_y + 1);
    mouse_open();
    gr_box(0, 0, scr_max_x, scr_max_y, 9, ROP_SET);
    int n = 0, px = 320, py = 240;
    gr_fill_box(static_cast<int16_t>(px), static_cast<int16_t>(py), static_cast<int16_t>(px + 7),
                static_cast<int16_t>(py + 7), 10, 0);
    int status = 0;
    for (;;) {
        if (host_take_quit_request()) {
            status = 6;
            break;
        }
        InputEvent ev{};
        int f = in_read_event(ev);
        if (f & EV_KEY) {
            if (ev.key == 'q') break;
            if (ev.key == 0x1B && (f & EV_SHIFT)) {
                if (host_quit_pending()) continue;  // the close unwinds menus
                status = 4;
                break;
            }
            if (ev.key == 'b') in_beep();
            int colour = ev.key & 15 ? ev.key & 15 : 15;
            int x = 8 + 8 * (n++ % 70);
            gr_fill_box(static_cast<int16_t>(x), 16, static_cast<int16_t>(x + 7), 23, static_cast<uint8_t>(colour), 0);
        } else if (f & EV_MOVE) {
            px += ev.dx * 8;
            py += ev.dy * 8;
            if (px < 8) px = 8;
            if (py < 32) py = 32;
            if (px > 624) px = 624;
            if (py > 464) py = 464;
            int colour = (f & EV_CTRL) ? 13 : (f & EV_SHIFT) ? 12 : 10;
            gr_fill_box(static_cast<int16_t>(px), static_cast<int16_t>(py), static_cast<int16_t>(px + 7),
                        static_cast<int16_t>(py + 7), static_cast<uint8_t>(colour), 0);
        }
    }
    std::printf("beeps %u\n", spk_beep_count());
    return status;
}

}  // namespace

int main(int argc, char** argv) { return host_run(argc, argv, demo_main); }

/*
 * Translates between the shared mouse driver and the register values of the two dialects, keeping
 * no state of its own.
 */
#include "machine/pc98/nec_mouse.h"

#include "machine/mouse_driver.h"

std::uint16_t nmouse_reset() {
    if (mdrv_reset() == 0) return 0;
    mdrv_set_x_range(0, 639);
    mdrv_set_y_range(0, 399);
    mdrv_set_position(320, 200);
    return 0xFFFF;
}

NecMouseRead nmouse_read_nec() {
    MouseState s = mdrv_read();
    // With only left pressed this gives ax = FFFFh and bx = 0; the Microsoft reading hands over
    // the button bits unchanged.
    return NecMouseRead{static_cast<std::uint16_t>((s.buttons & MDRV_LEFT) ? 0xFFFF : 0),
                        static_cast<std::uint16_t>((s.buttons & MDRV_RIGHT) ? 0xFFFF : 0), s.x, s.y};
}

NecMouseRead nmouse_read_ms() {
    MouseState s = mdrv_read();
    return NecMouseRead{0xFFFF, s.buttons, s.x, s.y};
}

void nmouse_set_x_range_nec(std::int16_t min, std::int16_t max) { mdrv_set_x_range(min, max); }
void nmouse_set_y_range_nec(std::int16_t min, std::int16_t max) { mdrv_set_y_range(min, max); }

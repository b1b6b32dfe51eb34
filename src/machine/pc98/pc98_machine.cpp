#include "machine/pc98/pc98_machine.h"

#include <array>

#include "machine/mouse_driver.h"
#include "machine/pc98/buzzer.h"
#include "machine/pc98/cg.h"
#include "machine/pc98/gvram.h"
#include "machine/pc98/keyboard98.h"
#include "machine/printer_port.h"

namespace {

std::array<MachineRgb, 8> palette_of_gv() {
    std::array<MachineRgb, 8> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = {gv_palette[i].r, gv_palette[i].g, gv_palette[i].b};
    return p;
}

const std::array<MachineRgb, 8> palette = palette_of_gv();

// Power-on: the display and the character generator as the machine starts.
void reset() {
    gv_reset();
    cg_reset();
}

// There is one graphics mode.
void allow_hires(bool) {}
int width() { return GV_WIDTH; }
int height() { return GV_HEIGHT; }

// The one printer port is the first channel of the shared port.
constexpr int PRINTER_PORTS = 1;

const MachineIo pc98 = {
    "PC-9801",
    reset,
    allow_hires,
    width,
    height,
    gv_change_count,
    gv_to_index8,
    gv_to_rgb32,
    palette.data(),
    static_cast<int>(palette.size()),
    gv_bios_teletype,
    kb98_key_pair,
    kb98_char_pair,
    kb98_push,
    kb98_read_key,
    kb98_set_shift,
    kb98_clear,
    kb98_count,
    mdrv_add_mickeys,
    mdrv_add_pixels,
    mdrv_set_buttons,
    mdrv_buttons,
    buz_is_on,
    buz_frequency,
    PRINTER_PORTS,
    prn_port_set_path,
    prn_port_close_all,
    prn_port_bytes_sent,
};

}  // namespace

const MachineIo& pc98_machine() { return pc98; }

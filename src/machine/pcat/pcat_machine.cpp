/*
 * Binds the PC/AT's adapter, keyboard, mouse, speaker and printer functions into one constant
 * table for the hosts.
 */
#include "machine/pcat/pcat_machine.h"

#include <array>

#include "machine/pcat/keyboard_bios.h"
#include "machine/mouse_driver.h"
#include "machine/printer_port.h"
#include "machine/pcat/speaker.h"
#include "machine/pcat/vga.h"

namespace {

std::array<MachineRgb, 16> palette_of_vga() {
    std::array<MachineRgb, 16> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = {vga_palette[i].r, vga_palette[i].g, vga_palette[i].b};
    return p;
}

// Filled at start-up from vga_palette, whose constant initializer is complete before such run-time
// initialization begins. It must outlive the table below, which holds a pointer to its entries.
const std::array<MachineRgb, 16> palette = palette_of_vga();

const MachineIo pcat = {
    "PC/AT",
    vga_reset,
    vga_set_svga_allowed,
    vga_width,
    vga_height,
    vga_change_count,
    vga_to_index8,
    vga_to_rgb32,
    palette.data(),
    static_cast<int>(palette.size()),
    vga_bios_teletype,
    kbd_key_pair,
    kbd_char_pair,
    kbd_push,
    kbd_read_key,
    kbd_set_shift,
    kbd_clear,
    kbd_count,
    mdrv_add_mickeys,
    mdrv_add_pixels,
    mdrv_set_buttons,
    mdrv_buttons,
    spk_is_on,
    spk_frequency,
    PRN_CHANNELS,
    prn_port_set_path,
    prn_port_close_all,
    prn_port_bytes_sent,
};

}  // namespace

const MachineIo& pcat_machine() { return pcat; }

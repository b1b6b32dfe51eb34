// Shared by the PC/AT graphics back end files (gr_*.cpp): the Graphics
// Controller programmes. Not for use outside them.
#pragma once

#include <cstdint>

#include "machine/pcat/vga.h"
#include "platform/gr.h"
#include "platform/gr_backend.h"

// Graphics Controller port word: index in the low byte, value in the high.
inline void gr_gc(uint8_t index, uint8_t value) {
    vga_out16(VGA_PORT_GC, static_cast<uint16_t>(index | value << 8));
}

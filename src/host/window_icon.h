// The editor's icon, a 32 x 32 picture in VGA colours: a gate with its wires
// and a junction, in the colours the editor draws them. The SDL host gives it
// to the window; the build writes it as the PNG of the desktop entry.
#pragma once

#include <cstdint>

constexpr int ICON_SIZE = 32;

// The palette index (VGA colour number) of pixel (x, y), 0 <= x, y < ICON_SIZE.
std::uint8_t icon_pixel(int x, int y);

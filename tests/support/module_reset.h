// Puts the editor's modules back where a fresh program start finds them, for
// in-process tests, benchmarks and fuzz targets that run the editor's code
// many times in one process: the emulated VGA at power-on, default settings
// (with the mouse speed, and 640 x 480 wanted with no refusal of 800 x 600 seen),
// the built-in 8x8 font and its rotated copy, an empty store (unmodified, reference counter at 0), no libraries,
// a fresh scratch arena, no macros, and the beep and the macro storage wired
// to NOBEEP and the arena as kw_main wires them.
#pragma once

void editor_modules_reset();

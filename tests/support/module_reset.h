// Puts the editor's modules back where a fresh program start finds them, for
// in-process tests, benchmarks and fuzz targets that run the editor's code
// many times in one process: the emulated VGA at power-on, then the editor's
// own start-up steps (kw_start_modules, which names every module it resets)
// and the rotated copy of the built-in font, as if KW.CFG had named none.
#pragma once

void editor_modules_reset();

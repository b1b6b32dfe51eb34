#include "module_reset.h"

#include "app/kw_main.h"
#include "machine/pcat/vga.h"
#include "platform/font.h"

void editor_modules_reset() {
    vga_reset();
    kw_start_modules();
    // The editor builds the rotated font once KW.CFG has named its font.
    font_build_rotated();
}

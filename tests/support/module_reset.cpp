/*
 * Resets the editor's global state in one pass, restoring sources before whatever is built on
 * them.
 */
#include "module_reset.h"

#include "base/arena.h"
#include "base/settings.h"
#include "library/library.h"
#include "machine/pcat/vga.h"
#include "model/refnum.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "platform/input.h"

void editor_modules_reset() {
    vga_reset();
    settings_reset();
    // The Option menus change these while the editor runs.
    mouse_set_speed(MOUSE);
    svga_requested = false;
    svga_failed = false;
    font_reset_table();
    // The rotated copy is derived from the table, so it is rebuilt after the table is restored.
    font_build_rotated();
    store_clear();
    data_modified = false;
    compaction_pending = false;
    refnum_reset();
    library_clear_all();
    // Comes before the macros, whose storage is taken from the arena.
    arena_init();
    macro_set_storage(arena_alloc);
    macro_clear_all();
    in_set_beep_mute(&NOBEEP);
}

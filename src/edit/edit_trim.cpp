// Trimming the drawing to the cursor limits.
#include "edit/edit_trim.h"

#include "edit/edit_select.h"
#include "model/store.h"
#include "ui/dialog.h"
#include "view/draw.h"
#include "view/view.h"

// After a yes, deletes each live record that the block selection rule finds outside the cursor
// limits, then compacts and redraws. Any other answer leaves the drawing unchanged.
int trim_to_sheet() {
    const int a = ask_yes_no("Trimming  OK?");
    if (a == -2) return -2;
    if (a != 0) return 0;
    const ClipRect limits{cursor_min_x, cursor_min_y, cursor_max_x, cursor_max_y};
    StoreWalk w;
    while (uint8_t* rec = store_walk_next(w)) {
        // A wire with one end inside stays whole.
        if (!edit_in_rect(rec, limits, false)) rec[REC_FLAGS] |= F_DELETED;
    }
    store_compact();
    data_modified = true;
    const bool shown = cursor_hide() == 0;
    redraw_all();
    if (shown) cursor_show();
    show_free();
    return 0;
}

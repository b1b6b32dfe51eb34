// Drawing in the menu area: the toolkit, the dialogs and the menus that
// write their own headings open the clip to the whole screen for that
// drawing and give the caller's clip (usually the sheet window) back after.
#pragma once

#include "platform/gr.h"

struct WholeScreenClip {
    ClipRect saved{};
    WholeScreenClip() {
        gr_get_clip(saved);
        gr_reset_clip();
    }
    ~WholeScreenClip() { gr_set_clip(saved); }
    WholeScreenClip(const WholeScreenClip&) = delete;
    WholeScreenClip& operator=(const WholeScreenClip&) = delete;
};

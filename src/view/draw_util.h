// Small helpers shared by the record drawing files of the view (draw.cpp,
// draw_part.cpp); the print bands take draw_field_text from here too.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/settings.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"

// Colour and raster operation of one drawing mode.
struct DrawPen {
    uint8_t colour;
    uint16_t rop;
};

// The pen of a mode for an object whose colour key is colour; false for a
// mode that draws nothing.
inline bool draw_pen(int mode, uint8_t colour, DrawPen& pen) {
    switch (mode) {
    case DRAW_ERASE: pen = {0, ROP_SET}; return true;
    case DRAW_NORMAL: pen = {colour, ROP_SET}; return true;
    case DRAW_PREVIEW: pen = {COL_MOVE, ROP_XOR}; return true;
    default: return false;
    }
}

// The window in sheet dots, the rectangle of every visibility test.
inline ClipRect draw_window() {
    ClipRect r;
    view_window(r);
    return r;
}

// The hit tests take writable records because they can mark them; with mask
// 0 they only read, so drawing may hand them its const records.
inline uint8_t* draw_probe(const uint8_t* rec) { return const_cast<uint8_t*>(rec); }

// Copies the counted text of a record field into out (max + 1 bytes), its
// length cut to the field's capacity: a damaged length byte must not make a
// text run over the record (or the 256-byte work copy of a preview).
inline const uint8_t* draw_field_text(const uint8_t* field, int max, uint8_t* out) {
    int n = field[0] > max ? max : field[0];
    out[0] = uint8_t(n);
    std::memcpy(out + 1, field + 1, size_t(n));
    return out;
}

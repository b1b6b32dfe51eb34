// Draws arbitrary records at every zoom and in every mode, directly, as a
// shifted preview copy and from the store by a full redraw, with parts that
// refer to a small library with pins and a pattern, and rasterises them
// into a print band fill (either orientation, every sheet size, the band at
// an offset). Damaged text lengths, comment length words, orientations,
// device numbers and coordinates must never read or write outside the
// record, the library, the screen or the band buffer.
//
// Input: byte 0 zoom (and band orientation, sheet size), byte 1 mode,
// bytes 2..5 preview offset (dx, dy; also the band offset), then the record
// (zero-padded to 256 bytes).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "../tests/library/libfixture.h"
#include "../tests/support/module_reset.h"
#include "base/settings.h"
#include "library/library.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "print/band.h"
#include "view/draw.h"
#include "view/view.h"

namespace {

void setup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    editor_modules_reset();
    LIB_PRINT_INH = true;
    fixture::Pattern pat{"P", 3, 2, {"*.*.*", ".***.", "*****"}};
    fixture::Part part;
    part.names = {"G"};
    part.x = 3;
    part.y = 2;
    part.dp = 2;
    part.pattern = 0;
    part.pins = {{fixture::pin_word(0, 1, PINW_TYPE_N), "\xC1" "B", {1, 0x8000}},
                 {fixture::pin_word(1, 2, PINW_TYPE_C), "CK", {uint16_t(3 << 10 | 9), 2}},
                 {fixture::pin_word(2, 1, PINW_TYPE_N | PINW_TYPE_C), "", {511, 3}},
                 {fixture::pin_word(3, 3, PINW_TYPE_S), "Q", {uint16_t(26 << 10 | 511), 4}}};
    fixture::Part plain;
    plain.names = {"H"};
    plain.x = 2;
    plain.y = 2;
    const auto lib = fixture::build({pat}, {part, plain});
    library_load_bytes(lib.data(), lib.size(), "F", 1);
    gr_open();
    SHEET = 2;
    view_init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    setup_once();
    const int zoom = data[0] % 3;
    const int mode = data[1] % 4;  // 3 draws nothing
    const int16_t dx = int16_t(data[2] | (data[3] << 8));
    const int16_t dy = int16_t(data[4] | (data[5] << 8));
    std::array<uint8_t, SIZE_RECORD_MAX> rec{};
    std::memcpy(rec.data(), data + 6, std::min(size - 6, rec.size()));
    if (rec[REC_TYPE] == OBJ_PART) {
        // Slot 0 (loaded) or 1 (empty); parts 0 and 1 exist, 2 and 3 do not.
        rec[PART_SLOT] &= 1;
        rec[PART_SLOT + 1] = 0;
        rec[PART_NUMBER] &= 3;
        rec[PART_NUMBER + 1] = 0;
    }

    zoom_index = int16_t(zoom);
    view_fit();
    view_clip();
    draw_record(rec.data(), mode);
    draw_record(rec.data(), dx, dy, mode);
    // The direct routines work on the record as it stands (rectangles too).
    switch (rec[REC_TYPE]) {
    case OBJ_TAG: draw_tag(rec.data(), mode); break;
    case OBJ_PART: draw_part(rec.data(), mode); break;
    case OBJ_COMMENT:
        if (record_size(rec.data()) <= SIZE_RECORD_MAX) draw_comment(rec.data(), mode);
        break;
    default: break;
    }
    store_clear();
    store_append(rec.data());
    redraw_all();
    draw_xor_box(ClipRect{rec_x(rec.data()), rec_y(rec.data()), dx, dy});

    // A print fill of the record as a damaged store could hold it (the
    // store's append refuses some, a line with equal ends for one), in a
    // buffer of exactly the band's size.
    static std::array<uint8_t, PB_BUFFER_BYTES>* band = new std::array<uint8_t, PB_BUFFER_BYTES>;
    const uint16_t n = record_size(rec.data());
    store_clear();
    if (n > 0 && n <= SIZE_RECORD_MAX) {
        std::memcpy(store_buffer, rec.data(), n);
        store_used = n;
        store_count = 1;
    }
    const bool portrait = (data[0] >> 2) & 1;
    sheet_set_index((data[0] >> 3) % SHEET_COUNT);
    pb_buffer = band->data();
    pb_set_layout(portrait);
    if (portrait) pb_band_left = int16_t(dx & 0x0FFF);
    else pb_band_top = int16_t(dy & 0x0FFF);
    if (data[1] & 4) pb_clip.bottom = int16_t(pb_clip.bottom / 2);
    pb_render_fill();
    pb_buffer = nullptr;
    store_clear();
    sheet_set_index(2);
    return 0;
}

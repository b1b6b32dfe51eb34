// Arbitrary bytes as a library file: the validator must refuse or accept
// without reading outside the bytes, and an accepted library must survive
// every lookup and geometry call on every part in every orientation.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "library/library.h"
#include "model/store.h"

// Bytes that fail validation end the run early. Accepted ones become the sole loaded library, slot
// 0, and up to 64 of its parts go through name lookup, definition, images and the record-based
// calls, using a scratch record that never enters the store.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    LibLayout layout;
    if (libformat_validate(std::span<const uint8_t>(data, size), &layout) != LIBF_OK) return 0;

    library_clear_all();
    // Validator and loader must agree: a refusal here, after the validator accepted the same
    // bytes, traps.
    if (library_load_bytes(data, size, "FUZZ", 1) != 0) __builtin_trap();

    const uint16_t n = library_part_count(0);
    const char* const* names = library_name_table(0);
    uint8_t rec[SIZE_PART];
    char name[32];
    for (uint16_t i = 0; i < n && i < 64; ++i) {
        // Cuts the name to 31 characters plus the terminator, so a longer one is looked up
        // shortened.
        std::snprintf(name, sizeof name, "%.31s", names[i]);
        int16_t slot = -1, index = -1;
        library_find_part(name, &slot, &index);

        PartDef def;
        if (part_definition(0, i, &def) != 0) __builtin_trap();
        for (int zoom = 0; zoom < 3; ++zoom) {
            uint16_t bytes = 0;
            if (const uint8_t* img = part_image(0, i, zoom, &bytes)) {
                // Touching the last byte makes a size that overruns the image show up as a bad
                // read.
                volatile uint8_t sink = img[bytes - 1];
                (void)sink;
            }
        }
        for (int k = 0; k < 8; ++k) {
            std::memset(rec, 0, sizeof rec);
            rec[REC_TYPE] = OBJ_PART;
            wr16(rec + REC_X, 1000);
            wr16(rec + REC_Y, 1000);
            wr16(rec + PART_NUMBER, i);
            rec[PART_ORIENT] = uint8_t(k);
            // Devices run 0, 3, 6 up to 21 without a check against the part's definition.
            rec[PART_DEVICE] = uint8_t(k * 3);
            part_extent(rec);
            int16_t pins = part_pin_list(rec, 0, PIN_TABLE_ENTRIES, pin_table);
            for (int p = 0; p < pins; ++p)
                if (const uint8_t* pn = pin_entry_name(pin_table + p * PIN_ENTRY_SIZE)) {
                    // The first byte is the length, so this reads the last character, or the
                    // length byte itself when the name is empty.
                    volatile uint8_t sink = pn[pn[0]];
                    (void)sink;
                }
            part_alternate_form(rec, &slot, &index);
            library_part_name(rec, name);
        }
    }
    library_clear_all();
    return 0;
}

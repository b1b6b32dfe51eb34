// The counted text fields inside records as the editing commands read and
// write them: always within the field's capacity, whatever a damaged length
// byte says, and with the unused tail of the field zero-filled, so that a
// saved record carries no leftovers of an earlier, longer text.
#pragma once

#include <cstdint>
#include <cstring>

// NUL-terminated text -> counted field of max + 1 bytes, cut to max
// characters; returns the length stored.
inline int text_field_put(uint8_t* field, const char* text, int max) {
    std::memset(field, 0, std::size_t(max) + 1);
    int n = int(std::strlen(text));
    if (n > max) n = max;
    field[0] = uint8_t(n);
    std::memcpy(field + 1, text, std::size_t(n));
    return n;
}

// Counted field -> NUL-terminated text in out (max + 1 bytes), cut to max
// characters; returns the length.
inline int text_field_get(const uint8_t* field, int max, char* out) {
    int n = field[0] > max ? max : field[0];
    std::memcpy(out, field + 1, std::size_t(n));
    out[n] = '\0';
    return n;
}

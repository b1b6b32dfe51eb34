// Text-entry fields with Shift JIS pairs, as the comment, label and part
// text editors use them: the line editor sized to a record field, started
// with a well-formed text, takes arbitrary keys (every byte value, lone
// lead bytes and broken pairs among them), and what it returns is stored in
// the record's counted field and read back. An entered text is made of
// whole characters only and fits the field, so the field gives back the
// very text; an entry left with Escape gives back the text it started with.
//
// Input: two header bytes (field, starting text), then one byte per key.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/records.h"
#include "edit/text_field.h"
#include "machine/dos_chars.h"
#include "platform/gr.h"
#include "ui/dialog.h"

#include "fuzz_keys.h"
#include "../tests/support/typed_keys.h"

namespace {

constexpr std::array<KbdKey, 5> NAMED = {KK_ENTER, KK_ESC, KK_BS, KK_SPACE, KK_LEFT};

KbdPair raw_char(std::uint8_t b) { return KbdPair{b, 0}; }

void check(bool ok) {
    if (!ok) std::abort();
}

// Whole characters only: single bytes 20h..7Eh and A1h..DFh, or a lead byte
// with a trail byte after it.
bool well_formed(const char* s) {
    for (std::size_t i = 0; s[i];) {
        const auto c = static_cast<std::uint8_t>(s[i]);
        if (sjis_lead(c)) {
            if (!sjis_trail(static_cast<std::uint8_t>(s[i + 1]))) return false;
            i += 2;
        } else if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const int FIELDS[] = {LABEL_TYPED_MAX, CMT_TEXT_MAX, PART_VALUE_MAX, PART_REF_MAX, 1, 2};
    const int max = FIELDS[data[0] % 6];
    // A starting text of kanji, letters and half-width katakana within the field.
    static const char* const PIECES[] = {"\x88\x9f", "A", "\xb1", "\x82\xa0", "7"};
    std::string start;
    for (int k = 0; k < data[1] % 40; ++k) {
        const char* p = PIECES[(data[1] + k) % 5];
        if (start.size() + std::strlen(p) > std::size_t(max)) break;
        start += p;
    }
    fuzz_keys_begin(data + 2, size - 2, NAMED, raw_char);
    emulated_screen_reset();

    std::array<char, 128> buf{};
    std::memcpy(buf.data(), start.c_str(), start.size() + 1);
    const int r = kanji_input(8, 100, max, buf.data());
    check(r == 0 || r == -1 || r == -2);
    check(std::strlen(buf.data()) <= std::size_t(max));
    if (r == 0) {
        check(well_formed(buf.data()));
        std::array<std::uint8_t, 130> field{};
        field.fill(0xEE);
        check(text_field_put(field.data(), buf.data(), max) == int(std::strlen(buf.data())));
        for (std::size_t k = std::size_t(max) + 1; k < field.size(); ++k) check(field[k] == 0xEE);
        std::array<char, 128> back{};
        text_field_get(field.data(), max, back.data());
        check(std::strcmp(back.data(), buf.data()) == 0);
    } else {
        check(start == buf.data());
    }
    gr_close();
    host_clear_hooks();
    kbd_clear();
    return 0;
}

/*
 * Converts text one character at a time through one iconv descriptor shared by all calls, so a bad
 * character costs a single question mark and not the rest.
 */
#include "machine/sjis_utf8.h"

#include <iconv.h>

#include "machine/dos_chars.h"

std::string sjis_utf8(std::string_view sjis) {
    static iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out;
    size_t i = 0;
    while (i < sjis.size()) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            out += (c < ' ' || c == 0x7F) ? '?' : char(c);
            ++i;
            continue;
        }
        // One character: a lead byte and its trail, or a single byte.
        const size_t len = sjis_lead(c) && i + 1 < sjis.size() ? 2 : 1;
        char in[2] = {sjis[i], len == 2 ? sjis[i + 1] : '\0'};
        char buf[8];
        char* ip = in;
        char* op = buf;
        size_t il = len, ol = sizeof buf;
        // Without a descriptor, every character from 0x80 up becomes "?".
        if (cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && il == 0) {
            out.append(buf, size_t(op - buf));
        } else {
            // Returns the descriptor to its initial state before the next character.
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
        }
        i += len;
    }
    return out;
}

std::string kicad_quoted(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '\n') {
            q += "\\n";
            continue;
        }
        // Needs text already in UTF-8: a Shift JIS trail byte can be 0x5C and would be escaped as
        // a backslash, splitting its character.
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

#include "host/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

int sjis_from_utf8(const std::string& utf8, std::string& out) {
    out.clear();
    bool ascii = true;
    for (unsigned char c : utf8) ascii &= c < 0x80;
    if (ascii) {  // the common case needs no converter
        out = utf8;
        return 0;
    }
    // Code page 932 where the C library has it (glibc); the web build's
    // has only plain Shift JIS, which lacks the Windows extensions.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("SHIFT_JIS", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    std::vector<char> in(utf8.begin(), utf8.end());
    std::vector<char> buf(utf8.size() * 2 + 8);
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = buf.data();
    std::size_t ol = buf.size();
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    out.assign(buf.data(), static_cast<std::size_t>(op - buf.data()));
    return r == static_cast<std::size_t>(-1) ? -1 : 0;
}

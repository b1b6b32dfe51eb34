// Feeds arbitrary bytes to the virtual printer's interpreter: the first
// byte picks the command set (guessed, ESCP, PCPR, NM), the rest is the
// printer stream. Every page it returns, also those finished before a
// failure, must be as large as it says; a failure must say what failed.
#include <cstdint>
#include <cstdlib>

#include "tools/kwprint/kwprint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int type = int(data[0] % 4) - 1;
    KwpResult r;
    const int status = kwp_interpret(data + 1, size - 1, type, r);
    if ((status != 0) != !r.error.empty()) std::abort();
    for (const KwpPage& p : r.pages) {
        if (p.width < 1 || p.height < 1 || p.width > KWP_MAX_DOTS || p.height > KWP_MAX_DOTS) std::abort();
        if (p.rows.size() != p.row_bytes() * std::size_t(p.height)) std::abort();
    }
    return 0;
}

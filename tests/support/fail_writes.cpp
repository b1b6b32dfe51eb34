/*
 * Passes writes through to the real file until a byte budget is spent, then returns short counts
 * as a full disk would.
 */
#include "fail_writes.h"

#include <cstdio>

#include "machine/safe_file.h"

namespace {

long bytes_left = -1;

// With 10 bytes left, a 16-byte write stores 10 and returns 10; later ones store nothing.
std::size_t write_until_full(const void* data, std::size_t n, std::FILE* f) {
    std::size_t take = n;
    if (static_cast<long>(n) > bytes_left) take = static_cast<std::size_t>(bytes_left);
    bytes_left -= static_cast<long>(take);
    return std::fwrite(data, 1, take, f);
}

}  // namespace

void fail_writes_after(long bytes) {
    bytes_left = bytes;
    safe_file_set_writer(bytes >= 0 ? write_until_full : nullptr);
}

// Where the benchmark programs run from: <build>/bin, beside the starter
// libraries the build compiles there.
#pragma once

#include <climits>
#include <string>
#include <unistd.h>

inline std::string bin_dir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.find_last_of('/'));
}

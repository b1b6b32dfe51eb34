// lbdump libfile: writes a part library as library source text.
#include <cstdio>

#include "tools/lbdump/lbdump.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::string out, err;
    int status = lbdump_run(args, out, err);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

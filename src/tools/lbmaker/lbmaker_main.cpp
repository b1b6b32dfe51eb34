// lbmaker srcfile [destfile]: compiles a library source into a part library.
#include <cstdio>

#include "tools/lbmaker/lbmaker.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::string out;
    int status = lbmaker_run(args, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

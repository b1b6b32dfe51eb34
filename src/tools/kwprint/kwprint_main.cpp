// kwprint STREAM [-o OUT.png] [--type ESCP|PCPR|NM]: a printer byte stream
// turned into one PNG per page.
#include <cstdio>

#include "tools/kwprint/kwprint.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::string err;
    int status = kwprint_run(args, err);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}

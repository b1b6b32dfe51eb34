// kw2kicad DRAWING.KW2 | --library NAME.LIB: drawings and libraries into KiCad 6.
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tools/kw2kicad/kw2kicad.h"
#include "tools/kw2kicad/kw2kicad_cli.h"

int main(int argc, char** argv) {
    if (int status = cli_conventions(argc, argv, KW2KICAD_CLI); status >= 0) return status;
    std::vector<std::string> args = cli_arguments(argc, argv);
    std::vector<char*> av;
    for (std::string& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    return kw2kicad_main(static_cast<int>(args.size()), av.data());
}

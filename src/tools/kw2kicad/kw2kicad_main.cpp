// kw2kicad DRAWING.KW2 | --library NAME.LIB: drawings and libraries into KiCad 6.
#include "cli/cli.h"
#include "tools/kw2kicad/kw2kicad.h"
#include "tools/kw2kicad/kw2kicad_cli.h"

int main(int argc, char** argv) {
    return cli_run(argc, argv, KW2KICAD_CLI, kw2kicad_main);
}

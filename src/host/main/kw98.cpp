// kw98: the editor for the PC-9801, in a window or headless.
#include "host/host.h"
#include "app/kw_main.h"

int main(int argc, char** argv) { return host_run(argc, argv, kw_main, HOST_PC98, kw_export); }

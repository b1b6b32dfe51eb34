// kwat: the editor for the PC/AT, in a window or headless.
#include "host/host.h"
#include "app/kw_main.h"

int main(int argc, char** argv) { return host_run(argc, argv, kw_main, HOST_PCAT, kw_export); }

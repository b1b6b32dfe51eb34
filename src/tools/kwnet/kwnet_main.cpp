#include "tools/kwnet/kwnet.h"

int main(int argc, char** argv) { return kwnet_main(argc, argv); }

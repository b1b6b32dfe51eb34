// The emulated PC-9801 as its hosts see it: the three graphics planes with
// the text screen in front and the 8 digital colours, the keyboard BIOS
// buffer with the PC-9801's key codes, the mouse driver, the buzzer, the
// one printer port (machine_io.h).
#pragma once

#include "machine/machine_io.h"

const MachineIo& pc98_machine();

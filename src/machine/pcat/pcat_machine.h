// The emulated PC/AT as its hosts see it: VGA planes, palette and text
// screen, the keyboard BIOS buffer, the mouse driver, the speaker and the
// printer port (machine_io.h).
#pragma once

#include "machine/machine_io.h"

const MachineIo& pcat_machine();

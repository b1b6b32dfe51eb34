// The emulated PC/AT as its hosts see it: VGA planes and palette, the
// keyboard BIOS buffer, the mouse driver, the speaker (machine_io.h).
#pragma once

#include "machine/machine_io.h"

const MachineIo& pcat_machine();

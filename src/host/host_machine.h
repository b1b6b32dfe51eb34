// The machine the hosts present, reached through its MachineIo table
// (machine/machine_io.h): the PC/AT unless a run chose another.
#pragma once

#include "machine/machine_io.h"

const MachineIo& host_machine();
void host_use_machine(const MachineIo& machine);

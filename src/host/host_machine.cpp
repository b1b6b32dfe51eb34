/*
 * Keeps one process-wide pointer to the chosen table, which must outlive its use.
 */
#include "host/host_machine.h"

#include "machine/pcat/pcat_machine.h"

namespace {
const MachineIo* current = nullptr;
}

const MachineIo& host_machine() { return current ? *current : pcat_machine(); }

void host_use_machine(const MachineIo& machine) { current = &machine; }

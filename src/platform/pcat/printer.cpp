// PC/AT printer port: INT 17h of the machine's BIOS.
#include "platform/printer.h"

#include "machine/printer_port.h"

std::uint8_t lpt_status(int channel) { return prn_bios_status(channel); }

std::uint8_t lpt_send(int channel, std::uint8_t byte) { return prn_bios_send(channel, byte); }

// PC-9801 printer port: the printer BIOS INT 1Ah. There is one port, so the
// channel the configuration names (PRINTER_CH) makes no difference. Its
// answers are given back in the status bits the printing code reads.
#include "platform/printer.h"

#include "machine/pc98/printer_bios98.h"

std::uint8_t lpt_status(int channel) {
    (void)channel;
    return (prn98_bios_status() & PRN98_READY) ? LPT_NOT_BUSY : static_cast<std::uint8_t>(LPT_TIMEOUT | LPT_IO_ERROR);
}

std::uint8_t lpt_send(int channel, std::uint8_t byte) {
    (void)channel;
    return (prn98_bios_send(byte) & PRN98_FAILED) ? static_cast<std::uint8_t>(LPT_TIMEOUT | LPT_IO_ERROR)
                                                 : LPT_NOT_BUSY;
}

/*
 * Reduces the status byte that channel 0 of the shared port returns to a single PC-9801 status
 * bit.
 */
#include "machine/pc98/printer_bios98.h"

#include "machine/printer_port.h"

std::uint8_t prn98_bios_status() {
    std::uint8_t s = prn_bios_status(0);
    return (s & PRN_STATUS_NOT_BUSY) ? PRN98_READY : 0;
}

std::uint8_t prn98_bios_send(std::uint8_t byte) {
    std::uint8_t s = prn_bios_send(0, byte);
    return (s & (PRN_STATUS_TIMEOUT | PRN_STATUS_IO_ERROR)) ? PRN98_FAILED : PRN98_READY;
}

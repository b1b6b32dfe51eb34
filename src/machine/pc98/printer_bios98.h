// Printer BIOS of the emulated PC-9801 (INT 1Ah): the machine has one
// printer port, the first channel of the shared printer port
// (machine/printer_port.h), so its output lands in the same file as the
// PC/AT's first channel (LPT1.PRN unless --printer 0=PATH says otherwise).
#pragma once

#include <cstdint>

constexpr std::uint8_t PRN98_READY = 0x01;    // status: bit 0 of AH
constexpr std::uint8_t PRN98_FAILED = 0x02;   // send: bit 1 of AH

// AH=10h: the status in AH; ready when bit 0 is set.
std::uint8_t prn98_bios_status();
// AH=11h, AL = byte: AH after it; bit 1 set when the byte failed.
std::uint8_t prn98_bios_send(std::uint8_t byte);

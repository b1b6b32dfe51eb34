// The printer port as the editor sees it: the BIOS printer service of the
// machine, one status byte per call. Printing (src/print) asks whether a
// printer channel is ready and sends its byte stream through these two calls
// only; each machine back end implements them.
#pragma once

#include <cstdint>

// Status byte bits as the printer service returns them.
constexpr std::uint8_t LPT_TIMEOUT = 0x01;
constexpr std::uint8_t LPT_IO_ERROR = 0x08;
constexpr std::uint8_t LPT_OUT_OF_PAPER = 0x20;
constexpr std::uint8_t LPT_NOT_BUSY = 0x80;

// Status of printer channel 0..3.
std::uint8_t lpt_status(int channel);
// Sends one byte; the status after it.
std::uint8_t lpt_send(int channel, std::uint8_t byte);

// The printer port of the emulated machines, with the PC/AT's printer BIOS
// (INT 17h) on it: the status of a printer channel (AH = 02h) and sending
// one byte to it (AH = 00h), each answering with the BIOS status byte in
// AH. The PC/AT back end's printer interface (platform/printer.h) calls
// these for the editor's print job; the PC-9801's printer BIOS
// (machine/pc98/printer_bios98.h) drives channel 0 through them, so both
// machines print into the same files.
//
// Channel n (0..3, the DX of INT 17h) is a file or device on the host,
// given by the host option --printer N=PATH; by default channel 0 is
// "LPT1.PRN" in the current directory and channels 1..3 are "LPT2.PRN" ..
// "LPT4.PRN". Everything sent is appended, so jobs follow one another in
// the file. A status request (made once at the start of every job) closes
// what an earlier job left open and opens the path for appending again:
// not ready when that fails. A byte that cannot be written answers with
// the I/O error bit. Bytes are buffered and reach the file at the latest
// at every form feed (the end of each printed page) and at every status
// request, so a failed write is reported before the job counts as done.
#pragma once

#include <cstdint>
#include <string>

constexpr int PRN_CHANNELS = 4;

// Status byte bits (AH after INT 17h).
constexpr std::uint8_t PRN_STATUS_TIMEOUT = 0x01;
constexpr std::uint8_t PRN_STATUS_IO_ERROR = 0x08;
constexpr std::uint8_t PRN_STATUS_SELECTED = 0x10;
constexpr std::uint8_t PRN_STATUS_OUT_OF_PAPER = 0x20;
constexpr std::uint8_t PRN_STATUS_ACK = 0x40;
constexpr std::uint8_t PRN_STATUS_NOT_BUSY = 0x80;

// --- program side (INT 17h) ---
// AH=02h. Ready: NOT_BUSY | SELECTED. A channel outside 0..3, or one whose
// path cannot be opened for appending: TIMEOUT | IO_ERROR (not busy clear).
std::uint8_t prn_bios_status(int channel);
// AH=00h, AL = byte. Written: NOT_BUSY | SELECTED | ACK; not written:
// TIMEOUT | IO_ERROR (and the channel is closed, so the next status request
// tries the path afresh).
std::uint8_t prn_bios_send(int channel, std::uint8_t byte);

// --- host and test side ---
// The path of a channel ("" gives the default LPTn.PRN). Closes the channel.
void prn_port_set_path(int channel, const std::string& path);
const std::string& prn_port_path(int channel);
// Writes out what is buffered for every channel and closes them all
// (end of the run, tests).
void prn_port_close_all();
// Default paths, nothing open.
void prn_port_reset();
// Bytes sent to any channel since start: the headless host tells a program
// that glances at the keyboard between printer passes from one waiting for
// a key.
std::uint32_t prn_port_bytes_sent();

// LBDUMP: turns a binary part library back into library source text that
// LBMAKER rebuilds into the same names, definitions, patterns and strings.
// The thin program in lbdump_main.cpp calls lbdump_run; tests, the fuzz
// target and the benchmark call lbdump_text on bytes held in memory. Every
// offset and count is checked against the bytes read before it is used, so a
// damaged file is reported instead of read outside its buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum : int16_t {
    LBD_OK = 0,
    LBD_ID_ERROR = 1,  // the file does not start with the library magic
    LBD_DAMAGED = 2,   // an offset or count points outside the bytes read
};

// LBDUMP reads at most this many bytes of a library.
constexpr std::size_t LBD_BUFFER_BYTES = 65520;

// Writes the source text of lib into out. On LBD_ID_ERROR and LBD_DAMAGED
// out is left empty.
int16_t lbdump_text(std::span<const std::uint8_t> lib, std::string& out);

// The whole program: args[0] is the program name. Appends what goes to the
// standard output to out and what goes to the standard error to err; returns
// the exit status: 0, 1 for a file that is no library or a damaged one, 255
// for the command line or a file that cannot be opened.
int lbdump_run(const std::vector<std::string>& args, std::string& out, std::string& err);

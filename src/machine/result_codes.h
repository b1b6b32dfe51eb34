// The result codes every layer returns, by name. A function returns 0 for
// success (or a chosen index), and a menu -1 for Escape or No and -2 for
// Shift+Escape, which unwinds to the main menu; the failures below are
// negative 16-bit values that the user sometimes sees as numbers (Load and
// Add_library show "%d Read error."), so each keeps its value.
#pragma once

#include <cstdint>

constexpr int16_t RESULT_NOTHING_TO_RELEASE = -100;  // the scratch arena has no piece out
constexpr int16_t RESULT_NO_MEMORY = -101;           // "Memory allocation error."
constexpr int16_t RESULT_CANNOT_OPEN = -103;         // a file cannot be opened or created
constexpr int16_t RESULT_NO_LIBRARY_SLOT = -104;     // all 16 library slots are used
constexpr int16_t RESULT_READ_FAILED = -105;         // a read failed or a record was cut short
constexpr int16_t RESULT_WRITE_FAILED = -106;        // a write failed
constexpr int16_t RESULT_BAD_MAGIC = -107;           // not a library, or a damaged one
constexpr int16_t RESULT_STORE_REFUSED = -109;       // the object store refused a record
constexpr int16_t RESULT_MALFORMED = -110;           // a malformed data file
constexpr int16_t RESULT_PRINTER_NOT_READY = -111;   // "Printer not ready."
constexpr int16_t RESULT_PRINTER_ERROR = -112;       // the printer refused a byte

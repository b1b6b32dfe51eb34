// Printing the sheet on a 24-pin dot-matrix printer: File > Print_out. The
// sheet is rasterised fill by fill (band.h) and every 24-row strip of a fill
// becomes one pass of the print head, across the paper (landscape) or with
// the sheet turned a quarter clockwise (portrait), at one printer dot per
// sheet dot or 2 x 2 with PRINT_SIZE_X2. A sheet wider or longer than the
// paper is cut into paper strips and pages with an overlap; the user is
// asked to load each new sheet of paper unless SHEET_FEEDER is set. The job
// talks to the printer only through the printer port (platform/printer.h)
// and reads the print settings when it starts.
//
// Command sets (PRINTER), n = columns of a pass + LEFT_MARGIN:
//
//   item          ESCP                      PCPR              NM
//   set-up        ESC U 01h ESC 3 18h       ESC M ESC > ESC T "18"
//                                                             ESC M ESC > 1Ah G 1Ah C ESC T dd
//   pass header   ESC * 27h nL nH           ESC J dddd        as PCPR
//   column        3 bytes, top pin bit 7    3 bytes, top pin bit 0
//   end of pass   0Ah                       0Dh 0Ah           0Dh 0Ah
//   end of page   0Ch                       0Ch               0Ch
//
// dd is the NM line pitch (PRINTER's second word), dddd is n in four digits.
//
// Results: 0 done, -1 / -2 cancelled with Escape / Shift+Escape, -111 the
// printer is not ready, -112 the printer refused a byte; print_out returns
// 1 when there is no memory for the band buffer.
#pragma once

#include <cstdint>

#include "machine/result_codes.h"

// The File menu command: allocates the band buffer, runs the job, shows
// "Printer not ready." / "Print out error." and frees the buffer.
int print_out();

// The jobs themselves; the band buffer (pb_buffer) must be allocated.
int print_landscape();
int print_portrait();

// "Print out" / "[Enter] to start." in the menu area until Enter (0) or
// Escape (-1, -2 with Shift); then "[ESC] to exit.". A prompt that is not
// the job's first returns 0 at once with SHEET_FEEDER.
int print_prompt(bool first);

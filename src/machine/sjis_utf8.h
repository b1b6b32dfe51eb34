// A drawing's text (ASCII and Shift JIS, code page 932) as UTF-8 on one
// line, for the files other programs read: the KiCad schematic and the
// KiCad netlist name every text alike, so their nets match.
#pragma once

#include <string>
#include <string_view>

// A control byte, and a byte or pair that is no character, becomes "?".
std::string sjis_utf8(std::string_view sjis);

// A string as the KiCad files write it: in double quotes, with '"' and '\'
// escaped and a line break as "\n", since KiCad reads a string within one
// line.
std::string kicad_quoted(std::string_view text);

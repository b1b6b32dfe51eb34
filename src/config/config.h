// Reading the configuration file "KW.CFG" at start-up. kw_main calls
// config_read once, after the library and macro slots were cleared and before
// the graphics screen opens; its messages go to the text console.
#pragma once

// Returns 0 to go on with start-up, 1 to end the program.
int config_read(int argc, char** argv);


// Parses one line (at most 127 characters, no line end) as the reader does.
// Returns 0 to go on, 1 when the line ends the reading with an error, 2 for an
// unknown first word (the warning line has been printed). Exposed for tests.
int config_line(const char* line);

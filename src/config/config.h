// Reading the configuration file "KW.CFG" at start-up. kw_main calls
// config_read once, after the library and macro slots were cleared and before
// the graphics screen opens; its messages go to the text console.
#pragma once

#include <string>
#include <vector>

// Returns 0 to go on with start-up, 1 to end the program.
int config_read(int argc, char** argv);

// The directories (each "" or ending in "/") where KW.CFG is looked for, in
// this order: the current directory, program_dir (the program's own), the
// user's $XDG_CONFIG_HOME/kw/ (or ~/.config/kw/), and the share directory
// of the installed package as it lies from program_dir (../share/kw/). A
// library a KW.CFG names that is not found from the current directory is
// taken from that KW.CFG's directory.
std::vector<std::string> config_search_dirs(const std::string& program_dir);

// Parses one line (at most 127 characters, no line end) as the reader does.
// Returns 0 to go on, 1 when the line ends the reading with an error, 2 for an
// unknown first word (the warning line has been printed). Exposed for tests.
int config_line(const char* line);

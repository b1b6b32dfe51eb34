// The text of "KW.CFG": where it is found and how its lines are cut into
// words. The editor's reader (config/config.h) acts on every statement;
// tools that need only some of them (kwnet takes the LIB lines) read the
// same file the same way through these routines, without the screen.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

// A line is read in pieces of this many characters; the rest of a longer
// line is read as the next line.
constexpr int CFG_PIECE = 127;
constexpr int CFG_MAX_WORDS = 8;

struct ConfigWords {
    int count = 0;
    std::array<const char*, CFG_MAX_WORDS> w{};
};

// The directories (each "" or ending in "/") where KW.CFG is looked for, in
// this order: the current directory, program_dir (the program's own), the
// user's $XDG_CONFIG_HOME/kw/ (or ~/.config/kw/ when that is unset or not
// absolute), and the share directory of the installed package as it lies
// from program_dir (../share/kw/).
std::vector<std::string> config_search_dirs(const std::string& program_dir);

// Opens the first "KW.CFG" of config_search_dirs (the program's directory
// is argv0's when the program's path is unknown). nullptr when none opens.
// *path, when given, receives the name opened (or last tried), *dir the
// directory it was found in.
std::FILE* config_open(const char* argv0, std::string* path = nullptr, std::string* dir = nullptr);

// Reads the next piece of at most CFG_PIECE characters into buf (CFG_PIECE
// + 1 bytes). Returns false at the end of the file; a Ctrl+Z, which DOS
// editors leave at the end of a file, ends it after the text before it.
bool config_next_piece(std::FILE* f, char* buf, bool* last);

// Normalises a line in place (upper case, tab as blank, ';' or a line end
// ends it) and cuts it into words at blanks.
void config_split_line(char* line, ConfigWords& out);

// The library file a LIB line names: the extension is always added, as the
// names are written without it. A relative name not found from the current
// directory is taken from cfg_dir, the directory of the KW.CFG that names
// it, when it is there.
std::string config_lib_path(const char* name, const std::string& cfg_dir = "");

// The name a LIB line gives for a library named on a command line (--lib),
// so that it loads as a further LIB line of KW.CFG would: upper case, as the
// reader takes every line (files are found without regard to case), and
// without a ".LIB" extension, as LIB lines are written; a directory before
// the name is kept. "print", "PRINT.LIB" and "dir/Print.lib" give "PRINT",
// "PRINT" and "DIR/PRINT"; config_lib_path turns it into the file to open.
std::string config_lib_option_name(const char* arg);

// Loads the libraries of the LIB lines of the KW.CFG that config_open finds
// for argv0, in their order and as the editor's start-up loads them, each
// from the current directory or else beside that KW.CFG. *found tells
// whether a KW.CFG was found. Returns 0, or the loader's code for the first
// that failed, which ends the loading as it ends the editor's start-up, with
// *failed set to the file it tried. The loader's own lines go to the
// console; the caller says the rest. *sheet, when given, gets the sheet
// size of the SHEET lines read up to there as the editor takes them (the
// last one, 0..CFG_SHEET_MAX), and stays as it is without one.
constexpr int CFG_SHEET_MAX = 4;
int config_load_libraries(const char* argv0, bool* found, std::string* failed, int* sheet = nullptr);

// Loads the libraries named on a command line (--lib), in order, after those
// of KW.CFG, as further LIB lines would (library_load, from the current
// directory or the path given). Returns 0, or the loader's code for the
// first that failed, with *failed set to the file it tried.
int config_load_option_libraries(const std::vector<std::string>& args, std::string* failed);

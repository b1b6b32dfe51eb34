// The text of "KW.CFG": where it is found and how its lines are cut into
// words. The editor's reader (config/config.h) acts on every statement;
// tools that need only some of them (kwnet takes the LIB lines) read the
// same file the same way through these routines, without the screen.
#pragma once

#include <array>
#include <cstdio>
#include <string>

// A line is read in pieces of this many characters; the rest of a longer
// line is read as the next line.
constexpr int CFG_PIECE = 127;
constexpr int CFG_MAX_WORDS = 8;

struct ConfigWords {
    int count = 0;
    std::array<const char*, CFG_MAX_WORDS> w{};
};

// Opens "KW.CFG" of the current directory, or else the one in the program's
// own directory (argv0's directory when the program's path is unknown).
// nullptr when neither opens. *path, when given, receives the name opened
// (or last tried).
std::FILE* config_open(const char* argv0, std::string* path = nullptr);

// Reads the next piece of at most CFG_PIECE characters into buf (CFG_PIECE
// + 1 bytes). Returns false at the end of the file; a Ctrl+Z, which DOS
// editors leave at the end of a file, ends it after the text before it.
bool config_next_piece(std::FILE* f, char* buf, bool* last);

// Normalises a line in place (upper case, tab as blank, ';' or a line end
// ends it) and cuts it into words at blanks.
void config_split_line(char* line, ConfigWords& out);

// The library file a LIB line names: the extension is always added, as the
// names are written without it.
std::string config_lib_path(const char* name);

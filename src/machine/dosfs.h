// DOS file services of the emulated machine.
//
// Every program of the package (the editor, LBMAKER, LBDUMP) opens, creates,
// renames and deletes files only through these calls, so that DOS naming
// rules hold the same way everywhere:
//
// - A name may use "\" or "/" between components. A leading drive letter
//   ("A:" .. "Z:") is accepted and dropped: this machine has a single file
//   system, and "C:\KW\TTL.LIB" means "/KW/TTL.LIB", while "A:TTL.LIB" means
//   "TTL.LIB" in the current directory.
// - Programs upper-case names before use, as DOS did. Linux names are case
//   sensitive, so each component of a path is looked up without regard to
//   case against what exists (an exact match wins; otherwise the first match
//   in byte order). A component that does not exist keeps the spelling the
//   program formed, so a new file is created with the name as formed.
//
// Result codes follow the program's convention: 0 success, negative failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Maximum length of a path handed to or returned by these calls (DOS kept
// 80; Linux paths can be longer, so names stay in std::string here).
constexpr std::size_t DOS_NAME_MAX = 4096;

// Parts of a DOS file name as typed: "A:\DIR\NAME.EXT".
struct DosNameParts {
    std::string drive;  // "A:" or empty
    std::string dir;    // "\DIR\" or "DIR/" (with its trailing separator) or empty
    std::string base;   // "NAME"
    std::string ext;    // ".EXT" (with the dot) or empty
};

// Splits a name at the last separator ("/" or "\") and at the last dot of the
// final component. A dot that begins the final component is part of the base.
DosNameParts dos_split_name(const std::string& name);

// True when the final component of name carries an extension.
bool dos_has_extension(const std::string& name);

// Appends ext (".KW2") when the name has no extension; returns the result.
std::string dos_default_extension(const std::string& name, const char* ext);

// Replaces the extension of name by ext (".BAK"), adding it when absent.
std::string dos_replace_extension(const std::string& name, const char* ext);

// ASCII upper case of the whole name (double-byte characters untouched).
std::string dos_upper(const std::string& name);

// The Linux path that a DOS name refers to: separators turned to "/", the
// drive dropped, and every existing component matched without regard to case.
std::string dos_resolve(const std::string& name);

// File handles. dos_open reads an existing ordinary file ("rb"; directories,
// pipes and devices fail); dos_create makes or truncates one for writing
// ("wb"). Both return nullptr on failure.
std::FILE* dos_open(const std::string& name);
std::FILE* dos_create(const std::string& name);
// Makes a new file for writing that no other file or link has the name of
// (counted as dos_create is): nullptr on failure, with errno EEXIST when
// the name is taken, by a link too (nothing is ever written through one).
std::FILE* dos_create_new(const std::string& name);

// Closes a file and reports whether everything written reached the file
// (0, or -1 when a buffered write or the close failed).
int dos_close(std::FILE* f);

// An owning handle for a file that is only read (or whose write errors the
// caller checks itself with dos_close before letting go of it).
struct DosFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using DosFile = std::unique_ptr<std::FILE, DosFileCloser>;

// Reads a whole file into out. Returns 0, -103 when it cannot be opened,
// -105 when reading fails or the file is longer than max_bytes.
int dos_read_file(const std::string& name, std::vector<std::uint8_t>& out,
                  std::size_t max_bytes);

bool dos_exists(const std::string& name);
// Length of an existing file in bytes, or -1.
long dos_file_length(const std::string& name);
// 0 on success, -1 on failure.
int dos_delete(const std::string& name);
int dos_rename(const std::string& from, const std::string& to);
// Renames without replacing anything (counted as dos_rename is): -1 with
// errno EEXIST when to is taken.
int dos_rename_new(const std::string& from, const std::string& to);

// DOS wildcard match of one file name against a pattern: the base name and
// the extension are matched separately, "?" matches one character (or the end
// of the part), "*" matches the rest of the part; letters compare without
// regard to case. "*.*" and "*" match everything.
bool dos_match(const std::string& pattern, const std::string& file_name);

// Regular files in the directory part of pattern whose names match its final
// component, sorted by name in byte order. Names are returned as they exist
// on disk (without the directory).
std::vector<std::string> dos_find_files(const std::string& pattern);

// The directory that holds the running program, with a trailing "/".
std::string dos_program_dir();

// ---- test hook: file calls that fail on purpose ----------------------------
// Every call that opens a file for writing (dos_create, dos_create_new, the
// printer port's open for appending), writes to one (safe_put, a byte to
// the printer port), closes a written file (dos_close) or renames one
// (dos_rename, dos_rename_new) is counted by its kind. Arming a kind with N
// makes its Nth call counted since the last reset fail as the system call
// would, once; the others go through. Tests walk N over every call of a
// command this way.
enum DosCall { DOS_CALL_OPEN, DOS_CALL_WRITE, DOS_CALL_CLOSE, DOS_CALL_RENAME, DOS_CALL_KINDS };

// Zeroes every count and disarms every kind.
void dos_fault_reset();
// The Nth call (1-based) of kind fails; 0 disarms it.
void dos_fault_arm(DosCall kind, long n);
// Calls of kind counted since the last reset.
long dos_fault_calls(DosCall kind);
// Counts one call of kind: true when that call is to fail.
bool dos_fault(DosCall kind);

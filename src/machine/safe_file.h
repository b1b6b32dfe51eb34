// Writing a file so that a failure never costs the file it replaces: the
// bytes go to a temporary file beside the target, which is moved over the
// target only once everything was written and has reached the disk. The
// temporary file is made new under a name no other file has, so programs
// writing into one directory at once never share one, and a link planted
// at such a name is never written through. Built on the DOS file services;
// every file the editor writes goes through it: the data file (Save,
// eXport, the recovery file), the pin-information file, the bit image and
// the picture exports, and so does every file the tools write: lbmaker's
// library, kwnet's netlist, kw2kicad's schematic and kwprint's pages.
// Tests make safe_put fail part way through the writer hook below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct SafeFile {
    std::string target;
    std::string temp;
    std::string dir;  // the target's directory, as the name gave it
    std::FILE* f = nullptr;
    int target_mode = -1;  // permission bits of the file being replaced

    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile() { discard(); }

    // Creates the temporary file in the target's directory: 0, or -1.
    // Refused (-1) as DOS refuses to create such a file: the target's name
    // is empty or starts with a dot (no base name: "/.KW2", "..KW2"), holds
    // "?" or "*", the target is a directory, or it is an existing read-only
    // file that stays where it is (moves_away: the caller renames it to a
    // backup before the commit). A target that is a symbolic link is
    // written through: the file it points at is replaced, the link stays.
    int open(const std::string& path, bool moves_away = false);
    // Closes and removes the temporary file (nothing else is touched).
    void discard();
    // Closes the temporary file once every byte reached the disk: 0, else
    // -106.
    int finish();
    // Moves the finished temporary file over the target and makes the move
    // itself last (the directory is synced): 0 or -106.
    int commit();
};

// The file that name stands for: symbolic links followed to the name they
// point at (whether or not that exists). Other names are returned as
// dos_resolve gives them.
std::string safe_follow_links(const std::string& name);

// The names a temporary file in dir ("" or ending in a separator) is tried
// under, n = 0, 1, ...: DOS-style 8.3 names ("KW" and six letters or
// digits, ".$$$"), so they are as valid as any name the program makes
// itself, in a series of their own in every process. A name that is taken
// all the same is passed over for the next.
std::string safe_temp_candidate(const std::string& dir, unsigned n);

// Renames the file from to a name in dir that no file had, replacing
// nothing: that name, or "" when it could not be moved.
std::string safe_move_aside(const std::string& from, const std::string& dir);

// Writes n bytes: 0 or -106.
int safe_put(std::FILE* f, const void* data, std::size_t n);

// The whole file at once, through a SafeFile: 0, -103 when the temporary
// file could not be made (nothing was written), or -106 when writing it
// failed; the target is then as it was and no temporary file is left.
int safe_write_file(const std::string& path, const void* data, std::size_t n);

// Test hook: when set, safe_put writes through writer, which returns the
// bytes it wrote (fewer than n is a failed write); nullptr restores fwrite.
using SafeWriter = std::size_t (*)(const void* data, std::size_t n, std::FILE* f);
void safe_file_set_writer(SafeWriter writer);

// Called, when set, with the target's name each time a file was moved into
// place whole: the web page offers every such file as a download.
void safe_file_on_commit(void (*fn)(const std::string& target));

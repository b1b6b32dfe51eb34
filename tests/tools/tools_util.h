// Helpers shared by the tools' tests: compiling text in memory,
// running the programs as child processes in a scratch directory, and a
// decoded view of a library that ignores where strings sit in the pool.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/lbdump/lbdump.h"
#include "tools/lbmaker/lbmaker.h"

namespace tools_test {

struct Compiled {
    int16_t code;
    std::vector<std::uint8_t> lib;
    std::string listing;
};

// Compiles src as main file "T.SRC"; includes come from the map.
inline Compiled compile(const std::string& src, const std::map<std::string, std::string>& files = {}) {
    Compiled c;
    auto read = [&](const std::string& name, std::string& text) {
        auto it = files.find(name);
        if (it == files.end()) return false;
        text = it->second;
        return true;
    };
    c.code = lbmaker_compile("T.SRC", src, read, c.lib, c.listing);
    return c;
}

inline unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | (static_cast<unsigned>(b.at(at + 1)) << 8);
}

// A pattern of 1 x 1 grid units without dots, ready to paste into sources.
inline std::string blank_pattern(const std::string& name, int x = 1, int y = 1) {
    std::string s = "#PTN " + name + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    for (int j = 0; j < 10 * y + 1; ++j) s += std::string(10 * x + 1, '.') + "\n";
    return s + "#PTNEND\n";
}

// A scratch directory removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/kw_tools_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    void write(const std::string& name, const std::string& text) const;
    std::vector<std::uint8_t> read(const std::string& name) const;
    bool exists(const std::string& name) const { return std::filesystem::exists(path / name); }
    // The names of the files in it, sorted.
    std::vector<std::string> names() const;
};

struct RunResult {
    int status;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs <KW_BIN>/<program> with args (already quoted) in dir.
RunResult run_tool(const std::string& program, const std::string& args, const TempDir& dir);
// Runs it as run_tool does, on a disk that is full: a write that would make
// a file longer than 512 bytes fails.
RunResult run_tool_on_full_disk(const std::string& program, const std::string& args, const TempDir& dir);
// Runs a shell command in dir.
RunResult run_command(const std::string& command, const TempDir& dir);
// True when the program is found on the PATH.
bool have_program(const char* name);

// Library contents with string references resolved.
struct PinRow {
    unsigned pin_word;
    std::string name;  // stored form; "<none>" for no name
    std::vector<unsigned> numbers;
    bool operator==(const PinRow&) const = default;
};
struct Definition {
    unsigned x, y, dp, pattern, count_word;
    std::string ref;
    std::vector<PinRow> pins;
    bool operator==(const Definition&) const = default;
};
struct Pattern {
    std::string name;
    std::vector<std::uint8_t> full, half, fifth;  // with their 4-byte headers
    bool operator==(const Pattern&) const = default;
};
struct Decoded {
    std::vector<std::string> names;
    std::vector<int> def_of_name;  // index into defs, shared by aliases
    std::vector<Definition> defs;
    std::vector<Pattern> patterns;
    bool operator==(const Decoded&) const = default;
};
Decoded decode(const std::vector<std::uint8_t>& lib);

}  // namespace tools_test

/*
 * Runs programs through the shell inside a scratch directory and turns library bytes into plain
 * structures that tests can compare. Both tool runners build a quoted command line and hand it to
 * run_command, which collects the output, the error text and the exit status. decode walks the
 * tables of a library by the offsets in its header, copying every string and image, so its result
 * does not depend on the input bytes afterwards. It expects a well-formed library.
 */
#include "tools_util.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tools_test {

void TempDir::write(const std::string& name, const std::string& text) const {
    std::ofstream f(path / name, std::ios::binary);
    f << text;
}

// A file that cannot be opened gives an empty vector, just as an empty file does; exists() tells
// them apart.
std::vector<std::uint8_t> TempDir::read(const std::string& name) const {
    std::ifstream f(path / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
// KW_BIN in the environment takes precedence over the build directory. Only the program path is
// quoted here; args reach the shell as they are.
std::string tool_command(const std::string& program, const std::string& args) {
    const char* bin = std::getenv("KW_BIN");
    return "'" + std::string(bin ? bin : KW_BINARY_DIR "/bin") + "/" + program + "' " + args;
}
}  // namespace

RunResult run_tool(const std::string& program, const std::string& args, const TempDir& dir) {
    return run_command(tool_command(program, args), dir);
}

// The parentheses keep the limit and the trap away from the outer shell, and exec makes the tool's
// exit status that of the subshell. The file catching standard error is under the same limit.
RunResult run_tool_on_full_disk(const std::string& program, const std::string& args, const TempDir& dir) {
    // The limit is in blocks of 512 bytes. Past it a write fails with EFBIG
    // once the signal that would end the program is ignored.
    return run_command("(trap '' XFSZ; ulimit -f 1; exec " + tool_command(program, args) + ")", dir);
}

bool have_program(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

RunResult run_command(const std::string& command, const TempDir& dir) {
    // The standard error goes beside the directory, so that the directory
    // holds only what the program wrote.
    const std::string err = dir.path.string() + ".err";
    // The redirection applies to the last command of the string, so a sequence has to come in
    // parentheses. If cd fails, nothing runs.
    std::string cmd = "cd '" + dir.path.string() + "' && " + command + " 2>'" + err + "'";
    RunResult r{-1, {}, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // The output is read to its end first, so a program that fills the pipe is not left blocked
    // while pclose waits for it.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(err, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    // This file lies outside the directory, so the destructor of TempDir would not remove it.
    std::filesystem::remove(err);
    return r;
}

namespace {
std::string cstr(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::string s;
    while (b.at(at) != 0) s += static_cast<char>(b.at(at++));
    return s;
}
std::vector<std::uint8_t> image(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Rows are padded to whole bytes after a 4-byte header: 41 by 31 dots take 4 + 6 * 31 = 190
    // bytes.
    std::size_t len = 4 + (u16(b, at) + 7) / 8 * u16(b, at + 2);
    return std::vector<std::uint8_t>(b.begin() + at, b.begin() + at + len);
}
}  // namespace

Decoded decode(const std::vector<std::uint8_t>& b) {
    Decoded d;
    const unsigned n = u16(b, 16), names = u16(b, 18), index = u16(b, 22), defs = u16(b, 26),
                   ptab = u16(b, 30), images = u16(b, 34), pool = u16(b, 38);
    // Each pattern takes 8 bytes, but in two runs: first three image offsets for every pattern,
    // then all the name offsets. With 2 patterns the names start 12 bytes into the table.
    const unsigned p = (images - ptab) / 8;
    for (unsigned k = 0; k < p; ++k) {
        Pattern pt;
        pt.name = cstr(b, pool + u16(b, ptab + 6 * p + 2 * k));
        pt.full = image(b, images + u16(b, ptab + 6 * k));
        pt.half = image(b, images + u16(b, ptab + 6 * k + 2));
        pt.fifth = image(b, images + u16(b, ptab + 6 * k + 4));
        d.patterns.push_back(pt);
    }
    // Maps a definition's offset to its index in d.defs, so names that share an offset share one
    // decoded definition.
    std::map<unsigned, int> seen;
    for (unsigned i = 0; i < n; ++i) {
        d.names.push_back(cstr(b, pool + u16(b, names + 4 * i)));
        EXPECT_EQ(u16(b, names + 4 * i + 2), 0u) << "second word of name-table entry " << i;
        const unsigned off = u16(b, index + 2 * i);
        if (auto it = seen.find(off); it != seen.end()) {
            d.def_of_name.push_back(it->second);
            continue;
        }
        const unsigned at = defs + off;
        Definition def{b.at(at), b.at(at + 1), b.at(at + 2), u16(b, at + 8), u16(b, at + 10),
                       cstr(b, pool + u16(b, at + 6)), {}};
        for (unsigned r = 0; r < (def.count_word & 0xFFF); ++r) {
            // A row is the pin word, the name offset and dp numbers, two bytes each, so with dp =
            // 4 rows are 12 bytes apart.
            const unsigned row = at + 12 + r * (4 + 2 * def.dp);
            PinRow pr{u16(b, row), "<none>", {}};
            // 0xFFFF means no name. Pin names carry a length byte in front, unlike the
            // zero-terminated strings that cstr reads.
            if (unsigned nm = u16(b, row + 2); nm != 0xFFFF)
                pr.name.assign(b.begin() + pool + nm + 1, b.begin() + pool + nm + 1 + b.at(pool + nm));
            for (unsigned k = 0; k < def.dp; ++k) pr.numbers.push_back(u16(b, row + 4 + 2 * k));
            def.pins.push_back(pr);
        }
        // Taken before the push_back below, the size is the index this definition is about to get.
        seen[off] = static_cast<int>(d.defs.size());
        d.def_of_name.push_back(static_cast<int>(d.defs.size()));
        d.defs.push_back(def);
    }
    return d;
}

}  // namespace tools_test

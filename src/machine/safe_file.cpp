#include "machine/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <random>

#include "machine/dosfs.h"
#include "machine/result_codes.h"

namespace {
void (*commit_hook)(const std::string&) = nullptr;
}

void safe_file_on_commit(void (*fn)(const std::string&)) { commit_hook = fn; }

int safe_put(std::FILE* f, const void* data, std::size_t n) {
    std::size_t room = n;
    if (dos_fault_write(n, room)) return RESULT_WRITE_FAILED;
    const std::size_t done = std::fwrite(data, 1, room, f);
    return done == n ? 0 : RESULT_WRITE_FAILED;
}

int safe_write_file(const std::string& path, const void* data, std::size_t n) {
    SafeFile out;
    if (out.open(path) != 0) return RESULT_CANNOT_OPEN;
    if (safe_put(out.f, data, n) != 0) return RESULT_WRITE_FAILED;
    if (out.finish() != 0 || out.commit() != 0) return RESULT_WRITE_FAILED;
    return 0;
}

std::string safe_follow_links(const std::string& name) {
    std::string p = dos_resolve(name);
    constexpr int MAX_LINKS = 40;  // as the kernel allows in one lookup
    for (int i = 0; i < MAX_LINKS; ++i) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::array<char, 4096> buf{};
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return p;
        std::string link(buf.data(), static_cast<std::size_t>(n));
        if (link[0] != '/') {
            std::size_t slash = p.rfind('/');
            link = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + link;
        }
        p = link;
    }
    return p;
}

namespace {

// Tries candidate names until make(name) succeeds (true) or fails for
// another reason than a taken name.
template <class Make>
std::string first_free(const std::string& dir, Make make) {
    constexpr unsigned TRIES = 100;  // a name is taken by chance once in 2e9
    for (unsigned n = 0; n < TRIES; ++n) {
        std::string t = safe_temp_candidate(dir, n);
        if (make(t)) return t;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

std::string safe_temp_candidate(const std::string& dir, unsigned n) {
    // A random start for each process, mixed with the process number, so
    // that a process forked from another has a series of its own too.
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (std::uint64_t{rd()} << 32) ^ rd() ^
               std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    std::uint64_t z = seed + (std::uint64_t(::getpid()) << 32) + n * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    static constexpr char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char name[] = "KW??????.$$$";
    for (int i = 2; i < 8; ++i) {
        name[i] = DIGITS[z % 36];
        z /= 36;
    }
    return dir + name;
}

std::string safe_move_aside(const std::string& from, const std::string& dir) {
    return first_free(dir, [&](const std::string& t) { return dos_rename_new(from, t) == 0; });
}

int SafeFile::open(const std::string& path, bool moves_away) {
    discard();
    target = path;
    DosNameParts p = dos_split_name(path);
    std::string file_name = p.base + p.ext;
    // DOS creates no file without a base name, and none whose name holds a
    // wildcard; here such a file would be hidden, or matched by every later
    // file pattern.
    if (file_name.empty() || file_name[0] == '.') return -1;
    if (file_name.find_first_of("?*") != std::string::npos) return -1;
    std::string linked = safe_follow_links(path);
    if (linked != dos_resolve(path)) {
        target = linked;
        p = dos_split_name(target);
    }
    struct stat st {};
    target_mode = -1;
    if (::stat(dos_resolve(target).c_str(), &st) == 0) {
        // Writing beside the target would otherwise succeed where creating
        // the target itself fails, and the rename would then fail late (a
        // directory) or replace a file nobody may write (no write bit: the
        // read-only attribute of DOS).
        if (!S_ISREG(st.st_mode)) return -1;
        if ((st.st_mode & 0222) == 0 && !moves_away) return -1;
        target_mode = int(st.st_mode & 07777);
    }
    dir = p.drive + p.dir;
    temp = first_free(dir, [&](const std::string& t) { return (f = dos_create_new(t)) != nullptr; });
    if (temp.empty()) return -1;
    // Until commit gives it the target's mode, only the owner may open the
    // new file: the target may be private, and a file opened while it is
    // written stays readable to whoever opened it.
    if (target_mode >= 0) ::fchmod(::fileno(f), static_cast<mode_t>(target_mode & 0700));
    return 0;
}

void SafeFile::discard() {
    if (f) {
        std::fclose(f);
        f = nullptr;
    }
    if (!temp.empty()) {
        dos_delete(temp);
        temp.clear();
    }
}

int SafeFile::finish() {
    // On the disk before it takes the target's name: after a crash the
    // target is then the old file or the whole new one, never an empty one.
    bool synced = f && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    int r = dos_close(f);
    f = nullptr;
    return r == 0 && synced ? 0 : RESULT_WRITE_FAILED;
}

int SafeFile::commit() {
    if (temp.empty()) return RESULT_WRITE_FAILED;
    // The new file takes the place of the old one, so it keeps its mode.
    if (target_mode >= 0) ::chmod(dos_resolve(temp).c_str(), static_cast<mode_t>(target_mode));
    if (dos_rename(temp, target) != 0) return RESULT_WRITE_FAILED;
    temp.clear();
    // The rename is kept once the directory reaches the disk. The new file
    // is in place whatever this reports, so it is no failure of the write
    // (and some file systems cannot sync a directory at all).
    std::string d = dos_resolve(dir.empty() ? "." : dir);
    int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (commit_hook) commit_hook(dos_resolve(target));
    return 0;
}

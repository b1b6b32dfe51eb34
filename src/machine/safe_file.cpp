#include "machine/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "machine/dosfs.h"
#include "machine/result_codes.h"

namespace {
SafeWriter writer = nullptr;
void (*commit_hook)(const std::string&) = nullptr;
}

void safe_file_set_writer(SafeWriter w) { writer = w; }
void safe_file_on_commit(void (*fn)(const std::string&)) { commit_hook = fn; }

int safe_put(std::FILE* f, const void* data, std::size_t n) {
    if (dos_fault(DOS_CALL_WRITE)) return RESULT_WRITE_FAILED;
    std::size_t done = writer ? writer(data, n, f) : std::fwrite(data, 1, n, f);
    return done == n ? 0 : RESULT_WRITE_FAILED;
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

std::string safe_temp_name(const std::string& dir) {
    // DOS-style 8.3 names, so the temporary file is as valid a name as any
    // the program makes itself.
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "KW%06d.$$$", i);
        std::string t = dir + name;
        if (!dos_exists(t)) return t;
    }
    return {};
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
    std::string t = safe_temp_name(p.drive + p.dir);
    if (t.empty()) return -1;
    f = dos_create(t);
    if (!f) return -1;
    temp = t;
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
    int r = dos_close(f);
    f = nullptr;
    return r == 0 ? 0 : RESULT_WRITE_FAILED;
}

int SafeFile::commit() {
    if (temp.empty()) return RESULT_WRITE_FAILED;
    // The new file takes the place of the old one, so it keeps its mode.
    if (target_mode >= 0) ::chmod(dos_resolve(temp).c_str(), static_cast<mode_t>(target_mode));
    if (dos_rename(temp, target) != 0) return RESULT_WRITE_FAILED;
    temp.clear();
    if (commit_hook) commit_hook(dos_resolve(target));
    return 0;
}

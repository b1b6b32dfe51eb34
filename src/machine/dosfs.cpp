// DOS file services on a Linux file system: DOS names resolved without regard
// to case, wildcard matching and file lists.
#include "machine/dosfs.h"
#include "machine/dos_chars.h"
#include "machine/result_codes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

// The cast keeps std::isalpha defined for bytes above 7Fh, which are negative where char is
// signed.
bool has_drive(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(name[0]));
}

// Only ASCII letters fold; bytes above 7Fh must be equal. Comparing lengths first keeps both
// indexes in range.
bool same_ignoring_case(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i]))
            return false;
    }
    return true;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as existing.
bool path_exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Finds the on-disk spelling of component comp inside directory dir ("" for
// the current directory). Returns comp itself when nothing matches.
std::string match_component(const std::string& dir, const std::string& comp) {
    std::string probe = dir.empty() ? comp : dir + comp;
    if (path_exists(probe)) return comp;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return comp;
    std::string best;
    while (dirent* e = ::readdir(d)) {
        if (same_ignoring_case(comp, e->d_name)) {
            std::string cand = e->d_name;
            // readdir gives entries in no fixed order, so the smallest spelling is kept: with
            // "Ttl.lib" and "TTL.lib" on disk, "ttl.LIB" finds "TTL.lib" on every run.
            if (best.empty() || cand < best) best = cand;
        }
    }
    ::closedir(d);
    return best.empty() ? comp : best;
}

// Matches one part (base or extension) of a file name against one part of
// a pattern with DOS rules.
bool match_part(const std::string& pat, const std::string& s) {
    std::size_t i = 0;
    for (std::size_t p = 0; p < pat.size(); ++p) {
        char c = pat[p];
        // Whatever follows "*" in this part is ignored, so "A*B" accepts the same names as "A*".
        if (c == '*') return true;
        if (c == '?') {
            if (i < s.size()) ++i;
            continue;
        }
        if (i >= s.size()) return false;
        if (ascii_upper(c) != ascii_upper(s[i]))
            return false;
        ++i;
    }
    return i == s.size();
}

// Unlike dos_split_name, this drops the dot, so "NAME." and "NAME" both give an empty extension
// and match alike.
void split_base_ext(const std::string& name, std::string& base, std::string& ext) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        base = name;
        ext.clear();
    } else {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
}

}  // namespace

DosNameParts dos_split_name(const std::string& name) {
    DosNameParts parts;
    std::string rest = name;
    if (has_drive(rest)) {
        parts.drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (is_sep(rest[i])) last = i;
    std::string file = rest;
    if (last != std::string::npos) {
        parts.dir = rest.substr(0, last + 1);
        file = rest.substr(last + 1);
    }
    // Only the final component is searched, so the dot in "V1.2\README" is not taken for an
    // extension. "NAME." yields ext ".", which counts as an extension, so dos_default_extension
    // leaves that name alone.
    std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        parts.base = file;
    } else {
        parts.base = file.substr(0, dot);
        parts.ext = file.substr(dot);
    }
    return parts;
}

bool dos_has_extension(const std::string& name) { return !dos_split_name(name).ext.empty(); }

std::string dos_default_extension(const std::string& name, const char* ext) {
    if (dos_has_extension(name)) return name;
    return name + ext;
}

std::string dos_replace_extension(const std::string& name, const char* ext) {
    DosNameParts p = dos_split_name(name);
    return p.drive + p.dir + p.base + ext;
}

std::string dos_upper(const std::string& name) {
    std::string out = name;
    // True when the next byte is the second half of a double-byte character. In 83h 61h the 61h
    // looks like "a"; folding it to 41h would change the character.
    bool second = false;
    for (auto& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (second) {
            second = false;
            continue;
        }
        if (sjis_lead(c)) {
            second = true;
            continue;
        }
        ch = ascii_upper(ch);
    }
    return out;
}

std::string dos_resolve(const std::string& name) {
    std::string rest = has_drive(name) ? name.substr(2) : name;
    std::vector<std::string> comps;
    std::size_t i = 0;
    while (i < rest.size()) {
        std::size_t j = i;
        while (j < rest.size() && !is_sep(rest[j])) ++j;
        // Empty components are skipped, so doubled separators collapse into one.
        if (j > i) comps.push_back(rest.substr(i, j - i));
        i = j + 1;
    }
    std::string out = (!rest.empty() && is_sep(rest[0])) ? "/" : "";
    for (std::size_t k = 0; k < comps.size(); ++k) {
        const std::string& comp = comps[k];
        // out already holds the on-disk spelling of the earlier components, so each lookup
        // searches the real directory. With /KW/TTL.LIB on disk, "c:\kw\ttl.lib" grows as "/",
        // "/KW", "/KW/", "/KW/TTL.LIB".
        out += (comp == "." || comp == "..") ? comp : match_component(out, comp);
        if (k + 1 < comps.size()) out += "/";
    }
    // A trailing separator is kept. The test on comps stops a bare "\" from becoming "//".
    if (!comps.empty() && is_sep(rest.back())) out += "/";
    return out;
}

std::FILE* dos_open(const std::string& name) {
    std::string path = dos_resolve(name);
    // Only an ordinary file opens. A pipe would wait for a writer and freeze
    // the program, so the open does not wait, and the kind of file is taken
    // from what was opened rather than from a name that may change meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // O_NONBLOCK was wanted only for the open, so it is cleared before the stream is used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    // After a successful fdopen the stream owns fd and fclose closes it; only on failure must it
    // be closed here.
    if (!f) ::close(fd);
    return f;
}

std::FILE* dos_create(const std::string& name) {
    // The armed failure returns before fopen, so an existing file is not truncated.
    if (dos_fault(DOS_CALL_OPEN)) {
        errno = EIO;
        return nullptr;
    }
    return std::fopen(dos_resolve(name).c_str(), "wb");
}

std::FILE* dos_create_new(const std::string& name) {
    if (dos_fault(DOS_CALL_OPEN)) {
        errno = EIO;
        return nullptr;
    }
    // O_EXCL refuses any name that is there, a dangling link too; a link
    // made at the name is therefore never followed.
    int fd = ::open(dos_resolve(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int e = errno;
        ::close(fd);
        ::unlink(dos_resolve(name).c_str());
        errno = e;
    }
    return f;
}

// The stream is closed even when an error is found or a failure is armed, so f must not be used
// afterwards. ferror is read first because it recalls earlier failed writes and the stream is gone
// after fclose.
int dos_close(std::FILE* f) {
    if (!f) return -1;
    bool bad = std::ferror(f) != 0;
    if (dos_fault(DOS_CALL_CLOSE)) bad = true;
    if (std::fflush(f) != 0) bad = true;
    if (std::fclose(f) != 0) bad = true;
    return bad ? -1 : 0;
}

int dos_read_file(const std::string& name, std::vector<std::uint8_t>& out,
                  std::size_t max_bytes) {
    std::unique_ptr<std::FILE, DosFileCloser> f(dos_open(name));
    if (!f) return RESULT_CANNOT_OPEN;
    out.clear();
    std::uint8_t buf[4096];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n == 0) break;
        if (out.size() + n > max_bytes) return RESULT_READ_FAILED;
        out.insert(out.end(), buf, buf + n);
    }
    if (std::ferror(f.get())) return RESULT_READ_FAILED;
    return 0;
}

bool dos_exists(const std::string& name) { return path_exists(dos_resolve(name)); }

long dos_file_length(const std::string& name) {
    struct stat st;
    if (::stat(dos_resolve(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

int dos_delete(const std::string& name) {
    return ::unlink(dos_resolve(name).c_str()) == 0 ? 0 : -1;
}

int dos_rename(const std::string& from, const std::string& to) {
    if (dos_fault(DOS_CALL_RENAME)) return -1;
    // The target is resolved too, so renaming to "ttl.bak" replaces an existing "TTL.BAK" instead
    // of leaving two names that differ only in case.
    return std::rename(dos_resolve(from).c_str(), dos_resolve(to).c_str()) == 0 ? 0 : -1;
}

int dos_rename_new(const std::string& from, const std::string& to) {
    if (dos_fault(DOS_CALL_RENAME)) {
        errno = EIO;
        return -1;
    }
    const std::string a = dos_resolve(from), b = dos_resolve(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // A file system that cannot refuse the replacement in the rename
    // itself (or a C library without that rename, as the web build's): a
    // second name made with link (which refuses a taken name), then the
    // first one dropped.
    if (::link(a.c_str(), b.c_str()) != 0) {
        // EMLINK: the web build's in-memory files make no links at all.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return -1;
        // Nor links: the name is looked at first, as well as can be done.
        if (path_exists(b)) {
            errno = EEXIST;
            return -1;
        }
        return std::rename(a.c_str(), b.c_str()) == 0 ? 0 : -1;
    }
    if (::unlink(a.c_str()) != 0) {
        const int e = errno;
        ::unlink(b.c_str());
        errno = e;
        return -1;
    }
    return 0;
}

bool dos_match(const std::string& pattern, const std::string& file_name) {
    std::string pb, pe, fb, fe;
    split_base_ext(pattern, pb, pe);
    split_base_ext(file_name, fb, fe);
    // "*" alone (no dot in the pattern) matches any extension, as DOS does.
    if (pattern.find('.') == std::string::npos && !pb.empty() && pb.back() == '*')
        return match_part(pb, fb);
    return match_part(pb, fb) && match_part(pe, fe);
}

std::vector<std::string> dos_find_files(const std::string& pattern) {
    DosNameParts p = dos_split_name(pattern);
    // A drive without a directory, as in "A:*.LIB", lists the current directory.
    std::string dir = p.dir.empty() ? "" : dos_resolve(p.drive + p.dir);
    if (!dir.empty() && dir.back() != '/') dir += "/";
    std::string file_pat = p.base + p.ext;
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // Dot files are Linux's hidden files; DOS lists no hidden files.
        if (n.empty() || n[0] == '.') continue;
        struct stat st;
        // stat follows links, so a link to a regular file is listed. The directory must be
        // prefixed because d_name is a bare name.
        if (::stat((dir + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (dos_match(file_pat, n)) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string dos_program_dir() {
    char buf[DOS_NAME_MAX];
    // readlink writes no terminator, so one byte is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    buf[n] = '\0';
    std::string p(buf);
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? "./" : p.substr(0, slash + 1);
}

namespace {

struct FaultHook {
    long calls[DOS_CALL_KINDS] = {};
    // 0 means disarmed.
    long fail_at[DOS_CALL_KINDS] = {};
};

FaultHook fault_hook;

}  // namespace

void dos_fault_reset() { fault_hook = FaultHook{}; }

// Arming leaves the count alone: after three calls, arming 5 fails the second call from now, and
// arming 2 fails none until a reset.
void dos_fault_arm(DosCall kind, long n) { fault_hook.fail_at[kind] = n; }

long dos_fault_calls(DosCall kind) { return fault_hook.calls[kind]; }

bool dos_fault(DosCall kind) {
    // Counting comes before the comparison, so the first call is number 1. The count then moves
    // past the armed number, which makes the failure happen once.
    const long n = ++fault_hook.calls[kind];
    return fault_hook.fail_at[kind] != 0 && n == fault_hook.fail_at[kind];
}

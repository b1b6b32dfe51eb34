// A private directory under /tmp that an in-process test works in, so that
// the files a command writes land nowhere else and vanish with the test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// Makes /tmp/<prefix>XXXXXX and enters it; old_cwd gets the directory to
// come back to. The new directory's path, or "" when it could not be made
// or entered.
inline std::string work_dir_enter(const char* prefix, std::string& old_cwd) {
    std::error_code ec;
    old_cwd = std::filesystem::current_path(ec).string();
    if (ec) return "";
    std::string tmpl = std::string("/tmp/") + prefix + "XXXXXX";
    if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) return "";
    return tmpl;
}

// Goes back to old_cwd and removes dir with everything in it; false when
// either fails.
inline bool work_dir_leave(const std::string& dir, const std::string& old_cwd) {
    std::error_code ec;
    const bool back = ::chdir(old_cwd.c_str()) == 0;
    std::filesystem::remove_all(dir, ec);
    return back && !ec;
}

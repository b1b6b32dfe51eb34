// A pseudo-terminal standing in for the standard input while it lives:
// what type() writes arrives as if typed on a terminal; hang_up() closes
// the other end. Header only.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class PtyStdin {
public:
    PtyStdin() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(slave, STDIN_FILENO);
        ::close(slave);
    }
    ~PtyStdin() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDIN_FILENO);
            ::close(saved_);
        }
        hang_up();
    }
    PtyStdin(const PtyStdin&) = delete;
    PtyStdin& operator=(const PtyStdin&) = delete;

    bool ok() const { return saved_ >= 0; }
    bool type(const std::string& s) { return master_ >= 0 && ::write(master_, s.data(), s.size()) == ssize_t(s.size()); }
    void hang_up() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int saved_ = -1;
};

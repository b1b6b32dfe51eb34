#include "machine/console.h"

#include <cerrno>
#include <cstdio>
#include <deque>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "machine/host_hooks.h"

namespace {
std::deque<int> queued;
void (*keyboard_flush)() = nullptr;
void (*screen_put)(unsigned char ch) = nullptr;
bool line_open = false;  // the last character written was not a line end
bool raw_mode = false;
termios saved_mode{};

// As DOS's text-mode output did, a line end is written as CR LF.
void to_screen(const char* text) {
    if (screen_put) {
        for (const char* p = text; *p; ++p) {
            if (*p == '\n') screen_put('\r');
            screen_put(static_cast<unsigned char>(*p));
        }
    }
    if (*text) line_open = text[std::char_traits<char>::length(text) - 1] != '\n';
}
}  // namespace

void con_set_keyboard_flush(void (*flush)()) { keyboard_flush = flush; }
void con_set_screen(void (*put)(unsigned char ch)) { screen_put = put; }

void con_write(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    to_screen(text);
}

void con_error(const char* text) {
    std::fflush(stdout);
    std::fputs(text, stderr);
    std::fflush(stderr);
    to_screen(text);
}

void con_end_line() {
    if (line_open) con_write("\n");
}

int con_read_key() {
    if (!queued.empty()) {
        int c = queued.front();
        queued.pop_front();
        return c & 0xFF;
    }
    if (host_hooks().console_key) return host_hooks().console_key() & 0xFF;
    return 'n';
}

void con_push_key(int ch) { queued.push_back(ch & 0xFF); }
void con_clear_keys() { queued.clear(); }

bool con_is_terminal() {
    if (host_hooks().has_terminal) return host_hooks().has_terminal();
    return isatty(STDIN_FILENO) == 1;
}

void con_suspend_for_shell() {
    std::fflush(stdout);
    if (host_hooks().suspend) host_hooks().suspend();
    // Bytes typed on the terminal while the editor ran were never meant as
    // commands; the shell starts with an empty line.
    if (isatty(STDIN_FILENO) == 1) tcflush(STDIN_FILENO, TCIFLUSH);
}

void con_resume_after_shell() {
    if (host_hooks().resume) host_hooks().resume();
    // Keys pressed in the window while the shell ran are not for the program.
    if (keyboard_flush) keyboard_flush();
}

bool con_terminal_begin() {
    if (raw_mode) return true;
    if (isatty(STDIN_FILENO) != 1) return false;
    // Started in the background of a shell, the program may not take the
    // terminal (the system would stop it); the window alone answers then.
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground != -1 && foreground != getpgrp()) return false;
    std::fflush(stdout);
    if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
    termios raw = saved_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    raw_mode = true;
    return true;
}

int con_terminal_poll(int timeout_ms) {
    if (!raw_mode) return -2;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1) return -1;
    if (!(p.revents & POLLIN)) {  // hung up: nothing more will come
        con_terminal_end();
        return -2;
    }
    unsigned char c = 0;
    errno = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) {
        if (errno == EINTR) return -1;
        con_terminal_end();  // closed: nothing more will come from it
        return -2;
    }
    // The terminal sends LF for the Enter key; DOS programs expect CR.
    return c == '\n' ? '\r' : c;
}

void con_terminal_end() {
    if (!raw_mode) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_mode = false;
}

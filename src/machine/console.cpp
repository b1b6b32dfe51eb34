#include "machine/console.h"

#include <cstdio>
#include <deque>

#include <termios.h>
#include <unistd.h>

#include "machine/host_hooks.h"

namespace {
std::deque<int> queued;
void (*keyboard_flush)() = nullptr;
std::FILE* output = nullptr;
}

void con_set_output(std::FILE* f) { output = f; }

void con_set_keyboard_flush(void (*flush)()) { keyboard_flush = flush; }

void con_write(const char* text) {
    std::FILE* f = output ? output : stdout;
    std::fputs(text, f);
    std::fflush(f);
}

void con_error(const char* text) {
    std::fflush(stdout);
    std::fputs(text, stderr);
    std::fflush(stderr);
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

int con_read_terminal_key() {
    if (isatty(STDIN_FILENO) != 1) return 'n';
    std::fflush(stdout);
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return 'n';
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char c = 0;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (n != 1) return 'n';
    // The terminal sends LF for the Enter key; DOS programs expect CR.
    return c == '\n' ? '\r' : c;
}

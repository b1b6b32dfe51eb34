// How the emulated machine reaches the host that presents it.
//
// The machine's devices call these hooks at the moments a real PC would have
// been busy on its own: when the program looks at an empty keyboard buffer
// (the SDL host pumps its window events, presents a changed screen and sleeps
// briefly when nothing happens; the headless host feeds the next script
// token), before a mouse position read, for a console key, around a shell, on
// a tone, and during a delay. A host installs its hooks once at start; with
// no host installed (unit tests) every hook does nothing and con_read_key
// answers 'n'.
//
// Closing the window: the SDL host raises a quit request and types
// Shift+Escape so that whatever menu is open unwinds to the main loop. Both
// happen in the same keyboard poll, and the reader that made that poll takes
// the key, so the program never sees the request while the key is still to
// come. The main loop calls in_quit_requested() (which takes it) each time round and,
// when it returns true, does what File > Quit does (asks about unsaved data,
// then "Quit OK?").
#pragma once

#include <cstdint>

enum HostPoll : std::uint8_t {
    HOST_POLL_SHIFT,   // shift state read with an empty buffer
    HOST_POLL_KEY,     // "key waiting" with an empty buffer
    HOST_POLL_WAIT,    // "read key" waiting on an empty buffer
};

struct HostHooks {
    void (*poll_keyboard)(HostPoll why) = nullptr;
    void (*before_mouse_read)() = nullptr;
    int (*console_key)() = nullptr;            // blocking; 0..255
    // Whether a shell could use the terminal; null: the standard input is
    // asked. A headless run has no user at a terminal.
    bool (*has_terminal)() = nullptr;
    void (*suspend)() = nullptr;                // shell escape begins
    void (*resume)() = nullptr;                 // shell escape ends
    void (*tone)(bool on, std::uint16_t hz) = nullptr;
    void (*delay_ms)(std::uint32_t ms) = nullptr;  // real-time delays
};

void host_set_hooks(const HostHooks& hooks);
const HostHooks& host_hooks();
void host_clear_hooks();

// Window close: raised by the host, taken (and cleared) by the main loop.
void host_request_quit();
bool host_take_quit_request();
bool host_quit_pending();

// Ending on Ctrl+C, SIGTERM or SIGHUP. The handlers only note the signal;
// the hosts act on it at the next poll of input (every waiting loop polls):
// the program's terminate action runs there, in the program's own flow, and
// the process ends with status 128 + the signal number.
void host_catch_signals();
// The program's last words when the run must end at once, on such a signal
// or when the window's display is gone (it keeps unsaved work); null: none.
// cause says what ended the run, as a sentence ("Ended by signal 15."), or
// is empty when the host has said so itself. Called at most once.
void host_on_terminate(void (*action)(const char* cause));
bool host_signal_pending();
// When a signal came: runs the terminate action and ends the process.
void host_check_signal();
// Runs the terminate action (unless it ran already), gives the terminal
// back its own mode, and ends the process with status.
[[noreturn]] void host_terminate(const char* cause, int status);

#include "machine/host_hooks.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "machine/console.h"

namespace {
HostHooks hooks;
bool quit_requested = false;
volatile std::sig_atomic_t signal_caught = 0;
void (*terminate_action)(const char*) = nullptr;

void note_signal(int sig) {
    if (signal_caught == 0) signal_caught = sig;
}
}  // namespace

void host_set_hooks(const HostHooks& h) { hooks = h; }
const HostHooks& host_hooks() { return hooks; }
void host_clear_hooks() {
    hooks = HostHooks{};
    quit_requested = false;
}

void host_request_quit() { quit_requested = true; }
bool host_quit_pending() { return quit_requested; }
bool host_take_quit_request() {
    bool was = quit_requested;
    quit_requested = false;
    return was;
}

void host_catch_signals() {
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a wait on the terminal returns, so the signal is seen.
    sa.sa_flags = 0;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void host_on_terminate(void (*action)(const char* cause)) { terminate_action = action; }
bool host_signal_pending() { return signal_caught != 0; }

void host_check_signal() {
    int sig = signal_caught;
    if (sig == 0) return;
    // A second signal during the action ends the process at once.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &dfl, nullptr);
    char cause[40];
    std::snprintf(cause, sizeof cause, "Ended by signal %d.", sig);
    host_terminate(cause, 128 + sig);
}

void host_terminate(const char* cause, int status) {
    // Taken before it runs: should the action end up here again, the
    // process just ends.
    void (*action)(const char*) = terminate_action;
    terminate_action = nullptr;
    con_terminal_end();
    if (action) action(cause ? cause : "");
    std::fflush(nullptr);  // every output stream, printer files among them
    std::_Exit(status);
}

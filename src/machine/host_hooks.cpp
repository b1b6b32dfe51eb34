#include "machine/host_hooks.h"

namespace {
HostHooks hooks;
bool quit_requested = false;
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

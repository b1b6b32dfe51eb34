#include "host/headless.h"

#include <cstdio>
#include <cstdlib>

#include "host/host_machine.h"
#include "host/png_shot.h"
#include "machine/clock.h"
#include "machine/console.h"
#include "machine/host_hooks.h"

namespace {

std::vector<ScriptItem> script;
std::size_t next_item = 0;
std::string final_shot_path;
int shot_failures = 0;
std::FILE* beep_log = nullptr;

// A mouse token waits for the program's next mouse read. If the program
// looks at the keyboard this many times without reading the mouse (it has
// no use for the mouse just now), the token is applied to the driver anyway
// so that the script cannot stall.
constexpr int MOUSE_PATIENCE = 3;
bool mouse_pending = false;
ScriptItem pending;
int pending_polls = 0;

void (*exhausted_hook)() = nullptr;
void (*continuation)() = nullptr;

// The program waits for input that will never come: end the run here, or
// hand the run on to the host that continues it (whose hooks the program
// polls from its next look at the keyboard on).
void on_exhausted() {
    if (exhausted_hook) exhausted_hook();
    if (continuation) {
        host_machine().key_set_shift(0);
        continuation();
        return;
    }
    con_end_line();
    std::exit(headless_finish(HEADLESS_EXHAUSTED));
}

void shot(const std::string& path) {
    if (png_write_screen(path) != 0) {
        ++shot_failures;
        std::fprintf(stderr, "headless: cannot write screenshot \"%s\"\n", path.c_str());
    }
}

void apply_mouse(const ScriptItem& it) {
    switch (it.op) {
        case SCRIPT_MOUSE_MOVE: host_machine().mouse_add_pixels(it.dx, it.dy); break;
        case SCRIPT_BUTTON_DOWN: host_machine().mouse_set_buttons(static_cast<std::uint16_t>(host_machine().mouse_buttons() | it.button)); break;
        case SCRIPT_BUTTON_UP: host_machine().mouse_set_buttons(static_cast<std::uint16_t>(host_machine().mouse_buttons() & ~it.button)); break;
        default: break;
    }
}

// Takes script items until one key is in the buffer or a mouse token waits
// for its read. Returns false when the script is exhausted.
bool feed() {
    if (mouse_pending) {
        if (++pending_polls < MOUSE_PATIENCE) return true;
        apply_mouse(pending);
        mouse_pending = false;
    }
    while (next_item < script.size()) {
        const ScriptItem& it = script[next_item++];
        switch (it.op) {
            case SCRIPT_KEY:
                host_machine().key_set_shift(it.shift);
                host_machine().key_push(it.ch, it.scan);
                return true;
            case SCRIPT_SHOT: shot(it.file); break;
            default:
                host_machine().key_set_shift(0);
                pending = it;
                mouse_pending = true;
                pending_polls = 0;
                return true;
        }
    }
    host_machine().key_set_shift(0);
    return false;
}

// A print job looks at the keyboard before each head pass, for an Escape,
// and goes on when there is none. Once the script is used up, a run that
// has printed since its last key ends only after the program has polled a
// few times in a row without printing anything more, that is, when it
// really waits; a run that has not printed ends at once, as always.
constexpr int PRINT_PATIENCE = 16;   // one event read polls more than once
std::uint32_t printer_mark = 0;
int idle_polls = 0;                  // 0: nothing printed since the script ran out

void poll_keyboard(HostPoll) {
    host_check_signal();
    if (feed()) {
        printer_mark = host_machine().printer_bytes_sent();
        idle_polls = 0;
        return;
    }
    const std::uint32_t sent = host_machine().printer_bytes_sent();
    if (sent != printer_mark) {
        printer_mark = sent;
        idle_polls = 1;
        return;
    }
    if (idle_polls > 0 && idle_polls++ < PRINT_PATIENCE) return;
    on_exhausted();
}

void before_mouse_read() {
    if (!mouse_pending) return;
    mouse_pending = false;
    apply_mouse(pending);
}

int console_key() {
    // The text console has no mouse: mouse tokens meant for it are passed
    // over; a screenshot still happens.
    host_check_signal();
    mouse_pending = false;
    while (next_item < script.size()) {
        const ScriptItem& it = script[next_item++];
        if (it.op == SCRIPT_KEY) return it.ch;
        if (it.op == SCRIPT_SHOT) shot(it.file);
    }
    on_exhausted();
    // The run goes on: the continuing host answers.
    return host_hooks().console_key ? host_hooks().console_key() : int('n');
}

void log_tone(bool on, std::uint16_t hz) {
    if (!on || !beep_log) return;
    std::fprintf(beep_log, "%u %u\n", static_cast<unsigned>(clock_peek_ms()), static_cast<unsigned>(hz));
    std::fflush(beep_log);
}

}  // namespace

int headless_beep_log(const std::string& path) {
    if (beep_log) std::fclose(beep_log);
    beep_log = std::fopen(path.c_str(), "a");
    return beep_log ? 0 : -1;
}

void headless_start(std::vector<ScriptItem> items, const std::string& final_shot) {
    script = std::move(items);
    next_item = 0;
    final_shot_path = final_shot;
    shot_failures = 0;
    mouse_pending = false;
    printer_mark = host_machine().printer_bytes_sent();
    idle_polls = 0;
    clock_set_virtual(true);
    HostHooks h;
    h.poll_keyboard = poll_keyboard;
    h.before_mouse_read = before_mouse_read;
    h.console_key = console_key;
    h.has_terminal = [] { return false; };
    h.tone = log_tone;
    host_set_hooks(h);
    con_set_keyboard_flush(host_machine().key_clear);
    con_set_screen(host_machine().screen_teletype);
}

void headless_on_exhausted(void (*fn)()) { exhausted_hook = fn; }
void headless_continue_with(void (*fn)()) { continuation = fn; }

int headless_finish(int status) {
    if (!final_shot_path.empty()) {
        shot(final_shot_path);
        final_shot_path.clear();
    }
    if (beep_log) {
        std::fclose(beep_log);
        beep_log = nullptr;
    }
    // A run that asked for pictures and did not get them has not succeeded,
    // whatever the program thought (the window host does the same).
    if (status == 0 && shot_failures > 0) return 1;
    return status;
}

std::size_t headless_remaining() { return script.size() - next_item; }
int headless_shot_failures() { return shot_failures; }

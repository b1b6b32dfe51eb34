#include "host/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/dom_keymap.h"
#include "host/headless.h"
#include "host/host_machine.h"
#include "host/keymap.h"
#include "machine/clock.h"
#include "machine/console.h"
#include "machine/dos_chars.h"
#include "machine/host_hooks.h"
#include "machine/safe_file.h"
#include "model/store.h"
#include "tools/kwprint/kwprint.h"

// The page's side of these calls is in web/page.js (Module.kw...).
EM_JS(void, js_show, (const std::uint8_t* rgba, int w, int h), { Module.kwShow(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h); });
EM_ASYNC_JS(void, js_wait, (int ms), { await Module.kwWait(ms); });
EM_JS(void, js_wake, (), { Module.kwWake(); });
EM_JS(void, js_title, (const char* text), { document.title = UTF8ToString(text); });
EM_JS(void, js_tone, (int on, int hz), { Module.kwTone(on, hz); });
EM_JS(void, js_offer, (const char* path, const char* name), { Module.kwOffer(UTF8ToString(path), UTF8ToString(name)); });
EM_JS(void, js_notice, (const char* text), { Module.kwNotice(UTF8ToString(text)); });
EM_JS(void, js_script_done, (), { Module.kwScriptDone(); });
EM_JS(void, js_ended, (int status), { Module.kwEnded(status); });

namespace {

enum WebEventType : std::uint8_t { WE_KEY_DOWN, WE_KEY_UP, WE_TEXT, WE_MOTION, WE_BUTTON_DOWN, WE_BUTTON_UP, WE_RELEASED };

struct WebEvent {
    WebEventType type = WE_KEY_UP;
    HostKey key;
    unsigned mods = 0;
    std::string text;
    int dx = 0, dy = 0;
    std::uint16_t button = 0;
};

// Events wait here from the browser's handlers until the program looks for
// input, and are taken one at a time, only while the keyboard buffer is
// empty, so that the shift state the program reads is the one that went
// with its key (keymap.h).
std::deque<WebEvent> events;
ShiftReads shift_reads;
TypedText typed;
unsigned key_mod = 0;
bool left_shift = false, right_shift = false;

std::string title = "KWAT";
bool locked = false;   // the canvas holds the pointer
bool script_running = false;

std::vector<std::uint32_t> pixels;
std::vector<std::uint8_t> rgba;
std::uint32_t presented_change = 0;
bool ever_presented = false;

// Polls closer together than this are a program spinning on an empty
// keyboard: it is idle, and the host waits for the browser's events. While
// something happened lately, a wait ends after a short while, so that the
// program's own timers (a notice shown for a moment) run as in the window;
// once all is quiet, it waits long.
constexpr double IDLE_POLL_GAP_MS = 3;
constexpr int BUSY_WAIT_MS = 20;
constexpr int QUIET_WAIT_MS = 500;
constexpr double QUIET_AFTER_MS = 1000;
// A program that keeps computing still lets the page draw and take events.
constexpr double YIELD_EVERY_MS = 50;
double last_empty_poll = 0;
double last_activity = 0;
double last_yield = 0;

void (*headless_poll)(HostPoll) = nullptr;
int (*headless_console_key)() = nullptr;

double now_ms() { return emscripten_get_now(); }

void show_title() {
    if (script_running) return;
    js_title((title + (locked ? " - F12 releases the mouse" : " - click to take the mouse")).c_str());
}

void present(bool force) {
    const MachineIo& m = host_machine();
    const std::uint32_t c = m.screen_changes();
    if (!force && ever_presented && c == presented_change) return;
    presented_change = c;
    ever_presented = true;
    last_activity = now_ms();
    const int w = m.screen_width(), h = m.screen_height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    pixels.resize(n);
    rgba.resize(n * 4);
    m.screen_to_rgb32(pixels.data(), static_cast<std::size_t>(w));
    for (std::size_t i = 0; i < n; ++i) {
        rgba[i * 4] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i]);
        rgba[i * 4 + 3] = 0xFF;
    }
    js_show(rgba.data(), w, h);
}

// Gives the browser its turn: the page is drawn and events come in.
void wait(int ms) {
    if (!events.empty() && ms != 0) return;
    js_wait(ms);
    last_yield = now_ms();
}

void yield_now_and_then() {
    if (now_ms() - last_yield >= YIELD_EVERY_MS) {
        present(false);
        wait(0);
    }
}

void handle(const WebEvent& e) {
    const MachineIo& m = host_machine();
    switch (e.type) {
        case WE_KEY_DOWN: {
            key_mod = e.mods;
            KbdPair p{};
            if (keymap_key_pair(e.key, e.mods, &p))
                m.key_push(p.ch, p.scan);
            else if (!e.text.empty())
                typed.add(e.text);
            break;
        }
        case WE_KEY_UP: key_mod = e.mods; break;
        case WE_TEXT: typed.add(e.text); break;
        case WE_MOTION: m.mouse_add_mickeys(e.dx, e.dy); break;
        case WE_BUTTON_DOWN: m.mouse_set_buttons(static_cast<std::uint16_t>(m.mouse_buttons() | e.button)); break;
        case WE_BUTTON_UP: m.mouse_set_buttons(static_cast<std::uint16_t>(m.mouse_buttons() & ~e.button)); break;
        case WE_RELEASED: m.mouse_set_buttons(0); break;
    }
}

bool must_wait_for_shift_read(const WebEvent& e, HostPoll why) {
    if (e.type == WE_KEY_DOWN || e.type == WE_KEY_UP) return shift_reads.must_wait(e.mods, why);
    if (e.type == WE_TEXT) return shift_reads.must_wait(key_mod, why);
    return false;
}

int pump(HostPoll why) {
    int n = 0;
    typed.feed();
    while (host_machine().key_count() == 0 && !events.empty()) {
        if (must_wait_for_shift_read(events.front(), why)) break;
        WebEvent e = std::move(events.front());
        events.pop_front();
        handle(e);
        typed.feed();
        ++n;
    }
    if (n > 0) last_activity = now_ms();
    return n;
}

void update_shift() { host_machine().key_set_shift(keymap_shift_state(key_mod)); }

// ---- printing -------------------------------------------------------------

// A print job has ended when nothing more was sent for a while and the
// program is idle again; its stream then becomes PNG pages, offered as
// downloads, and its file is emptied for the next job.
constexpr double PRINT_QUIET_MS = 300;
std::uint32_t printer_mark = 0;
bool printing = false;
double last_printed = 0;

std::string channel_file(int n) { return "LPT" + std::to_string(n + 1) + ".PRN"; }

void print_job_done() {
    const MachineIo& m = host_machine();
    m.printer_close_all();
    for (int n = 0; n < m.printer_channels; ++n) {
        std::ifstream in(channel_file(n), std::ios::binary);
        if (!in) continue;
        std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::remove(channel_file(n).c_str());
        if (stream.empty()) continue;
        KwpResult r;
        if (kwp_interpret(stream.data(), stream.size(), KWP_GUESS, r) != 0) {
            js_notice(("The printout could not be read: " + r.error).c_str());
            continue;
        }
        for (std::size_t p = 0; p < r.pages.size(); ++p) {
            std::string name = "PRINTOUT";
            if (r.pages.size() > 1) name += "-" + std::to_string(p + 1);
            name += ".PNG";
            // A page is written through the safe writer, whose commit offers
            // it as a download (offer_written).
            const std::string path = "/tmp/" + name;
            if (kwp_write_png(r.pages[p], path) != 0) js_notice("The printout could not be made into a picture.");
            std::remove(path.c_str());
        }
    }
}

void watch_printer(bool idle) {
    const std::uint32_t sent = host_machine().printer_bytes_sent();
    if (sent != printer_mark) {
        printer_mark = sent;
        printing = true;
        last_printed = now_ms();
        return;
    }
    if (printing && idle && now_ms() - last_printed >= PRINT_QUIET_MS) {
        printing = false;
        print_job_done();
    }
}

// ---- the user's hooks -----------------------------------------------------

void poll_keyboard(HostPoll why) {
    shift_reads.poll(why);
    const int n = pump(why);
    update_shift();
    if (why == HOST_POLL_SHIFT) shift_reads.reported(key_mod);
    present(false);
    yield_now_and_then();
    const double now = now_ms();
    const bool spinning = why == HOST_POLL_WAIT || now - last_empty_poll < IDLE_POLL_GAP_MS;
    watch_printer(spinning && host_machine().key_count() == 0);
    if (why == HOST_POLL_SHIFT || host_machine().key_count() > 0 || n > 0) return;
    if (spinning) {
        const bool quiet = now - last_activity >= QUIET_AFTER_MS && !printing;
        wait(quiet ? QUIET_WAIT_MS : BUSY_WAIT_MS);
        pump(why);
        update_shift();
    }
    last_empty_poll = now_ms();
}

// Keys typed during a delay wait until the program looks for them.
void delay(std::uint32_t ms) {
    const double end = now_ms() + ms;
    for (;;) {
        present(false);
        const double left = end - now_ms();
        if (left <= 0) break;
        emscripten_sleep(static_cast<unsigned>(std::min(left, 50.0)) + 1);
    }
}

// A question on the text console: the page shows the text screen, and the
// answer is the first key typed.
int console_key() {
    for (;;) {
        present(false);
        pump(HOST_POLL_WAIT);
        if (host_machine().key_count() > 0) {
            KbdPair p = host_machine().key_take();
            if (p.ch != 0 && p.ch != 0xE0) return p.ch;  // function and cursor keys answer nothing
        } else {
            wait(-1);
        }
    }
}

void tone(bool on, std::uint16_t hz) { js_tone(on ? 1 : 0, hz); }

void install_user_hooks() {
    HostHooks h;
    h.poll_keyboard = poll_keyboard;
    h.console_key = console_key;
    h.has_terminal = [] { return false; };
    h.delay_ms = delay;
    h.tone = tone;
    host_set_hooks(h);
}

// ---- a scripted run ---------------------------------------------------------

// A job printed by the script is taken up once the user has the editor:
// the script plays at full speed, and its end waits for the printing.
void scripted_poll(HostPoll why) {
    headless_poll(why);
    if (!script_running) return;  // handed over in that poll
    yield_now_and_then();
}

int scripted_console_key() {
    present(false);
    return headless_console_key();
}

// The script has run out: what the page shows now is what a headless run
// of it screenshots at its end. The user goes on from here in real time.
void hand_over() {
    script_running = false;
    clock_set_virtual(false);
    install_user_hooks();
    present(true);
    show_title();
    js_script_done();
}

// ---- the browser's events ---------------------------------------------------

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::string code = e->code, key = e->key;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (code == "ShiftLeft") left_shift = down;
    if (code == "ShiftRight") right_shift = down;
    if (!e->shiftKey) left_shift = right_shift = false;
    if (down && code == "F12") {
        if (locked) emscripten_exit_pointerlock();
        return EM_TRUE;
    }
    WebEvent ev;
    ev.type = down ? WE_KEY_DOWN : WE_KEY_UP;
    bool num_lock = false;
    ev.key = dom_host_key(code, key, &num_lock);
    if (e->shiftKey) ev.mods |= right_shift && !left_shift ? KM_RSHIFT : KM_LSHIFT;
    if (e->ctrlKey) ev.mods |= KM_CTRL;
    if (e->altKey) ev.mods |= KM_ALT;
    if (num_lock) ev.mods |= KM_NUM;
    if (down && keymap_text_allowed(ev.mods)) ev.text = dom_key_text(key);
    const bool taken = ev.key.kind != HK_OTHER || !ev.text.empty();
    if (script_running) return taken;  // the script types, not the user
    events.push_back(std::move(ev));
    js_wake();
    return taken;  // the editor's keys do nothing in the browser besides
}

std::uint16_t button_bit(unsigned short b) {
    switch (b) {
        case 0: return MDRV_LEFT;
        case 1: return 0x04;
        case 2: return MDRV_RIGHT;
        default: return 0;
    }
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (script_running) return EM_FALSE;
    if (!locked) {
        // The click that takes the mouse is not passed on.
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) emscripten_request_pointerlock("#canvas", EM_TRUE);
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    }
    WebEvent ev;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (e->movementX == 0 && e->movementY == 0) return EM_TRUE;
        ev.type = WE_MOTION;
        ev.dx = static_cast<int>(e->movementX);
        ev.dy = static_cast<int>(e->movementY);
    } else {
        ev.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WE_BUTTON_DOWN : WE_BUTTON_UP;
        ev.button = button_bit(e->button);
    }
    events.push_back(ev);
    js_wake();
    return EM_TRUE;
}

EM_BOOL on_pointer_lock(int, const EmscriptenPointerlockChangeEvent* e, void*) {
    locked = e->isActive;
    if (!locked) {
        WebEvent ev;
        ev.type = WE_RELEASED;
        events.push_back(ev);
        js_wake();
    }
    show_title();
    return EM_TRUE;
}

const char* on_leave(int, const void*, void*) {
    return data_modified && store_count > 0 ? "The drawing has unsaved changes." : nullptr;
}

// Every file written whole goes to the user as a download as well: the
// page's files live only as long as the tab. What the program keeps for
// itself (the 16-dot font's index in ~/.cache) lies in hidden directories,
// where no DOS name leads, and stays.
bool in_hidden_directory(const std::string& path) {
    for (std::size_t at = 0; (at = path.find("/.", at)) != std::string::npos; ++at) {
        const std::size_t end = path.find('/', at + 1);
        const std::string part = path.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (part != "." && part != ".." && end != std::string::npos) return true;
    }
    return false;
}

void offer_written(const std::string& path) {
    if (in_hidden_directory(path)) return;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    js_offer(path.c_str(), name.c_str());
}

}  // namespace

// What an input method composed, from the page (web/page.js).
extern "C" EMSCRIPTEN_KEEPALIVE void web_type_text(const char* utf8) {
    if (script_running || !utf8) return;
    WebEvent ev;
    ev.type = WE_TEXT;
    ev.text = utf8;
    events.push_back(std::move(ev));
    js_wake();
}

int web_start(const WebOptions& o) {
    title.clear();
    for (char c : o.program) title += ascii_upper(c);
    const MachineIo& m = host_machine();
    for (int n = 0; n < m.printer_channels; ++n) m.printer_set_path(n, channel_file(n));
    printer_mark = m.printer_bytes_sent();
    safe_file_on_commit(offer_written);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback("#canvas", nullptr, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, on_mouse);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_pointer_lock);
    emscripten_set_beforeunload_callback(nullptr, on_leave);
    last_yield = last_activity = now_ms();
    if (o.scripted) {
        script_running = true;
        js_title((title + " - playing the script").c_str());
        headless_start(o.script, "");
        HostHooks h = host_hooks();
        headless_poll = h.poll_keyboard;
        headless_console_key = h.console_key;
        h.poll_keyboard = scripted_poll;
        h.console_key = scripted_console_key;
        host_set_hooks(h);
        headless_continue_with(hand_over);
    } else {
        install_user_hooks();
        con_set_keyboard_flush(m.key_clear);
        con_set_screen(m.screen_teletype);
        show_title();
    }
    present(true);
    return 0;
}

int web_finish(int status) {
    present(true);
    // A job still within its quiet time when the program ends is finished
    // here too: its bytes have moved the mark already.
    if (printing || host_machine().printer_bytes_sent() != printer_mark) print_job_done();
    host_clear_hooks();
    js_title((title + " - ended").c_str());
    js_ended(status);
    return status;
}

#include "host/sdl_host.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "host/keymap.h"
#include "host/png_shot.h"
#include "host/sdl_keymap.h"
#include "host/window_icon.h"
#include "machine/console.h"
#include "machine/dos_chars.h"
#include "machine/host_hooks.h"
#include "machine/shared_lib.h"

// With the leak checker linked in, the system libraries that SDL loads (X11,
// D-Bus, the GL drivers) keep allocations that they never free, reported at
// exit as leaks of unknown modules; the window's set-up and tear-down are
// taken out of the check. Without the checker these are null.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

// SDL2 and the libraries it brings are loaded only when a window opens, so
// that headless runs and exports start without them.
#define KW_SDL_CALLS(X) \
    X(SDL_CloseAudioDevice) \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_Delay) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_FlushEvents) \
    X(SDL_FreeSurface) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError) \
    X(SDL_GetModState) \
    X(SDL_GetRendererOutputSize) \
    X(SDL_GetTicks) \
    X(SDL_GetWindowBordersSize) \
    X(SDL_GetWindowDisplayIndex) \
    X(SDL_GetWindowFlags) \
    X(SDL_GetWindowPosition) \
    X(SDL_GetWindowSize) \
    X(SDL_HideWindow) \
    X(SDL_Init) \
    X(SDL_InitSubSystem) \
    X(SDL_LockTexture) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PeepEvents) \
    X(SDL_PumpEvents) \
    X(SDL_Quit) \
    X(SDL_RaiseWindow) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_RenderReadPixels) \
    X(SDL_SetHint) \
    X(SDL_SetRelativeMouseMode) \
    X(SDL_SetRenderDrawColor) \
    X(SDL_SetWindowIcon) \
    X(SDL_SetWindowMinimumSize) \
    X(SDL_SetWindowPosition) \
    X(SDL_SetWindowSize) \
    X(SDL_SetWindowTitle) \
    X(SDL_ShowWindow) \
    X(SDL_StartTextInput) \
    X(SDL_UnlockTexture) \
    X(SDL_WaitEventTimeout) \
    X(SDL_WasInit) \
    X(SDL_getenv)

struct SdlCalls {
#define X(f) decltype(&::f) f;
    KW_SDL_CALLS(X)
#undef X
};
SdlCalls S;

// false, with the loader's reason, when SDL2 is not to be had.
bool sdl_loaded(std::string& why) {
    static int state = 0;  // 0 not tried, 1 loaded, -1 not to be had
    static std::string missing;
    if (state == 0) {
        static const char* const names[] = {
#define X(f) #f,
            KW_SDL_CALLS(X)
#undef X
        };
        constexpr int count = sizeof names / sizeof names[0];
        void* slots[count];
        state = -1;
        if (shared_lib_load("libSDL2-2.0.so.0", names, slots, count, missing)) {
            int i = 0;
#define X(f) S.f = reinterpret_cast<decltype(S.f)>(slots[i++]);
            KW_SDL_CALLS(X)
#undef X
            state = 1;
        }
    }
    why = missing;
    return state > 0;
}

struct NoLeakCheck {
    NoLeakCheck() {
        if (__lsan_disable) __lsan_disable();
    }
    ~NoLeakCheck() {
        if (__lsan_enable) __lsan_enable();
    }
    NoLeakCheck(const NoLeakCheck&) = delete;
    NoLeakCheck& operator=(const NoLeakCheck&) = delete;
};

SDL_Window* window = nullptr;
std::string window_title = "KWAT";
std::string program_name = "kwat";   // in messages on the terminal
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_AudioDeviceID audio = 0;
int audio_rate = 48000;
// The sound device is looked for once; without one, beeps stay silent (and
// are still counted by the speaker).
bool audio_missing = false;
int tex_w = 0, tex_h = 0;
int scale = 1;
bool scale_fixed = false;
int scale_asked = 0;       // --scale, 0 when not given
bool scale_warned = false;
std::uint32_t presented_change = 0;
bool ever_presented = false;
bool grabbed = false;
bool suspended = false;
std::string final_shot_path;

// Closing the window: Shift+Escape is typed at the next keyboard poll, so
// that open menus unwind, with Shift shown until the key has been read. The
// quit request is raised only together with that key: a program that saw
// the request first would ask its question and take the key as the answer.
bool close_key_due = false;
// An input method's text not yet in the keyboard buffer.
TypedText text_bytes;
// Modifiers as of the last key event handled (not SDL's current state).
Uint16 key_mod = 0;
bool close_shift = false;

// Polls closer together than this are a program spinning on an empty
// keyboard: it is idle, and the host waits on its event queue.
constexpr Uint32 IDLE_POLL_GAP_MS = 3;
constexpr int IDLE_WAIT_MS = 20;  // an event ends the wait at once
Uint32 last_empty_poll = 0;
std::uint32_t printer_mark = 0;  // printer bytes sent as of the last poll

constexpr std::uint16_t TONE_AMPLITUDE = 2500;

void close_idle_audio();

int fitting_scale(int w, int h) {
    SDL_Rect r{};
    int idx = window ? S.SDL_GetWindowDisplayIndex(window) : 0;
    if (S.SDL_GetDisplayUsableBounds(idx < 0 ? 0 : idx, &r) != 0 || r.w <= 0 || r.h <= 0) return 1;
    int s = std::min(r.w / w, (r.h - 32) / h);  // leave room for the title bar
    return std::clamp(s, 1, 8);
}

// The scale for a mode of w x h: the one asked for while it fits the
// desktop, else the largest that fits (said once).
int scale_for(int w, int h) {
    int fit = fitting_scale(w, h);
    if (!scale_fixed) return fit;
    if (scale_asked <= fit) return scale_asked;
    if (!scale_warned) {
        SDL_Rect r{};
        S.SDL_GetDisplayUsableBounds(0, &r);
        std::fprintf(stderr, "%s: --scale %d does not fit the screen (%d x %d); using %d\n", program_name.c_str(), scale_asked, r.w,
                     r.h, fit);
        scale_warned = true;
    }
    return fit;
}

// The title says how to get the pointer back, or how to give it to the
// editor again.
// The window manager shows the icon in the title bar and the task list.
void set_window_icon() {
    SDL_Surface* icon = S.SDL_CreateRGBSurfaceWithFormat(0, ICON_SIZE, ICON_SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    const MachineIo& m = host_machine();
    for (int y = 0; y < ICON_SIZE; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < ICON_SIZE; ++x) {
            const int i = icon_pixel(x, y);
            const MachineRgb c = i < m.palette_size ? m.palette[i] : MachineRgb{0, 0, 0};
            row[x] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
    }
    S.SDL_SetWindowIcon(window, icon);
    S.SDL_FreeSurface(icon);
}

void show_grab_in_title() {
    if (window)
        S.SDL_SetWindowTitle(window, (window_title + (grabbed ? " - F12 releases the mouse" : " - click to take the mouse")).c_str());
}

void set_grab(bool on) {
    if (suspended) on = false;
    if (on == grabbed) return;
    grabbed = S.SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0 && on;
    if (!grabbed) host_machine().mouse_set_buttons(0);
    show_grab_in_title();
}

// The window's new size w x h: it keeps its middle where it was (a new
// window is centred on the desktop, so it stays centred), moved only as far
// as it takes to lie wholly on the desktop with its frame, where it fits.
void place_on_desktop(int w, int h) {
    SDL_Rect r{};
    const int idx = S.SDL_GetWindowDisplayIndex(window);
    if (S.SDL_GetDisplayUsableBounds(idx < 0 ? 0 : idx, &r) != 0 || r.w <= 0 || r.h <= 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (S.SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    int x = 0, y = 0, old_w = 0, old_h = 0;
    S.SDL_GetWindowPosition(window, &x, &y);
    S.SDL_GetWindowSize(window, &old_w, &old_h);
    auto within = [](int at, int size, int lo, int hi, int before, int after) {
        // Too large for the desktop: its top or left edge stays on it.
        return std::max(lo + before, std::min(at, hi - after - size));
    };
    x = within(x + (old_w - w) / 2, w, r.x, r.x + r.w, left, right);
    y = within(y + (old_h - h) / 2, h, r.y, r.y + r.h, top, bottom);
    S.SDL_SetWindowPosition(window, x, y);
}

// The texture and window follow the mode's size. The window may be made
// larger or maximised; the screen is then drawn at the largest whole scale
// that fits (render), and a maximised window keeps its size.
void fit_to_mode() {
    int w = host_machine().screen_width(), h = host_machine().screen_height();
    if (w == tex_w && h == tex_h && texture) return;
    if (texture) S.SDL_DestroyTexture(texture);
    texture = S.SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tex_w = w;
    tex_h = h;
    scale = scale_for(w, h);
    S.SDL_SetWindowMinimumSize(window, w, h);
    if (!(S.SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
        place_on_desktop(w * scale, h * scale);
        S.SDL_SetWindowSize(window, w * scale, h * scale);
    }
}

void render() {
    fit_to_mode();
    void* pixels = nullptr;
    int pitch = 0;
    if (texture && S.SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        host_machine().screen_to_rgb32(static_cast<std::uint32_t*>(pixels), static_cast<std::size_t>(pitch / 4));
        S.SDL_UnlockTexture(texture);
    }
    S.SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    S.SDL_RenderClear(renderer);
    // Whole multiples only, centred if the window was made larger.
    int ow = 0, oh = 0;
    S.SDL_GetRendererOutputSize(renderer, &ow, &oh);
    int s = std::max(1, std::min(ow / tex_w, oh / tex_h));
    SDL_Rect dst{(ow - tex_w * s) / 2, (oh - tex_h * s) / 2, tex_w * s, tex_h * s};
    if (texture) S.SDL_RenderCopy(renderer, texture, nullptr, &dst);
}

void present(bool force) {
    if (!window || suspended) return;
    std::uint32_t c = host_machine().screen_changes();
    if (!force && ever_presented && c == presented_change) return;
    presented_change = c;
    ever_presented = true;
    render();
    S.SDL_RenderPresent(renderer);
}

std::uint16_t button_bit(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MDRV_LEFT;
        case SDL_BUTTON_RIGHT: return MDRV_RIGHT;
        case SDL_BUTTON_MIDDLE: return 0x04;
        default: return 0;
    }
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (!host_quit_pending()) close_key_due = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                SDL_Event q{};
                q.type = SDL_QUIT;
                handle(q);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                set_grab(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                set_grab(false);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                present(true);
            }
            break;
        case SDL_KEYUP:
            key_mod = e.key.keysym.mod;
            break;
        case SDL_KEYDOWN: {
            key_mod = e.key.keysym.mod;
            if (e.key.keysym.sym == SDLK_F12) {
                set_grab(!grabbed);
                break;
            }
            KbdPair p{};
            if (sdl_key_pair(e.key.keysym.sym, e.key.keysym.mod, &p)) host_machine().key_push(p.ch, p.scan);
            break;
        }
        case SDL_TEXTINPUT:
            if (sdl_text_allowed(key_mod)) text_bytes.add(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (grabbed) host_machine().mouse_add_mickeys(e.motion.xrel, e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!grabbed) {
                set_grab(true);  // the click that takes the mouse is not passed on
                break;
            }
            host_machine().mouse_set_buttons(static_cast<std::uint16_t>(host_machine().mouse_buttons() | button_bit(e.button.button)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (grabbed)
                host_machine().mouse_set_buttons(static_cast<std::uint16_t>(host_machine().mouse_buttons() & ~button_bit(e.button.button)));
            break;
        default: break;
    }
}

// One key at a time, with the modifiers that went with it (keymap.h); SDL's
// own modifier state already reflects keys still queued.
ShiftReads shift_reads;

bool must_wait_for_shift_read(const SDL_Event& e, HostPoll why) {
    Uint16 mod;
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
        mod = e.key.keysym.mod;
    else if (e.type == SDL_TEXTINPUT)
        mod = key_mod;
    else
        return false;
    return shift_reads.must_wait(sdl_key_mods(mod), why);
}

int pump(HostPoll why) {
    int n = 0;
    SDL_Event e;
    text_bytes.feed();
    S.SDL_PumpEvents();
    while (host_machine().key_count() == 0 && S.SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (must_wait_for_shift_read(e, why)) break;
        S.SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        handle(e);
        text_bytes.feed();
        ++n;
    }
    return n;
}

void update_shift() {
    std::uint8_t s = sdl_shift_state(key_mod);
    if (close_shift) {
        if (host_machine().key_count() > 0)
            s |= KBD_LSHIFT;
        else
            close_shift = false;
    }
    host_machine().key_set_shift(s);
}

void poll_keyboard(HostPoll why) {
    host_check_signal();
    shift_reads.poll(why);
    int n = pump(why);
    // Typed where Shift is read next (or where the program waits for a key
    // anyway), so that the Escape comes with Shift.
    if (close_key_due && why != HOST_POLL_KEY && host_machine().key_count() == 0) {
        close_key_due = false;
        close_shift = true;
        KbdPair esc{0x1B, 0x01};
        host_machine().key_pair(KK_ESC, 0, &esc);
        host_machine().key_push(esc.ch, esc.scan);
        host_request_quit();
    }
    update_shift();
    if (why == HOST_POLL_SHIFT) shift_reads.reported(sdl_key_mods(key_mod));
    present(false);
    close_idle_audio();
    if (why == HOST_POLL_SHIFT || host_machine().key_count() > 0 || n > 0) return;
    Uint32 now = S.SDL_GetTicks();
    // A print job glances at the keyboard between two passes of the head:
    // polls close together while it prints are no idle spinning.
    const std::uint32_t printed = host_machine().printer_bytes_sent();
    const bool printing = printed != printer_mark;
    printer_mark = printed;
    bool idle = why == HOST_POLL_WAIT || (!printing && now - last_empty_poll < IDLE_POLL_GAP_MS);
    if (idle && S.SDL_WaitEventTimeout(nullptr, IDLE_WAIT_MS)) {  // leaves the event queued
        pump(why);
        update_shift();
    }
    last_empty_poll = S.SDL_GetTicks();
}

// Keys typed during a delay stay in SDL's queue until the program looks for
// them; the window keeps being shown meanwhile.
void delay(std::uint32_t ms) {
    Uint32 end = S.SDL_GetTicks() + ms;
    for (;;) {
        host_check_signal();
        present(false);
        Uint32 now = S.SDL_GetTicks();
        if (static_cast<std::int32_t>(end - now) <= 0) break;
        S.SDL_PumpEvents();
        S.SDL_Delay(std::min<Uint32>(end - now, 10));
    }
}

// A question on the text console before the graphics screen opens: the
// window shows the text screen the console wrote, and the answer is the
// first key typed into the window or on the terminal. Closing the window
// answers with Escape.
int console_key() {
    bool terminal = con_terminal_begin();
    int key = -1;
    while (key < 0) {
        if (host_signal_pending()) {
            con_terminal_end();
            host_check_signal();
        }
        present(false);
        pump(HOST_POLL_WAIT);
        if (close_key_due) {
            close_key_due = false;
            key = 0x1B;
        } else if (host_machine().key_count() > 0) {
            KbdPair p = host_machine().key_take();
            if (p.ch != 0 && p.ch != 0xE0) key = p.ch;  // function and cursor keys answer nothing
        } else if (terminal) {
            int c = con_terminal_poll(IDLE_WAIT_MS);
            if (c >= 0) key = c;
            if (c == -2) terminal = false;
        } else {
            S.SDL_WaitEventTimeout(nullptr, IDLE_WAIT_MS);
        }
    }
    con_terminal_end();
    return key;
}

void suspend() {
    set_grab(false);
    suspended = true;
    if (window) S.SDL_HideWindow(window);
    S.SDL_PumpEvents();
}

void resume() {
    suspended = false;
    if (window) {
        S.SDL_ShowWindow(window);
        S.SDL_RaiseWindow(window);
    }
    S.SDL_PumpEvents();
    S.SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);  // typed into the hidden window
    text_bytes.clear();
    // Shown at the next poll, once the program is back in its graphics mode:
    // presenting the text mode now would resize the window twice.
    ever_presented = false;
}

void open_audio();

// The audio device is open only around tones: an open device wakes its
// thread for every sound buffer, even in silence, and a program that does
// not beep should cost nothing. It is closed at the first poll a while after
// the last tone.
constexpr Uint32 AUDIO_LINGER_MS = 1000;
Uint32 tone_off_at = 0;

void tone(bool on, std::uint16_t) {
    if (on) {
        if (!audio && !audio_missing) open_audio();
        if (audio) S.SDL_PauseAudioDevice(audio, 0);
    } else {
        tone_off_at = S.SDL_GetTicks();
    }
}

void close_idle_audio() {
    if (audio && !host_machine().speaker_on() && S.SDL_GetTicks() - tone_off_at > AUDIO_LINGER_MS) {
        S.SDL_CloseAudioDevice(audio);
        audio = 0;
    }
}

void audio_callback(void*, Uint8* stream, int len) {
    static std::uint32_t phase = 0;  // in 1/65536 of a period
    auto* out = reinterpret_cast<Sint16*>(stream);
    int n = len / 2;
    bool on = host_machine().speaker_on();
    std::uint32_t hz = host_machine().speaker_hz();
    std::uint32_t step = on && hz ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 16) / static_cast<std::uint32_t>(audio_rate)) : 0;
    for (int i = 0; i < n; ++i) {
        if (!on) {
            out[i] = 0;
            continue;
        }
        phase = (phase + step) & 0xFFFF;
        out[i] = static_cast<Sint16>(phase < 0x8000 ? TONE_AMPLITUDE : -TONE_AMPLITUDE);
    }
}

// The sound libraries below SDL print their own complaints on the standard
// error stream when no device is there, several lines each time; the
// editor says it once in its own words instead.
struct QuietStderr {
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved = ::dup(STDERR_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

void open_audio() {
    NoLeakCheck quiet;  // the sound server's client library keeps allocations
    SDL_AudioSpec want{}, have{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = audio_callback;
    {
        QuietStderr hush;
        if (S.SDL_WasInit(SDL_INIT_AUDIO) || S.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            audio = S.SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (audio == 0) {
        audio_missing = true;
        std::fprintf(stderr, "%s: no sound device (%s); beeps are silent\n", program_name.c_str(), S.SDL_GetError());
        return;
    }
    audio_rate = have.freq;
}

// The window's pixels back to palette indices: one sample per emulated
// pixel; a colour outside the palette means the window shows something else.
int shot_from_window(const std::string& path) {
    if (!renderer) return -1;
    render();
    int ow = 0, oh = 0;
    S.SDL_GetRendererOutputSize(renderer, &ow, &oh);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh));
    int rc = S.SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), ow * 4);
    S.SDL_RenderPresent(renderer);
    if (rc != 0 || ow < tex_w || oh < tex_h) return -1;  // the window never got the mode's size
    int s = std::min(ow / tex_w, oh / tex_h);
    int x0 = (ow - tex_w * s) / 2, y0 = (oh - tex_h * s) / 2;
    std::vector<std::uint8_t> idx(static_cast<std::size_t>(tex_w) * static_cast<std::size_t>(tex_h));
    PngPalette pal = png_palette_of(host_machine());
    for (int y = 0; y < tex_h; ++y) {
        for (int x = 0; x < tex_w; ++x) {
            std::uint32_t c = px[static_cast<std::size_t>((y0 + y * s) * ow + x0 + x * s)] & 0xFFFFFF;
            int found = -1;
            const int entries = std::min(host_machine().palette_size, 16);
            for (int i = 0; i < entries && found < 0; ++i) {
                const MachineRgb& v = host_machine().palette[i];
                if (c == (static_cast<std::uint32_t>(v.r) << 16 | static_cast<std::uint32_t>(v.g) << 8 | v.b)) found = i;
            }
            if (found < 0) return -1;
            idx[static_cast<std::size_t>(y * tex_w + x)] = static_cast<std::uint8_t>(found);
        }
    }
    return png_write_indexed(path, tex_w, tex_h, idx.data(), pal,
                             std::min(host_machine().palette_size, 16));
}

// Xlib calls this when the connection to the X server breaks (the server
// ended, the window was killed, the session closed), from inside the SDL
// call that found out; should it return, Xlib ends the process without a
// word. The display is gone, so nothing here touches SDL or Xlib again: the
// terminate action writes files and the console only, and the process ends.
int display_lost(void*) {
    const char* d = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: X connection to %s broken\n", program_name.c_str(), d && *d ? d : "the display");
    host_terminate("", 1);
}

// SDL's X11 back end leaves Xlib's own handler in place, which ends the
// process at once; Xlib is loaded by name as SDL loads it.
void catch_display_loss() {
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    static const char* const names[] = {"XSetIOErrorHandler"};
    void* slot = nullptr;
    std::string why;
    if (!shared_lib_load("libX11.so.6", names, &slot, 1, why)) return;
    reinterpret_cast<SetIoErrorHandler>(slot)(display_lost);
}

}  // namespace

int sdl_start(const SdlOptions& options) {
    program_name = options.program;
    window_title.clear();
    for (char c : program_name) window_title += ascii_upper(c);
    NoLeakCheck quiet;
    std::string why;
    if (!sdl_loaded(why)) {
        std::fprintf(stderr, "%s: the window host is not installed: %s; --headless runs without it\n", program_name.c_str(), why.c_str());
        return -1;
    }
    S.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    S.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C on the terminal still ends the run
    if (S.SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: cannot open a window (%s); --headless runs without one\n", program_name.c_str(), S.SDL_GetError());
        return -1;
    }
    // With no display SDL quietly falls back to a driver without a screen,
    // and the editor would wait for keys nobody can type. Such a driver is
    // used only when asked for by name.
    const char* driver = S.SDL_GetCurrentVideoDriver();
    const char* asked = S.SDL_getenv("SDL_VIDEODRIVER");
    if (driver && !(asked && *asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "%s: cannot open a window (no display); --headless runs without one\n", program_name.c_str());
        S.SDL_Quit();
        return -1;
    }
    if (driver && std::strcmp(driver, "x11") == 0) catch_display_loss();
    scale_fixed = options.scale > 0;
    scale_asked = options.scale;
    scale_warned = false;
    audio_missing = false;
    scale = scale_for(host_machine().screen_width(), host_machine().screen_height());
    final_shot_path = options.final_shot;
    // Shown only once it holds a black screen: a window mapped before its
    // first picture shows whatever the window system fills it with.
    window = S.SDL_CreateWindow(window_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, host_machine().screen_width() * scale,
                              host_machine().screen_height() * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "%s: cannot open a window (%s)\n", program_name.c_str(), S.SDL_GetError());
        S.SDL_Quit();
        return -1;
    }
    renderer = S.SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = S.SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "%s: cannot draw in the window (%s)\n", program_name.c_str(), S.SDL_GetError());
        S.SDL_DestroyWindow(window);
        window = nullptr;
        S.SDL_Quit();
        return -1;
    }
    set_window_icon();
    fit_to_mode();
    S.SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    S.SDL_RenderClear(renderer);
    S.SDL_RenderPresent(renderer);
    show_grab_in_title();
    S.SDL_ShowWindow(window);
    close_key_due = false;
    close_shift = false;
    text_bytes.clear();
    key_mod = static_cast<Uint16>(S.SDL_GetModState());
    S.SDL_StartTextInput();
    present(true);

    HostHooks h;
    h.poll_keyboard = poll_keyboard;
    h.console_key = console_key;
    h.suspend = suspend;
    h.resume = resume;
    h.delay_ms = delay;
    h.tone = tone;
    host_set_hooks(h);
    con_set_keyboard_flush(host_machine().key_clear);
    con_set_screen(host_machine().screen_teletype);
    return 0;
}

int sdl_finish(int status) {
    NoLeakCheck quiet;
    // The program has ended: a display lost from here on keeps nothing.
    host_on_terminate(nullptr);
    int rc = status;
    if (!final_shot_path.empty() && window) {
        if (shot_from_window(final_shot_path) != 0) {
            std::fprintf(stderr, "%s: cannot write screenshot \"%s\"\n", program_name.c_str(), final_shot_path.c_str());
            if (rc == 0) rc = 1;
        }
    }
    host_clear_hooks();
    if (audio) S.SDL_CloseAudioDevice(audio);
    audio = 0;
    set_grab(false);
    if (texture) S.SDL_DestroyTexture(texture);
    if (renderer) S.SDL_DestroyRenderer(renderer);
    if (window) S.SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    tex_w = tex_h = 0;
    S.SDL_Quit();
    return rc;
}

int sdl_scale() { return scale; }

#include "ui/dialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/settings.h"
#include "machine/clock.h"
#include "machine/console.h"
#include "machine/dos_chars.h"
#include "machine/dosfs.h"
#include "machine/result_codes.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "ui/menu.h"
#include "ui/screen_clip.h"
#include "ui/ui_keys.h"

bool text_upper_mode = false;
bool text_digits_mode = false;

namespace {

constexpr int TEXT_MAX = 64;
constexpr int KANJI_MAX = 255;
constexpr const char* LOG_NAME = "KW2.$ER";

std::FILE* log_file = nullptr;

// Room in 8-dot cells: the menu area is x 0..511, and hit_any_key puts
// "Hit any key." 20 dots after its message.
constexpr int ROW_CHARS = 64;
constexpr int HIT_ANY_KEY_CHARS = (512 - 20) / 8 - 12;

// The message row shared by hit_any_key and flash_message.
void message_row(const std::string& message) {
    gr_fill_box(0, 10, 511, 19, 0, 0);
    gr_set_color(15);
    gr_text8(0, 10, message.c_str(), ROP_SET);
}

void caret8(int x, int y) {
    gr_erase8(static_cast<int16_t>(x), static_cast<int16_t>(y));
    gr_char8(static_cast<int16_t>(x), static_cast<int16_t>(y), KEY_BLOCK, ROP_SET);
}

}  // namespace

int ui_wait_event(InputEvent& ev) {
    for (;;) {
        int flags = in_read_event(ev);
        if (flags & (EV_KEY | EV_MOVE)) return flags;
    }
}

int ui_wait_text_event(InputEvent& ev) {
    for (;;) {
        int flags = in_read_text_event(ev);
        if (flags & EV_KEY) return flags;
    }
}

int ask_yes_no(const char* question) {
    static constexpr std::array<const char*, 2> ITEMS = {"No", "Yes"};
    static constexpr const char* HOTKEYS = "NY";
    menu_bar(false, question, 2, ITEMS.data(), nullptr);
    for (;;) {
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (!(flags & EV_KEY)) continue;
        int key = ev.key;
        if (key == KEY_ENTER) {
            int r = choice_list(2, ITEMS.data(), 2, 0, 20, HOTKEYS, nullptr);
            if (r < 0) return r;
            key = HOTKEYS[r];
        } else if (key == KEY_ESCAPE) {
            return (flags & EV_SHIFT) ? -2 : -1;
        }
        if (key == 'Y' || key == 'y') return 0;
        if (key == 'N' || key == 'n') return 1;
    }
}

std::string fit_text(const char* text, int chars) {
    const std::string s = text ? text : "";
    const int len = static_cast<int>(s.size());
    if (len <= chars) return s;
    static constexpr const char* MARK = "...";
    if (chars <= 3) return std::string(MARK).substr(0, static_cast<std::size_t>(std::max(chars, 0)));
    const int excess = len - chars;
    const std::size_t open = s.find('"');
    const std::size_t close = s.rfind('"');
    if (open != std::string::npos && close > open &&
        static_cast<int>(close - open - 1) >= excess + 3) {
        // Keep the end of the name, where a file's own name is; a cut may
        // not leave the trail byte of a double-byte character behind.
        const std::size_t name = open + 1;
        const std::size_t cut = name + static_cast<std::size_t>(excess + 3);
        std::size_t from = name;
        while (from < cut)
            from += (sjis_lead(static_cast<uint8_t>(s[from])) && from + 1 < close) ? 2 : 1;
        return s.substr(0, name) + MARK + s.substr(from);
    }
    return MARK + s.substr(static_cast<std::size_t>(len - (chars - 3)));
}

namespace {
void (*message_sink)(const char*) = nullptr;
}  // namespace

void ui_set_message_sink(void (*sink)(const char* message)) { message_sink = sink; }

int hit_any_key(const char* message) {
    if (message_sink) {
        message_sink(message);
        log_line(message);
        return EV_KEY;
    }
    {
        WholeScreenClip clip;
        const std::string shown = fit_text(message, HIT_ANY_KEY_CHARS);
        message_row(shown);
        gr_text8(static_cast<int16_t>(8 * shown.size() + 20), 10, "Hit any key.", ROP_SET);
    }
    in_beep();
    log_line(message);
    for (;;) {
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (flags & EV_KEY) return flags;
    }
}

void flash_message(const char* message) {
    if (message_sink) {
        message_sink(message);
        log_line(message);
        return;
    }
    WholeScreenClip clip;
    message_row(fit_text(message, ROW_CHARS));
    in_beep();
    log_line(message);
    clock_delay_ms(static_cast<uint32_t>(ERROR_DISPLAY_TIME));
    gr_fill_box(0, 10, 511, 19, 0, 0);
}

void console_error(int code, const char* message) {
    char line[300];
    std::snprintf(line, sizeof line, "ERROR:%d  %s\n", code, message);
    con_error(line);
}

namespace {

// The single-byte line editor behind text_input and text_input_field. The
// field is width cells and the caret's cell after them; a text longer than
// the field shows "..." and its last width - 3 characters, so the caret and
// the characters typed stay in view.
int edit_line(int x, int y, int width, int max_len, char* buffer) {
    int n = static_cast<int>(std::strlen(buffer));
    const std::string kept(buffer, static_cast<std::size_t>(n));
    if (text_upper_mode)
        for (int i = 0; i < n; ++i) buffer[i] = ascii_upper(buffer[i]);

    auto cell = [&](int i) { return static_cast<int16_t>(x + 8 * i); };
    auto caret_x = [&] { return n > width ? cell(width) : cell(n); };
    auto draw_field = [&] {
        gr_fill_box(cell(0), static_cast<int16_t>(y), cell(width), static_cast<int16_t>(y + 9), 0, 0);
        if (n > width) {
            gr_text8(cell(0), static_cast<int16_t>(y), "...", ROP_SET);
            gr_text8(cell(3), static_cast<int16_t>(y), buffer + n - (width - 3), ROP_SET);
        } else {
            gr_text8(cell(0), static_cast<int16_t>(y), buffer, ROP_SET);
        }
        caret8(caret_x(), y);
    };

    WholeScreenClip clip;
    gr_set_color(15);
    draw_field();

    for (;;) {
        InputEvent ev{};
        int flags = ui_wait_event(ev);
        if (!(flags & EV_KEY)) continue;
        const uint8_t c = ev.key;
        if (c == KEY_ENTER) {
            buffer[n] = 0;
            gr_erase8(caret_x(), static_cast<int16_t>(y));
            return 0;
        }
        if (c == KEY_ESCAPE) {
            std::memcpy(buffer, kept.c_str(), kept.size() + 1);
            gr_erase8(caret_x(), static_cast<int16_t>(y));
            return (flags & EV_SHIFT) ? -2 : -1;
        }
        if (c == KEY_BACKSPACE) {
            if (n == 0) continue;
            int keep = (flags & EV_SHIFT) ? 0 : n - 1;
            if (n > width) {
                n = keep;
                buffer[n] = 0;
                draw_field();
                continue;
            }
            gr_erase8(cell(n), static_cast<int16_t>(y));
            while (n > keep) {
                --n;
                gr_erase8(cell(n), static_cast<int16_t>(y));
            }
            buffer[n] = 0;
            caret8(cell(n), y);
            continue;
        }
        if (c < 32 || c > 126) continue;
        if (n == max_len) continue;
        if (text_digits_mode && (c < '0' || c > '9')) continue;
        char ch = static_cast<char>(c);
        if (text_upper_mode) ch = ascii_upper(ch);
        buffer[n] = ch;
        buffer[n + 1] = 0;
        if (n + 1 > width) {
            ++n;
            draw_field();
            continue;
        }
        gr_erase8(cell(n), static_cast<int16_t>(y));
        gr_char8(cell(n), static_cast<int16_t>(y), static_cast<uint8_t>(ch), ROP_SET);
        ++n;
        caret8(cell(n), y);
    }
}

}  // namespace

int text_input(int x, int y, int max_len, char* buffer) {
    if (max_len < 1 || max_len > TEXT_MAX) return 0;
    if (std::strlen(buffer) > static_cast<std::size_t>(max_len)) return 0;
    return edit_line(x, y, max_len, max_len, buffer);
}

int text_input_field(int x, int y, int width, int max_len, char* buffer) {
    if (width < 4 || width > TEXT_MAX || max_len < width) return 0;
    if (std::strlen(buffer) > static_cast<std::size_t>(max_len)) return 0;
    return edit_line(x, y, width, max_len, buffer);
}

// A longer name than the field (a path given on the command line) is shown
// by its end and may be edited up to its own length; other names are held
// to the field's 40 characters.
int ask_file_name(const char* title, std::string& text) {
    constexpr int FIELD = 40;    // characters typed for a file name
    constexpr int FIELD_X = 80;  // after "filename? "
    menu_bar(false, title, 0, nullptr, nullptr);
    prompt_line("filename? ");
    const std::size_t max_len = std::max<std::size_t>(FIELD, text.size());
    std::vector<char> buf(text.begin(), text.end());
    buf.resize(max_len + 1, 0);
    int r = text_input_field(FIELD_X, 10, FIELD, static_cast<int>(max_len), buf.data());
    if (r < 0) return r;
    text = buf.data();
    return 0;
}

namespace {

// Width in pixels of the text's first n bytes in the 16-dot font.
int kanji_width(const char* text, int n) {
    int w = 0;
    for (int i = 0; i < n;) {
        if (sjis_lead(static_cast<uint8_t>(text[i])) && i + 1 < n) {
            w += 16;
            i += 2;
        } else {
            w += 8;
            i += 1;
        }
    }
    return w;
}

// Byte length of the character that ends at n, found from the start since
// only a scan from the start can tell a trail byte from a single byte.
int last_char_bytes(const char* text, int n) {
    int last = 1;
    for (int i = 0; i < n;) {
        last = (sjis_lead(static_cast<uint8_t>(text[i])) && i + 1 < n) ? 2 : 1;
        i += last;
    }
    return last;
}

void caret16(int cx, int y) {
    gr_erase16(static_cast<int16_t>(cx), static_cast<int16_t>(y));
    gr_char8(static_cast<int16_t>(cx), static_cast<int16_t>(y + 7), KEY_BLOCK, ROP_SET);
}

int kanji_edit(int x, int y, int max_bytes, char* buffer) {
    int n = static_cast<int>(std::strlen(buffer));
    if (n > max_bytes) return 0;

    std::array<char, KANJI_MAX + 1> kept{};
    std::memcpy(kept.data(), buffer, static_cast<size_t>(n) + 1);

    WholeScreenClip clip;
    gr_set_color(15);
    gr_fill_box(static_cast<int16_t>(x), static_cast<int16_t>(y),
                static_cast<int16_t>(x + 8 * max_bytes), static_cast<int16_t>(y + 16), 0, 0);
    gr_text16(static_cast<int16_t>(x), static_cast<int16_t>(y), buffer, ROP_SET);
    int cx = x + kanji_width(buffer, n);
    caret16(cx, y);

    // A key that came after a lone lead byte and still has to be handled.
    InputEvent held{};
    bool have_held = false;
    for (;;) {
        InputEvent ev{};
        int flags;
        if (have_held) {
            ev = held;
            flags = held.flags;
            have_held = false;
        } else {
            flags = ui_wait_text_event(ev);
        }
        uint8_t c = ev.key;
        if (c == KEY_ENTER) {
            buffer[n] = 0;
            gr_erase16(static_cast<int16_t>(cx), static_cast<int16_t>(y));
            return 0;
        }
        if (c == KEY_ESCAPE) {
            std::memcpy(buffer, kept.data(), std::strlen(kept.data()) + 1);
            gr_erase16(static_cast<int16_t>(cx), static_cast<int16_t>(y));
            return (flags & EV_SHIFT) ? -2 : -1;
        }
        if (c == KEY_BACKSPACE) {
            if (n == 0) continue;
            int keep = (flags & EV_SHIFT) ? 0 : n - last_char_bytes(buffer, n);
            int new_cx = x + kanji_width(buffer, keep);
            // Clear from the new caret to the old one (both 8-wide cells).
            for (int px = new_cx; px <= cx; px += 8)
                gr_erase16(static_cast<int16_t>(px), static_cast<int16_t>(y));
            n = keep;
            buffer[n] = 0;
            cx = new_cx;
            caret16(cx, y);
            continue;
        }
        if (sjis_lead(c)) {
            InputEvent second{};
            ui_wait_text_event(second);
            uint8_t t = second.key;
            if (!sjis_trail(t)) {
                // Not a pair after all: the broken pair is refused, so no
                // half character is ever stored. Enter, Escape and Backspace
                // still do their work, so a lead byte typed last does not
                // swallow the key that ends the entry.
                in_beep();
                if (t == KEY_ENTER || t == KEY_ESCAPE || t == KEY_BACKSPACE) {
                    held = second;
                    have_held = true;
                }
                continue;
            }
            if (n + 2 > max_bytes) {
                in_beep();
                continue;
            }
            gr_erase16(static_cast<int16_t>(cx), static_cast<int16_t>(y));
            buffer[n] = static_cast<char>(c);
            buffer[n + 1] = static_cast<char>(t);
            buffer[n + 2] = 0;
            n += 2;
            gr_kanji16(static_cast<int16_t>(cx), static_cast<int16_t>(y),
                       static_cast<uint16_t>(c << 8 | t), ROP_SET);
            cx += 16;
            caret16(cx, y);
            continue;
        }
        const bool single = (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
        if (!single || n == max_bytes) continue;
        gr_erase16(static_cast<int16_t>(cx), static_cast<int16_t>(y));
        buffer[n] = static_cast<char>(c);
        buffer[n + 1] = 0;
        ++n;
        gr_char16(static_cast<int16_t>(cx), static_cast<int16_t>(y), c, ROP_SET);
        cx += 8;
        caret16(cx, y);
    }
}

}  // namespace

int kanji_input(int x, int y, int max_bytes, char* buffer) {
    if (max_bytes < 1 || max_bytes > KANJI_MAX) return 0;
    if (static_cast<int>(std::strlen(buffer)) > max_bytes) return 0;
    // The machine's input front end may need the bottom rows of the screen;
    // they go into a scratch piece while the text is edited. Without a piece
    // they stay as they are.
    uint16_t bytes = gr_ime_piece_bytes();
    uint8_t* piece = bytes ? arena_alloc(bytes) : nullptr;
    gr_ime_begin(piece);
    int r = kanji_edit(x, y, max_bytes, buffer);
    gr_ime_end(piece);
    if (piece) arena_release();
    return r;
}

int number_input(int x, int y, int16_t& value, int min, int max) {
    int v = value;
    if (v < min) v = min;
    if (v > max) v = max;
    int width = 1;
    for (int m = max; m >= 10; m /= 10) ++width;
    if (width > TEXT_MAX) width = TEXT_MAX;

    const bool old_digits = text_digits_mode;
    text_digits_mode = true;
    std::array<char, TEXT_MAX + 1> text{};
    std::snprintf(text.data(), text.size(), "%d", v);
    int result;
    for (;;) {
        // A shown number may be wider than the field only if min exceeds max.
        text[static_cast<size_t>(width)] = 0;
        int r = text_input(x, y, width, text.data());
        if (r < 0) {
            result = r;
            break;
        }
        long entered = std::strtol(text.data(), nullptr, 10);
        if (entered >= min && entered <= max) {
            value = static_cast<int16_t>(entered);
            result = 0;
            break;
        }
        in_beep();
    }
    text_digits_mode = old_digits;
    return result;
}

int log_open() {
    if (!ERROR_LOG) return 0;
    log_close();
    log_file = dos_create(LOG_NAME);
    if (!log_file) {
        char line[64];
        std::snprintf(line, sizeof line, "Can not open \"%s\".\n", LOG_NAME);
        con_error(line);
        ERROR_LOG = false;
        return RESULT_CANNOT_OPEN;
    }
    return 0;
}

void log_line(const char* text) {
    if (!ERROR_LOG || !log_file) return;
    // Each line is flushed so that the log survives the program ending
    // abnormally; a failed write ends logging for the rest of the run.
    if (std::fputs(text, log_file) < 0 || std::fputc('\n', log_file) < 0 ||
        std::fflush(log_file) != 0) {
        dos_close(log_file);
        log_file = nullptr;
        ERROR_LOG = false;
    }
}

void log_close() {
    if (!log_file) return;
    dos_close(log_file);
    log_file = nullptr;
}

bool log_is_open() { return log_file != nullptr; }

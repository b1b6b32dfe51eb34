// The printer jobs: command sets, head passes, paper strips and pages.
#include "print/print_out.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "base/settings.h"
#include "machine/result_codes.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "platform/printer.h"
#include "print/band.h"
#include "ui/dialog.h"
#include "ui/screen_clip.h"
#include "ui/ui_keys.h"
#include "view/view.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t FF = 0x0C;

// The settings of one job, taken when it starts: the Option menus may
// change them between jobs, never during one.
struct Job {
    int type = PRINTER_ESCP;
    int nm_pitch = 24;
    int channel = 0;
    int paper_width = 2048;
    int paper_length = 1800;
    int margin = 0;
    bool x2 = false;
    bool feeder = false;
    bool page_started = false;  // passes sent since the last page end
};
Job job;

void take_settings() {
    job = Job{};
    job.type = PRINTER;
    job.nm_pitch = PRINTER_NM_SPACING;
    job.channel = PRINTER_CH;
    job.paper_width = PAPER_WIDTH;
    job.paper_length = PAPER_LENGTH;
    job.margin = LEFT_MARGIN;
    job.x2 = PRINT_SIZE_X2;
    job.feeder = SHEET_FEEDER;
}

bool escp() { return job.type == PRINTER_ESCP; }

// ---- the printer port ----

constexpr uint8_t SEND_FAILED = LPT_TIMEOUT | LPT_IO_ERROR | LPT_OUT_OF_PAPER;

int prn_ready() { return (lpt_status(job.channel) & LPT_NOT_BUSY) ? 1 : 0; }

int prn_send(uint8_t b) { return (lpt_send(job.channel, b) & SEND_FAILED) ? 0 : 1; }

int prn_send_bytes(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!prn_send(p[i])) return 0;
    return 1;
}

// "dd.." in `digits` decimal digits with leading zeros.
void put_decimal(uint8_t* out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = uint8_t('0' + value % 10);
}

int prn_setup() {
    uint8_t seq[12];
    int n = 0;
    if (escp()) {
        for (uint8_t b : {ESC, uint8_t('U'), uint8_t(1), ESC, uint8_t('3'), uint8_t(24)}) seq[n++] = b;
    } else {
        for (uint8_t b : {ESC, uint8_t('M'), ESC, uint8_t('>')}) seq[n++] = b;
        if (job.type == PRINTER_NM)
            for (uint8_t b : {uint8_t(0x1A), uint8_t('G'), uint8_t(0x1A), uint8_t('C')}) seq[n++] = b;
        seq[n++] = ESC;
        seq[n++] = 'T';
        put_decimal(seq + n, job.type == PRINTER_NM ? job.nm_pitch : 18, 2);
        n += 2;
    }
    return prn_send_bytes(seq, n);
}

int prn_header(int columns) {
    const int n = columns + job.margin;
    uint8_t seq[6];
    if (escp()) {
        const uint8_t h[5] = {ESC, '*', 0x27, uint8_t(n & 0xFF), uint8_t(n >> 8)};
        return prn_send_bytes(h, 5);
    }
    seq[0] = ESC;
    seq[1] = 'J';
    put_decimal(seq + 2, n, 4);
    return prn_send_bytes(seq, 6);
}

int prn_margin() {
    for (int i = 0; i < 3 * job.margin; ++i)
        if (!prn_send(0)) return 0;
    return 1;
}

int prn_end_pass() {
    if (escp()) return prn_send(LF);
    const uint8_t e[2] = {CR, LF};
    return prn_send_bytes(e, 2);
}

uint8_t reversed(uint8_t b) {
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Pin bit of pin k (0 = top) of a byte in the printer's bit order.
uint8_t pin_bit(int k) { return escp() ? uint8_t(0x80 >> k) : uint8_t(1 << k); }

// Two adjacent pins for the 2 x 2 dots of double size, pair k (0 = top) of 4.
uint8_t pin_pair(int k) { return escp() ? uint8_t(0xC0 >> (2 * k)) : uint8_t(0x03 << (2 * k)); }

// One strip of 24 band rows, B bytes wide from `strip`, as one head pass
// (two at double size: rows 0..11, then 12..23, each dot as 2 x 2 pins).
int prn_pass_landscape(const uint8_t* strip, int width_bytes) {
    const int passes = job.x2 ? 2 : 1;
    const int cols = width_bytes * (job.x2 ? 16 : 8);
    for (int h = 0; h < passes; ++h) {
        if (!prn_header(cols) || !prn_margin()) return 0;
        for (int k = 0; k < width_bytes; ++k) {
            for (int bit = 0; bit < 8; ++bit) {
                const uint8_t m = uint8_t(0x80 >> bit);
                uint8_t col[3] = {0, 0, 0};
                if (!job.x2) {
                    for (int r = 0; r < 24; ++r)
                        if (strip[r * pb_row_bytes + k] & m) col[r / 8] |= pin_bit(r % 8);
                    if (!prn_send_bytes(col, 3)) return 0;
                } else {
                    for (int r = 0; r < 12; ++r)
                        if (strip[(12 * h + r) * pb_row_bytes + k] & m) col[r / 4] |= pin_pair(r % 4);
                    if (!prn_send_bytes(col, 3) || !prn_send_bytes(col, 3)) return 0;
                }
            }
        }
        if (!prn_end_pass()) return 0;
    }
    job.page_started = true;
    return 1;
}

// One strip of 24 sheet columns (the 3 bytes at row_t) over R rows, read
// from row t upwards: the sheet's bottom comes first, at the paper's left.
int prn_pass_portrait(const uint8_t* row_t, int rows) {
    const int passes = job.x2 ? 2 : 1;
    const int cols = rows * (job.x2 ? 2 : 1);
    for (int h = 0; h < passes; ++h) {
        if (!prn_header(cols) || !prn_margin()) return 0;
        for (int r = 0; r < rows; ++r) {
            const uint8_t* p = row_t - static_cast<std::ptrdiff_t>(r) * pb_row_bytes;
            uint8_t col[3] = {0, 0, 0};
            if (!job.x2) {
                // The leftmost sheet dot is bit 80h, the top pin of ESC/P.
                for (int i = 0; i < 3; ++i) col[i] = escp() ? p[i] : reversed(p[i]);
                if (!prn_send_bytes(col, 3)) return 0;
            } else {
                for (int i = 0; i < 12; ++i) {
                    const int d = 12 * h + i;
                    if (p[d / 8] & (0x80 >> (d % 8))) col[i / 4] |= pin_pair(i % 4);
                }
                if (!prn_send_bytes(col, 3) || !prn_send_bytes(col, 3)) return 0;
            }
        }
        if (!prn_end_pass()) return 0;
    }
    job.page_started = true;
    return 1;
}

int prn_page_end() {
    job.page_started = false;
    return prn_send(FF);
}

// Escape between passes: -1 or -2, else 0. The page printed so far is
// ejected, so that it comes out whole and the next job starts on fresh
// paper instead of printing over its end.
int poll_cancel() {
    InputEvent ev{};
    const int flags = in_read_event(ev);
    if (!(flags & EV_KEY) || ev.key != KEY_ESCAPE) return 0;
    if (job.page_started && !prn_page_end()) return RESULT_PRINTER_ERROR;
    return (flags & EV_SHIFT) ? -2 : -1;
}

// What the two jobs share once the layout is chosen: P passes per page.
int passes_per_page() { return job.paper_length / (job.x2 ? 48 : 24); }

// Page bookkeeping after a pass: at P passes, unless this strip is the
// sheet's last, the page ends, the user loads paper, and the same strip is
// printed again as the first pass of the new page.
template <class Pass>
int count_pass(int& passes, bool last_strip, Pass&& pass) {
    if (++passes < passes_per_page() || last_strip) return 0;
    if (!prn_page_end()) return RESULT_PRINTER_ERROR;
    passes = 0;
    if (int r = print_prompt(false); r < 0) return r;
    if (!pass()) return RESULT_PRINTER_ERROR;
    ++passes;
    return 0;
}

// Result of a job with the band buffer missing: nothing can be drawn.
bool no_buffer() { return pb_buffer == nullptr; }

}  // namespace

int print_prompt(bool first) {
    if (!first && job.feeder) return 0;
    {
        WholeScreenClip whole;
        gr_fill_box(0, 0, 511, 19, 0, 0);
        gr_set_color(15);
        gr_text8(0, 0, "Print out", ROP_SET);
        gr_text8(0, 10, "[Enter] to start.", ROP_SET);
    }
    for (;;) {
        InputEvent ev{};
        const int flags = ui_wait_event(ev);
        if (!(flags & EV_KEY)) continue;
        if (ev.key == KEY_ENTER) break;
        if (ev.key == KEY_ESCAPE) return (flags & EV_SHIFT) ? -2 : -1;
    }
    WholeScreenClip whole;
    gr_fill_box(0, 10, 511, 19, 0, 0);
    gr_set_color(14);
    gr_text8(0, 10, "[ESC] to exit.", ROP_SET);
    gr_set_color(15);
    return 0;
}

int print_landscape() {
    take_settings();
    if (no_buffer()) return 1;
    if (int r = print_prompt(true); r < 0) return r;
    pb_set_layout(false);
    const int q = (sheet_max_x + 7) / 8;
    int b = std::min(job.paper_width / (job.x2 ? 16 : 8), q);
    // Neighbouring paper strips overlap by 2 bytes (16 sheet dots).
    const int a = b < q ? b - 2 : b;
    const int16_t table_bottom = pb_clip.bottom;
    if (!prn_ready()) return RESULT_PRINTER_NOT_READY;
    if (!prn_setup()) return RESULT_PRINTER_ERROR;
    for (int s = 0; s < q;) {
        pb_band_top = 0;
        pb_clip.bottom = table_bottom;
        int passes = 0;
        while (pb_band_top < sheet_max_y) {
            if (pb_band_top + pb_strips * PB_STRIP_ROWS > sheet_max_y)
                pb_clip.bottom = int16_t(sheet_max_y - pb_band_top);
            pb_render_fill();
            const uint8_t* strip = pb_origin + s;
            for (int i = 0; i < pb_strips && pb_band_top <= sheet_max_y; ++i) {
                if (int r = poll_cancel(); r != 0) return r;
                auto pass = [&] { return prn_pass_landscape(strip, b); };
                if (!pass()) return RESULT_PRINTER_ERROR;
                if (int r = count_pass(passes, pb_band_top + PB_STRIP_ROWS > sheet_max_y, pass); r != 0)
                    return r;
                strip += PB_STRIP_ROWS * pb_row_bytes;
                pb_band_top = int16_t(pb_band_top + PB_STRIP_ROWS);
            }
        }
        if (!prn_page_end()) return RESULT_PRINTER_ERROR;
        s += a;
        if (s < q)
            if (int r = print_prompt(false); r < 0) return r;
        if (s + b > q) b = q - s;  // the last paper strip is narrower
    }
    return 0;
}

int print_portrait() {
    take_settings();
    if (no_buffer()) return 1;
    if (int r = print_prompt(true); r < 0) return r;
    pb_set_layout(true);
    const int q = sheet_max_y + 1;
    int rows = std::min(job.x2 ? job.paper_width / 2 : job.paper_width, q);
    // Neighbouring paper strips overlap by 16 sheet rows.
    const int a = rows < q ? rows - 16 : rows;
    const int16_t table_right = pb_clip.right;
    if (!prn_ready()) return RESULT_PRINTER_NOT_READY;
    if (!prn_setup()) return RESULT_PRINTER_ERROR;
    for (int d = 0; d < q;) {
        pb_band_left = 0;
        pb_clip.right = table_right;
        int passes = 0;
        while (pb_band_left < sheet_max_x) {
            if (pb_band_left + pb_strips * PB_STRIP_ROWS > sheet_max_x)
                pb_clip.right = int16_t(sheet_max_x - pb_band_left);
            pb_render_fill();
            const uint8_t* row_t = pb_origin + static_cast<std::ptrdiff_t>(sheet_max_y - d) * pb_row_bytes;
            for (int i = 0; i < pb_strips && pb_band_left <= sheet_max_x; ++i) {
                if (int r = poll_cancel(); r != 0) return r;
                auto pass = [&] { return prn_pass_portrait(row_t, rows); };
                if (!pass()) return RESULT_PRINTER_ERROR;
                if (int r = count_pass(passes, pb_band_left + PB_STRIP_ROWS > sheet_max_x, pass); r != 0)
                    return r;
                row_t += 3;
                pb_band_left = int16_t(pb_band_left + PB_STRIP_ROWS);
            }
        }
        d += a;
        if (!prn_page_end()) return RESULT_PRINTER_ERROR;
        if (d < q)
            if (int r = print_prompt(false); r < 0) return r;
        if (d + rows > q) rows = q - d;
    }
    return 0;
}

int print_out() {
    std::unique_ptr<uint8_t[]> band(new (std::nothrow) uint8_t[PB_BUFFER_BYTES]);
    if (!band) {
        hit_any_key("Memory allocation error.");
        return 1;
    }
    pb_buffer = band.get();
    const int r = PRINT_PORTRAIT ? print_portrait() : print_landscape();
    pb_buffer = nullptr;
    if (r == RESULT_PRINTER_ERROR) flash_message("Print out error.");
    if (r == RESULT_PRINTER_NOT_READY) flash_message("Printer not ready.");
    return r;
}

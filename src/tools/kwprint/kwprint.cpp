// The virtual printer's interpreter: head position, line spacing, pages.
#include "tools/kwprint/kwprint.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t SUB = 0x1A;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t FF = 0x0C;
constexpr int DEFAULT_SPACING = 24;

// The page being printed: only the rows that received ink are kept, each as
// wide as its rightmost dot.
struct Sheet {
    // Indexed by y. Rows differ in length, and a row that was skipped over stays empty until
    // take() pads it with blank paper.
    std::vector<std::vector<uint8_t>> rows;
    int width = 0;   // dots: the widest graphics line so far
    int height = 0;  // rows the paper has advanced or been inked
    bool used = false;

    // Grows the page on demand and does no range check; graphics() has checked the limits before
    // it calls this. Dot x = 10 lands in byte 1 as bit 20h.
    void ink(int x, int y) {
        if (rows.size() <= static_cast<std::size_t>(y)) rows.resize(static_cast<std::size_t>(y) + 1);
        std::vector<uint8_t>& r = rows[static_cast<std::size_t>(y)];
        const std::size_t b = static_cast<std::size_t>(x >> 3);
        if (r.size() <= b) r.resize(b + 1, 0);
        r[b] = static_cast<uint8_t>(r[b] | (0x80 >> (x & 7)));
    }

    // Hands over the page and leaves an empty sheet for the next one. The lower bounds of 1 make a
    // form feed on untouched paper a blank page of 1 x 1 dot. Copying the short rows into
    // full-width ones fits because graphics() raises width past each column it inks.
    KwpPage take() {
        KwpPage p;
        p.width = std::max(width, 1);
        p.height = std::max({height, static_cast<int>(rows.size()), 1});
        p.rows.assign(p.row_bytes() * static_cast<std::size_t>(p.height), 0);
        for (std::size_t y = 0; y < rows.size(); ++y)
            std::copy(rows[y].begin(), rows[y].end(), p.rows.begin() + static_cast<std::ptrdiff_t>(y * p.row_bytes()));
        *this = Sheet{};
        return p;
    }
};

class Printer {
public:
    Printer(const uint8_t* data, std::size_t n, int type, KwpResult& out)
        : d_(data), n_(n), type_(type), out_(out) {}

    // guess_jobs: each job is read in the command set its set-up names.
    int run(bool guess_jobs) {
        while (pos_ < n_) {
            start_ = pos_;
            next_job(guess_jobs);
            const uint8_t c = d_[pos_++];
            bool ok;
            switch (c) {
            case CR: x_ = 0; ok = true; break;
            case LF: ok = feed(spacing_); if (type_ == KWP_ESCP) x_ = 0; break;
            case FF: page_end(); ok = true; break;
            case ESC: ok = type_ == KWP_ESCP ? escp() : pcpr(); break;
            case SUB: ok = nm_code(); break;
            default: fail_byte(c); ok = false; break;
            }
            if (!ok) return 1;
        }
        if (sheet_.used) page_end();
        return 0;
    }

private:
    const uint8_t* d_;
    std::size_t n_;
    int type_;
    KwpResult& out_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;  // where the sequence being read began
    int x_ = 0, y_ = 0;
    int spacing_ = DEFAULT_SPACING;
    Sheet sheet_;

    // At the start of a command: the set-up sequence that begins every job
    // (ESC U n ESC 3 n of ESC/P, ESC M ESC > of PC-PR and NM) ends the job
    // before it. A page that job left unfinished (a cancelled printout sends
    // no form feed) is a page of its own; the new job starts on a fresh page
    // with the printer's defaults, in the set its set-up names when guessing.
    void next_job(bool guess) {
        const std::size_t left = n_ - pos_;
        if (left < 4 || d_[pos_] != ESC) return;
        const uint8_t* s = d_ + pos_;
        const bool escp = s[1] == 'U' && left >= 5 && s[3] == ESC && s[4] == '3';
        const bool pcpr = s[1] == 'M' && s[2] == ESC && s[3] == '>';
        if (!escp && !pcpr) return;
        if (sheet_.used) page_end();
        if (guess) type_ = kwp_guess_type(s, left);
        x_ = y_ = 0;
        spacing_ = DEFAULT_SPACING;
    }

    bool failed() const { return !out_.error.empty(); }

    // Keeps the first error and its offset. The result is false in either case, so a handler can
    // end with "return fail(...)".
    bool fail(const std::string& what) {
        if (!failed()) {
            out_.error = what;
            out_.error_offset = start_;
        }
        return false;
    }

    bool fail_byte(uint8_t c) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "unexpected byte %02Xh", c);
        return fail(buf);
    }

    // n more bytes of the current sequence are in the stream.
    bool need(std::size_t n) {
        // pos_ stays at or below n_, so the subtraction cannot wrap, as a sum pos_ + n could.
        if (n_ - pos_ >= n) return true;
        return fail("sequence cut off by the end of the stream");
    }

    // Moves the paper only; x_ is left to the caller. Feeding counts as use, so a page with line
    // feeds and no ink is still put out. A y_ of exactly 8192 is accepted.
    bool feed(int dots) {
        sheet_.used = true;
        y_ += dots;
        if (y_ > KWP_MAX_DOTS) return fail("page longer than 8192 dots");
        sheet_.height = std::max(sheet_.height, y_);
        return true;
    }

    void page_end() {
        sheet_.used = true;
        out_.pages.push_back(sheet_.take());
        out_.pages.back().type = type_;
        x_ = 0;
        y_ = 0;
    }

    // `cols` columns of `bytes_per_col` bytes at the head position.
    bool graphics(int cols, int bytes_per_col, bool top_bit7) {
        // The whole block is checked once here, which is why the loop below can read d_ without a
        // test per byte.
        if (!need(static_cast<std::size_t>(cols) * static_cast<std::size_t>(bytes_per_col))) return false;
        if (x_ + cols > KWP_MAX_DOTS) return fail("line wider than 8192 dots");
        // The limits are tested before any ink is laid, which also bounds the memory a sheet can
        // take. With 3 bytes per column the head may start no lower than row 8168.
        if (y_ + 8 * bytes_per_col > KWP_MAX_DOTS) return fail("page longer than 8192 dots");
        sheet_.used = true;
        for (int c = 0; c < cols; ++c) {
            for (int j = 0; j < bytes_per_col; ++j) {
                const uint8_t b = d_[pos_++];
                if (!b) continue;
                // Bit k counts from the top pin: with j = 1 and k = 2 the dot is 10 rows below the
                // head position, taken from bit 20h when the top pin is bit 7 and from bit 04h
                // when it is bit 0.
                for (int k = 0; k < 8; ++k)
                    if (b & (top_bit7 ? 0x80 >> k : 1 << k)) sheet_.ink(x_ + c, y_ + 8 * j + k);
            }
        }
        x_ += cols;
        // Taken from the head position and not from the ink, so blank columns at the end of a line
        // still widen the page.
        sheet_.width = std::max(sheet_.width, x_);
        sheet_.height = std::max(sheet_.height, y_ + 8 * bytes_per_col);
        return true;
    }

    bool unknown_escape(uint8_t c) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "unknown sequence ESC %02Xh", c);
        return fail(buf);
    }

    bool escp() {
        if (!need(1)) return false;
        const uint8_t c = d_[pos_++];
        switch (c) {
        // Only the spacing goes back to its default; the head position and the page begun so far
        // stay.
        case '@': spacing_ = DEFAULT_SPACING; return true;
        case 'U':
            if (!need(1)) return false;
            // The parameter has no effect on the image but must be skipped, or run() would take it
            // for a command.
            ++pos_;
            return true;
        case '3':
            if (!need(1)) return false;
            spacing_ = d_[pos_++];
            return true;
        case 'J':
            if (!need(1)) return false;
            // A one-time feed: spacing_ keeps its value and, unlike LF in this set, the column
            // does too.
            return feed(d_[pos_++]);
        case '*': {
            if (!need(3)) return false;
            const uint8_t m = d_[pos_];
            // Low byte first: 2Ch 01h gives 44 + 256 = 300 columns.
            const int cols = d_[pos_ + 1] | d_[pos_ + 2] << 8;
            pos_ += 3;
            if (m == 32 || m == 33 || m == 38 || m == 39 || m == 40) return graphics(cols, 3, true);
            if (m <= 4 || m == 6) return graphics(cols, 1, true);
            char buf[64];
            std::snprintf(buf, sizeof buf, "unknown graphics mode %u", unsigned(m));
            return fail(buf);
        }
        default: return unknown_escape(c);
        }
    }

    // Decimal digits of a PCPR / NM number.
    bool digits(int count, int& value) {
        if (!need(static_cast<std::size_t>(count))) return false;
        // Leading zeros are part of the fixed-width field: "0300" gives 300. The callers ask for 2
        // or 4 digits, so the value stays within 9999.
        value = 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t c = d_[pos_++];
            if (c < '0' || c > '9') return fail("a digit expected in the number");
            value = value * 10 + (c - '0');
        }
        return true;
    }

    // NM's 1Ah G and 1Ah C.
    bool nm_code() {
        // In the other two sets this byte begins nothing and is reported like any stray byte.
        if (type_ != KWP_NM) return fail_byte(SUB);
        if (!need(1)) return false;
        const uint8_t c = d_[pos_++];
        if (c == 'G' || c == 'C') return true;
        char buf[64];
        std::snprintf(buf, sizeof buf, "unknown sequence 1Ah %02Xh", c);
        return fail(buf);
    }

    bool pcpr() {
        if (!need(1)) return false;
        const uint8_t c = d_[pos_++];
        int v = 0;
        switch (c) {
        case 'M':
        case '>': return true;
        case 'T':
            if (!digits(2, v)) return false;
            // Multiplying first keeps the precision: 18 gives 24 dots, while 20 gives 26, the
            // fraction being dropped.
            spacing_ = type_ == KWP_NM ? v : v * 4 / 3;
            return true;
        case 'J':
            if (!digits(4, v)) return false;
            return graphics(v, 3, false);
        default: return unknown_escape(c);
        }
    }
};

}  // namespace

// Skips everything before the first ESC that has a byte after it and decides on that sequence
// alone; later ones are not looked at.
int kwp_guess_type(const uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (data[i] != ESC) continue;
        switch (data[i + 1]) {
        case '@':
        case 'U':
        case '3':
        case '*': return KWP_ESCP;
        case 'M':
            // NM's set-up goes on with its own 1Ah codes after ESC M ESC >.
            if (i + 4 < n && data[i + 2] == ESC && data[i + 3] == '>' && data[i + 4] == SUB) return KWP_NM;
            return KWP_PCPR;
        // ESC J exists in ESCP too, but as the first sequence of a stream it counts as PCPR.
        case '>':
        case 'T':
        case 'J': return KWP_PCPR;
        default: return KWP_GUESS;
        }
    }
    return KWP_GUESS;
}

int kwp_interpret(const uint8_t* data, std::size_t n, int type, KwpResult& out) {
    out = KwpResult{};
    const bool guess = type == KWP_GUESS;
    if (guess) type = kwp_guess_type(data, n);
    if (type < KWP_ESCP || type > KWP_NM) {
        out.error = "the printer type cannot be told from the stream; give --type";
        return 1;
    }
    out.type = type;
    Printer p(data, n, type, out);
    return p.run(guess);
}

const char* kwp_type_name(int type) {
    switch (type) {
    case KWP_ESCP: return "ESCP";
    case KWP_PCPR: return "PCPR";
    case KWP_NM: return "NM";
    default: return "?";
    }
}

int kwp_type_from_name(const std::string& name) {
    // Relies on the types being consecutive numbers from KWP_ESCP to KWP_NM. The comparison is
    // case-sensitive.
    for (int t = KWP_ESCP; t <= KWP_NM; ++t)
        if (name == kwp_type_name(t)) return t;
    return -1;
}

// Library compiler: source reader, statement handling, string pool, pattern
// images and the library layout.
#include "tools/lbmaker/lbmaker.h"

#include <array>
#include <cstdio>
#include <unordered_map>

#include "library/libformat.h"
#include "machine/dos_chars.h"


namespace {

// Compiles part library source into a binary library. Compiler::run takes one line at a time
// through next_line and split_words, and statement picks a handler by the current state and the
// first word. The handlers append to three byte areas, for definitions, images and strings, which
// refer to each other by offset or index and so need no change when they are placed in the file.
// The first error ends the run and is listed with its file and line. At the end the names are
// sorted, unless the source forbids it, and layout joins tables and areas behind the header.
constexpr std::array<const char*, LBM_ERROR_LAST + 1> kMessages = {
    "",
    "Can't find #PTNEND.",
    "Can't find #DEFEND.",
    "Syntax error.",
    "Out of memory.",
    "Limit of PTN definition.",
    "Conflict PTN name.",
    "PTN name?",
    "PTN X size?",
    "PTN X range : 0<X<21",
    "PTN Y size?",
    "PTN Y range : 0<Y",
    "Illegal character.",
    "Include filename?",
    "File open error.",
    "Limit of REF definition",
    "Limit of PIN NAME definition",
    "Undefined PTN name",
    "Out of range : pin position.",
    "Pin number ?",
    "Pin type ?",
    "Unknown word.",
    "Limit of PART definition",
    "PART name?",
    "Conflict part name",
    "PART x size ?",
    "PART x range : 0<X<150",
    "PART y size ?",
    "PART y range : 0<Y<150",
    "Devices/Package ?",
    "Dev/Pack range : 0<DP<17",
    "Undefined PART NAME.",
    "PTN too large.",
    "Invalid Pin number",
    "Limit of PIN definition : 511 pins",
};

// Further words on a line are dropped. The longest pin line needs 19: a position, 16 numbers, a
// type and a name.
constexpr int kMaxWords = 32;
// Longer names are cut at these limits, not refused, so two part or pattern names that differ only
// after the cut are in conflict.
constexpr std::size_t kPartNameMax = LIB_PART_NAME_MAX;
constexpr std::size_t kRefMax = LIB_REF_MAX;
constexpr std::size_t kPatternNameMax = LIB_PATTERN_NAME_MAX;
constexpr std::size_t kPinNameMax = 31;

// A zero byte separates words too, so no word contains one and the zero-terminated pool strings
// cannot end early.
bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The words of the language. Inside a pattern or a part definition a line
// that starts with one of them (other than those the block allows) means the
// block was left unfinished; any other word is read as a dot row or a pin.
constexpr std::array<std::string_view, 9> kKeywords = {
    "#PTN", "#PTNEND", "#DEF", "#DEFEND", "#EQU", "#SORTOFF", "#USE_LOWER_CASE", "REF", "PTN",
};
// Expects the word in upper case and matches it whole, so #PTNX is not a keyword.
bool is_keyword(const std::string& upper_word) {
    for (std::string_view k : kKeywords)
        if (upper_word == k) return true;
    return false;
}

// The source is read the way DOS reads a text file: it ends at the first
// Ctrl-Z, and a CR LF pair is one line end, so CRs count toward neither the
// line length nor the line numbers.
void text_mode(std::string& text) {
    if (auto z = text.find('\x1a'); z != std::string::npos) text.resize(z);
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        // Packs the text in place; out never passes i, so no character is overwritten before it is
        // read.
        text[out++] = text[i];
    }
    text.resize(out);
}

// Passing npos as max keeps the whole word and only changes its case.
std::string upper_cut(const std::string& s, std::size_t max) {
    std::string r = s.substr(0, max);
    for (char& c : r) c = ascii_upper(c);
    return r;
}

// Decimal value of a word the way the source language reads numbers: an
// optional sign, then digits up to the first non-digit; no digits means 0.
// Saturates far beyond every range check, so huge numbers fail those checks.
long number_of(std::string_view w) {
    std::size_t i = 0;
    bool neg = false;
    // Either sign is stepped over, and only '-' negates: "-12X" gives -12.
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) neg = w[i++] == '-';
    long v = 0;
    for (; i < w.size() && is_digit(static_cast<unsigned char>(w[i])); ++i) {
        if (v < 1000000000L) v = v * 10 + (w[i] - '0');
    }
    return neg ? -v : v;
}

// Neither helper checks the range; the vector must already reach past at + 1.
void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) { lib_put16(b.data() + at, v); }
unsigned get16(const std::vector<std::uint8_t>& b, std::size_t at) { return lib_get16(b.data() + at); }

struct SourceFile {
    std::string name;  // as written: the source path or the include line's word
    std::string text;
    // Offset of the first character not yet taken.
    std::size_t pos = 0;
    // Number of the line last taken, so an error in the first line reports 1.
    int line = 0;
};

// A pattern goes from top to pattern and back. A part goes through def_names while #DEF lines add
// names, def_body after the size line, and def_pins from the first pin on, where REF and PTN are
// no longer accepted.
enum class State { top, pattern, def_names, def_body, def_pins };

// Several entries may hold the same def: further #DEF lines and #EQU add a name, not a definition.
struct PartEntry {
    std::uint16_t name;  // string-pool offset
    std::uint16_t def;   // definition-area offset
};

struct PatternEntry {
    std::uint16_t image[3];  // full, half, fifth: offsets in the image area
    std::uint16_t name;
};

class Compiler {
public:
    Compiler(const LbmakerReadFn& read_include, std::string& listing)
        : read_include_(read_include), listing_(listing) {}

    int16_t run(const std::string& src_name, std::string_view src_text,
                std::vector<std::uint8_t>& lib);

private:
    // Reading
    bool next_line();
    void split_words();
    int16_t fail(int16_t code);

    // Statements
    int16_t statement();
    int16_t pattern_begin();
    int16_t pattern_row();
    int16_t pattern_end();
    int16_t def_name();
    int16_t def_size();
    int16_t def_ref();
    int16_t def_ptn();
    int16_t def_pin();
    int16_t def_end();
    int16_t alias();

    // Strings
    int16_t pool_add_cstr(const std::string& s, std::uint16_t& off);
    int16_t ref_offset(const std::string& ref, std::uint16_t& off);
    int16_t pin_name_offset(const std::string& word, std::uint16_t& off);
    int16_t new_part_name(std::size_t words_needed, std::string& name) const;
    int16_t add_part_name(const std::string& name, std::uint16_t def);

    void sort_names();
    int16_t layout(std::vector<std::uint8_t>& lib) const;

    // Held by reference, like the listing, so the caller's objects must outlive the compiler.
    const LbmakerReadFn& read_include_;
    std::string& listing_;

    // The main source and one included file; an include inside an include is refused.
    std::array<SourceFile, 2> files_;
    int depth_ = 0;  // index of the file being read
    std::string line_;
    std::vector<std::string> words_;
    std::string first_;  // upper-cased first word

    // Each area is kept within LBM_AREA_BYTES by a check before it grows.
    std::vector<std::uint8_t> defs_, images_, pool_;
    std::vector<PartEntry> parts_;
    std::vector<PatternEntry> patterns_;
    int ref_count_ = 0;
    int pin_name_count_ = 0;
    // Keys are names already cut and in upper case, so lookups must prepare their word in the same
    // way.
    std::unordered_map<std::string, std::uint16_t> part_defs_;    // name -> definition
    std::unordered_map<std::string, std::uint16_t> pattern_ids_;  // name -> index
    std::unordered_map<std::string, std::uint16_t> ref_offsets_;  // REF -> pool offset
    // The key includes the overbar bits, so a barred and a plain name get separate strings.
    std::unordered_map<std::string, std::uint16_t> pin_offsets_;  // stored form -> pool offset
    // Read once after the last line, so #SORTOFF works wherever it stands at top level.
    bool sort_off_ = false;
    // Tested as each pin name is stored, so it affects only the pins that follow it.
    bool lower_case_ = false;

    State state_ = State::top;
    // Pattern being read
    int ptn_x_ = 0, ptn_y_ = 0, ptn_row_ = 0;
    std::size_t ptn_full_ = 0;  // image-area offset of its full-scale image
    // Pool offset of the name, kept until pattern_end builds the table entry.
    std::uint16_t ptn_name_ = 0;
    // Part being read
    std::size_t def_at_ = 0;
    int dp_ = 1;
    // Side and position of the last pin, the base for '*' and '/' positions.
    int prev_side_ = 0, prev_pos_ = 0;
    // Collects the sides that have pins; def_end adds them to the row count word.
    unsigned side_flags_ = 0;
};

int16_t Compiler::fail(int16_t code) {
    const SourceFile& f = files_[depth_];
    // Holds only the line number; the file name, which may be long, goes straight into the
    // listing.
    char buf[64];
    std::snprintf(buf, sizeof buf, ":%d\n", f.line);
    // The code is the index into kMessages, so the order of that table must follow the error
    // codes.
    listing_ += kMessages[code];
    listing_ += "   ";
    listing_ += f.name;
    listing_ += buf;
    return code;
}

// Takes the next line of at most LBM_LINE_MAX characters, returning to the
// including file at the end of an included one. False at the end of the
// main file, which is then the file being read.
bool Compiler::next_line() {
    for (;;) {
        SourceFile& f = files_[depth_];
        if (f.pos >= f.text.size()) {
            if (depth_ == 0) return false;
            f.text.clear();
            // The including file kept its own position and line, so reading goes on right after
            // the include line.
            --depth_;
            continue;
        }
        std::size_t end = f.pos;
        // A line over the limit is split: the rest is taken as the next line and counted as one.
        std::size_t limit = std::min(f.text.size(), f.pos + LBM_LINE_MAX);
        while (end < limit && f.text[end] != '\n') ++end;
        line_.assign(f.text, f.pos, end - f.pos);
        // If the cut falls just before a line end, that line end is consumed too, so no empty line
        // follows.
        f.pos = (end < f.text.size() && f.text[end] == '\n') ? end + 1 : end;
        ++f.line;
        return true;
    }
}

void Compiler::split_words() {
    words_.clear();
    std::string word;
    // Both flags are local, so a comment left open ends with its line. "L1{x}y N" gives the words
    // L1 and N.
    bool comment = false, dead = false;  // dead: letters glued to a comment's end
    auto flush = [&] {
        if (!word.empty() && static_cast<int>(words_.size()) < kMaxWords) words_.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < line_.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line_[i]);
        if (comment) {
            // The second byte of a Shift-JIS character can have the value of '}', so it is skipped
            // and cannot close the comment.
            if (sjis_lead(c)) {
                ++i;
            } else if (c == '}') {
                comment = false;
                dead = true;
            }
        } else if (c == '{') {
            flush();
            comment = true;
        } else if (is_blank(c)) {
            flush();
            dead = false;
        } else if (!dead) {
            word.push_back(static_cast<char>(c));
        }
    }
    flush();
    // Only this copy is in upper case; words_ keeps the case as written, which include names and
    // lower-case pin names need.
    first_ = words_.empty() ? std::string() : upper_cut(words_[0], std::string::npos);
}

int16_t Compiler::run(const std::string& src_name, std::string_view src_text,
                      std::vector<std::uint8_t>& lib) {
    lib.clear();
    // The areas get their full allowance at once, so appending within the limits does not
    // reallocate.
    defs_.reserve(LBM_AREA_BYTES);
    images_.reserve(LBM_AREA_BYTES);
    pool_.reserve(LBM_AREA_BYTES);
    std::uint16_t u;
    // Stores the default REF first; def_size looks it up for each new part without testing that it
    // exists.
    ref_offset("U", u);

    files_[0].name = src_name;
    files_[0].text.assign(src_text);
    text_mode(files_[0].text);

    while (next_line()) {
        split_words();
        if (words_.empty()) continue;
        // Handled before the state is looked at, so an include may stand inside a pattern or a
        // part definition.
        if (first_ == "#I") {
            if (words_.size() != 2) return fail(LBM_INCLUDE_NAME);
            if (depth_ == 1) return fail(LBM_FILE_OPEN);
            SourceFile& inc = files_[1];
            // Clears the position and line number left by an earlier include.
            inc = SourceFile{};
            if (!read_include_ || !read_include_(words_[1], inc.text)) return fail(LBM_FILE_OPEN);
            text_mode(inc.text);
            inc.name = words_[1];
            // Switched last, so a file that cannot be opened is reported at the include line of
            // the main file.
            depth_ = 1;
            continue;
        }
        if (int16_t e = statement(); e != LBM_OK) return fail(e);
    }
    // The source ended inside a block; the listing then names the last line of the main file.
    if (state_ == State::pattern) return fail(LBM_NO_PTNEND);
    if (state_ != State::top) return fail(LBM_NO_DEFEND);

    if (!sort_off_) sort_names();
    int16_t r = layout(lib);
    // A library that is too large belongs to no source line, so fail is not used here.
    if (r != LBM_OK) listing_ += "Error : Object file too large.\n";
    return r;
}

int16_t Compiler::statement() {
    switch (state_) {
    case State::top:
        if (first_ == "#PTN") return pattern_begin();
        if (first_ == "#DEF") return def_name();
        if (first_ == "#EQU") return alias();
        if (first_ == "#SORTOFF") {
            sort_off_ = true;
            return LBM_OK;
        }
        if (first_ == "#USE_LOWER_CASE") {
            lower_case_ = true;
            return LBM_OK;
        }
        return LBM_SYNTAX;
    case State::pattern:
        if (first_ == "#PTNEND") return pattern_end();
        // "#PTN" is read as a row here and fails on its '#'.
        if (is_keyword(first_) && first_ != "#PTN") return LBM_NO_PTNEND;
        return pattern_row();
    // Another #DEF gives the same part one more name; any other line has to be the size line.
    case State::def_names:
        if (first_ == "#DEF") return def_name();
        return def_size();
    case State::def_body:
        if (first_ == "#DEFEND") return def_end();
        if (first_ == "REF") return def_ref();
        if (first_ == "PTN") return def_ptn();
        if (is_keyword(first_)) return LBM_NO_DEFEND;
        return def_pin();
    case State::def_pins:
        if (first_ == "#DEFEND") return def_end();
        if (is_keyword(first_)) return LBM_NO_DEFEND;
        return def_pin();
    }
    return LBM_SYNTAX;
}

int16_t Compiler::pool_add_cstr(const std::string& s, std::uint16_t& off) {
    // The added 1 is the closing zero. The test precedes the cast and the insert, so a string that
    // does not fit leaves the pool unchanged.
    if (static_cast<long>(pool_.size() + s.size() + 1) > LBM_AREA_BYTES) return LBM_OUT_OF_MEMORY;
    off = static_cast<std::uint16_t>(pool_.size());
    pool_.insert(pool_.end(), s.begin(), s.end());
    pool_.push_back(0);
    return LBM_OK;
}

int16_t Compiler::ref_offset(const std::string& ref, std::uint16_t& off) {
    // A known string is reused and does not count toward the limit again.
    if (auto it = ref_offsets_.find(ref); it != ref_offsets_.end()) {
        off = it->second;
        return LBM_OK;
    }
    if (ref_count_ >= LBM_MAX_REFS) return LBM_REF_LIMIT;
    if (int16_t e = pool_add_cstr(ref, off); e != LBM_OK) return e;
    ref_offsets_.emplace(ref, off);
    ++ref_count_;
    return LBM_OK;
}

// The stored form of a pin name: a length byte, then the characters, with bit
// 7 set on each character written behind a backslash. The name counts as
// written in the source, backslashes included, so a cut can leave a last
// backslash with nothing to overbar.
int16_t Compiler::pin_name_offset(const std::string& word, std::uint16_t& off) {
    const std::string_view written = std::string_view(word).substr(0, kPinNameMax);
    // The first byte is kept for the length, filled in once the characters are known. \RESET
    // becomes 5, 0xD2, then E, S, E and T: six bytes for five characters.
    std::string form(1, '\0');
    for (std::size_t i = 0; i < written.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(written[i]);
        unsigned char bar = 0;
        if (c == '\\') {
            if (++i == written.size()) break;
            c = static_cast<unsigned char>(written[i]);
            bar = 0x80;
        }
        // Folding comes before the lookup, so names that differ only in case share one string
        // unless lower case is on.
        if (!lower_case_) c = static_cast<unsigned char>(ascii_upper(c));
        form.push_back(static_cast<char>(c | bar));
    }
    if (form.size() == 1) return LBM_OUT_OF_MEMORY;
    form[0] = static_cast<char>(form.size() - 1);
    if (auto it = pin_offsets_.find(form); it != pin_offsets_.end()) {
        off = it->second;
        return LBM_OK;
    }
    if (pin_name_count_ >= LBM_MAX_PIN_NAMES) return LBM_PIN_NAME_LIMIT;
    if (static_cast<long>(pool_.size() + form.size()) > LBM_AREA_BYTES) return LBM_OUT_OF_MEMORY;
    off = static_cast<std::uint16_t>(pool_.size());
    pool_.insert(pool_.end(), form.begin(), form.end());
    // The form is moved away here, so it must already have been copied into the pool.
    pin_offsets_.emplace(std::move(form), off);
    ++pin_name_count_;
    return LBM_OK;
}

// Keeps the output list and the lookup map in step and echoes the name to the listing.
// new_part_name must have accepted the name, since emplace would not replace an existing entry.
int16_t Compiler::add_part_name(const std::string& name, std::uint16_t def) {
    std::uint16_t off;
    if (int16_t e = pool_add_cstr(name, off); e != LBM_OK) return e;
    parts_.push_back({off, def});
    part_defs_.emplace(name, def);
    listing_ += name;
    listing_ += '\n';
    return LBM_OK;
}

// Tests the words from left to right, so the first missing or bad one decides the error. The image
// is reserved here with its dots clear, and pattern_row only sets bits in it.
int16_t Compiler::pattern_begin() {
    if (static_cast<int>(patterns_.size()) >= LBM_MAX_PATTERNS) return LBM_PTN_LIMIT;
    if (words_.size() < 2) return LBM_PTN_NAME;
    std::string name = upper_cut(words_[1], kPatternNameMax);
    if (pattern_ids_.count(name)) return LBM_PTN_CONFLICT;
    if (words_.size() < 3) return LBM_PTN_X;
    long x = number_of(words_[2]);
    if (x < 1 || x > 20) return LBM_PTN_X_RANGE;
    if (words_.size() < 4) return LBM_PTN_Y;
    long y = number_of(words_[3]);
    if (y < 1) return LBM_PTN_Y_RANGE;
    // Bytes in a row of 10X + 1 dots, rounded up: X = 2 gives 21 dots and 28 / 8 = 3 bytes.
    long row_bytes = (10 * x + 8) / 8;
    long bytes = row_bytes * (10 * y + 1);
    if (bytes > LBM_IMAGE_ROW_BYTES) return LBM_PTN_TOO_LARGE;
    // The extra 4 bytes hold the width and height in front of the dots.
    if (static_cast<long>(images_.size()) + bytes + 4 > LBM_AREA_BYTES) return LBM_OUT_OF_MEMORY;
    if (int16_t e = pool_add_cstr(name, ptn_name_); e != LBM_OK) return e;
    // This is the index the entry will get in pattern_end. No part can use it earlier, because
    // #DEF is not accepted before #PTNEND.
    pattern_ids_.emplace(name, static_cast<std::uint16_t>(patterns_.size()));

    ptn_x_ = static_cast<int>(x);
    ptn_y_ = static_cast<int>(y);
    ptn_row_ = 0;
    ptn_full_ = images_.size();
    images_.resize(images_.size() + 4 + bytes, 0);
    put16(images_, ptn_full_, 10 * ptn_x_ + 1);
    put16(images_, ptn_full_ + 2, 10 * ptn_y_ + 1);
    state_ = State::pattern;
    return LBM_OK;
}

// Only the first 10X + 1 characters of a row count; a short row leaves the
// rest of its dots clear, and rows beyond 10Y + 1 are checked but not kept.
int16_t Compiler::pattern_row() {
    const std::string& row = words_[0];
    const int width = 10 * ptn_x_ + 1;
    const std::size_t n = std::min<std::size_t>(row.size(), width);
    for (std::size_t i = 0; i < n; ++i) {
        if (row[i] != '*' && row[i] != '.') return LBM_ILLEGAL_CHAR;
    }
    if (ptn_row_ < 10 * ptn_y_ + 1) {
        // With X = 1 a row is 11 dots in 2 bytes, so row 3 starts 6 bytes after the 4-byte header.
        const std::size_t at = ptn_full_ + 4 + static_cast<std::size_t>(ptn_row_) * ((width + 7) / 8);
        for (std::size_t i = 0; i < n; ++i) {
            if (row[i] == '*') images_[at + i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        }
    }
    ++ptn_row_;
    return LBM_OK;
}

// Makes the two reduced images from the finished full one, appends them to the image area and only
// then adds the table entry.
int16_t Compiler::pattern_end() {
    PatternEntry p{};
    p.image[0] = static_cast<std::uint16_t>(ptn_full_);
    p.name = ptn_name_;
    const int w = 10 * ptn_x_ + 1, h = 10 * ptn_y_ + 1;
    // Factor, width and height of each reduced image. For X = 2 the 21 dots shrink to 11 and 5, so
    // the last dot, 20, falls on column 10 or 4 and is kept.
    const int reduced[2][3] = {{2, 5 * ptn_x_ + 1, 5 * ptn_y_ + 1}, {5, 2 * ptn_x_ + 1, 2 * ptn_y_ + 1}};
    std::vector<std::uint8_t> img;
    for (int k = 0; k < 2; ++k) {
        // Includes the 4-byte header that lbmaker_scale_image writes, so it equals the size of
        // img.
        const long bytes = static_cast<long>((reduced[k][1] + 7) / 8) * reduced[k][2] + 4;
        if (static_cast<long>(images_.size()) + bytes > LBM_AREA_BYTES) return LBM_OUT_OF_MEMORY;
        lbmaker_scale_image(images_.data() + ptn_full_ + 4, w, h, reduced[k][0], reduced[k][1],
                            reduced[k][2], img);
        p.image[k + 1] = static_cast<std::uint16_t>(images_.size());
        images_.insert(images_.end(), img.begin(), img.end());
    }
    patterns_.push_back(p);
    state_ = State::top;
    return LBM_OK;
}

// The new name of a "#DEF" or "#EQU" line, which needs words_needed words:
// room for one more name, the name present, and not taken.
int16_t Compiler::new_part_name(std::size_t words_needed, std::string& name) const {
    if (static_cast<int>(parts_.size()) >= LBM_MAX_PARTS) return LBM_PART_LIMIT;
    if (words_.size() < words_needed) return LBM_PART_NAME;
    name = upper_cut(words_[1], kPartNameMax);
    if (part_defs_.count(name)) return LBM_PART_CONFLICT;
    return LBM_OK;
}

int16_t Compiler::def_name() {
    std::string name;
    if (int16_t e = new_part_name(2, name); e != LBM_OK) return e;
    // Only the first #DEF of a part fixes the offset; later ones come before the header is added
    // and reuse it.
    if (state_ == State::top) def_at_ = defs_.size();
    state_ = State::def_names;
    return add_part_name(name, static_cast<std::uint16_t>(def_at_));
}

int16_t Compiler::def_size() {
    // Tested apart from the value, so a word that is no number is a missing size and "0" is a
    // range error.
    if (!is_digit(static_cast<unsigned char>(words_[0][0]))) return LBM_PART_X;
    long x = number_of(words_[0]);
    if (x < 1 || x > 149) return LBM_PART_X_RANGE;
    if (words_.size() < 2) return LBM_PART_Y;
    long y = number_of(words_[1]);
    if (y < 1 || y > 149) return LBM_PART_Y_RANGE;
    if (words_.size() < 3) return LBM_DP;
    long dp = number_of(words_[2]);
    if (dp < 1 || dp > 16) return LBM_DP_RANGE;
    if (static_cast<long>(defs_.size()) + LIB_DEF_HEADER_SIZE > LBM_AREA_BYTES) return LBM_OUT_OF_MEMORY;
    // defs_ has not grown since the first #DEF, so the header lands exactly at def_at_.
    defs_.resize(defs_.size() + LIB_DEF_HEADER_SIZE, 0);
    defs_[def_at_ + LIBD_X] = static_cast<std::uint8_t>(x);
    defs_[def_at_ + LIBD_Y] = static_cast<std::uint8_t>(y);
    defs_[def_at_ + LIBD_DP] = static_cast<std::uint8_t>(dp);
    // Defaults, which a REF or PTN line may overwrite later.
    put16(defs_, def_at_ + LIBD_REF, ref_offsets_.at("U"));
    put16(defs_, def_at_ + LIBD_PATTERN, LIB_NO_PATTERN);
    dp_ = static_cast<int>(dp);
    // Starting at left, position 0, makes a first pin written as '*' land on L1.
    prev_side_ = 0;
    prev_pos_ = 0;
    side_flags_ = 0;
    state_ = State::def_body;
    return LBM_OK;
}

int16_t Compiler::def_ref() {
    // A REF line without a name changes nothing.
    if (words_.size() < 2) return LBM_OK;
    std::uint16_t off;
    if (int16_t e = ref_offset(upper_cut(words_[1], kRefMax), off); e != LBM_OK) return e;
    put16(defs_, def_at_ + LIBD_REF, off);
    return LBM_OK;
}

int16_t Compiler::def_ptn() {
    if (words_.size() < 2) return LBM_PTN_UNDEFINED;
    // Patterns are found only if defined earlier in the source. The header stores the pattern's
    // index, not an image offset.
    auto it = pattern_ids_.find(upper_cut(words_[1], kPatternNameMax));
    if (it == pattern_ids_.end()) return LBM_PTN_UNDEFINED;
    put16(defs_, def_at_ + LIBD_PATTERN, it->second);
    return LBM_OK;
}

// Reads position, one number per device, type and an optional name. The row is added only after
// all of them pass, because its size and the count in the header must agree.
int16_t Compiler::def_pin() {
    const std::string& pos_word = words_[0];
    int side = prev_side_;
    long pos;
    switch (ascii_upper(pos_word[0])) {
    case 'L': side = 0; pos = number_of(std::string_view(pos_word).substr(1)); break;
    case 'T': side = 1; pos = number_of(std::string_view(pos_word).substr(1)); break;
    case 'R': side = 2; pos = number_of(std::string_view(pos_word).substr(1)); break;
    case 'B': side = 3; pos = number_of(std::string_view(pos_word).substr(1)); break;
    case '*':
    // Counts from the previous pin on the same side: after L3, "**" is L5 and "/" is L2.
    case '/': {
        const char mark = pos_word[0];
        long n = 0;
        while (n < static_cast<long>(pos_word.size()) && pos_word[n] == mark) ++n;
        pos = mark == '*' ? prev_pos_ + n : prev_pos_ - n;
        break;
    }
    default:
        return LBM_ILLEGAL_CHAR;
    }
    // Position, side and type share one word, so the position must stay in range before they are
    // combined.
    if (pos < 0 || pos > 255) return LBM_PIN_POSITION;

    std::array<unsigned, 16> numbers{};
    for (int d = 0; d < dp_; ++d) {
        if (static_cast<int>(words_.size()) <= 1 + d) return LBM_PIN_NUMBER;
        const std::string& w = words_[1 + d];
        std::size_t i = 0;
        unsigned word = 0;
        // Optional '-', optional letter, then digits: "-A12" is hidden, letter 1, number 12.
        // Anything after the digits is ignored.
        if (i < w.size() && w[i] == '-') {
            word |= PNUM_HIDDEN;
            ++i;
        }
        if (i < w.size()) {
            unsigned char c = static_cast<unsigned char>(ascii_upper(static_cast<unsigned char>(w[i])));
            if (c >= 'A' && c <= 'Z') {
                word |= static_cast<unsigned>(c - 'A' + 1) << PNUM_LETTER_SHIFT;
                ++i;
            }
        }
        if (i >= w.size() || !is_digit(static_cast<unsigned char>(w[i]))) return LBM_PIN_NUMBER_INVALID;
        unsigned n = 0;
        // Masking at each digit keeps a long number out of the letter and hidden bits, so only its
        // low bits remain.
        for (; i < w.size() && is_digit(static_cast<unsigned char>(w[i])); ++i) n = (n * 10 + (w[i] - '0')) & PNUM_VALUE;
        numbers[d] = word | n;
    }
    // The type follows the numbers: with two devices it is the fourth word and the name the fifth.
    if (static_cast<int>(words_.size()) <= 1 + dp_) return LBM_PIN_TYPE;
    const std::string type = upper_cut(words_[1 + dp_], std::string::npos);
    unsigned type_bits;
    if (type == "-") type_bits = 0;
    else if (type == "N") type_bits = PINW_TYPE_N;
    else if (type == "C") type_bits = PINW_TYPE_C;
    else if (type == "NC" || type == "CN") type_bits = PINW_TYPE_N | PINW_TYPE_C;
    else if (type == "S") type_bits = PINW_TYPE_S;
    else return LBM_UNKNOWN_WORD;

    unsigned count = get16(defs_, def_at_ + LIBD_ROWS) & LIB_ROWS_COUNT;
    if (static_cast<int>(count) >= LBM_MAX_PIN_ROWS) return LBM_PIN_LIMIT;
    // Stays in place when the line has no name; lbdump tests for this value before it looks into
    // the pool.
    std::uint16_t name_off = LIB_NO_NAME;
    if (static_cast<int>(words_.size()) > 2 + dp_) {
        if (int16_t e = pin_name_offset(words_[2 + dp_], name_off); e != LBM_OK) return e;
    }
    const std::size_t row_bytes = lib_pin_row_size(dp_);
    if (static_cast<long>(defs_.size() + row_bytes) > LBM_AREA_BYTES) return LBM_OUT_OF_MEMORY;
    const std::size_t at = defs_.size();
    defs_.resize(at + row_bytes, 0);
    // Position, side and type occupy different bits of the word. The side numbers 0 to 3 stand for
    // L, T, R and B, the order in which lbdump prints them.
    put16(defs_, at + LIBP_WORD, static_cast<unsigned>(pos) | (static_cast<unsigned>(side) << PINW_SIDE_SHIFT) | type_bits);
    put16(defs_, at + LIBP_NAME, name_off);
    for (int d = 0; d < dp_; ++d) put16(defs_, at + LIBP_NUMBERS + 2 * d, numbers[d]);
    put16(defs_, def_at_ + LIBD_ROWS, count + 1);
    side_flags_ |= LIB_SIDE_LEFT >> side;  // left, top, right, bottom: one bit apart
    prev_side_ = side;
    prev_pos_ = static_cast<int>(pos);
    state_ = State::def_pins;
    return LBM_OK;
}

// Adds the side flags to the row count in one word, which is why readers mask it with
// LIB_ROWS_COUNT. A part without pins is accepted.
int16_t Compiler::def_end() {
    put16(defs_, def_at_ + LIBD_ROWS, get16(defs_, def_at_ + LIBD_ROWS) | side_flags_);
    state_ = State::top;
    return LBM_OK;
}

// Gives an existing definition another name. The definition offset itself is copied, so an alias
// of an alias points straight at the part.
int16_t Compiler::alias() {
    std::string name;
    if (int16_t e = new_part_name(3, name); e != LBM_OK) return e;
    auto old = part_defs_.find(upper_cut(words_[2], kPartNameMax));
    if (old == part_defs_.end()) return LBM_PART_UNDEFINED;
    return add_part_name(name, old->second);
}

// Unsigned byte order of two zero-terminated names in the pool.
bool name_after(const std::vector<std::uint8_t>& pool, std::uint16_t a, std::uint16_t b) {
    for (;; ++a, ++b) {
        if (pool[a] != pool[b]) return pool[a] > pool[b];
        // Both names ended without a difference. A shorter name sorts first, because its zero is
        // below any character: AB comes before ABC.
        if (pool[a] == 0) return false;
    }
}

// Passes over the list, swapping neighbours that are out of order, until a pass makes no swap.
// Name and definition offset move together, and equal names are not swapped, so the loop ends.
void Compiler::sort_names() {
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::size_t i = 1; i < parts_.size(); ++i) {
            if (name_after(pool_, parts_[i - 1].name, parts_[i].name)) {
                std::swap(parts_[i - 1], parts_[i]);
                exchanged = true;
            }
        }
    }
}

int16_t Compiler::layout(std::vector<std::uint8_t>& lib) const {
    const long n = static_cast<long>(parts_.size());
    const long p = static_cast<long>(patterns_.size());
    // The sections follow each other without gaps. lbdump works out the pattern count from the
    // distance between pattern table and images, so nothing may be put between those two.
    const long names_at = LIB_HEADER_SIZE;
    const long index_at = names_at + LIB_NAME_ENTRY_SIZE * n;
    const long defs_at = index_at + LIB_INDEX_ENTRY_SIZE * n;
    const long ptab_at = defs_at + static_cast<long>(defs_.size());
    const long images_at = ptab_at + LIB_PATTERN_BYTES * p;
    const long pool_at = images_at + static_cast<long>(images_.size());
    const long end = pool_at + static_cast<long>(pool_.size());
    // Tested before anything is written, because the header stores the offsets below as 16-bit
    // values.
    if (end > static_cast<long>(LIB_MAX_BYTES)) return LBM_TOO_LARGE;

    lib.assign(static_cast<std::size_t>(end), 0);
    std::copy(LIB_MAGIC, LIB_MAGIC + LIB_MAGIC_SIZE, lib.begin());  // the NUL included
    put16(lib, LIBH_COUNT, static_cast<unsigned>(n));
    const long sections[6] = {names_at, index_at, defs_at, ptab_at, images_at, pool_at};
    // The offsets stand 4 bytes apart; the two bytes after each one stay zero from the assign.
    for (int k = 0; k < 6; ++k) put16(lib, LIBH_NAMES + 4 * k, static_cast<unsigned>(sections[k]));
    for (long i = 0; i < n; ++i) {
        // Entry i of the name table and entry i of the index describe the same part, so both are
        // written from one list.
        put16(lib, names_at + LIB_NAME_ENTRY_SIZE * i, parts_[i].name);
        put16(lib, index_at + LIB_INDEX_ENTRY_SIZE * i, parts_[i].def);
    }
    std::copy(defs_.begin(), defs_.end(), lib.begin() + defs_at);
    for (long k = 0; k < p; ++k) {
        for (int s = 0; s < 3; ++s) put16(lib, ptab_at + LIB_PATTERN_ENTRY_SIZE * k + 2 * s, patterns_[k].image[s]);
        // The names follow after the image offsets of all patterns, not after each one, as lbdump
        // expects.
        put16(lib, ptab_at + LIB_PATTERN_ENTRY_SIZE * p + LIB_PATTERN_NAME_ENTRY_SIZE * k, patterns_[k].name);
    }
    std::copy(images_.begin(), images_.end(), lib.begin() + images_at);
    std::copy(pool_.begin(), pool_.end(), lib.begin() + pool_at);
    return LBM_OK;
}

}  // namespace

const char* lbmaker_message(int code) {
    return (code >= 1 && code <= LBM_ERROR_LAST) ? kMessages[code] : "";
}

// Shrinks an image by merging blocks of factor by factor dots: an output dot is set if at least
// one dot of its block is, so thin lines survive. With factor 5, dot 12 sets column 2. The input
// rows come without a header, while out starts with its own width and height.
void lbmaker_scale_image(const std::uint8_t* rows, int width, int height, int factor,
                         int out_width, int out_height, std::vector<std::uint8_t>& out) {
    const int in_stride = (width + 7) / 8, out_stride = (out_width + 7) / 8;
    out.assign(4 + static_cast<std::size_t>(out_stride) * out_height, 0);
    put16(out, 0, static_cast<unsigned>(out_width));
    put16(out, 2, static_cast<unsigned>(out_height));
    for (int j = 0; j < height; ++j) {
        const int oj = j / factor;
        // oj never falls again, so the remaining rows would also lie below the output.
        if (oj >= out_height) break;
        const std::uint8_t* row = rows + static_cast<std::size_t>(j) * in_stride;
        std::uint8_t* orow = out.data() + 4 + static_cast<std::size_t>(oj) * out_stride;
        for (int i = 0; i < width; ++i) {
            if (!(row[i / 8] & (0x80 >> (i % 8)))) continue;
            const int oi = i / factor;
            if (oi < out_width) orow[oi / 8] |= static_cast<std::uint8_t>(0x80 >> (oi % 8));
        }
    }
}

int16_t lbmaker_compile(const std::string& src_name, std::string_view src_text,
                        const LbmakerReadFn& read_include, std::vector<std::uint8_t>& lib,
                        std::string& listing) {
    // A new Compiler for each call, since its areas, maps and counts are not reset between runs.
    Compiler c(read_include, listing);
    int16_t r = c.run(src_name, src_text, lib);
    if (r != LBM_OK) lib.clear();
    return r;
}

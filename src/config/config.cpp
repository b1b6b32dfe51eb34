/*
 * Reads KW.CFG piece by piece and turns each statement into a changed setting, a macro or a direct
 * call into the library, font or mouse code. config_read finds the file and feeds config_line,
 * which splits the words, tries the first as a macro key and then looks it up in KEYWORDS.
 * run_keyword applies flags, ranges and colours through the pointers in the table entry and passes
 * the other statements to run_special. The CFG_ result codes travel back up the same path and
 * decide whether reading goes on, start-up ends or a key is awaited at the end.
 */
#include "config/config.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/settings.h"
#include "machine/console.h"
#include "machine/dos_chars.h"
#include "machine/dosfs.h"
#include "platform/input.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "library/library.h"

namespace {

// A line is read in pieces of this many characters; the rest of a longer
// line is read as the next line.
constexpr int CFG_PIECE = 127;
constexpr int CFG_MAX_WORDS = 8;
constexpr char CFG_EOF = 0x1A;

// The words point into the line buffer given to split_line, so they are valid only while that
// buffer lives and is unchanged.
struct Words {
    int count = 0;
    std::array<const char*, CFG_MAX_WORDS> w{};
};

// Upper case, tab as blank, ';' or a line end ends the line; then the line is
// cut into words at blanks (the buffer is changed in place).
void split_line(char* line, Words& out) {
    for (char* p = line; *p; ++p) {
        if (*p == ';' || *p == '\n' || *p == '\r') {
            *p = 0;
            break;
        }
        if (*p == '\t') *p = ' ';
        *p = ascii_upper(*p);
    }
    out.count = 0;
    char* p = line;
    while (*p && out.count < CFG_MAX_WORDS) {
        while (*p == ' ') ++p;
        if (!*p) break;
        out.w[static_cast<size_t>(out.count++)] = p;
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = 0;
    }
}

// Signed decimal; text that is not a number reads as 0. Kept wide so that a
// huge number is still seen as out of range rather than wrapped.
long cfg_number(const char* s) {
    // strtol stops at the first character that does not fit a number, so "12X" gives 12. The 0
    // read from plain text is accepted by ranges that start at 0, such as LEFT_MARGIN, and ignored
    // by the others.
    long v = std::strtol(s, nullptr, 10);
    if (v > 100000) v = 100000;
    if (v < -100000) v = -100000;
    return v;
}

enum Kind : uint8_t { K_FLAG, K_RANGE, K_COLOR, K_SPECIAL };

// One configuration word and what it acts on. Only the pointer that belongs to kind is set, the
// others are null; for K_SPECIAL, lo carries the Special code instead of a lower bound.
struct Keyword {
    const char* name;
    Kind kind;
    bool* flag;      // K_FLAG
    int16_t* value;  // K_RANGE
    int16_t lo, hi;
    uint8_t* color;  // K_COLOR
};

// Statements that need more than a table entry.
enum Special : int16_t {
    S_LIB, S_MOUSE, S_SHEET, S_PRINTER, S_FONT_FILE, S_SVGA, S_MS_MOUSE, S_MOUSE_SYS
};

constexpr Keyword special(const char* name, Special s) {
    return {name, K_SPECIAL, nullptr, nullptr, s, 0, nullptr};
}
constexpr Keyword flag(const char* name, bool* f) {
    return {name, K_FLAG, f, nullptr, 0, 0, nullptr};
}
constexpr Keyword range(const char* name, int16_t* v, int16_t lo, int16_t hi) {
    return {name, K_RANGE, nullptr, v, lo, hi, nullptr};
}
constexpr Keyword color(const char* name, uint8_t* c) {
    return {name, K_COLOR, nullptr, nullptr, 0, 0, c};
}

// The size must equal the number of entries: a surplus element would have a null name, which the
// strcmp in config_line would read. The pointers refer to the settings themselves, so a match
// writes straight into them.
const std::array<Keyword, 46> KEYWORDS = {{
    special("LIB", S_LIB),
    special("MOUSE", S_MOUSE),
    special("SHEET", S_SHEET),
    flag("NOBEEP", &NOBEEP),
    range("DETAILED_MOVE_LIMIT", &DETAILED_MOVE_LIMIT, 1, 255),
    range("PULL_BUFF_SIZE", &PULL_BUFF_SIZE, 280, 4095),
    range("ERROR_DISPLAY_TIME", &ERROR_DISPLAY_TIME, 1, 999),
    range("PRINTER_CH", &PRINTER_CH, 0, 3),
    special("PRINTER", S_PRINTER),
    range("PAPER_WIDTH", &PAPER_WIDTH, 640, 3200),
    flag("VISIBLE_GRID", &VISIBLE_GRID),
    special("FONT_FILE", S_FONT_FILE),
    special("SVGA_800X600", S_SVGA),
    color("COL_FRAME", &COL_FRAME),
    color("COL_BUS", &COL_BUS),
    color("COL_WIRE", &COL_WIRE),
    color("COL_PART", &COL_PART),
    color("COL_COMMENT", &COL_COMMENT),
    color("COL_TAGSTR", &COL_TAGSTR),
    color("COL_LABEL", &COL_LABEL),
    color("COL_DLINE", &COL_DLINE),
    color("COL_MOVE", &COL_MOVE),
    color("COL_NUM", &COL_NUM),
    color("COL_VAL", &COL_VAL),
    color("COL_PNUM", &COL_PNUM),
    color("COL_PVAL", &COL_PVAL),
    color("COL_GRID", &COL_GRID),
    color("COL_MENU", &COL_MENU),
    color("COL_CURSOR_EDGE", &COL_CURSOR_EDGE),
    color("COL_CURSOR_BODY", &COL_CURSOR_BODY),
    color("COL_VISIBLE_BODY", &COL_VISIBLE_BODY),
    range("LEFT_MARGIN", &LEFT_MARGIN, 0, 1000),
    flag("LIB_PRINT_INH", &LIB_PRINT_INH),
    flag("PRINT_PORTRAIT", &PRINT_PORTRAIT),
    flag("ERROR_LOG", &ERROR_LOG),
    flag("VISIBLE_BODY", &VISIBLE_BODY),
    flag("BACKUP_FILE", &BACKUP_FILE),
    flag("PIN_INFO_FILE", &PIN_INFO_FILE),
    special("MS_MOUSE", S_MS_MOUSE),
    special("MOUSE_COM", S_MS_MOUSE),
    special("MOUSE_SYS", S_MOUSE_SYS),
    flag("JUNCTION_ON", &JUNCTION_ON),
    range("PAPER_LENGTH", &PAPER_LENGTH, 640, 3200),
    flag("PRINT_SIZE_X2", &PRINT_SIZE_X2),
    flag("SHEET_FEEDER", &SHEET_FEEDER),
    flag("PRINT_NO_FRAME", &PRINT_NO_FRAME),
}};

constexpr int CFG_GO_ON = 0;
constexpr int CFG_STOP = 1;
constexpr int CFG_UNKNOWN = 2;

void cfg_error() { con_write("Error. KW.CFG"); }

int clamp_int(long v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); }

// Carries out the statements that have side effects or a syntax of their own. One that needs an
// argument and has none is passed over and the old value stays. Only a library or font that fails
// to load, or an unknown printer type, returns CFG_STOP.
int run_special(Special s, const Words& words) {
    const bool has_arg = words.count >= 2;
    const char* arg = has_arg ? words.w[1] : "";
    switch (s) {
    case S_LIB: {
        if (!has_arg) return CFG_GO_ON;
        // The extension is always added, as the names are written without it.
        std::string path = std::string(arg) + ".LIB";
        if (library_load(path.c_str(), 0) < 0) {
            cfg_error();
            return CFG_STOP;
        }
        return CFG_GO_ON;
    }
    case S_MOUSE:
        if (!has_arg) return CFG_GO_ON;
        // A number outside the range is pulled to the nearer end, so MOUSE 100 gives
        // MOUSE_SPEED_MAX, whereas a K_RANGE entry would ignore it.
        MOUSE = static_cast<int16_t>(clamp_int(cfg_number(arg), MOUSE_SPEED_MIN, MOUSE_SPEED_MAX));
        mouse_set_speed(MOUSE);
        return CFG_GO_ON;
    case S_SHEET:
        if (!has_arg) return CFG_GO_ON;
        SHEET = static_cast<int16_t>(clamp_int(cfg_number(arg), 0, 4));
        return CFG_GO_ON;
    case S_PRINTER: {
        if (!has_arg) return CFG_GO_ON;
        static constexpr std::array<const char*, 3> TYPES = {"ESCP", "PCPR", "NM"};
        int type = -1;
        for (int i = 0; i < 3; ++i)
            if (std::strcmp(arg, TYPES[static_cast<size_t>(i)]) == 0) type = i;
        if (type < 0) {
            con_write("Invalid PRINTER TYPE\n");
            cfg_error();
            return CFG_STOP;
        }
        PRINTER = static_cast<int16_t>(type);
        if (words.count >= 3) {
            long n = cfg_number(words.w[2]);
            if (n >= 12 && n <= 24) PRINTER_NM_SPACING = static_cast<int16_t>(n);
        }
        return CFG_GO_ON;
    }
    case S_FONT_FILE:
        if (!has_arg) return CFG_GO_ON;
        // The name is recorded before the load is tried. It arrives in upper case, because
        // split_line converted the whole line.
        std::snprintf(FONT_FILE.data(), FONT_FILE.size(), "%s", arg);
        if (font_load_file(arg) != 0) {
            cfg_error();
            return CFG_STOP;
        }
        return CFG_GO_ON;
    case S_SVGA:
        SVGA_800X600 = true;
        svga_requested = true;
        return CFG_GO_ON;
    case S_MS_MOUSE:
        MOUSE_DIALECT = MOUSE_DIALECT_MS;
        return CFG_GO_ON;
    case S_MOUSE_SYS:
        MOUSE_DIALECT = MOUSE_DIALECT_NEC;
        return CFG_GO_ON;
    }
    return CFG_GO_ON;
}

int run_keyword(const Keyword& k, const Words& words) {
    const bool has_arg = words.count >= 2;
    switch (k.kind) {
    // Naming a flag turns it on; a word after it is not looked at, so no line can turn a flag off.
    case K_FLAG:
        *k.flag = true;
        return CFG_GO_ON;
    case K_RANGE:
        if (has_arg) {
            long v = cfg_number(words.w[1]);
            // Compared while still a long: LEFT_MARGIN 66000 is refused here, whereas cast to
            // int16_t first it would become 464 and pass.
            if (v >= k.lo && v <= k.hi) *k.value = static_cast<int16_t>(v);
        }
        return CFG_GO_ON;
    case K_COLOR:
        if (has_arg) {
            int c = settings_color_index(words.w[1]);
            if (c >= 0) *k.color = static_cast<uint8_t>(c);
        }
        return CFG_GO_ON;
    case K_SPECIAL:
        return run_special(static_cast<Special>(k.lo), words);
    }
    return CFG_GO_ON;
}

// Macro slot of a first word: F1..F10 are 26..35, a single letter A..Z is
// 0..25, anything else -1.
int macro_slot(const char* word) {
    // Each test reads one character further only when the one before it matched, so a short word
    // is not read past its end. F3 gives MACRO_FIRST_FKEY + 2; F alone falls through to the
    // letters and gives 5.
    if (word[0] == 'F' && word[1] >= '1' && word[1] <= '9') {
        if (word[2] == 0) return MACRO_FIRST_FKEY + (word[1] - '1');
        if (word[1] == '1' && word[2] == '0' && word[3] == 0) return MACRO_FIRST_FKEY + 9;
    }
    if (word[0] >= 'A' && word[0] <= 'Z' && word[1] == 0) return word[0] - 'A';
    return -1;
}

}  // namespace

// Works on a copy of its own, since split_line cuts the text in place; text past 127 characters is
// left out.
int config_line(const char* line) {
    std::array<char, CFG_PIECE + 1> buf{};
    std::snprintf(buf.data(), buf.size(), "%s", line);
    Words words;
    split_line(buf.data(), words);
    if (words.count == 0) return CFG_GO_ON;

    const char* first = words.w[0];
    // Macro keys are tried before the table, so a keyword of a single letter or named F1 to F10
    // would not be reached.
    int slot = macro_slot(first);
    if (slot >= 0) {
        // The macro text is the second word alone, in upper case; a macro line without one changes
        // nothing and gives no warning.
        if (words.count >= 2) macro_define(slot, words.w[1]);
        return CFG_GO_ON;
    }
    for (const Keyword& k : KEYWORDS)
        if (std::strcmp(k.name, first) == 0) return run_keyword(k, words);

    char msg[CFG_PIECE + 40];
    std::snprintf(msg, sizeof msg, "Warning  unknown keyword : %s\n", first);
    con_write(msg);
    return CFG_UNKNOWN;
}

int config_read(int argc, char** argv) {
    std::string path = "KW.CFG";
    DosFile f(dos_open(path));
    if (!f) {
        std::string dir = dos_program_dir();
        if (dir.empty() && argc > 0 && argv[0]) {
            DosNameParts parts = dos_split_name(argv[0]);
            dir = parts.drive + parts.dir;
        }
        if (!dir.empty()) {
            path = dir + "KW.CFG";
            f.reset(dos_open(path));
        }
    }
    if (!f) {
        con_write("\aCan not open \"KW.CFG\". Continue? (y/n)\n");
        int key = con_read_key();
        // Going on without a file leaves the settings as they stand; any key other than y or Y
        // ends start-up.
        return (key == 'y' || key == 'Y') ? 0 : 1;
    }

    // Two places may hold a KW.CFG; when a line of it fails, the user is
    // told which one was read (once).
    bool named = false;
    auto name_file = [&]() {
        if (named) return;
        named = true;
        std::error_code ec;
        std::string where = std::filesystem::absolute(dos_resolve(path), ec).lexically_normal().string();
        if (ec) where = path;
        con_end_line();
        con_write(("KW.CFG read from \"" + where + "\".\n").c_str());
    };
    bool warned = false;
    std::array<char, CFG_PIECE + 1> piece{};
    while (std::fgets(piece.data(), static_cast<int>(piece.size()), f.get())) {
        // Read as DOS reads text: Ctrl+Z, which DOS editors leave at the end
        // of a file, ends it.
        char* end_of_text = std::strchr(piece.data(), CFG_EOF);
        if (end_of_text) *end_of_text = 0;
        int r = config_line(piece.data());
        if (r == CFG_STOP) {
            name_file();
            return 1;
        }
        // An unknown word does not stop the reading; the wait for a key comes once, after the last
        // line.
        if (r == CFG_UNKNOWN) warned = true;
        if (end_of_text) break;
    }
    f.reset();
    if (warned) {
        name_file();
        con_write("\aHit any key.");
        con_read_key();
    }
    return 0;
}

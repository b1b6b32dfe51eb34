/*
 * Turns script text into a flat list of input items. The lexer cuts the text into tokens, and
 * script_parse takes them in turn: quoted text becomes one key per Shift JIS byte, command words
 * pull their operands from the same lexer, and other words are looked up as keys. Key codes are
 * asked of host_machine() during parsing, so the result depends on the machine in force at that
 * moment. Helpers report a bare message, to which script_parse adds the line number.
 */
#include "host/script.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "host/host_machine.h"
#include "host/sjis.h"
#include "machine/dos_chars.h"

namespace {

// For quoted text the lexer has already removed the quotes and set repeat. A bare word keeps its
// "*N" in text, and add_key_word splits it off. The quoted flag lets "mouse" in quotes be typed
// instead of run as a command.
struct Token {
    std::string text;
    bool quoted = false;
    int repeat = 1;
    int line = 1;
};

struct NamedKey {
    const char* name;
    KbdKey key;
};

constexpr NamedKey named_keys[] = {
    {"ENTER", KK_ENTER}, {"ESC", KK_ESC},     {"SPACE", KK_SPACE}, {"BS", KK_BS},
    {"TAB", KK_TAB},     {"UP", KK_UP},       {"DOWN", KK_DOWN},   {"LEFT", KK_LEFT},
    {"RIGHT", KK_RIGHT}, {"HOME", KK_HOME},   {"END", KK_END},     {"PGUP", KK_PGUP},
    {"PGDN", KK_PGDN},   {"INS", KK_INS},     {"DEL", KK_DEL},     {"F1", KK_F1},
    {"F2", KK_F2},       {"F3", KK_F3},       {"F4", KK_F4},       {"F5", KK_F5},
    {"F6", KK_F6},       {"F7", KK_F7},       {"F8", KK_F8},       {"F9", KK_F9},
    {"F10", KK_F10},     {"F11", KK_F11},     {"F12", KK_F12},
    // Keys of the PC-9801 keyboard; the PC/AT's gives nothing for them.
    {"XFER", KK_XFER},   {"NFER", KK_NFER},   {"HELP", KK_HELP},   {"STOP", KK_STOP},
    {"COPY", KK_COPY},   {"VF1", KK_VF1},     {"VF2", KK_VF2},     {"VF3", KK_VF3},
    {"VF4", KK_VF4},     {"VF5", KK_VF5},
};

// The name is raised to upper case before comparing, so entries of named_keys must be in upper
// case to be found.
KbdKey find_named_key(std::string_view name) {
    std::string up;
    for (char c : name) up += ascii_upper(c);
    for (const NamedKey& k : named_keys)
        if (up == k.name) return k.key;
    return KK_NONE;
}

bool parse_int(const std::string& s, int* out) {
    // Nine characters, sign included, give at most 999999999, which fits a 32-bit int, so atoi
    // cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    *out = std::atoi(s.c_str());
    return true;
}

// Splits off a "*N" repeat suffix ("Right*5", "**3"); a lone "*" is the key.
int split_repeat(std::string& word, std::string& error) {
    std::size_t star = word.rfind('*');
    // The last star counts, so "**3" becomes the key "*" three times. A star at either end of the
    // word is no repeat, and the word stays whole.
    if (star == std::string::npos || star == 0 || star + 1 == word.size()) return 1;
    int n = 0;
    std::string digits = word.substr(star + 1);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 1;
    // Zero, 10001 and numbers too long for parse_int all end here as errors, whereas a suffix that
    // is not all digits merely leaves the word unsplit.
    if (!parse_int(digits, &n) || n < 1 || n > SCRIPT_MAX_REPEAT) {
        error = "repeat count out of range in \"" + word + "\"";
        return -1;
    }
    word.erase(star);
    return n;
}

class Lexer {
public:
    explicit Lexer(const std::string& t) : text(t) {}

    // 1 = token, 0 = end, -1 = error.
    int next(Token& tok, std::string& error) {
        for (;;) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
                if (text[pos] == '\n') ++line;
                ++pos;
            }
            if (pos >= text.size()) return 0;
            // A "#" matters only where a token would start; inside a word it is an ordinary
            // character. The newline ending the comment is left for the white space loop to count.
            if (text[pos] != '#') break;
            while (pos < text.size() && text[pos] != '\n') ++pos;
        }
        tok = Token{};
        // Set before the text is read, since quoted text can span lines; an unclosed quote is thus
        // reported at the line where it opened.
        tok.line = line;
        if (text[pos] == '"') {
            tok.quoted = true;
            ++pos;
            for (;;) {
                if (pos >= text.size()) {
                    error = "text without its closing quote";
                    return -1;
                }
                char c = text[pos++];
                if (c == '"') break;
                // Before any other character the backslash stays in the text, so \n is typed as a
                // backslash and an n.
                if (c == '\\' && pos < text.size() && (text[pos] == '"' || text[pos] == '\\')) c = text[pos++];
                if (c == '\n') ++line;
                tok.text += c;
            }
            std::string suffix;
            while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) suffix += text[pos++];
            if (!suffix.empty()) {
                // split_repeat ignores a star at position 0, so a dummy "x" goes in front. "*3"
                // becomes "x*3" and leaves "x" with a count of 3; "**3" leaves "x*" and is refused
                // below.
                std::string probe = "x" + suffix;
                int n = split_repeat(probe, error);
                if (n < 0) return -1;
                if (probe != "x") {
                    error = "unexpected \"" + suffix + "\" after text";
                    return -1;
                }
                tok.repeat = n;
            }
            return 1;
        }
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) tok.text += text[pos++];
        return 1;
    }

private:
    // Held by reference: the script string must outlive the lexer.
    const std::string& text;
    std::size_t pos = 0;
    int line = 1;
};

void add_key(std::vector<ScriptItem>& items, KbdPair p, std::uint8_t shift, int line) {
    ScriptItem it;
    it.op = SCRIPT_KEY;
    it.ch = p.ch;
    it.scan = p.scan;
    it.shift = shift;
    it.line = line;
    items.push_back(it);
}

// One byte as a character key: with the scan code of its key where the
// keyboard has one, else as a code typed without a key of its own (a byte of
// a double-byte character from the input method).
void add_byte(std::vector<ScriptItem>& items, std::uint8_t b, int line) {
    KbdPair p{b, 0};
    if (!host_machine().char_pair(static_cast<char>(b), 0, &p)) p = KbdPair{b, 0};
    add_key(items, p, 0, line);
}

int add_text(std::vector<ScriptItem>& items, const Token& tok, std::string& error) {
    std::string sjis;
    if (sjis_from_utf8(tok.text, sjis) != 0) {
        error = "text has a character without a Shift JIS code";
        return -1;
    }
    // The limit counts Shift JIS bytes, not characters, and is tested before anything is added.
    // Into an empty list, 100 bytes repeated 10000 times just fit; 101 bytes do not.
    if (items.size() + sjis.size() * static_cast<std::size_t>(tok.repeat) > SCRIPT_MAX_ITEMS) {
        error = "script too long";
        return -1;
    }
    for (int r = 0; r < tok.repeat; ++r)
        for (unsigned char b : sjis) add_byte(items, b, tok.line);
    return 0;
}

// "byte HH": two hex digits, either case.
bool parse_hex_byte(const std::string& s, std::uint8_t* out) {
    // Both characters are checked because strtoul alone would also take input such as "+1".
    if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
        !std::isxdigit(static_cast<unsigned char>(s[1])))
        return false;
    *out = static_cast<std::uint8_t>(std::strtoul(s.c_str(), nullptr, 16));
    return true;
}

int add_key_word(std::vector<ScriptItem>& items, const Token& tok, std::string& error) {
    std::string word = tok.text;
    int repeat = split_repeat(word, error);
    if (repeat < 0) return -1;
    std::uint8_t shift = 0;
    // Prefixes are upper case and can be stacked: "S-C-Left" sets both bits and leaves "Left". The
    // length test keeps at least one character for the key, so "C--" is Ctrl with the minus key.
    while (word.size() > 2 && word[1] == '-' && (word[0] == 'S' || word[0] == 'C' || word[0] == 'A')) {
        shift |= word[0] == 'S' ? KBD_LSHIFT : word[0] == 'C' ? KBD_CTRL : KBD_ALT;
        word.erase(0, 2);
    }
    KbdPair p{};
    bool ok = false;
    // A single character keeps its case, so "P" and "p" are different requests; longer words are
    // names in any case.
    if (word.size() == 1) {
        ok = host_machine().char_pair(word[0], shift, &p);
    } else {
        KbdKey k = find_named_key(word);
        if (k == KK_NONE) {
            error = "unknown key \"" + tok.text + "\"";
            return -1;
        }
        ok = host_machine().key_pair(k, shift, &p);
    }
    if (!ok) {
        error = "the keyboard gives nothing for \"" + tok.text + "\"";
        return -1;
    }
    if (items.size() + static_cast<std::size_t>(repeat) > SCRIPT_MAX_ITEMS) {
        error = "script too long";
        return -1;
    }
    for (int r = 0; r < repeat; ++r) add_key(items, p, shift, tok.line);
    return 0;
}

}  // namespace

int script_parse(const std::string& text, std::vector<ScriptItem>& items, std::string& error) {
    items.clear();
    error.clear();
    Lexer lex(text);
    Token tok;
    int r;
    std::string why;
    auto fail = [&](int line, const std::string& msg) {
        error = "line " + std::to_string(line) + ": " + msg;
        return -1;
    };
    while ((r = lex.next(tok, why)) == 1) {
        const int line = tok.line;
        if (items.size() >= SCRIPT_MAX_ITEMS) return fail(line, "script too long");
        if (tok.quoted) {
            if (add_text(items, tok, why) != 0) return fail(line, why);
            continue;
        }
        // w refers to tok.text, so operands below are read into tokens of their own; reading into
        // tok would change w.
        const std::string& w = tok.text;
        ScriptItem it;
        it.line = line;
        // Command words match in lower case only; "Mouse" falls through to the key lookup and is
        // refused there.
        if (w == "mouse") {
            Token a, b;
            // Operands may stand on a later line, as the lexer treats newlines as white space. The
            // item is added only after both numbers parse.
            if (lex.next(a, why) != 1 || lex.next(b, why) != 1 || !parse_int(a.text, &it.dx) ||
                !parse_int(b.text, &it.dy))
                return fail(line, "mouse needs two numbers");
            it.op = SCRIPT_MOUSE_MOVE;
            items.push_back(it);
        } else if (w == "lclick" || w == "rclick") {
            // One item is pushed twice, with only op changed between, so the release carries the
            // same button and line as the press.
            it.button = w[0] == 'l' ? MDRV_LEFT : MDRV_RIGHT;
            it.op = SCRIPT_BUTTON_DOWN;
            items.push_back(it);
            it.op = SCRIPT_BUTTON_UP;
            items.push_back(it);
        } else if (w == "ldown" || w == "lup" || w == "rdown" || w == "rup") {
            it.button = w[0] == 'l' ? MDRV_LEFT : MDRV_RIGHT;
            // The second letter tells the two apart: "ldown" has a d there, "lup" a u.
            it.op = w[1] == 'd' ? SCRIPT_BUTTON_DOWN : SCRIPT_BUTTON_UP;
            items.push_back(it);
        } else if (w == "shot") {
            Token f;
            // A name containing spaces must be quoted, since a bare word ends at white space.
            if (lex.next(f, why) != 1 || f.text.empty()) return fail(line, "shot needs a file name");
            it.op = SCRIPT_SHOT;
            it.file = f.text;
            items.push_back(it);
        } else if (w == "byte") {
            Token b;
            std::uint8_t v = 0;
            if (lex.next(b, why) != 1 || b.quoted || !parse_hex_byte(b.text, &v))
                return fail(line, "byte needs two hex digits");
            add_byte(items, v, line);
        } else if (add_key_word(items, tok, why) != 0) {
            return fail(line, why);
        }
    }
    // The loop also ends with r at 0 for the end of the text, which is success.
    if (r < 0) return fail(tok.line, why);
    return 0;
}

// The headless host's input script: one format for tests, batch runs and
// bug reports.
//
// Tokens are separated by white space; a token that starts with "#" is a
// comment to the end of the line.
//   "text"        one key per character (\" and \\ escape); non-ASCII UTF-8
//                 characters become their Shift JIS bytes, one key per byte
//   P p 4 *       one printable character
//   Enter Esc Space BS Tab Up Down Left Right Home End PgUp PgDn Ins Del
//   F1..F12       named keys (names in any case)
//   Xfer Nfer Help Stop Copy Vf1..Vf5
//                 keys of the PC-9801 keyboard (kw98)
//   S- C- A-      prefixes: Shift, Ctrl, Alt held (S-Esc, C-Left, C-a = 01h)
//   KEY*N         repeats a key or text N times (Right*5)
//   mouse DX DY   mouse motion of DX, DY driver pixels
//   lclick rclick press a button, release it at the following mouse read
//   ldown lup rdown rup
//   byte HH       one raw byte (two hex digits) typed as a character key, for
//                 lone Shift JIS lead bytes and codes no text gives
//   shot FILE     writes a screenshot (PNG) when the program next looks for
//                 input
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ScriptOp : std::uint8_t {
    SCRIPT_KEY,          // ch, scan, shift
    SCRIPT_MOUSE_MOVE,   // dx, dy
    SCRIPT_BUTTON_DOWN,  // button
    SCRIPT_BUTTON_UP,    // button
    SCRIPT_SHOT,         // file
};

struct ScriptItem {
    ScriptOp op = SCRIPT_KEY;
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    std::uint8_t shift = 0;     // KBD_* bits held while the key is read
    int dx = 0;
    int dy = 0;
    std::uint16_t button = 0;   // MDRV_LEFT or MDRV_RIGHT
    std::string file;
    int line = 0;               // where the token stood, for messages
};

constexpr int SCRIPT_MAX_REPEAT = 10000;
// Repeats of long texts could otherwise ask for any amount of memory.
constexpr std::size_t SCRIPT_MAX_ITEMS = 1000000;

// Parses a whole script. Returns 0, or -1 with error set to
// "line N: message" (items then holds what came before the fault).
int script_parse(const std::string& text, std::vector<ScriptItem>& items, std::string& error);

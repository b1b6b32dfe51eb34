// Program-wide settings. Every keyword of the configuration file "KW.CFG"
// is one variable here, named as its keyword; config_read fills them at
// start-up and the Option menus change some of them while the editor runs.
// Nothing is written back. Read by the view (colours, grid), the data files
// (BACKUP_FILE, PIN_INFO_FILE), libraries (LIB_PRINT_INH), the dialogs and
// printing. The platform below never reads them: the beep is pointed at
// NOBEEP at start-up, and the reader hands MOUSE and SVGA_800X600 on to
// the input and the graphics device.
#pragma once
#include <array>
#include <cstdint>

// Palette indexes of the seven colour names accepted by the file.
constexpr uint8_t COLOR_WHITE = 15;
constexpr uint8_t COLOR_YELLOW = 14;
constexpr uint8_t COLOR_MAGENTA = 13;
constexpr uint8_t COLOR_RED = 12;
constexpr uint8_t COLOR_CYAN = 11;
constexpr uint8_t COLOR_GREEN = 10;
constexpr uint8_t COLOR_BLUE = 9;

// Printer command sets (PRINTER keyword).
constexpr int16_t PRINTER_ESCP = 0;
constexpr int16_t PRINTER_PCPR = 1;
constexpr int16_t PRINTER_NM = 2;

// Mouse driver dialects of the PC-9801 build (MS_MOUSE / MOUSE_COM / MOUSE_SYS).
constexpr int16_t MOUSE_DIALECT_NEC = 0;
constexpr int16_t MOUSE_DIALECT_MS = 1;

// Numbers: range in the comment; values outside it are ignored by the reader
// (MOUSE and SHEET are clamped instead).
// MOUSE is the divisor as configured; the reader hands it to mouse_set_speed,
// and the live value (changed by the mouse speed screen) is mouse_get_speed().
extern int16_t MOUSE;                 // 4..32 clamped, default 8: mouse speed divisor
extern int16_t SHEET;                 // 0..4 clamped, default 2: sheet size code
extern int16_t DETAILED_MOVE_LIMIT;   // 1..255, default 16
extern int16_t PULL_BUFF_SIZE;        // 280..4095, default 3000 (stored only)
extern int16_t ERROR_DISPLAY_TIME;    // 1..999 ms, default 100
extern int16_t PRINTER_CH;            // 0..3, default 0: BIOS printer port
extern int16_t PRINTER;               // PRINTER_ESCP / _PCPR / _NM, default ESCP
extern int16_t PRINTER_NM_SPACING;    // 12..24, default 24: second word of PRINTER
extern int16_t PAPER_WIDTH;           // 640..3200, default 2048 printer dots
extern int16_t PAPER_LENGTH;          // 640..3200, default 1800 printer dots
extern int16_t LEFT_MARGIN;           // 0..1000, default 0 printer dots
extern int16_t MOUSE_DIALECT;         // MOUSE_DIALECT_NEC (default) or _MS

// On/off keywords, all off by default.
extern bool NOBEEP;
extern bool VISIBLE_GRID;
extern bool SVGA_800X600;
extern bool LIB_PRINT_INH;
extern bool PRINT_PORTRAIT;
extern bool ERROR_LOG;
extern bool VISIBLE_BODY;
extern bool BACKUP_FILE;
extern bool PIN_INFO_FILE;
extern bool JUNCTION_ON;
extern bool PRINT_SIZE_X2;
extern bool SHEET_FEEDER;
extern bool PRINT_NO_FRAME;

// FONT_FILE: path of the last font file given (empty = none); up to 127 chars.
extern std::array<char, 128> FONT_FILE;

// The eighteen colours, palette indexes, in the order of their keywords.
extern uint8_t COL_FRAME;         // WHITE
extern uint8_t COL_BUS;           // CYAN
extern uint8_t COL_WIRE;          // GREEN
extern uint8_t COL_PART;          // YELLOW
extern uint8_t COL_COMMENT;       // YELLOW
extern uint8_t COL_TAGSTR;        // CYAN (stored only)
extern uint8_t COL_LABEL;         // CYAN
extern uint8_t COL_DLINE;         // YELLOW
extern uint8_t COL_MOVE;          // RED
extern uint8_t COL_NUM;           // WHITE
extern uint8_t COL_VAL;           // WHITE
extern uint8_t COL_PNUM;          // WHITE
extern uint8_t COL_PVAL;          // CYAN
extern uint8_t COL_GRID;          // GREEN
extern uint8_t COL_MENU;          // RED
extern uint8_t COL_CURSOR_EDGE;   // WHITE
extern uint8_t COL_CURSOR_BODY;   // 0 (stored only)
extern uint8_t COL_VISIBLE_BODY;  // BLUE

// Restore every setting above to its default.
void settings_reset();

// Palette index of a colour name ("WHITE" .. "BLUE", upper case), -1 if none.
int settings_color_index(const char* name);

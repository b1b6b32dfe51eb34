/*
 * Holds the editor's settings as plain globals that other modules read directly, together with
 * their defaults and the colour names. One function assigns every default; a static object runs it
 * during start-up, and a later call discards whatever was set since. Colour settings hold an
 * index, which the lookup finds from a name.
 */
#include "base/settings.h"

#include <cstring>

int16_t MOUSE;
int16_t SHEET;
int16_t DETAILED_MOVE_LIMIT;
int16_t PULL_BUFF_SIZE;
int16_t ERROR_DISPLAY_TIME;
int16_t PRINTER_CH;
int16_t PRINTER;
int16_t PRINTER_NM_SPACING;
int16_t PAPER_WIDTH;
int16_t PAPER_LENGTH;
int16_t LEFT_MARGIN;
int16_t MOUSE_DIALECT;

bool NOBEEP;
bool VISIBLE_GRID;
bool SVGA_800X600;
bool LIB_PRINT_INH;
bool PRINT_PORTRAIT;
bool ERROR_LOG;
bool VISIBLE_BODY;
bool BACKUP_FILE;
bool PIN_INFO_FILE;
bool JUNCTION_ON;
bool PRINT_SIZE_X2;
bool SHEET_FEEDER;
bool PRINT_NO_FRAME;

std::array<char, 128> FONT_FILE;

uint8_t COL_FRAME;
uint8_t COL_BUS;
uint8_t COL_WIRE;
uint8_t COL_PART;
uint8_t COL_COMMENT;
uint8_t COL_TAGSTR;
uint8_t COL_LABEL;
uint8_t COL_DLINE;
uint8_t COL_MOVE;
uint8_t COL_NUM;
uint8_t COL_VAL;
uint8_t COL_PNUM;
uint8_t COL_PVAL;
uint8_t COL_GRID;
uint8_t COL_MENU;
uint8_t COL_CURSOR_EDGE;
uint8_t COL_CURSOR_BODY;
uint8_t COL_VISIBLE_BODY;

namespace {

// Defaults are set by a static initialiser as well, so that programs and tests
// that never call settings_reset still see them.
struct DefaultsAtStart {
    // The order of static initialisers across source files is not fixed, so one in another file
    // may still see zeros here.
    DefaultsAtStart() { settings_reset(); }
} defaults_at_start;

struct ColorName {
    const char* name;
    uint8_t index;
};

// The count must match the entries: a larger one would leave null names for strcmp.
constexpr std::array<ColorName, 7> COLOR_NAMES = {{
    {"WHITE", COLOR_WHITE},
    {"YELLOW", COLOR_YELLOW},
    {"MAGENTA", COLOR_MAGENTA},
    {"RED", COLOR_RED},
    {"CYAN", COLOR_CYAN},
    {"GREEN", COLOR_GREEN},
    {"BLUE", COLOR_BLUE},
}};

}  // namespace

// A new setting needs a line here too, or it keeps its old value through a reset.
void settings_reset() {
    MOUSE = 8;
    SHEET = 2;
    DETAILED_MOVE_LIMIT = 16;
    PULL_BUFF_SIZE = 3000;
    ERROR_DISPLAY_TIME = 100;
    PRINTER_CH = 0;
    PRINTER = PRINTER_ESCP;
    PRINTER_NM_SPACING = 24;
    PAPER_WIDTH = 2048;
    PAPER_LENGTH = 1800;
    LEFT_MARGIN = 0;
    MOUSE_DIALECT = MOUSE_DIALECT_NEC;

    NOBEEP = false;
    VISIBLE_GRID = false;
    SVGA_800X600 = false;
    LIB_PRINT_INH = false;
    PRINT_PORTRAIT = false;
    ERROR_LOG = false;
    VISIBLE_BODY = false;
    BACKUP_FILE = false;
    PIN_INFO_FILE = false;
    JUNCTION_ON = false;
    PRINT_SIZE_X2 = false;
    SHEET_FEEDER = false;
    PRINT_NO_FRAME = false;

    // Clears all 128 bytes, not just the first.
    FONT_FILE.fill(0);

    COL_FRAME = COLOR_WHITE;
    COL_BUS = COLOR_CYAN;
    COL_WIRE = COLOR_GREEN;
    COL_PART = COLOR_YELLOW;
    COL_COMMENT = COLOR_YELLOW;
    COL_TAGSTR = COLOR_CYAN;
    COL_LABEL = COLOR_CYAN;
    COL_DLINE = COLOR_YELLOW;
    COL_MOVE = COLOR_RED;
    COL_NUM = COLOR_WHITE;
    COL_VAL = COLOR_WHITE;
    COL_PNUM = COLOR_WHITE;
    COL_PVAL = COLOR_CYAN;
    COL_GRID = COLOR_GREEN;
    COL_MENU = COLOR_RED;
    COL_CURSOR_EDGE = COLOR_WHITE;
    COL_CURSOR_BODY = 0;
    COL_VISIBLE_BODY = COLOR_BLUE;
}

// The match is exact and case-sensitive: "RED" gives COLOR_RED, "red" gives -1. Test for -1 before
// storing the result, since a uint8_t colour setting would turn it into 255.
int settings_color_index(const char* name) {
    for (const ColorName& c : COLOR_NAMES)
        if (std::strcmp(c.name, name) == 0) return c.index;
    return -1;
}

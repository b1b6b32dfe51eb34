/*
 * Holds a picture as rows of letters and looks up one pixel at a time, turning its letter into a
 * palette index. The lookup keeps no state, so pixels can be asked for in any order.
 */
#include "host/window_icon.h"

namespace {

// One letter per pixel: '.' black, 'b' blue frame, 'y' the part (yellow),
// 'g' wires (green), 'w' the junction (white) - the default COL_ colours.
constexpr const char* ICON_ROWS[ICON_SIZE] = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "b..............................b",
    "b..............................b",
    "b..............................b",
    "b..............................b",
    "b..............................b",
    "b..............................b",
    "b..............................b",
    "b.........yyyyyyyyyyy..........b",
    "b.........y.........yyy........b",
    "b.........y...........yy.......b",
    "b...www...y............yy......b",
    "b..gwwwgggy.............y......b",
    "b...www...y.............yy.....b",
    "b....g....y..............y.....b",
    "b....g....y..............ygggg.b",
    "b....g....y..............ygggg.b",
    "b....g....y..............y.....b",
    "b....g....y.............yy.....b",
    "b..gggggggy.............y......b",
    "b....g....y............yy......b",
    "b....g....y...........yy.......b",
    "b....g....y.........yyy........b",
    "b....g....yyyyyyyyyyy..........b",
    "b....g.........................b",
    "b....g.........................b",
    "b....g.........................b",
    "b....gggggggggggggggggggggggg..b",
    "b..............................b",
    "b..............................b",
    "b..............................b",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
};

}  // namespace

std::uint8_t icon_pixel(int x, int y) {
    // Both bounds matter: y picks a row pointer and x a character in it, and row lengths are not
    // checked, so each row must keep ICON_SIZE characters.
    if (x < 0 || y < 0 || x >= ICON_SIZE || y >= ICON_SIZE) return 0;
    // The row comes first: icon_pixel(4, 12) reads the fifth letter of row 12, 'w', and gives 15.
    switch (ICON_ROWS[y][x]) {
    case 'b': return 9;
    case 'y': return 14;
    case 'g': return 10;
    case 'w': return 15;
    // Covers '.', and would also turn a new letter black until it gets its own case.
    default: return 0;
    }
}

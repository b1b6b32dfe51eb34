// The BIOS teletype rule both machines' text screens follow: a character at
// the cursor, which advances and wraps; CR to the start of the line, LF to
// the next, BS one back; the bell makes no mark (the console sounds it on
// the terminal). Below the last row the screen scrolls up one line.
#pragma once

#include <cstdint>

template <typename Put, typename ScrollUp>
void teletype_write(int& col, int& row, int cols, int rows, std::uint8_t ch, Put put,
                    ScrollUp scroll_up) {
    switch (ch) {
        case '\r': col = 0; break;
        case '\n': ++row; break;
        case '\b':
            if (col > 0) --col;
            break;
        case '\a': break;
        default:
            put(col, row, ch);
            if (++col == cols) {
                col = 0;
                ++row;
            }
            break;
    }
    if (row >= rows) {
        scroll_up();
        row = rows - 1;
    }
}

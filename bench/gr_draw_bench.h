// The drawing benchmarks every back end runs the same way: a program
// defines open_screen() (the machine at power-on, the screen open), then
// includes this file inside its anonymous namespace.
#pragma once

void BM_FullScreenFill(benchmark::State& state) {
    open_screen();
    uint8_t c = 0;
    // Colours run 1, 2, ... 15, 0 and round again. The counter's wrap at 256 leaves no jump, 256
    // being a multiple of 16.
    for (auto _ : state) gr_fill_box(0, 0, scr_max_x, scr_max_y, ++c & 15, 0);
    // Items are pixels. The box corners are inclusive, hence the + 1 on both maxima.
    state.SetItemsProcessed(state.iterations() * (scr_max_x + 1) * (scr_max_y + 1));
}
BENCHMARK(BM_FullScreenFill);

void BM_ClearScreen(benchmark::State& state) {
    open_screen();
    for (auto _ : state) gr_clear_screen();
}
BENCHMARK(BM_ClearScreen);

// The lines fan across 640 columns whatever the screen's width: i = 0 goes from x 0 to 639, i =
// 639 from 639 to 0, and i = 640 starts over.
void BM_ThousandLines(benchmark::State& state) {
    open_screen();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            gr_line(static_cast<int16_t>(i % 640), 20, static_cast<int16_t>(639 - i % 640), scr_max_y,
                    static_cast<uint8_t>(i & 15), ROP_XOR, static_cast<int16_t>(i & 1));
}
BENCHMARK(BM_ThousandLines);

// Rows of 78 cells, 8 apart across and 10 down: the last, i = 999, lands at (507, 140). Codes stay
// within 33..126, the printable ASCII characters without the space.
void BM_ThousandTextCells(benchmark::State& state) {
    open_screen();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            gr_char8(static_cast<int16_t>((i % 78) * 8 + 3), static_cast<int16_t>(20 + (i / 78) * 10),
                     static_cast<uint8_t>(33 + i % 94), ROP_SET);
}
BENCHMARK(BM_ThousandTextCells);

void BM_SaveRestore200x100(benchmark::State& state) {
    open_screen();
    // Allocated once, outside the timing, for the same inclusive corners that are saved below:
    // 100..299 by 100..199.
    std::vector<uint8_t> buf(gr_save_bytes(100, 100, 299, 199));
    for (auto _ : state) {
        gr_save_area(100, 100, 299, 199, buf.data(), buf.size());
        gr_restore_area(100, 100, buf.data());
    }
}
BENCHMARK(BM_SaveRestore200x100);

// Shared set-up of the printing tests: a private temporary directory as the
// current directory (the printer writes LPT1.PRN there), the emulated
// screen, a keyboard fed from a queue, a sample drawing with every kind of
// object, and the sheet as the band rasteriser, the .BID writer and the
// virtual printer see it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/typed_keys.h"
#include "tools/kwprint/kwprint.h"

namespace printtest {

// A key for the print job's keyboard. Between head passes the job glances
// at the keyboard without waiting: a key marked `at_prompt` is held back
// until the program really waits (it polls without having printed since
// its last poll), so it answers the next paper prompt instead.
struct Feed {
    TypedKey key;
    bool at_prompt = false;
};
inline Feed prompt(TypedKey k) { return {std::move(k), true}; }
inline Feed now(TypedKey k) { return {std::move(k), false}; }

// A raster of the sheet (the .BID rows) or of a printed page.
using Raster = KwpPage;

// Ink of one raster where the other has none (or the other way round),
// reported with the first few places; `map` turns a position of `got` into
// the position of `want` it must equal (false: that position of got must
// be blank).
template <class Map>
::testing::AssertionResult same_ink(const Raster& want, const Raster& got, Map map) {
    int bad = 0;
    std::string first;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            int wx = 0, wy = 0;
            const bool expect = map(x, y, wx, wy) && want.ink(wx, wy);
            if (expect != got.ink(x, y)) {
                if (bad < 6)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ")" + (expect ? "+" : "-");
                ++bad;
            }
        }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " dots differ:" << first;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void keys(std::initializer_list<Feed> k);
    bool ran_dry() const;  // the program asked for a key the queue did not have
    int keys_left() const;

    // Sheet size 0..4 with the view fitted to it.
    void sheet(int index);
    // Every kind of printed object on a 640 x 400 sheet, with the parts of
    // the library sample_library() in all eight orientations.
    void sample_drawing(int dx = 0, int dy = 0, bool numbered_pins = false);
    void sample_library();

    // The bytes the printer received on channel 0.
    std::vector<uint8_t> printed();
    // The sheet as written by bid_write.
    Raster bid();
    // Runs a print job (through print_out) with the printer settings as they
    // are, answering its first prompt with Enter; returns its result.
    int print(std::initializer_list<Feed> more = {});
    // The pages the virtual printer makes of what was printed.
    KwpResult pages(int type = KWP_GUESS);
    // Messages shown so far (the error log).
    std::string messages();

    std::string dir;
    std::string old_cwd;
};

}  // namespace printtest

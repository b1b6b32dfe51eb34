// Print_out with each open of the printer and each byte sent to it failing
// in turn: the job stops with its message, and what the printer file held
// before the job is still at its start.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/settings.h"
#include "machine/printer_port.h"
#include "print/print_out.h"
#include "print_fixture.h"
#include "../support/fault_walk.h"

using namespace printtest;

namespace {

TEST_F(PrintTest, EveryFailingPrinterCallStopsTheJobAndKeepsEarlierOutput) {
    SHEET_FEEDER = true;
    sample_drawing();
    const std::string old = "earlier job\f";
    std::size_t log_before = 0;
    auto job = [&] {
        prn_port_reset();
        std::ofstream(dir + "/LPT1.PRN", std::ios::binary) << old;
        log_before = messages().size();
        keys({now(enter())});
        const int r = print_out();
        prn_port_close_all();
        return r;
    };
    int clean = -1;
    fault_walk(job, 200, clean, [&](const FaultPoint& p, int r) {
        EXPECT_TRUE(r == RESULT_PRINTER_NOT_READY || r == RESULT_PRINTER_ERROR) << p.where << ": " << r;
        const std::string said = messages().substr(log_before);
        EXPECT_TRUE(said == "Printer not ready.\n" || said == "Print out error.\n") << p.where << ": " << said;
        std::ifstream in(dir + "/LPT1.PRN", std::ios::binary);
        const std::string got(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(got.substr(0, old.size()), old) << p.where;
        EXPECT_EQ(keys_left(), 0) << p.where;
    });
    EXPECT_EQ(clean, 0);
    EXPECT_FALSE(ran_dry());
}

}  // namespace

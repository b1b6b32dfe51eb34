// Print_out and Bid_out in whole runs of the real kwat (headless, driven by
// a key script) with the host's printer option, and what the real kwprint
// makes of the printouts: the same picture as the .BID file, dot for dot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/kwat_run.h"

namespace fs = std::filesystem;

namespace {

class KwatPrint : public KwatRun {
protected:
    KwatPrint() : KwatRun("kwprint") {}
    void SetUp() override {
        KwatRun::SetUp();
        starter_libs();
        copy_from_bin("EXAMPLE.KW2");
        std::ofstream(dir / "keys.txt") << "F P Enter\n";
    }
    void cfg(const std::string& extra) {
        std::ofstream(dir / "KW.CFG", std::ios::binary)
            << "LIB_PRINT_INH\nLIB TTL\nLIB DISCRETE\nLIB ANALOG\nLIB CONN\nERROR_LOG\n" << extra;
    }
    ChildRun kwat(const std::string& script, const std::string& options = "") {
        std::ofstream(dir / "keys.txt") << script << "\n";
        return run_in(dir.string(), "./kwat --script keys.txt " + options + " EXAMPLE.KW2");
    }
    std::string log() { return slurp((dir / "KW2.$ER").string()); }
};

TEST_F(KwatPrint, PrintoutsOfEveryCommandSetShowTheBitImage) {
    cfg("SHEET_FEEDER\n");
    ChildRun r = kwat("F B Enter");
    EXPECT_EQ(r.status, 3) << r.err;  // the script ends while the editor waits
    const std::string bid = slurp((dir / "EXAMPLE.BID").string());
    // The example drawing is on the 1600 x 1200 sheet.
    ASSERT_EQ(bid.size(), 32u + 1200u * 200u);
    ASSERT_EQ(bid.substr(0, 10), "1600x1200 ");

    struct Run {
        const char* printer;  // KW.CFG's PRINTER line
        const char* out;      // the printer's file
    } runs[] = {{"ESCP", "LPT1.PRN"}, {"PCPR", "pcpr.prn"}, {"NM 24", "nm.prn"}};
    for (const Run& p : runs) {
        SCOPED_TRACE(p.printer);
        cfg(std::string("SHEET_FEEDER\nPRINTER ") + p.printer + "\n");
        const std::string opt = std::string(p.out) == "LPT1.PRN" ? "" : std::string("--printer 0=") + p.out;
        r = kwat("F P Enter", opt);
        EXPECT_EQ(r.status, 3) << r.err;
        r = run_in(dir.string(), kw_bin_dir() + "/kwprint " + p.out + " -o page.png");
        ASSERT_EQ(r.status, 0) << r.err;
        const Shot page = read_shot((dir / "page.png").string());
        ASSERT_TRUE(page.ok);
        EXPECT_EQ(page.w, 1600);
        EXPECT_EQ(page.h, 50 * 24);
        int bad = 0, ink = 0;
        for (int y = 0; y < page.h; ++y)
            for (int x = 0; x < page.w; ++x) {
                const bool want = (uint8_t(bid[32 + size_t(y) * 200 + size_t(x / 8)]) & (0x80 >> (x % 8)));
                bad += want != (page.at(x, y) == 1);
                ink += want;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(ink, 5000);
    }
    EXPECT_EQ(log(), "");
}

// LPT1.PRN is appended to by every printout: a PC-PR job and then an ESC/P
// one, as a user who changed the printer leaves them, give a page each.
TEST_F(KwatPrint, JobsOfTwoCommandSetsInOnePrinterFile) {
    for (const char* printer : {"PCPR", "ESCP"}) {
        cfg(std::string("SHEET_FEEDER\nPRINTER ") + printer + "\n");
        EXPECT_EQ(kwat("F P Enter").status, 3) << printer;
    }
    ChildRun r = run_in(dir.string(), kw_bin_dir() + "/kwprint LPT1.PRN -o page.png");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot pcpr = read_shot((dir / "page-1.png").string()), escp = read_shot((dir / "page-2.png").string());
    ASSERT_TRUE(pcpr.ok && escp.ok);
    EXPECT_FALSE(fs::exists(dir / "page-3.png"));
    EXPECT_EQ(pcpr.w, 1600);
    EXPECT_EQ(pcpr.h, 50 * 24);
    EXPECT_EQ(escp.w, pcpr.w);
    EXPECT_EQ(escp.h, pcpr.h);
    EXPECT_EQ(escp.px, pcpr.px) << "both jobs printed the same drawing";
    EXPECT_GT(std::count(escp.px.begin(), escp.px.end(), 1), 5000);
}

TEST_F(KwatPrint, PrinterThatCannotBeOpenedOrWrittenIsReported) {
    cfg("SHEET_FEEDER\n");
    ChildRun r = kwat("F P Enter", "--printer 0=no/such/dir/P.PRN");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(log(), "Printer not ready.\n");
    if (fs::exists("/dev/full")) {
        r = kwat("F P Enter", "--printer=0=/dev/full");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(log(), "Print out error.\n");
    }
    // PRINTER_CH 3 prints to the fourth channel.
    cfg("SHEET_FEEDER\nPRINTER_CH 3\n");
    r = kwat("F P Enter", "--printer 3=four.prn");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_GT(fs::file_size(dir / "four.prn"), 100000u);
    EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));

    r = kwat("F P Enter", "--printer 4=x.prn");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--printer needs N=PATH"), std::string::npos) << r.err;
}

}  // namespace

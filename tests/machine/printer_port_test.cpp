// The printer BIOS of the machine: channels as files appended job after
// job, default names, not ready when the path cannot be opened, an I/O
// error when a byte cannot be written.
#include "machine/printer_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class PrinterPort : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kwlptXXXXXX";
        root_ = mkdtemp(tmpl);
        old_ = fs::current_path();
        fs::current_path(root_);
        prn_port_reset();
    }
    void TearDown() override {
        prn_port_reset();
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    static std::string text(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool send(int ch, const std::string& s) {
        for (char c : s)
            if (prn_bios_send(ch, uint8_t(c)) & (PRN_STATUS_TIMEOUT | PRN_STATUS_IO_ERROR)) return false;
        return true;
    }
    fs::path root_, old_;
};

constexpr uint8_t READY = PRN_STATUS_NOT_BUSY | PRN_STATUS_SELECTED;

TEST_F(PrinterPort, ChannelsAppendJobAfterJobToTheirFiles) {
    EXPECT_EQ(prn_port_path(0), "LPT1.PRN");
    EXPECT_EQ(prn_port_path(3), "LPT4.PRN");
    EXPECT_EQ(prn_bios_status(0), READY);
    EXPECT_TRUE(send(0, "job1\x0c"));
    EXPECT_EQ(text("LPT1.PRN"), "job1\x0c");  // a form feed reaches the file at once
    EXPECT_EQ(prn_bios_status(0), READY);     // the next job
    EXPECT_TRUE(send(0, "job2"));
    prn_port_set_path(1, "second.out");
    EXPECT_TRUE(send(1, "B"));
    prn_port_close_all();
    EXPECT_EQ(text("LPT1.PRN"), "job1\x0cjob2");
    EXPECT_EQ(text("second.out"), "B");
    EXPECT_FALSE(fs::exists("LPT2.PRN"));
    prn_port_set_path(1, "");
    EXPECT_EQ(prn_port_path(1), "LPT2.PRN");
}

TEST_F(PrinterPort, NotReadyAndOutputErrors) {
    for (int ch : {-1, 4}) {
        EXPECT_EQ(prn_bios_status(ch) & PRN_STATUS_NOT_BUSY, 0) << ch;
        EXPECT_NE(prn_bios_send(ch, 'x') & PRN_STATUS_IO_ERROR, 0) << ch;
    }
    prn_port_set_path(0, "no/such/dir/P.PRN");
    EXPECT_EQ(prn_bios_status(0) & PRN_STATUS_NOT_BUSY, 0);
    EXPECT_NE(prn_bios_send(0, 'x') & PRN_STATUS_IO_ERROR, 0);
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    prn_port_set_path(0, "/dev/full");
    EXPECT_EQ(prn_bios_status(0), READY);
    EXPECT_FALSE(send(0, "page\x0c"));  // refused at the latest by the page end
}

}  // namespace

// The .BID file: its header and size for every sheet, the proposed names,
// the name typed into Bid_out, the overwrite question, and a failed write
// that leaves the earlier file as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "../support/fail_writes.h"
#include "base/settings.h"
#include "machine/safe_file.h"
#include "print/bid_out.h"
#include "print_fixture.h"
#include "view/view.h"

using namespace printtest;

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrintTest, BitImageFileOfEverySheetSize) {
    const char* headers[SHEET_COUNT] = {" 640x 400", "1000x 750", "1600x1200", "2000x1500", "3000x2000"};
    const int row_bytes[SHEET_COUNT] = {80, 125, 200, 250, 375};
    for (int s = 0; s < SHEET_COUNT; ++s) {
        SCOPED_TRACE(headers[s]);
        sheet(s);
        keys({now(enter())});                      // NONAME.BID as proposed
        if (s > 0) keys({now(key_char('Y'))});     // over the last round's file
        ASSERT_EQ(bid_out(""), 0);
        const std::string f = file_text("NONAME.BID");
        ASSERT_EQ(f.size(), 32u + size_t(SHEET_HEIGHT[size_t(s)]) * size_t(row_bytes[s]));
        EXPECT_EQ(f.substr(0, 32), std::string(headers[s]) + " Bit Image Data     \r\n\x1a");
    }
}

TEST_F(PrintTest, BidOutProposesTheDrawingsNameAndTakesWhatIsTyped) {
    EXPECT_EQ(bid_default_name("A:\\WORK\\AMP.KW2"), "A:\\WORK\\AMP.BID");
    EXPECT_EQ(bid_default_name("AMP"), "AMP.BID");
    EXPECT_EQ(bid_default_name(""), "NONAME.BID");

    auto type = [&](const std::string& s) {
        for (int i = 0; i < 12; ++i) keys({now(key(KK_BS))});
        for (char c : s) keys({now(key_char(c))});
        keys({now(enter())});
    };
    type("out");
    EXPECT_EQ(bid_out("AMP.KW2"), 0);
    type("out.img");
    EXPECT_EQ(bid_out("AMP.KW2"), 0);
    EXPECT_EQ(file_text("OUT.BID").size(), 32032u);
    EXPECT_EQ(file_text("OUT.IMG").size(), 32032u);

    // Declining to overwrite writes nothing; Escape in the field neither.
    std::FILE* f = std::fopen("OUT.BID", "wb");
    std::fputs("old", f);
    std::fclose(f);
    type("out");
    keys({now(key_char('N'))});
    EXPECT_EQ(bid_out(""), 1);
    EXPECT_EQ(file_text("OUT.BID"), "old");
    keys({now(esc())});
    EXPECT_EQ(bid_out(""), -1);
    EXPECT_FALSE(ran_dry());
}

// A write that fails part way is reported, and the earlier file of that
// name is still there, whole.
TEST_F(PrintTest, FailedBitImageWriteKeepsTheEarlierFile) {
    std::FILE* f = std::fopen("NONAME.BID", "wb");
    std::fputs("old", f);
    std::fclose(f);
    fail_writes_after(1000);
    keys({now(enter()), now(key_char('Y')), now(key_char(' '))});
    EXPECT_EQ(bid_out(""), 1);
    EXPECT_EQ(file_text("NONAME.BID"), "old");
    EXPECT_EQ(messages(), "File write error.\n");
    fail_writes_after(-1);

    keys({now(enter()), now(key_char(' '))});
    EXPECT_EQ(bid_out(dir + "/no/such/dir/X.KW2"), -103);
    EXPECT_EQ(messages(), "File write error.\nFile open error.\n");
}

}  // namespace

// kwprint as a program: pages named after the output, the command set
// guessed or given, and every stream it cannot understand reported with
// the offset of the failing sequence and status 1, without an image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/child_run.h"
#include "tools_util.h"

using tools_test::TempDir;

namespace {

using Bytes = std::string;

const Bytes ESCP_SETUP = "\x1bU\x01\x1b" "3\x18";
const Bytes PCPR_SETUP = "\x1bM\x1b>\x1bT18";
const Bytes NM_SETUP = "\x1bM\x1b>\x1aG\x1a" "C\x1bT24";

// One ESC/P pass of two columns: a dot on the top pin, then on the bottom.
const Bytes ESCP_PASS = Bytes("\x1b*\x27\x02\x00", 5) + Bytes("\x80\x00\x00\x00\x00\x01", 6) + "\n";
// The same in the PC-PR bit order.
const Bytes PCPR_PASS = Bytes("\x1bJ0002") + Bytes("\x01\x00\x00\x00\x00\x80", 6) + "\r\n";

ChildRun kwprint(const TempDir& d, const Bytes& stream, const std::string& args) {
    d.write("S.PRN", stream);
    return run_in(d.path.string(), kw_bin_dir() + "/kwprint S.PRN " + args);
}

TEST(Kwprint, WritesOnePngPerPageAtOneDotPerPixel) {
    TempDir d;
    ChildRun r = kwprint(d, ESCP_SETUP + ESCP_PASS + ESCP_PASS + "\x0c" + ESCP_PASS + "\x0c", "-o out.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(d.exists("out.png"));
    const Shot p1 = read_shot((d.path / "out-1.png").string());
    const Shot p2 = read_shot((d.path / "out-2.png").string());
    ASSERT_TRUE(p1.ok && p2.ok);
    EXPECT_EQ(p1.w, 2);
    EXPECT_EQ(p1.h, 48);  // two line feeds of 24 dots
    EXPECT_EQ(p2.h, 24);
    EXPECT_EQ(p1.count(1, 0, 0, 1, 47), 4);
    EXPECT_TRUE(p1.at(0, 0) == 1 && p1.at(1, 23) == 1 && p1.at(0, 24) == 1 && p1.at(1, 47) == 1);

    // One page, the output named after the stream; PC-PR and NM pass bits
    // run from the bottom of the byte, and their set is told by the set-up.
    for (const Bytes& setup : {PCPR_SETUP, NM_SETUP}) {
        r = kwprint(d, setup + PCPR_PASS + "\x0c", "");
        ASSERT_EQ(r.status, 0) << r.err;
        const Shot p = read_shot((d.path / "S.png").string());
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.count(1, 0, 0, 1, 23), 2);
        EXPECT_TRUE(p.at(0, 0) == 1 && p.at(1, 23) == 1);
    }
    // A stream that stops in the middle of a page still shows that page.
    r = kwprint(d, ESCP_SETUP + ESCP_PASS, "-o last.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(d.exists("last.png"));
}

TEST(Kwprint, ReportsWhatItCannotUnderstandWithItsOffset) {
    struct Case {
        const char* what;
        Bytes stream;
        std::string args;
        std::string message;
    } cases[] = {
        {"unknown escape", ESCP_SETUP + "\x1bZ", "", "unknown sequence ESC 5Ah at offset 6"},
        {"graphics cut off", ESCP_SETUP + Bytes("\x1b*\x27\x05\x00\x80", 6), "", "cut off by the end of the stream at offset 6"},
        {"text", ESCP_SETUP + ESCP_PASS + "A", "", "unexpected byte 41h at offset 18"},
        {"bad count", PCPR_SETUP + "\x1bJ00x2", "", "a digit expected in the number at offset 8"},
        {"unknown mode", ESCP_SETUP + Bytes("\x1b*\x07\x01\x00\x00", 6), "", "unknown graphics mode 7 at offset 6"},
        {"NM code elsewhere", ESCP_SETUP + "\x1aG", "", "unexpected byte 1Ah at offset 6"},
        {"wrong set given", ESCP_SETUP + ESCP_PASS, "--type PCPR", "unknown sequence ESC 55h at offset 0"},
        {"set unknown", "\x0c", "", "cannot be told from the stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const ChildRun r = kwprint(d, c.stream, c.args + " -o x.png");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(d.exists("x.png"));
    }
}

// A printer's file holds every job sent to it: each job is read in the set
// its set-up names, and every page is written, also those before a
// sequence that is not understood. Bytes of graphics data that look like a
// set-up start no job.
TEST(Kwprint, JobsOfDifferentSetsInOneStream) {
    const Bytes ff = "\x0c";
    // Column data that reads as ESC U 01h ESC M ESC: inside a PC-PR pass.
    const Bytes pcpr_lookalike = Bytes("\x1bJ0002") + Bytes("\x1bU\x01\x1bM\x1b", 6) + "\r\n";
    struct Case {
        const char* what;
        Bytes stream;
        int status;
        int pages;
        const char* message;
    } cases[] = {
        {"PC-PR, then ESC/P", PCPR_SETUP + PCPR_PASS + ff + ESCP_SETUP + ESCP_PASS + ff, 0, 2, ""},
        {"ESC/P cancelled without a page end, then NM", ESCP_SETUP + ESCP_PASS + NM_SETUP + PCPR_PASS + ff, 0, 2, ""},
        {"two ESC/P jobs, the first cancelled", ESCP_SETUP + ESCP_PASS + ESCP_SETUP + ESCP_PASS + ff, 0, 2, ""},
        {"a set-up within graphics data", PCPR_SETUP + pcpr_lookalike + ff, 0, 1, ""},
        {"pages before an unknown sequence", ESCP_SETUP + ESCP_PASS + ff + PCPR_SETUP + PCPR_PASS + ff + "\x1bZ", 1, 2,
         "unknown sequence ESC 5Ah at offset 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const ChildRun r = kwprint(d, c.stream, "-o p.png");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        for (int k = 1; k <= c.pages; ++k) {
            const std::string name = c.pages == 1 ? "p.png" : "p-" + std::to_string(k) + ".png";
            const Shot page = read_shot((d.path / name).string());
            ASSERT_TRUE(page.ok) << name;
            if (c.pages > 1) {
                // Each job's pass: a dot on the top pin, then one on the bottom.
                EXPECT_EQ(page.count(1, 0, 0, 1, 23), 2) << name;
                EXPECT_TRUE(page.at(0, 0) == 1 && page.at(1, 23) == 1) << name;
            }
        }
        EXPECT_FALSE(d.exists("p-" + std::to_string(c.pages + 1) + ".png"));
    }
}

TEST(Kwprint, CommandLineErrors) {
    TempDir d;
    for (const char* args : {"", "S.PRN --type EPSON", "S.PRN -o", "S.PRN T.PRN"}) {
        SCOPED_TRACE(args);
        const ChildRun r = run_in(d.path.string(), kw_bin_dir() + "/kwprint " + args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
    }
    const ChildRun r = run_in(d.path.string(), kw_bin_dir() + "/kwprint NONE.PRN");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot open"), std::string::npos);
}

// A page the disk has no room for leaves the older picture of its name as
// it was, and nothing beside it.
TEST(Kwprint, APageThatCannotBeWrittenLeavesTheOlderPicture) {
    TempDir d;
    // 300 columns of dots that do not compress: a picture of some kilobytes.
    Bytes pass = Bytes("\x1b*\x27", 3) + Bytes("\x2c\x01", 2);
    std::uint32_t noise = 1;
    for (int i = 0; i < 3 * 300; ++i) {
        noise = noise * 1103515245u + 12345u;
        pass += char(noise >> 24);
    }
    d.write("S.PRN", ESCP_SETUP + pass + "\n\x0c");
    d.write("P.PNG", "old picture");
    const auto before = d.names();
    auto r = tools_test::run_tool_on_full_disk("kwprint", "S.PRN -o P.PNG", d);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kwprint: cannot write \"P.PNG\"\n");
    const std::vector<uint8_t> kept = d.read("P.PNG");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old picture");
    EXPECT_EQ(d.names(), before);

    r = tools_test::run_tool("kwprint", "S.PRN -o P.PNG", d);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(d.read("P.PNG").size(), 512u);
    const Shot p = read_shot((d.path / "P.PNG").string());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.w, 300);
}

}  // namespace

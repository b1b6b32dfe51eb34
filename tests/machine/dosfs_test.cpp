/*
 * Checks that DOS-style names, in upper case with backslashes or a drive letter, reach files on a
 * case-sensitive file system. The fixture moves the process into an empty temporary directory, so
 * relative names in its tests meet just the files the test made itself. Splitting and wildcard
 * matching work on strings alone and run without the fixture. The current directory belongs to the
 * whole process, so fixture tests must not run side by side in threads.
 */
#include "machine/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DosFsTest : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X's, hence a writable array. The old directory is
    // noted before moving, as TearDown has to return to it.
    void SetUp() override {
        char tmpl[] = "/tmp/kwdosXXXXXX";
        root_ = mkdtemp(tmpl);
        old_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override {
        // Leave before deleting: a process standing in a removed directory would make the next
        // current_path() throw.
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    // The unnamed stream closes at the end of the statement, so the bytes are on file before the
    // test opens it.
    static void touch(const std::string& p, const std::string& body = "x") {
        std::ofstream(p) << body;
    }
    std::string root_;
    fs::path old_;
};

TEST_F(DosFsTest, UpperCaseNameOpensExistingLowerCaseFile) {
    touch("amp.kw2", "abc");
    std::FILE* f = dos_open("AMP.KW2");
    ASSERT_NE(f, nullptr);
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 3, f), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(dos_close(f), 0);
}

TEST_F(DosFsTest, EveryDirectoryComponentResolvesWithoutCase) {
    fs::create_directories("home/user/Work");
    touch("home/user/Work/ttl.lib");
    EXPECT_EQ(dos_resolve("HOME\\USER\\WORK\\TTL.LIB"), "home/user/Work/ttl.lib");
    EXPECT_EQ(dos_resolve(root_ + "/HOME/USER/WORK/TTL.LIB"), root_ + "/home/user/Work/ttl.lib");
    // The drive is dropped and the trailing separator survives.
    EXPECT_EQ(dos_resolve("C:HOME/USER/WORK/"), "home/user/Work/");
}

TEST_F(DosFsTest, NewFileKeepsTheFormedName) {
    fs::create_directories("out");
    // OUT takes the spelling of the existing directory; NEW.LIB matches nothing and stays as
    // typed.
    std::FILE* f = dos_create("OUT\\NEW.LIB");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_close(f), 0);
    EXPECT_TRUE(fs::exists("out/NEW.LIB"));
}

TEST_F(DosFsTest, ExactSpellingWinsOverOtherCases) {
    touch("A.KW2");
    touch("a.kw2");
    EXPECT_EQ(dos_resolve("a.kw2"), "a.kw2");
    EXPECT_EQ(dos_resolve("A.kw2"), "A.KW2");  // first match in byte order
}

// The directory keeps its last separator and the extension its dot, so the four parts joined give
// the name back. A dot in a directory, as in DIR.X/NAME, or at the start of the base begins no
// extension.
TEST(DosName, SplitAcceptsBothSeparators) {
    struct Case {
        const char* name;
        const char* drive;
        const char* dir;
        const char* base;
        const char* ext;
    } cases[] = {
        {"A:\\KW\\AMP.KW2", "A:", "\\KW\\", "AMP", ".KW2"},
        {"kw/sub/amp", "", "kw/sub/", "amp", ""},
        {"AMP.", "", "", "AMP", "."},
        {"DIR.X/NAME", "", "DIR.X/", "NAME", ""},
        {".profile", "", "", ".profile", ""},
    };
    for (const Case& c : cases) {
        DosNameParts p = dos_split_name(c.name);
        EXPECT_EQ(p.drive, c.drive) << c.name;
        EXPECT_EQ(p.dir, c.dir) << c.name;
        EXPECT_EQ(p.base, c.base) << c.name;
        EXPECT_EQ(p.ext, c.ext) << c.name;
    }
    EXPECT_EQ(dos_default_extension("AMP", ".KW2"), "AMP.KW2");
    EXPECT_EQ(dos_default_extension("AMP.SCH", ".KW2"), "AMP.SCH");
    EXPECT_EQ(dos_replace_extension("D/AMP.KW2", ".BAK"), "D/AMP.BAK");
    // 82 A0 is one Shift JIS character and passes unchanged; the z right after it is still raised.
    EXPECT_EQ(dos_upper("amp\x82\xa0z.kw2"), "AMP\x82\xa0Z.KW2");
}

// A question mark may stand for nothing at the end of a part (AM? takes AM) but not inside it (A?P
// refuses AP). A lone star also takes names with an extension, whereas AMP does not take AMP.KW2.
TEST(DosName, WildcardMatching) {
    struct Case {
        const char* pat;
        const char* name;
        bool match;
    } cases[] = {
        {"*.KW2", "amp.kw2", true},  {"*.KW2", "amp.kw", false},  {"*.*", "README", true},
        {"*", "a.b", true},          {"A?P.KW2", "AMP.KW2", true}, {"A?P.KW2", "AP.KW2", false}, {"AM?.KW2", "AM.KW2", true},
        {"A?P.KW2", "AMMP.KW2", false}, {"AMP", "AMP.KW2", false}, {"T*.LIB", "TTL.LIB", true},
        {"*.K?", "X.K", true},       {"*.K?", "X.KW2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_match(c.pat, c.name), c.match) << c.pat << " " << c.name;
}

TEST_F(DosFsTest, FindFilesSortsAndSkipsDirectoriesAndHiddenFiles) {
    touch("b.kw2");
    touch("A.KW2");
    touch("c.lib");
    touch(".hidden.kw2");
    fs::create_directories("d.kw2");
    auto names = dos_find_files("*.KW2");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "A.KW2");
    EXPECT_EQ(names[1], "b.kw2");
}

TEST_F(DosFsTest, ReadFileHonoursLimitAndMissingFile) {
    touch("x.bin", "12345");
    std::vector<std::uint8_t> v;
    // The limit is inclusive: five bytes fit a limit of 5 and fail with 4.
    EXPECT_EQ(dos_read_file("X.BIN", v, 5), 0);
    EXPECT_EQ(v.size(), 5u);
    EXPECT_EQ(dos_read_file("X.BIN", v, 4), -105);
    EXPECT_EQ(dos_read_file("NONE.BIN", v, 4), -103);
}

// A name the user types may be a pipe or a device. Opening a pipe for
// reading waits for a writer, which would freeze the editor for good; like
// a directory, anything but an ordinary file cannot be opened.
TEST_F(DosFsTest, OnlyOrdinaryFilesOpen) {
    ASSERT_EQ(::mkfifo("pipe.kw2", 0644), 0);
    fs::create_directories("dir.kw2");
    for (const char* name : {"PIPE.KW2", "DIR.KW2"}) {
        // The attempt runs in a child, so a blocked open cannot stall the test program. Exit code
        // 1 means the name opened, 2 that reading gave something other than -103, 0 that both were
        // refused.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(5);  // a blocked open ends the child by the alarm
            std::FILE* f = dos_open(name);
            std::vector<std::uint8_t> v;
            ::_exit(f ? 1 : dos_read_file(name, v, 4) != -103 ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << name << ": the open did not come back";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << name << " was opened or read";
    }
    touch("plain.kw2", "ok");
    std::FILE* f = dos_open("PLAIN.KW2");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'o');
    EXPECT_EQ(dos_close(f), 0);
}

}  // namespace

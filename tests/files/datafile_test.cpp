// The data file through real files: byte layout, round trips, the reader's
// failure results, the overwrite question, backups, failed writes and the
// pin-information file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "files/datafile.h"
#include "../support/fail_writes.h"
#include "files_fixture.h"
#include "../support/records.h"
#include "library/library.h"
#include "machine/dosfs.h"
#include "machine/safe_file.h"
#include "model/store.h"
#include "view/view.h"

namespace {

// Two parts: a resistor with one pin on each side, and a two-device part
// with a 15-character name, a hidden pin and a letter-prefixed pin.
const char* const LIB_SRC =
    "#DEF R\n"
    "2 1 1\n"
    "REF R\n"
    "L0 1 -\n"
    "R0 2 -\n"
    "#DEFEND\n"
    "#DEF ABCDEFGHIJKLMNO\n"
    "3 2 2\n"
    "L1 1 5 -\n"
    "T1 -2 A3 -\n"
    "#DEFEND\n";

// Valid files written here also seed the data-file fuzz target.
void keep_seed(const std::string& path, const std::string& seed) {
    // mkdir makes one level at a time, so fuzz-seeds has to exist before the directory inside it.
    // The results are ignored because both directories are already there from the second call on.
    std::string dir = std::string(KW_BINARY_DIR) + "/fuzz-seeds";
    ::mkdir(dir.c_str(), 0755);
    dir += "/datafile";
    ::mkdir(dir.c_str(), 0755);
    put_file(dir + "/" + seed, file_bytes(path));
}

// An ASSERT in a void helper returns from the helper only: after a refused record the test is
// marked as failed but still goes on to its next line.
void append(const Bytes& r) { ASSERT_NE(store_append(r.data()), nullptr); }

// Copies the used part of the store, so the bytes can still be compared after store_clear() or a
// later load.
Bytes store_bytes() { return Bytes(store_buffer, store_buffer + store_used); }

// Reads a data file into the (emptied) store; returns the reader's result.
int load(const std::string& path, const DataOffset* off = nullptr) {
    // The pointer closes the file on each way out. 999 lies outside the results expected of the
    // reader here, which are zero or negative, so a file that did not open cannot pass for a read
    // error.
    std::unique_ptr<std::FILE, DosFileCloser> f(dos_open(path));
    if (!f) return 999;
    return datafile_read_records(f.get(), off);
}

class DataFile : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // The reader looks parts up by name and drops those it does not find, so tests that load
        // part records need both definitions in place first.
        load_library("test", LIB_SRC);
    }
};

TEST_F(DataFile, WritesTheHeaderAndEveryLiveRecordByteForByte) {
    // The sheet index goes into the header, which is why the expected file starts with header(3).
    SHEET = 3;
    append(rec_point(OBJ_JUNCTION, 0x80, 100, 50));          // selection bit dropped
    append(rec_point(OBJ_ENTRY, 0x03, 30, 40));               // kind kept
    append(rec_line(OBJ_WIRE, 0, 100, 50, 150, 50));          // horizontal: 0x10 dropped
    append(rec_line(OBJ_BUS, 0, 10, 10, 10, 90));             // vertical: 0x08 kept
    append(rec_text(OBJ_LABEL, 0x08, 60, 70, "CLK"));
    append(rec_part(300, 400, "ABCDEFGHIJKLMNO", "74HC00", "U1", 1, 5));
    append(rec_comment(5, 6, "Hello"));
    // The record is appended live and then marked deleted in the store itself. It still takes up
    // its six bytes there, but the writer has to pass over it; otherwise the size check below
    // would be off by six.
    Bytes dead = rec_point(OBJ_JUNCTION, 0, 7, 7);
    uint8_t* d = store_append(dead.data());
    ASSERT_NE(d, nullptr);
    d[REC_FLAGS] |= F_DELETED;

    ASSERT_EQ(datafile_write("amp", nullptr, 0), 0);
    // Of the flag byte only the low four bits reach the file: the junction's 0x80 becomes 0, the
    // entry's 0x03 stays 3, the bus keeps 0x08 and the wire loses 0x10.
    Bytes want = cat({header(3), rec_point(OBJ_JUNCTION, 0, 100, 50), rec_point(OBJ_ENTRY, 3, 30, 40),
                      rec_line(OBJ_WIRE, 0, 100, 50, 150, 50), rec_line(OBJ_BUS, 0x08, 10, 10, 10, 90),
                      rec_text(OBJ_LABEL, 0x08, 60, 70, "CLK"),
                      rec_part_file(300, 400, "ABCDEFGHIJKLMNO", "74HC00", "U1", 1, 5),
                      rec_comment(5, 6, "Hello")});
    Bytes got = file_bytes("AMP.KW2");
    ASSERT_EQ(got.size(), want.size());
    // Slot and part index (part bytes 6..9) are written as they stand.
    const size_t part_at = 60 + 6 + 6 + 10 + 10 + 18;
    // The part starts at 6 + 6 + 10 + 10 + 18 = 50 in the store and at 110 in the file, after the
    // 60-byte header. Its four bytes are copied from the store instead of being spelled out, and
    // this must happen before the comparison.
    std::memcpy(&want[part_at + 6], &store_buffer[6 + 6 + 10 + 10 + 18 + 6], 4);
    EXPECT_EQ(got, want);
    // Byte 59 is the last of the 60-byte part record, offset 169 in the file.
    EXPECT_EQ(got[part_at + 59], 0) << "a 15-character name keeps byte 59 zero";
    keep_seed("AMP.KW2", "every-kind.kw2");
}

TEST_F(DataFile, RoundTripKeepsOrderAndSavedFlagsAndRewritesIdentically) {
    // 0xC5 sets bits in both halves of the flag byte: the low half, 0x05, is saved and the high
    // half, 0xC0, is not.
    append(rec_point(OBJ_JUNCTION, 0xC5, 100, 50));
    append(rec_line(OBJ_DASHLINE, 0, 10, 20, 30, 40));
    append(rec_text(OBJ_TAG, 0x02, 60, 70, "DATA0"));
    append(rec_part(100, 200, "R", "10K", "R1"));
    // The name is in lower case here while the library defines it in capitals. If it were not
    // found on reading, the part would be dropped and the two store sizes would differ.
    append(rec_part(300, 400, "abcdefghijklmno", "X", "", 0, 3));
    // The two bytes above 0x7F check that text comes back byte for byte and not just as ASCII.
    append(rec_comment(5, 6, "\x82\xa0 kanji"));
    Bytes before = store_bytes();
    ASSERT_EQ(datafile_write("one", nullptr, 0), 0);

    store_clear();
    // Cleared so that the check after the load shows that reading records sets it.
    data_modified = false;
    ASSERT_EQ(load("ONE.KW2"), 0);
    EXPECT_TRUE(data_modified);
    Bytes after = store_bytes();
    ASSERT_EQ(after.size(), before.size());
    // Byte 1 of the store is the flag byte of the first record, the junction: 0xC5 & 0x0F leaves
    // 0x05. The other records have to match without any adjustment.
    before[1] &= 0x0F;  // the junction's working bits do not survive
    EXPECT_EQ(after, before);

    // Saving what was just loaded has to give the same file again, so repeated load and save
    // cycles do not slowly change a drawing.
    ASSERT_EQ(datafile_write("two", nullptr, 0), 0);
    EXPECT_EQ(file_bytes("TWO.KW2"), file_bytes("ONE.KW2"));
    keep_seed("ONE.KW2", "round-trip.kw2");
}

TEST_F(DataFile, NamesGetTheDefaultExtensionAndUpperCase) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    // A name without an extension gets .KW2, and one with an extension only changes case, as
    // "plan.dat" does. In the last case the backslash separates the directory, and SUB finds the
    // existing "sub".
    struct Case {
        const char* typed;
        const char* on_disk;
    } cases[] = {
        {"noname", "NONAME.KW2"},
        {"plan.dat", "PLAN.DAT"},
        {"sub/deep", "sub/DEEP.KW2"},  // the existing directory is found regardless of case
        {"SUB\\Back.x", "sub/BACK.X"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(datafile_write(c.typed, nullptr, 0), 0) << c.typed;
        Bytes b = file_bytes(c.on_disk);
        // SHEET is not set in this test, so the header carries the index the drawing starts with,
        // 2.
        EXPECT_EQ(b, header(2)) << c.typed << ": an empty drawing is the 60-byte header";
    }
    // The two files written below "sub" do not show here, and a second directory spelled "SUB"
    // would.
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"NONAME.KW2", "PLAN.DAT", "sub"}));
}

TEST_F(DataFile, ExportWithOffsetAndImportWithTheOppositeOneRestoresCoordinates) {
    // Switched on so that the missing .PIN file further down is due to the export and not to the
    // setting.
    PIN_INFO_FILE = true;
    append(rec_line(OBJ_WIRE, 0x80, 100, 50, 150, 50));
    store_buffer[1] |= F_SEL1;  // append recomputes line flags; select afterwards
    append(rec_point(OBJ_JUNCTION, 0, 1, 2));  // not selected: left out
    append(rec_part(200, 300, "R", "1K", "R7"));
    // The part follows the wire (10 bytes) and the junction (6 bytes), so it starts at offset 16
    // of the store.
    uint8_t* part = store_buffer + 10 + 6;
    part[REC_FLAGS] |= F_SEL2;
    // Both copies are taken with the selection bits set; the flag bytes are adjusted below, before
    // the comparison with the reloaded records.
    Bytes wire = Bytes(store_buffer, store_buffer + 10);
    Bytes part_before(part, part + 60);

    // The offset is added to each coordinate on writing: the wire's start (100, 50) becomes (10,
    // 10) in the file.
    DataOffset out{-90, -40};
    ASSERT_EQ(datafile_write("blk", &out, 1), 0);
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"BLK.KW2"})) << "eXport writes no .PIN";
    Bytes f = file_bytes("BLK.KW2");
    // Header, wire and part make 130 bytes. The unselected junction would add six.
    ASSERT_EQ(f.size(), 60u + 10 + 60);
    // Offset 61 is the wire's flag byte, right after its type byte at 60. The selection bit is
    // gone, and the horizontal bit, 0x10, lies above the four bits that are saved.
    EXPECT_EQ(f[61], F_HORIZ & 0x0F);
    EXPECT_EQ(f[62], 10);  // 100 - 90
    EXPECT_EQ(f[66], 60);  // x2 150 - 90

    store_clear();
    SHEET = 0;
    // The exact opposite of the export offset, so 10 + 90 gives 100 again. Passing an offset also
    // makes the read an import, which leaves SHEET as it is.
    DataOffset back{90, 40};
    ASSERT_EQ(load("BLK.KW2", &back), 0);
    EXPECT_EQ(SHEET, 0) << "an import ignores the sheet size";
    ASSERT_EQ(store_used, 70);
    // The horizontal bit was not in the file; it is worked out anew from the end points when the
    // record goes into the store. The selection bit does not come back.
    wire[1] = F_HORIZ;
    EXPECT_EQ(Bytes(store_buffer, store_buffer + 10), wire);
    part_before[1] = 0;
    EXPECT_EQ(Bytes(store_buffer + 10, store_buffer + 70), part_before);
}

TEST_F(DataFile, ReaderResultsForDamagedFiles) {
    const Bytes j = rec_point(OBJ_JUNCTION, 0, 10, 20);
    Bytes long_comment = rec_comment(0, 0, "x");
    // A comment's total length is the word at offset 10. Here it claims 300 bytes for a record
    // holding one character.
    put16(long_comment, 10, 300);
    Bytes short_comment = rec_comment(0, 0, "x");
    put16(short_comment, 10, 11);
    // 13 bytes end before the text's own length byte.
    Bytes headless_comment = rec_comment(0, 0, "x");
    // 13 passes the lower limit of 12, but the text's length byte is at offset 13, the fourteenth
    // byte, so the record ends just before it.
    put16(headless_comment, 10, 13);
    Bytes wire = rec_line(OBJ_WIRE, 0, 10, 20, 30, 20);
    // Seven of a wire's ten bytes: the type is readable but the record is incomplete.
    Bytes cut(wire.begin(), wire.begin() + 7);
    Bytes bad_type = j;
    bad_type[0] = 12;
    const Bytes head = header();
    // -105 stands for data that ends inside a record, -110 for content that is not valid, and -109
    // for a record the store refuses. Records read before the fault stay in the store, so the
    // count tells how far the reader got. An unknown magic is reported too, but only after both
    // records have been loaded.
    struct Case {
        const char* what;
        Bytes file;
        int result;
        uint16_t records;  // in the store afterwards
    } cases[] = {
        {"empty file", {}, 0, 0},
        {"only a header", header(), 0, 0},
        {"first record not a header", cat({j, header()}), -110, 0},
        {"type 12 after a record", cat({header(), j, bad_type, j}), -110, 1},
        {"unknown magic loads everything", cat({header(2, "KW DATA FILE $0002"), j, wire}), -110, 2},
        {"cut short inside a record", cat({header(), j, cut}), -105, 1},
        {"cut short inside the header", Bytes(head.begin(), head.begin() + 30), -105, 0},
        {"comment length above 256", cat({header(), j, long_comment}), -110, 1},
        {"comment length below 12", cat({header(), j, short_comment}), -110, 1},
        {"comment ending before its text length", cat({header(), j, headless_comment}), -110, 1},
        {"zero-length wire refused", cat({header(), j, rec_line(OBJ_WIRE, 0, 5, 5, 5, 5), j}), -109, 1},
        {"a later header is ignored", cat({header(), j, header(4), j}), 0, 2},
        {"version 0 file", cat({header(2, "KW DATA FILE $0000"), j}), 0, 1},
    };
    for (const Case& c : cases) {
        put_file("T.KW2", c.file);
        // Needed in each round, because a load adds to what the store already holds and the counts
        // below are absolute.
        store_clear();
        EXPECT_EQ(load("T.KW2"), c.result) << c.what;
        EXPECT_EQ(store_count, c.records) << c.what;
    }
}

TEST_F(DataFile, AFullStoreStopsTheReadWith109) {
    Bytes file = header();
    // 6301 wires of ten bytes come to 63010 bytes, more than the store takes.
    for (int i = 0; i < 6301; ++i) {
        // The wires run from x 10 to x 20, so none has zero length. That matters because a
        // zero-length wire is refused with the same -109 and would stop the read for the wrong
        // reason.
        Bytes w = rec_line(OBJ_WIRE, 0, 10, 10 + i % 100, 20, 10);
        file.insert(file.end(), w.begin(), w.end());
    }
    put_file("BIG.KW2", file);
    EXPECT_EQ(load("BIG.KW2"), -109);
    // The wires fill the store to its last byte, so the limit itself can still be used and only
    // the record that would pass it is refused.
    EXPECT_EQ(store_used, STORE_LIMIT);
}

TEST_F(DataFile, SheetSizeComesFromTheHeader) {
    // Index 1 is set before each load, so a result of 1 means the header was not followed. A
    // version 0 file takes its size from the flags byte, so in header(9, ..., 3) the 3 counts and
    // the 9 does not.
    struct Case {
        const char* what;
        Bytes head;
        int16_t sheet;
    } cases[] = {
        {"version 1 byte 34", header(0), 0},
        {"255 is the largest", header(255), 4},
        {"7 keeps the current size", header(7), 1},
        {"version 0 takes the flags byte", header(9, "KW DATA FILE $0000", 3), 3},
        {"unknown magic keeps the size", header(0, "KW DATA FILE $0009"), 1},
    };
    for (const Case& c : cases) {
        sheet_set_index(1);
        view_fit();
        put_file("S.KW2", c.head);
        // The result is left unchecked because it differs between the cases: an unknown magic
        // makes the reader return -110 even though nothing else is wrong.
        load("S.KW2");
        EXPECT_EQ(SHEET, c.sheet) << c.what;
        // The largest x has to follow the index, also where the index stays the same: it is the
        // width minus one because coordinates start at 0.
        EXPECT_EQ(sheet_max_x, SHEET_WIDTH[static_cast<size_t>(c.sheet)] - 1) << c.what;
    }
    EXPECT_FALSE(data_modified) << "taking the file's sheet size is no change";
    EXPECT_EQ(cursor_x, 320);
    EXPECT_EQ(cursor_y, 230);
}

TEST_F(DataFile, RecordsAreCleanedConvertedAndLookedUpOnReading) {
    // Only the low half of 0xF2 may come through, which the check for 0x02 below confirms.
    Bytes noisy = rec_point(OBJ_ENTRY, 0xF2, 10, 20);
    // An old-style comment is stored as an ordinary comment record. With three characters that
    // takes 14 + 3 = 17 bytes, the step used further down to reach the part.
    Bytes old = rec_text(OBJ_OLD_COMMENT, 0, 40, 50, "abc");
    // A 16th name byte where the terminator belongs: only 15 count.
    Bytes long_name = rec_part_file(100, 200, "ABCDEFGHIJKLMNOP", "V", "U1");
    put16(long_name, 6, 0x7777);  // slot and index from the file are never used
    Bytes missing = rec_part_file(300, 200, "NOSUCH", "V", "U2");
    // The part that cannot be found stands before other records, so their arrival shows that the
    // reader went on after dropping it.
    put_file("C.KW2", cat({header(), noisy, old, missing, long_name, rec_point(OBJ_JUNCTION, 0, 1, 1)}));

    keep_seed("C.KW2", "old-comment-missing-part.kw2");
    ASSERT_EQ(load("C.KW2"), 0);
    EXPECT_EQ(messages(), "Not found \"NOSUCH\".\n");
    ASSERT_EQ(store_count, 4) << "the missing part is dropped, the rest is loaded";
    const uint8_t* r = store_buffer;
    EXPECT_EQ(r[1], 0x02);
    r += 6;
    EXPECT_EQ(Bytes(r, r + 17), rec_comment(40, 50, "abc", 0));
    r += 17;
    EXPECT_EQ(Bytes(r, r + 60), [&] {
        Bytes want = rec_part(100, 200, "ABCDEFGHIJKLMNO", "V", "U1");
        // The 16 bytes are copied from the loaded record itself, so the comparison leaves them
        // out. The check after it covers one of them: the body is 3 units of 10 wide and ends at x
        // 100, so its left edge is at 70.
        std::memcpy(&want[44], r + 44, 16);  // rectangles as append computes them
        return want;
    }());
    EXPECT_EQ(rd16s(r + PART_BODY_L), 100 - 30);
}

TEST_F(DataFile, OverwriteQuestionAndBackup) {
    const Bytes old_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 1, 1)});
    // A header for another sheet size, so the earlier backup can be told apart from both the old
    // and the new drawing.
    const Bytes old_bak = header(0);
    append(rec_point(OBJ_JUNCTION, 0, 2, 2));
    const Bytes new_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 2, 2)});
    // No and Escape give up with -1 and Shift+Escape with -2, and none of them touches a file.
    // After Yes, the earlier backup is replaced only if BACKUP_FILE is set.
    struct Case {
        const char* what;
        TypedKey answer;
        bool backup;
        int result;
        Bytes target;
        Bytes bak;  // empty: no .BAK file
    } cases[] = {
        {"No", ch('n'), false, -1, old_file, old_bak},
        {"Escape", esc(), true, -1, old_file, old_bak},
        {"Shift+Escape", shift_esc(), true, -2, old_file, old_bak},
        {"Yes without backup", ch('y'), false, 0, new_file, old_bak},
        {"Yes with backup", ch('Y'), true, 0, new_file, old_file},
    };
    for (const Case& c : cases) {
        // Both files are written again in each round because the Yes cases change them.
        put_file("AMP.KW2", old_file);
        put_file("AMP.BAK", old_bak);
        BACKUP_FILE = c.backup;
        // The peek runs when the queue reaches it, before the answer is read, so the question is
        // checked while it is on the screen.
        type({peek([] { EXPECT_TRUE(text_at(0, 0, "File \"AMP.KW2\" exists : Overwrite OK?", 15)); }),
              c.answer});
        EXPECT_EQ(datafile_write("amp", nullptr, 0), c.result) << c.what;
        EXPECT_EQ(keys_left(), 0) << c.what;
        EXPECT_EQ(file_bytes("AMP.KW2"), c.target) << c.what;
        EXPECT_EQ(file_bytes("AMP.BAK"), c.bak) << c.what;
        EXPECT_EQ(dir_files(), (std::vector<std::string>{"AMP.BAK", "AMP.KW2"})) << c.what;
    }
    EXPECT_FALSE(ran_dry());
}

TEST_F(DataFile, AReplacedFileKeepsItsPermissions) {
    put_file("AMP.KW2", header());
    // With a backup the old file is renamed away and a new one takes its name, so the mode has to
    // be carried over; it would not come along by itself.
    ASSERT_EQ(::chmod("AMP.KW2", 0640), 0);
    BACKUP_FILE = true;
    type({ch('y')});
    ASSERT_EQ(datafile_write("amp", nullptr, 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat("AMP.KW2", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// While a private file's replacement is being written, nobody else can
// open it either: whoever opened it then could read it to the end.
TEST_F(DataFile, TheTemporaryFileIsNoMoreOpenThanTheFileItReplaces) {
    // With this mask a newly made file would usually be 0644. For a 0600 target the check below
    // would then leave 0044, the read bits for group and others, and fail.
    const mode_t old_mask = ::umask(022);
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0400}}) {
        put_file("AMP.KW2", header());
        ASSERT_EQ(::chmod("AMP.KW2", mode), 0);
        SafeFile out;
        ASSERT_EQ(out.open("AMP.KW2", true), 0);
        struct stat st {};
        ASSERT_EQ(::stat(out.temp.c_str(), &st), 0);
        // Only group and other bits count, and only those the target itself does not grant: for a
        // 0640 target the group may read the temporary file, but nobody else may.
        EXPECT_EQ(st.st_mode & 0077 & ~mode, 0u) << std::oct << mode << " gave " << (st.st_mode & 0777);
        EXPECT_EQ(safe_put(out.f, "x", 1), 0);
        // The target takes on the new content and its own mode only once both steps are through:
        // finish() first, then commit().
        ASSERT_EQ(out.finish(), 0);
        ASSERT_EQ(out.commit(), 0);
        ASSERT_EQ(::stat("AMP.KW2", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_EQ(file_bytes("AMP.KW2"), (Bytes{'x'}));
        ::chmod("AMP.KW2", 0600);
    }
    ::umask(old_mask);
}

TEST_F(DataFile, BackupOfANewFileIsNotMade) {
    BACKUP_FILE = true;
    ASSERT_EQ(datafile_write("fresh", nullptr, 0), 0);
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"FRESH.KW2"}));
}

TEST_F(DataFile, AFailedWriteLeavesTheOldFileAndBackupAsTheyWere) {
    const Bytes old_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 1, 1)});
    const Bytes old_bak = header(0);
    // 30 junctions of six bytes and the 60-byte header make a file of 240 bytes; the failure
    // points below are chosen from that.
    for (int i = 0; i < 30; ++i) append(rec_point(OBJ_JUNCTION, 0, i, i));
    BACKUP_FILE = true;
    // The number is how many bytes still get written: none, all but one of the header, exactly the
    // header, part of a junction (byte 100 falls inside the seventh), and all but the last byte of
    // the file.
    for (long fail_at : {0L, 59L, 60L, 100L, 239L}) {
        put_file("AMP.KW2", old_file);
        put_file("AMP.BAK", old_bak);
        fail_writes_after(fail_at);
        type({ch('y'), enter()});  // overwrite, then the key for "Hit any key."
        EXPECT_EQ(datafile_write("amp", nullptr, 0), -106) << fail_at;
        EXPECT_EQ(file_bytes("AMP.KW2"), old_file) << fail_at;
        EXPECT_EQ(file_bytes("AMP.BAK"), old_bak) << fail_at;
        EXPECT_EQ(dir_files(), (std::vector<std::string>{"AMP.BAK", "AMP.KW2"}))
            << "no temporary file is left behind";
        EXPECT_EQ(keys_left(), 0);
    }
    EXPECT_NE(messages().find("File write error.\n"), std::string::npos);

    fail_writes_after(240);  // exactly the whole file
    type({ch('y')});
    EXPECT_EQ(datafile_write("amp", nullptr, 0), 0);
    // The old drawing becomes the backup only when the new file is complete; the failed rounds
    // above left the earlier backup alone.
    EXPECT_EQ(file_bytes("AMP.BAK"), old_file);
    EXPECT_EQ(file_bytes("AMP.KW2").size(), 240u);
}

TEST_F(DataFile, AFileThatCannotBeCreatedReports103) {
    type({enter()});
    EXPECT_EQ(datafile_write("nodir/x", nullptr, 0), -103);
    EXPECT_EQ(messages(), "File \"NODIR/X.KW2\" open error.\n");
    // An empty name is refused like a missing directory and waits for one key as well.
    type({enter()});
    EXPECT_EQ(datafile_write("", nullptr, 0), -103);
    // DOS refuses wildcards in a name it creates; a file called "*.KW2"
    // would later match every Load pattern.
    type({enter(), enter()});
    EXPECT_EQ(datafile_write("*", nullptr, 0), -103);
    EXPECT_EQ(datafile_write("a?c.kw2", nullptr, 0), -103);
    EXPECT_NE(messages().find("File \"*.KW2\" open error.\nFile \"A?C.KW2\" open error.\n"),
              std::string::npos);
    EXPECT_FALSE(ran_dry());
    EXPECT_TRUE(dir_files().empty());
}

// A name with no base part names no file, as on DOS: it must not become a
// hidden file (".KW2", "..KW2") here or in the root directory.
TEST_F(DataFile, NamesWithoutABasePartAreRefused) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    // Adding the default extension turns "/" into "/.KW2" and "." into "..KW2", as the messages
    // below show. ".kw2" is nothing but an extension.
    const char* const names[] = {"/", ".", "..", "sub/.", "sub/", ".kw2"};
    for (const char* n : names) {
        type({enter()});
        EXPECT_EQ(datafile_write(n, nullptr, 0), -103) << n;
        EXPECT_EQ(keys_left(), 0) << n << ": the open error waits for a key";
    }
    EXPECT_NE(messages().find("File \"/.KW2\" open error.\nFile \"..KW2\" open error.\n"), std::string::npos)
        << messages();
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"sub"}));
    EXPECT_FALSE(file_exists("/.KW2"));
    EXPECT_FALSE(file_exists("sub/.KW2"));
}

// Saving over a symbolic link writes the file it points at: the link stays
// a link, the file keeps its place (and its other links), and with
// BACKUP_FILE its old data becomes the backup beside it.
TEST_F(DataFile, SavingThroughASymbolicLinkReplacesTheFileItPointsAt) {
    const Bytes old_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 1, 1)});
    append(rec_point(OBJ_JUNCTION, 0, 2, 2));
    const Bytes new_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 2, 2)});
    ASSERT_EQ(::mkdir("REAL", 0755), 0);
    // The round without a backup has to come first: the .BAK file made by the second one would
    // otherwise already be there when its absence is checked.
    for (bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        put_file("REAL/AMP.KW2", old_file);
        ::unlink("LINK.KW2");
        ASSERT_EQ(::symlink("REAL/AMP.KW2", "LINK.KW2"), 0);
        BACKUP_FILE = backup;
        type({ch('y')});
        ASSERT_EQ(datafile_write("link", nullptr, 0), 0) << messages();
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and report an ordinary file in
        // either case.
        ASSERT_EQ(::lstat("LINK.KW2", &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
        EXPECT_EQ(file_bytes("REAL/AMP.KW2"), new_file);
        EXPECT_EQ(file_bytes("LINK.KW2"), new_file);
        // The backup belongs beside the real file, in REAL, and not beside the link.
        EXPECT_EQ(file_exists("REAL/AMP.BAK"), backup);
        if (backup) {
            EXPECT_EQ(file_bytes("REAL/AMP.BAK"), old_file);
        }
        EXPECT_EQ(dir_files(), (std::vector<std::string>{"LINK.KW2", "REAL"})) << "no temporary file here";
    }
    // A link to a file not there yet creates that file.
    ASSERT_EQ(::symlink("REAL/NEW.KW2", "NEW.KW2"), 0);
    ASSERT_EQ(datafile_write("new", nullptr, 0), 0) << messages();
    struct stat st {};
    ASSERT_EQ(::lstat("NEW.KW2", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(file_bytes("REAL/NEW.KW2"), new_file);
}

// Links planted at the names the save's temporary files would take, to a
// file of someone else's and to a file not there: the save passes them by,
// writes through neither, and leaves them as they were, also where the old
// backup is moved aside.
TEST_F(DataFile, LinksAtTemporaryNamesAreNeverWrittenThrough) {
    const Bytes old_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 1, 1)});
    const Bytes old_bak = header(0);
    const Bytes victim = {'k', 'e', 'e', 'p'};
    append(rec_point(OBJ_JUNCTION, 0, 2, 2));
    const Bytes new_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 2, 2)});
    put_file("VICTIM", victim);
    put_file("AMP.KW2", old_file);
    put_file("AMP.BAK", old_bak);
    // Even numbers point at a file that does not exist and odd ones at VICTIM, so writing through
    // a link would either create MISSING or change VICTIM.
    constexpr unsigned PLANTED = 6;
    for (unsigned n = 0; n < PLANTED; ++n)
        ASSERT_EQ(::symlink(n % 2 ? "VICTIM" : "MISSING", safe_temp_candidate("", n).c_str()), 0);
    // Backup and pin file are both switched on so that the save needs temporary names for more
    // than the drawing alone.
    BACKUP_FILE = true;
    PIN_INFO_FILE = true;
    type({ch('y')});
    ASSERT_EQ(datafile_write("amp", nullptr, 0), 0) << messages();
    EXPECT_EQ(file_bytes("AMP.KW2"), new_file);
    EXPECT_EQ(file_bytes("AMP.BAK"), old_file);
    EXPECT_EQ(file_bytes("VICTIM"), victim);
    EXPECT_FALSE(file_exists("MISSING"));
    for (unsigned n = 0; n < PLANTED; ++n) {
        struct stat st {};
        // lstat succeeds even for a link that points at nothing, so this checks that the link
        // itself is still there.
        EXPECT_EQ(::lstat(safe_temp_candidate("", n).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << n;
    }
    EXPECT_EQ(dir_files().size(), 4 + PLANTED) << "AMP.KW2, AMP.BAK, AMP.PIN, VICTIM and the links";
}

TEST_F(DataFile, TargetsThatCannotBeCreatedAreLeftAlone) {
    const Bytes old_file = cat({header(), rec_point(OBJ_JUNCTION, 0, 1, 1)});
    ASSERT_EQ(::mkdir("DIR.KW2", 0755), 0);
    put_file("RO.KW2", old_file);
    ASSERT_EQ(::chmod("RO.KW2", 0444), 0);
    // The order matters: the fourth case moves the read-only drawing to RO.BAK, which the last
    // case then tries to overwrite. A directory in the way is not asked about, so those cases need
    // only the key for the error message.
    struct Case {
        const char* name;
        bool backup;
        std::vector<TypedKey> keys;  // the overwrite question, "Hit any key."
        int result;
    } cases[] = {
        {"dir", false, {enter()}, -103},
        {"dir", true, {enter()}, -103},
        {"ro", false, {ch('y'), enter()}, -103},
        // With a backup the read-only file only moves, as a DOS rename may.
        {"ro", true, {ch('y')}, 0},
        // The backup itself, now read-only, has no backup of its own.
        {"ro.bak", true, {ch('y'), enter()}, -103},
    };
    for (const Case& c : cases) {
        BACKUP_FILE = c.backup;
        type(c.keys);
        EXPECT_EQ(datafile_write(c.name, nullptr, 0), c.result) << c.name << c.backup;
        EXPECT_EQ(keys_left(), 0) << c.name << c.backup;
    }
    // Four messages for five cases, since the save that succeeds adds none.
    EXPECT_EQ(messages(), "File \"DIR.KW2\" open error.\n"
                          "File \"DIR.KW2\" open error.\n"
                          "File \"RO.KW2\" open error.\n"
                          "File \"RO.BAK\" open error.\n");
    EXPECT_EQ(file_bytes("RO.BAK"), old_file);
    EXPECT_EQ(file_bytes("RO.KW2"), header());
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"DIR.KW2", "RO.BAK", "RO.KW2"}));
    EXPECT_FALSE(ran_dry());
}

TEST_F(DataFile, PinFileListsPartsWithReferenceAndValue) {
    PIN_INFO_FILE = true;
    append(rec_part(100, 200, "R", "10K", "R1"));
    append(rec_part(150, 200, "R", "", "R2"));     // no value: left out
    append(rec_part(150, 200, "R", "1K", ""));     // no reference: left out
    append(rec_part(300, 400, "ABCDEFGHIJKLMNO", "DUAL", "IC12345", 0));
    append(rec_part(300, 400, "ABCDEFGHIJKLMNO", "DUAL", "IC2", 1));
    // Has both a reference and a value, so only its deleted flag can keep it out of the list.
    Bytes dead = rec_part(0, 0, "R", "X", "R9");
    uint8_t* d = store_append(dead.data());
    ASSERT_NE(d, nullptr);
    d[REC_FLAGS] |= F_DELETED;

    ASSERT_EQ(datafile_write("board", nullptr, 0), 0);
    Bytes pin = file_bytes("BOARD.PIN");
    std::string got(pin.begin(), pin.end());
    // Pin positions are worked out from the body, whose lower right corner is the part's position,
    // at 10 per unit. The larger part at (300, 400) is 3 by 2, so its body runs from 270 to 300
    // and from 380 to 400. Pin L1 lies 10 left of it, at (260, 390), and T1 lies 10 above it, at
    // (280, 370). The last argument of rec_part picks the device and so the column of pin numbers:
    // 1 and 2, or 5 and A3.
    EXPECT_EQ(got,
              "; R1       10K\r\n"
              "     70  190 R1         1\r\n"
              "    110  190 R1         2\r\n"
              "; IC12345  DUAL\r\n"
              "    260  390 IC12345    1\r\n"
              "    280  370 IC12345    2\r\n"  // hidden pin listed like the others
              "; IC2      DUAL\r\n"
              "    260  390 IC2        5\r\n"
              "    280  370 IC2      1027\r\n");  // letter A: 1024 + 3
}

TEST_F(DataFile, PinFileIsEmptyWithoutQualifyingPartsAndItsFailuresAreReported) {
    PIN_INFO_FILE = true;
    append(rec_part(100, 200, "R", "", "R1"));
    ASSERT_EQ(datafile_write("e", nullptr, 0), 0);
    // A drawing without qualifying parts still gets a .PIN file, with no bytes in it.
    EXPECT_TRUE(file_bytes("E.PIN").empty());
    EXPECT_TRUE(file_exists("E.PIN"));

    append(rec_part(100, 200, "R", "10K", "R1"));
    const long data_bytes = 60 + 60 + 60;
    // The 180 bytes of the drawing and the first five of the pin file go through, so the drawing
    // is complete before the failure.
    fail_writes_after(data_bytes + 5);  // inside the first .PIN line
    // The y answers the question about the drawing and Enter the error message. The existing .PIN
    // file is not asked about.
    type({ch('y'), enter()});
    EXPECT_EQ(datafile_write("e", nullptr, 0), -106);
    EXPECT_EQ(file_bytes("E.KW2").size(), static_cast<size_t>(data_bytes)) << "the drawing is saved";
    EXPECT_TRUE(file_bytes("E.PIN").empty()) << "the earlier .PIN stays";
    EXPECT_EQ(messages(), "File write error.\n");

    // A directory in the way of the .PIN file: the drawing is saved, the
    // pin file cannot be created.
    fail_writes_after(-1);
    ASSERT_EQ(::mkdir("F.PIN", 0755), 0);
    type({enter()});
    // The pin file's error becomes the result of the whole save, so a negative result does not
    // mean that the drawing is missing.
    EXPECT_EQ(datafile_write("f", nullptr, 0), -103);
    EXPECT_EQ(file_bytes("F.KW2").size(), static_cast<size_t>(data_bytes));
    EXPECT_NE(messages().find("File \"F.PIN\" open error.\n"), std::string::npos) << messages();
    EXPECT_FALSE(ran_dry());
}

}  // namespace

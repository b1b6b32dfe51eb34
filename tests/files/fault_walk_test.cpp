// Every file call of the commands that write files, failed one at a time:
// Save (with its backup and pin file), eXport and Bid_out (Print_out is
// walked with the printing tests). Whatever fails, the files that were
// there before are still there byte for byte, no temporary file is left
// beside them, and the command said why it stopped.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "files/datafile.h"
#include "files_fixture.h"
#include "../support/fault_walk.h"
#include "../support/records.h"
#include "machine/dosfs.h"
#include "model/store.h"
#include "platform/input.h"
#include "print/bid_out.h"
#include "view/view.h"

namespace {

const char* const LIB_SRC =
    "#DEF R\n"
    "2 1 1\n"
    "REF R\n"
    "L0 1 -\n"
    "R0 2 -\n"
    "#DEFEND\n";

using Files = std::vector<std::pair<std::string, Bytes>>;

void put_files(const Files& files) {
    for (const auto& [name, bytes] : files) put_file(name, bytes);
}

class FaultWalk : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        load_library("test", LIB_SRC);
        sheet_set_index(0);
        view_init();
        append(rec_part(100, 100, "R", "10K", "R1"));
        append(rec_part(200, 100, "R", "", "R2"));
        append(rec_line(OBJ_WIRE, F_SEL1, 10, 10, 300, 10));
        for (int i = 0; i < 12; ++i) append(rec_point(OBJ_JUNCTION, F_SEL1, 20 + 8 * i, 40));
        append(rec_text(OBJ_LABEL, 0, 50, 60, "IN"));
    }
    void TearDown() override {
        dos_fault_reset();
        FilesTest::TearDown();
    }
    static void append(const Bytes& r) { ASSERT_NE(store_append(r.data()), nullptr); }

    // Runs the command (keys typed first) on freshly written earlier files;
    // returns its result. Keys it did not read are typed away.
    int run(const Files& before, const std::vector<TypedKey>& keys,
            const std::function<int()>& command) {
        for (const std::string& f : dir_files()) std::remove(f.c_str());
        put_files(before);
        type(keys);
        int r = command();
        while (keys_left() > 0) {
            InputEvent ev{};
            in_read_event(ev);
        }
        return r;
    }

    // The walk: before every run the earlier files are written again;
    // after a failed one `after_fault` checks them. Every failure must be
    // reported with one of `expect_messages` and leave no file that the
    // clean run did not leave.
    void walk(const Files& before, const std::vector<TypedKey>& keys,
              const std::function<int()>& command,
              const std::function<void(const std::string&)>& after_fault,
              const std::vector<std::string>& expect_messages) {
        std::vector<std::string> clean_files;
        int clean = 0;
        bool first = true;
        auto once = [&] {
            const int r = run(before, keys, command);
            if (first) clean_files = dir_files();
            first = false;
            return r;
        };
        std::size_t log_before = 0;
        fault_walk(
            [&] {
                log_before = messages().size();
                return once();
            },
            1000, clean,
            [&](const FaultPoint& p, int r) {
                EXPECT_NE(r, 0) << p.where;
                const std::string said = messages().substr(log_before);
                bool known = false;
                for (const std::string& m : expect_messages) known |= said.find(m) != std::string::npos;
                EXPECT_TRUE(known) << p.where << ": said \"" << said << "\"";
                for (const std::string& f : dir_files()) {
                    bool listed = false;
                    for (const std::string& c : clean_files) listed |= f == c;
                    EXPECT_TRUE(listed) << p.where << ": left " << f;
                }
                after_fault(p.where);
            });
        EXPECT_EQ(clean, 0) << messages();
    }
};

const Bytes OLD_DRAWING = cat({header(0), rec_point(OBJ_JUNCTION, 0, 1, 1)});
const Bytes OLD_BACKUP = header(0);
const Bytes OLD_PIN = {'o', 'l', 'd', '\r', '\n'};

TEST_F(FaultWalk, SaveWithBackupAndPinFile) {
    BACKUP_FILE = true;
    PIN_INFO_FILE = true;
    const Files before = {{"AMP.KW2", OLD_DRAWING}, {"AMP.BAK", OLD_BACKUP}, {"AMP.PIN", OLD_PIN}};
    auto save = [] { return datafile_write("amp", nullptr, 0); };
    // The clean run shows what the new drawing looks like.
    ASSERT_EQ(run(before, {ch('y')}, save), 0);
    const Bytes new_drawing = file_bytes("AMP.KW2");
    ASSERT_NE(new_drawing, OLD_DRAWING);

    walk(
        before, {ch('y'), enter()}, save,
        [&](const std::string& where) {
            // Either the drawing was not replaced and everything is as it
            // was, or only the pin file failed: then the drawing is new and
            // the old one is the backup. The old pin file stays either way.
            const Bytes kw2 = file_bytes("AMP.KW2");
            if (kw2 == OLD_DRAWING) {
                EXPECT_EQ(file_bytes("AMP.BAK"), OLD_BACKUP) << where;
            } else {
                EXPECT_EQ(kw2, new_drawing) << where;
                EXPECT_EQ(file_bytes("AMP.BAK"), OLD_DRAWING) << where;
            }
            EXPECT_EQ(file_bytes("AMP.PIN"), OLD_PIN) << where;
        },
        {"File \"AMP.KW2\" open error.", "File \"AMP.PIN\" open error.", "File write error."});
}

TEST_F(FaultWalk, FailedRenameToTheBackupStopsTheSaveAndKeepsBothFiles) {
    BACKUP_FILE = true;
    const Files before = {{"AMP.KW2", OLD_DRAWING}, {"AMP.BAK", OLD_BACKUP}};
    // Renames of a save with a backup: the old backup aside, the drawing to
    // the backup, the new file over the drawing.
    dos_fault_reset();
    dos_fault_arm(DOS_CALL_RENAME, 2);
    EXPECT_EQ(run(before, {ch('y'), enter()}, [] { return datafile_write("amp", nullptr, 0); }), -103);
    EXPECT_EQ(file_bytes("AMP.KW2"), OLD_DRAWING);
    EXPECT_EQ(file_bytes("AMP.BAK"), OLD_BACKUP);
    EXPECT_EQ(dir_files(), (std::vector<std::string>{"AMP.BAK", "AMP.KW2"}));
    EXPECT_EQ(messages(), "File \"AMP.KW2\" open error.\n");
}

TEST_F(FaultWalk, ExportOfTheSelection) {
    BACKUP_FILE = true;
    const Files before = {{"PART.KW2", OLD_DRAWING}, {"PART.BAK", OLD_BACKUP}};
    const DataOffset off{-10, -10};
    walk(
        before, {ch('y'), enter()}, [&] { return datafile_write("part", &off, 1); },
        [&](const std::string& where) {
            EXPECT_EQ(file_bytes("PART.KW2"), OLD_DRAWING) << where;
            EXPECT_EQ(file_bytes("PART.BAK"), OLD_BACKUP) << where;
        },
        {"File \"PART.KW2\" open error.", "File write error."});
}

TEST_F(FaultWalk, BidOut) {
    const Files before = {{"NONAME.BID", OLD_PIN}};
    walk(
        before, {enter(), ch('Y'), enter()}, [] { return bid_out(""); },
        [&](const std::string& where) { EXPECT_EQ(file_bytes("NONAME.BID"), OLD_PIN) << where; },
        {"File open error.", "File write error."});
}

}  // namespace

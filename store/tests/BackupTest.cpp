// Backups of the data files: what is copied, the ten kept, and a restore that
// first keeps the state it replaces.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileAttributes.h"
#include "store/Backup.h"
#include "store/DeletedFilesBackup.h"
#include "platform/Errors.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::store {
namespace {

using testing::FaultyFileSystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Builds 13 December 2026 at 14:minute:second, so tests tell backups apart by the second.
platform::LocalDateTime at(int second, int minute = 5) {
    return {2026, 12, 13, 14, minute, second};
}

class BackupTest : public ::testing::Test {
protected:
    // Points file attributes at the in-memory store for each test so hidden flags can be read
    // back, and clears it afterwards.
    void SetUp() override { platform::setFileAttributes(&attributes); }
    void TearDown() override { platform::setFileAttributes(nullptr); }

    // Writes the five files a backup copies, each holding the tag and its role, so a read shows
    // which round of writes a copy came from.
    void writeDataFiles(const std::string& tag) {
        writeBytes(dir / "vantorwick.dat", tag + "-register");
        writeBytes(dir / "clientsdetails.dat", tag + "-details");
        writeBytes(dir / "clients_refs.dat", tag + "-refs");
        writeBytes(dir / "Reminders.dat", tag + "-reminders");
        writeBytes(dir / "vantorwick.dll", tag + "-code");
    }

    TempFolder dir;
    platform::MemoryFileAttributes attributes;
};

// The folder also holds a document and its notes, which must not be copied.
TEST_F(BackupTest, copiesTheDataFilesThatExistButNoDocumentOrNotes) {
    writeDataFiles("one");
    writeBytes(dir / "Letter.doc", "document");
    writeBytes(dir / "Letter.doc.txt", "notes");

    const auto backup = backupDataFiles(dir.path(), at(9));

    // The folder is named year-month-day_hour-minute-second from the given time, inside a hidden
    // backup folder.
    EXPECT_EQ(backup, dir.path() / "backup" / "2026-12-13_14-05-09");
    EXPECT_TRUE(attributes.isHidden(dir.path() / "backup"));
    EXPECT_EQ(readBytes(backup / "vantorwick.dat"), "one-register");
    EXPECT_EQ(readBytes(backup / "clientsdetails.dat"), "one-details");
    EXPECT_EQ(readBytes(backup / "clients_refs.dat"), "one-refs");
    EXPECT_EQ(readBytes(backup / "Reminders.dat"), "one-reminders");
    EXPECT_EQ(readBytes(backup / "vantorwick.dll"), "one-code");
    EXPECT_FALSE(fs::exists(backup / "Amendment.csv")) << "there was none";
    EXPECT_FALSE(fs::exists(backup / "Letter.doc"));
    EXPECT_FALSE(fs::exists(backup / "Letter.doc.txt"));
}

TEST_F(BackupTest, keepsTheLastTenAndNeverReusesAFolderWithinOneSecond) {
    writeDataFiles("x");
    // Twelve backups at seconds 0 to 11 and a thirteenth again at second 11. That one gets the
    // suffix _2, and pruning to ten drops seconds 0, 1 and 2.
    for (int i = 0; i < 12; ++i)
        backupDataFiles(dir.path(), at(i));
    const auto sameSecond = backupDataFiles(dir.path(), at(11));
    EXPECT_EQ(sameSecond.filename(), "2026-12-13_14-05-11_2");

    const auto backups = listBackups(dir.path());
    ASSERT_EQ(backups.size(), 10u);
    // listBackups() returns the oldest first, and the suffixed folder sorts after its plain twin.
    EXPECT_EQ(backups.front().filename(), "2026-12-13_14-05-03");
    EXPECT_EQ(backups.back().filename(), "2026-12-13_14-05-11_2");
}

TEST_F(BackupTest, aFailedCopyLeavesNoHalfBackupBehind) {
    writeDataFiles("x");
    {
        FaultyFileSystem faulty;
        faulty.failAfterBytes(20);
        // The copy throws partway, and no backup folder may remain to be listed.
        EXPECT_THROW(backupDataFiles(dir.path(), at(1)), FileError);
    }
    EXPECT_TRUE(listBackups(dir.path()).empty());
}

TEST_F(BackupTest, restorePutsTheBackupBackAfterKeepingTheCurrentState) {
    writeDataFiles("old");
    const auto backup = backupDataFiles(dir.path(), at(1));
    writeDataFiles("new");
    writeBytes(dir / "Amendment.csv", "log since");

    // restoreBackup() returns a result whose safety member is the backup of the state it replaced.
    const auto safety = restoreBackup(dir.path(), backup, at(2)).safety;

    EXPECT_EQ(readBytes(dir / "vantorwick.dat"), "old-register");
    EXPECT_EQ(readBytes(dir / "clients_refs.dat"), "old-refs");
    EXPECT_EQ(readBytes(dir / "vantorwick.dll"), "old-code");
    // A file absent from the backup is removed by the restore, though the safety backup keeps it.
    EXPECT_FALSE(fs::exists(dir / "Amendment.csv")) << "it did not exist at the backup";
    // Restored files come back hidden.
    EXPECT_TRUE(attributes.isHidden(dir / "vantorwick.dat"));
    EXPECT_EQ(readBytes(safety / "vantorwick.dat"), "new-register");
    EXPECT_EQ(readBytes(safety / "Amendment.csv"), "log since");
    EXPECT_EQ(readBytes(backup / "vantorwick.dat"), "old-register") << "the backup stays";
}

TEST_F(BackupTest, restoreOfTheOldestOfTenKeepsItUntilItIsCopied) {
    writeDataFiles("first");
    const auto oldest = backupDataFiles(dir.path(), at(0));
    writeDataFiles("later");
    for (int i = 1; i < 10; ++i)
        backupDataFiles(dir.path(), at(i));

    // The safety backup made here is the eleventh, and pruning must not take the backup being
    // restored before its files are copied back.
    restoreBackup(dir.path(), oldest, at(30));

    EXPECT_EQ(readBytes(dir / "vantorwick.dat"), "first-register");
    // Ten remain after the safety backup, and the restored one is among them.
    EXPECT_EQ(listBackups(dir.path()).size(), 10u);
    EXPECT_TRUE(fs::exists(oldest)) << "the backup restored is never pruned by it";
}

TEST_F(BackupTest, restoreRefusesAFolderThatHoldsNoBackup) {
    writeDataFiles("now");
    fs::create_directory(dir / "empty");
    // An empty folder and a missing one are both refused with FileError before anything is
    // changed.
    EXPECT_THROW(restoreBackup(dir.path(), dir / "empty", at(1)), FileError);
    EXPECT_THROW(restoreBackup(dir.path(), dir / "missing", at(1)), FileError);
    EXPECT_EQ(readBytes(dir / "vantorwick.dat"), "now-register");
    // The refused restores made no safety backup either.
    EXPECT_TRUE(listBackups(dir.path()).empty());
}

}  // namespace
}  // namespace vantor::store

namespace vantor::store {
namespace {

// Documents and notes deleted after a backup was taken travel with it, at
// their place on the drive, and come back where they were.
TEST(DeletedFilesBackupTest, deletedFilesAreKeptAndPutBackWhereTheyWere) {
    // The drive is the root that deleted files are kept relative to, and the backup sits inside
    // it.
    testing::TempFolder drive;
    const fs::path backup = drive / "backup" / "2026-12-13_14-05-09";
    fs::create_directories(backup);
    fs::create_directories(drive / "Case A");
    testing::writeBytes(drive / "Case A/letter.doc", "letter");
    testing::writeBytes(drive / "Case A/letter.doc.txt", "{\\rtf1 notes}");
    for (const char* name : {"Case A/letter.doc", "Case A/letter.doc.txt"}) {
        // keepDeletedFile() copies the file into the backup's files folder at its path relative to
        // the drive; the caller deletes it afterwards.
        keepDeletedFile(backup, drive / name, drive.path());
        fs::remove(drive / name);
    }
    EXPECT_EQ(testing::readBytes(backup / "files/Case A/letter.doc"), "letter");

    // A file of that name made since is left as it is.
    testing::writeBytes(drive / "Case A/letter.doc.txt", "newer");
    // Returns the paths it put back; the notes file is not among them because a file of that name
    // exists again.
    const std::vector<fs::path> back = restoreDeletedFiles(backup, drive.path());
    EXPECT_EQ(back, std::vector<fs::path>{drive / "Case A/letter.doc"});
    EXPECT_EQ(testing::readBytes(drive / "Case A/letter.doc"), "letter");
    EXPECT_EQ(testing::readBytes(drive / "Case A/letter.doc.txt"), "newer");
    // No temporary .restoring file is left beside the restored document.
    EXPECT_FALSE(fs::exists(drive / "Case A/letter.doc.restoring"));
}

TEST(DeletedFilesBackupTest, aFileOffTheDriveIsNotKeptAndALinkIsNotFollowed) {
    testing::TempFolder drive;
    testing::TempFolder elsewhere;
    const fs::path backup = drive / "backup" / "2026-12-13_14-05-09";
    fs::create_directories(backup);
    testing::writeBytes(elsewhere / "outside.doc", "x");
    // A file outside the drive has no place under files, so it is refused and the files folder is
    // never made.
    EXPECT_THROW(keepDeletedFile(backup, elsewhere / "outside.doc", drive.path()), FileError);
    EXPECT_FALSE(fs::exists(backup / "files"));

    // A link planted in the backup brings nothing from outside onto the drive.
    fs::create_directories(backup / "files");
    fs::create_symlink(elsewhere / "outside.doc", backup / "files/planted.doc");
    // The planted link points off the drive, so the restore puts nothing back and returns an empty
    // list.
    EXPECT_TRUE(restoreDeletedFiles(backup, drive.path()).empty());
    EXPECT_FALSE(fs::exists(drive / "planted.doc"));
}

}  // namespace
}  // namespace vantor::store

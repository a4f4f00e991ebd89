// Restoring a backup when things are not as they seem: another writer holds
// the folder, links are planted, the disk fills, the program is killed, a
// FIFO sits where a data file was, the backup is damaged or incomplete.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/FileAttributes.h"
#include "store/Backup.h"
#include "store/FolderLock.h"
#include "store/ReplacementSet.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::store {
namespace {

using testing::FaultyFileSystem;
using testing::readBytes;
using testing::TempFolder;
using testing::inChild;
using testing::writeBytes;

// A fixed day with a chosen minute, so each backup and restore in a test gets its own time.
platform::LocalDateTime at(int minute) {
    return {2026, 12, 13, 14, minute, 0};
}

class RestoreSafetyTest : public ::testing::Test {
protected:
    // Every test runs with memory attributes. TearDown also puts the lock wait back to 5000 ms,
    // because one test shortens it.
    void SetUp() override { platform::setFileAttributes(&attributes); }
    void TearDown() override {
        platform::setFileAttributes(nullptr);
        setFolderLockWait(std::chrono::milliseconds(5000));
    }

    // Two whole registers of records, and the other data files.
    void writeDataFiles(char tag, std::size_t registerBytes = 2020) {
        // 2020 bytes are two 1010-byte case records. One tag byte fills every file, so expectLive
        // can tell which version is live.
        writeBytes(dir / "vantorwick.dat", std::string(registerBytes, tag));
        writeBytes(dir / "clientsdetails.dat", std::string(409, tag));
        writeBytes(dir / "clients_refs.dat", std::string(110, tag));
        writeBytes(dir / "Reminders.dat", std::string(1088, tag));
        // The log line ends with CR LF, so its last line is whole.
        writeBytes(dir / "Amendment.csv", std::string(1, tag) + ",log\r\n");
    }
    // The backup of 'o' (old) data, with 'n' (new) data live.
    fs::path oldBackupNewLive() {
        writeDataFiles('o');
        // The backup holds the 'o' files, and the live files are then overwritten with 'n'.
        const fs::path backup = backupDataFiles(dir.path(), at(1));
        writeDataFiles('n');
        return backup;
    }
    void expectLive(char tag) {
        EXPECT_EQ(readBytes(dir / "vantorwick.dat"), std::string(2020, tag));
        EXPECT_EQ(readBytes(dir / "clientsdetails.dat"), std::string(409, tag));
        EXPECT_EQ(readBytes(dir / "clients_refs.dat"), std::string(110, tag));
        EXPECT_EQ(readBytes(dir / "Reminders.dat"), std::string(1088, tag));
        EXPECT_EQ(readBytes(dir / "Amendment.csv"), std::string(1, tag) + ",log\r\n");
    }
    // Names containing ".vwtmp-" or ".restoring" are the temporaries a restore uses, and none may
    // survive it.
    std::vector<std::string> temporariesLeft() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".vwtmp-") != std::string::npos ||
                e.path().filename().string().find(".restoring") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    }

    TempFolder dir;
    TempFolder outside;
    platform::MemoryFileAttributes attributes;
};

TEST_F(RestoreSafetyTest, aHeldLockMakesRestoreWaitThenRefuseChangingNothing) {
    const fs::path backup = oldBackupNewLive();
    // 200 ms, so the refusal comes quickly instead of after the default 5 s.
    setFolderLockWait(std::chrono::milliseconds(200));
    {
        testing::HeldLock other(dir.path());
        EXPECT_THROW(restoreBackup(dir.path(), backup, at(2)), FileError);
    }
    expectLive('n');
    // Only the backup made by oldBackupNewLive exists, so the refused restore made no safety
    // backup.
    EXPECT_EQ(listBackups(dir.path()).size(), 1u) << "no safety backup either";
}

TEST_F(RestoreSafetyTest, plantedLinksAreReplacedNeverWrittenThrough) {
    struct Case {
        const char* name;
        const char* planted;  // a link at this name points outside the drive
    };
    // The first case plants a link at a temporary's name, the second in place of a live data file.
    for (const Case& c : {Case{"old fixed temporary name", "vantorwick.dat.restoring"},
                          Case{"a data file itself", "Reminders.dat"}}) {
        SCOPED_TRACE(c.name);
        const fs::path backup = oldBackupNewLive();
        const fs::path victim = outside / (std::string(c.planted) + ".victim");
        writeBytes(victim, "outside");
        fs::remove(dir / c.planted);
        // The link points into the other temporary folder, outside the drive.
        fs::create_symlink(victim, dir / c.planted);

        restoreBackup(dir.path(), backup, at(2));

        // An unchanged victim shows the restore replaced the link rather than writing through it.
        EXPECT_EQ(readBytes(victim), "outside");
        EXPECT_FALSE(fs::is_symlink(dir / "vantorwick.dat"));
        EXPECT_FALSE(fs::is_symlink(dir / "Reminders.dat"));
        EXPECT_EQ(readBytes(dir / "Reminders.dat"), std::string(1088, 'o'));
        // Cleans up, so the next case's oldBackupNewLive starts with no earlier backup and no
        // leftover link.
        fs::remove_all(dir / "backup");
        fs::remove(dir / "vantorwick.dat.restoring");
    }
}

TEST_F(RestoreSafetyTest, aBackupFolderThatIsALinkIsRefusedAndNothingOutsideIsPruned) {
    writeDataFiles('n');
    // Folders outside the drive whose names look like backups.
    for (int i = 0; i < 12; ++i)
        fs::create_directories(outside / ("2020-01-01_00-00-" + std::to_string(10 + i)));
    // The backup folder itself is a link to the outside folder with the twelve look-alike folders.
    fs::create_directory_symlink(outside.path(), dir / "backup");

    EXPECT_THROW(backupDataFiles(dir.path(), at(1)), FileError);

    EXPECT_TRUE(listBackups(dir.path()).empty());
    std::size_t left = 0;
    // All twelve outside folders must still be there after the refused backup.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside.path()))
        ++left;
    EXPECT_EQ(left, 12u);
}

TEST_F(RestoreSafetyTest, aFullDiskReplacesNothingAndLeavesNoTemporary) {
    writeDataFiles('o');
    // The log is large in the backup, so the disk fills while it is copied,
    // after the files before it were written.
    writeBytes(dir / "Amendment.csv", std::string(20000, 'o') + "\r\n");
    const fs::path backup = backupDataFiles(dir.path(), at(1));
    writeDataFiles('n');
    // The live 'n' files total 2020 + 409 + 110 + 1088 + 7 = 3634 bytes.
    std::uint64_t live = 0;
    for (const char* f : {"vantorwick.dat", "clientsdetails.dat", "clients_refs.dat",
                          "Reminders.dat", "Amendment.csv"})
        live += fs::file_size(dir / f);
    std::string message;
    {
        FaultyFileSystem faulty;
        // The safety backup and its list, then most of the small files.
        faulty.failAfterBytes(live + 300 + 2020 + 409 + 110 + 1088);
        try {
            restoreBackup(dir.path(), backup, at(2));
        } catch (const FileError& e) {
            message = e.what();
        }
    }
    // The error names the file where the disk filled and says no live file changed.
    EXPECT_NE(message.find("Amendment.csv"), std::string::npos) << message;
    EXPECT_NE(message.find("no data file was replaced"), std::string::npos) << message;
    expectLive('n');
    EXPECT_TRUE(temporariesLeft().empty());
    EXPECT_FALSE(fs::exists(dir / std::string(kJournalFileName)));
}

TEST_F(RestoreSafetyTest, aRestoreKilledMidwayIsFinishedByTheNextProgram) {
    const fs::path backup = oldBackupNewLive();
    // The restore runs in a child process, and inChild hands back how it ended. An exit inside the
    // hook stands in for the program being killed.
    const int status = inChild([&] {
        FaultyFileSystem faulty;
        // The hook runs before each rename. Exiting at clients_refs.dat leaves the register and
        // client details already renamed.
        faulty.beforeRename = [](const fs::path&, const fs::path& to) {
            if (to.filename() == "clients_refs.dat")
                ::_exit(7);  // killed after the register and client details took their names
        };
        restoreBackup(dir.path(), backup, at(2));
        return 0;
    });
    // 7 shows the child ended inside the hook, not by finishing the restore.
    ASSERT_EQ(status, 7);
    EXPECT_EQ(readBytes(dir / "vantorwick.dat"), std::string(2020, 'o')) << "cut off midway";
    EXPECT_EQ(readBytes(dir / "clients_refs.dat"), std::string(110, 'n')) << "cut off midway";

    { const FolderLock next(dir.path()); }

    // Taking the folder lock here finished the restore from its journal, so all five files now
    // hold 'o'.
    expectLive('o');
    EXPECT_FALSE(fs::exists(dir / std::string(kJournalFileName)));
    EXPECT_TRUE(temporariesLeft().empty());
}

TEST_F(RestoreSafetyTest, aRenameFailingMidwaySaysWhatWasReplacedAndTheNextProgramFinishes) {
    const fs::path backup = oldBackupNewLive();
    std::string message;
    {
        FaultyFileSystem faulty;
        bool failed = false;
        // The hook throws only the first time, so the renames made later by the next lock holder
        // succeed.
        faulty.beforeRename = [&](const fs::path&, const fs::path& to) {
            if (to.filename() == "clients_refs.dat" && !failed) {
                failed = true;
                throw FileError::fromErrno("rename", to, EIO);
            }
        };
        try {
            restoreBackup(dir.path(), backup, at(2));
        } catch (const FileError& e) {
            message = e.what();
        }
    }
    // Files are listed in the order the restore renames them, split at the one that failed.
    EXPECT_NE(message.find("replaced: vantorwick.dat, clientsdetails.dat; not yet replaced: "
                           "clients_refs.dat, Reminders.dat, Amendment.csv"),
              std::string::npos)
        << message;
    { const FolderLock next(dir.path()); }
    expectLive('o');
}

TEST_F(RestoreSafetyTest, aFifoInPlaceOfADataFileNeitherHangsNorStopsTheRestore) {
    const fs::path backup = oldBackupNewLive();
    fs::remove(dir / "Reminders.dat");
    ASSERT_EQ(::mkfifo((dir / "Reminders.dat").c_str(), 0600), 0);
    // The system attributes are put back because they open the file, which makes a FIFO matter.
    // The restore must still finish in the child with status 0.
    platform::setFileAttributes(nullptr);  // the system's, which open the file

    EXPECT_EQ(inChild([&] {
                  restoreBackup(dir.path(), backup, at(2));
                  return 0;
              }),
              0);
    expectLive('o');
}

TEST_F(RestoreSafetyTest, restoreKeepsTheLiveFilesOwnerAndMode) {
    const fs::path backup = oldBackupNewLive();
    // 0640 differs from the mode writeBytes gives, and only root can change the owner, so the
    // owner check runs only as root.
    ASSERT_EQ(::chmod((dir / "vantorwick.dat").c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "vantorwick.dat").c_str(), 65534, 65534), 0);
    }

    restoreBackup(dir.path(), backup, at(2));

    struct stat st {};
    ASSERT_EQ(::stat((dir / "vantorwick.dat").c_str(), &st), 0);
    // Only the permission bits are compared, not the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(readBytes(dir / "vantorwick.dat"), std::string(2020, 'o'));
}

TEST_F(RestoreSafetyTest, aDamagedOrIncompleteBackupIsRefusedUnlessPartial) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& backup)> damage;
        const char* faultyFile;
        const char* reason;
    };
    // damage breaks the backup in one way, faultyFile is the live file a partial restore must
    // keep, and reason is a phrase the refusal must contain. 1500 bytes is no multiple of 1010,
    // and the message differs with and without contents.lst.
    const std::vector<Case> cases = {
        {"register cut short",
         [](const fs::path& b) { fs::resize_file(b / "vantorwick.dat", 1500); }, "vantorwick.dat",
         "cut short"},
        {"no list, register not whole records",
         [](const fs::path& b) {
             fs::remove(b / "contents.lst");
             fs::resize_file(b / "vantorwick.dat", 1500);
         },
         "vantorwick.dat", "not whole records"},
        {"no list, client details missing",
         [](const fs::path& b) {
             fs::remove(b / "contents.lst");
             fs::remove(b / "clientsdetails.dat");
         },
         "clientsdetails.dat", "missing"},
        {"listed file missing", [](const fs::path& b) { fs::remove(b / "Reminders.dat"); },
         "Reminders.dat", "missing"},
        {"no list, log's last line cut",
         [](const fs::path& b) {
             fs::remove(b / "contents.lst");
             writeBytes(b / "Amendment.csv", "o,lo");
         },
         "Amendment.csv", "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes earlier cases' backups so that exactly one backup exists before the restore.
        fs::remove_all(dir / "backup");
        const fs::path backup = oldBackupNewLive();
        c.damage(backup);

        try {
            restoreBackup(dir.path(), backup, at(2));
            ADD_FAILURE() << "restored a damaged backup";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        expectLive('n');
        EXPECT_EQ(listBackups(dir.path()).size(), 1u);

        // A partial restore brings back every other file and keeps the faulty one live, reporting
        // it in kept.
        const auto outcome = restoreBackup(dir.path(), backup, at(2), /*partial=*/true);
        ASSERT_EQ(outcome.kept.size(), 1u);
        EXPECT_EQ(outcome.kept[0].file, c.faultyFile);
        for (const char* f : {"vantorwick.dat", "clientsdetails.dat", "Reminders.dat"}) {
            const std::string live = readBytes(dir / f);
            // The faulty file still holds 'n' and the others hold 'o'.
            EXPECT_EQ(live.substr(0, 1), f == std::string(c.faultyFile) ? "n" : "o") << f;
        }
    }
}

TEST_F(RestoreSafetyTest, theBackupRestoredIsNeverPrunedByIt) {
    writeDataFiles('o');
    // The oldest backup is at minute 0, then nine more at minutes 1 to 9. The two restores add
    // safety backups at 30 and 31, and the restored backup must outlive any pruning they cause.
    const fs::path oldest = backupDataFiles(dir.path(), at(0));
    writeDataFiles('n');
    for (int i = 1; i < 10; ++i)
        backupDataFiles(dir.path(), at(i));

    restoreBackup(dir.path(), oldest, at(30));
    restoreBackup(dir.path(), oldest, at(31));

    expectLive('o');
    EXPECT_TRUE(fs::exists(oldest / "vantorwick.dat"));
}

TEST_F(RestoreSafetyTest, onlyABackupOfThisDriveIsRestored) {
    writeDataFiles('n');
    // The name has a backup's form and the folder holds a register, but it lies outside the
    // drive's own backups.
    const fs::path elsewhere = outside / "2026-12-13_14-01-00";
    fs::create_directories(elsewhere);
    writeBytes(elsewhere / "vantorwick.dat", std::string(1010, 'x'));
    EXPECT_THROW(restoreBackup(dir.path(), elsewhere, at(2)), FileError);
    expectLive('n');
}

// ---- the journal and leftovers every program tidies up ----

pid_t goneProcess() {
    // The child exits at once and is reaped, so its pid names a process that has ended.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(RestoreSafetyTest, takingTheLockRemovesTemporariesOfGoneProcessesOnly) {
    // The pattern is the data file's name, ".vwtmp-", the owner's pid, "-", then a number.
    const std::string gone =
        "vantorwick.dat.vwtmp-" + std::to_string(goneProcess()) + "-12345";
    const std::string mine = "vantorwick.dat.vwtmp-" + std::to_string(::getpid()) + "-1";
    fs::create_directory(dir / "Case");
    writeBytes(dir / gone, "copy");
    // substr(14) drops "vantorwick.dat", so the same gone-process suffix is put on a file in a
    // subfolder, and cleanup must reach it there.
    writeBytes(dir / "Case" / ("notes.txt" + gone.substr(14)), "copy");
    writeBytes(dir / mine, "in use");
    // A dotted name without the temporary marker must be left alone.
    writeBytes(dir / "report.2024.1", "a user's file");

    { const FolderLock lock(dir.path()); }

    EXPECT_FALSE(fs::exists(dir / gone));
    EXPECT_FALSE(fs::exists(dir / "Case" / ("notes.txt" + gone.substr(14))));
    // This process is alive, so its own temporary stays.
    EXPECT_TRUE(fs::exists(dir / mine));
    EXPECT_TRUE(fs::exists(dir / "report.2024.1"));
}

TEST_F(RestoreSafetyTest, aJournalNamingAnythingButFilesOfTheFolderIsSetAsideUnused) {
    writeBytes(outside / "target", "outside");
    writeBytes(dir / "x.vwtmp-1-2", "planted");
    // A header line, then a rename whose target climbs out of the folder through "..".
    writeBytes(dir / std::string(kJournalFileName),
               "vantorwick journal 1\nrename x.vwtmp-1-2 ../" +
                   outside.path().filename().string() + "/target\n");

    { const FolderLock lock(dir.path()); }

    // The outside file is untouched, and the journal is set aside under the ".unknown" suffix
    // instead of being replayed.
    EXPECT_EQ(readBytes(outside / "target"), "outside");
    EXPECT_FALSE(fs::exists(dir / std::string(kJournalFileName)));
    EXPECT_TRUE(fs::exists(dir / (std::string(kJournalFileName) + ".unknown")));
}

TEST_F(RestoreSafetyTest, aFailedFolderFlushIsReported) {
    // Syncing a folder that does not exist throws rather than passing silently.
    EXPECT_THROW(fileSystem().syncFolder(dir / "no-such-folder"), FileError);
}

}  // namespace
}  // namespace vantor::store

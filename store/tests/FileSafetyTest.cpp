// What the store does when a file is not what it seems, when looking at it
// fails, and when another writer holds the folder.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/FileAttributes.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/FolderLock.h"
#include "store/ReminderFile.h"
#include "store/WorkingFiles.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::store {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// The user and group id that files are given to, and that the child takes on when the tests run as
// root.
constexpr uid_t kNobody = 65534;

CaseRecord titled(const std::string& title) {
    CaseRecord r;
    r.client_name = "Ann Smith";
    r.status = "OPEN";
    r.title = title;
    return r;
}

// Runs `work` in a child process, as an ordinary user when the tests run as
// root (root passes every permission check), and returns its exit status.
int runAsOrdinaryUser(const std::function<int()>& work) {
    // When root, the child drops its group before its user, since once the user is dropped the
    // group can no longer be changed.
    return testing::inChild(work, 10, [] {
        return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
    });
}

// The reason of the FileError `action` throws, or "no error".
std::string reasonOf(const std::function<void()>& action) {
    // Exceptions other than FileError pass through.
    try {
        action();
    } catch (const FileError& e) {
        return e.reason();
    }
    return "no error";
}

class FileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setFileAttributes(&attributes); }
    void TearDown() override {
        platform::setFileAttributes(nullptr);
        // Tests shorten the lock wait, so it goes back to five seconds for the next test.
        setFolderLockWait(std::chrono::milliseconds(5000));
    }

    fs::path registerPath() const { return folder / "vantorwick.dat"; }

    TempFolder folder;
    platform::MemoryFileAttributes attributes;
};

TEST_F(FileSafetyTest, aFifoDeviceOrFolderInPlaceOfADataFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::string_view file;
        std::function<void(const fs::path&)> make;
        std::function<void(const fs::path& folder)> use;
    };
    // Opening a FIFO for reading blocks until a writer comes, so it must be refused before it is
    // read. A link to /dev/zero gives a device that reads zeros without end.
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
    const auto device = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
    const auto directory = [](const fs::path& p) { fs::create_directory(p); };
    const Case cases[] = {
        {"register FIFO", kRegisterFileName, fifo, [](auto& f) { CaseRegister(f).count(); }},
        {"register folder", kRegisterFileName, directory,
         [](auto& f) { CaseRegister(f).readAll(); }},
        {"register FIFO, append", kRegisterFileName, fifo,
         [](auto& f) { CaseRegister(f).append(titled("x")); }},
        {"reminders device", kReminderFileName, device, [](auto& f) { ReminderFile(f).readAll(); }},
        {"log FIFO", kAmendmentLogFileName, fifo, [](auto& f) { AmendmentLog(f).readEntries(); }},
        {"log FIFO, append", kAmendmentLogFileName, fifo,
         [](auto& f) { AmendmentLog(f).append({}); }},
        {"loader setting FIFO", kLoaderCfg, fifo, [](auto& f) { readSetting(f, kLoaderCfg); }},
        {"loader setting device", kLoaderCfg, device, [](auto& f) { readSetting(f, kLoaderCfg); }},
    };
    // Each case gets its own folder, so the object made is the only thing there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        c.make(own / c.file);
        // The failure must be a FileError saying the file is not regular, not a hang or an empty
        // read.
        EXPECT_NE(reasonOf([&] { c.use(own.path()); }).find("not a regular file"),
                  std::string::npos);
    }
}

TEST_F(FileSafetyTest, onlyNoSuchFileMeansMissing) {
    // A plain absence is the one case where exists() answers false.
    EXPECT_FALSE(CaseRegister(folder.path()).exists());

    fs::create_symlink(folder / "gone.dat", registerPath());
    // A dangling link is an error, not a missing file.
    EXPECT_EQ(reasonOf([&] { CaseRegister(folder.path()).exists(); }),
              "the link points to nothing");
    fs::remove(registerPath());

    // A link to itself fails with the symbolic link loop error.
    fs::create_symlink(registerPath(), registerPath());
    EXPECT_EQ(reasonOf([&] { CaseRegister(folder.path()).exists(); }),
              "Too many levels of symbolic links");
    fs::remove(registerPath());

    testing::FaultyFileSystem faulty;
    faulty.failStatus(registerPath(), EIO);
    EXPECT_EQ(reasonOf([&] { CaseRegister(folder.path()).exists(); }), "Input/output error");
    // ensureExists() must not create the register when it cannot tell whether one is there.
    EXPECT_EQ(reasonOf([&] { CaseRegister(folder.path()).ensureExists(); }), "Input/output error");
    EXPECT_FALSE(fs::exists(registerPath()));
}

TEST_F(FileSafetyTest, aFolderWithoutSearchPermissionIsReportedNotTakenAsEmpty) {
    const fs::path shared = folder / "case";
    fs::create_directory(shared);
    // The temp folder is opened to all so the child, as another user, can reach the case folder
    // inside it.
    fs::permissions(folder.path(), fs::perms::all);
    writeBytes(shared / "VANTORWICK.DAT", encodeRecord(titled("kept")));
    // The case folder belongs to the child's user, so only the owner bits of each mode apply.
    ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);

    for (const auto mode : {0300, 0600}) {  // cannot be listed; cannot be searched
        SCOPED_TRACE(mode);
        ::chmod(shared.c_str(), static_cast<mode_t>(mode));
        const int status = runAsOrdinaryUser([&] {
            // The child passes only if it gets Permission denied, not a freshly made register.
            const std::string reason = reasonOf([&] { CaseRegister(shared).ensureExists(); });
            return reason == "Permission denied" ? 0 : 1;
        });
        ::chmod(shared.c_str(), 0700);
        // Full access is given back before the checks, so the parent can read the folder.
        EXPECT_EQ(status, 0);
        // Unable to list the folder, the store cannot see the upper-case register, and a
        // lower-case file made here would be a second register.
        EXPECT_FALSE(fs::exists(shared / "vantorwick.dat")) << "a second register was made";
        EXPECT_EQ(readBytes(shared / "VANTORWICK.DAT"), encodeRecord(titled("kept")));
    }
}

TEST_F(FileSafetyTest, createNewNeverWritesThroughALink) {
    writeBytes(folder / "victim", "precious");
    fs::create_symlink(folder / "victim", folder / "temp");
    // CreateNew fails on any existing name, a link included, so the link's target is never opened.
    EXPECT_EQ(reasonOf([&] { fileSystem().open(folder / "temp", OpenMode::CreateNew); }),
              "File exists");
    EXPECT_EQ(readBytes(folder / "victim"), "precious");
}

TEST_F(FileSafetyTest, replacementIgnoresWhatLiesAtItsTemporaryNameAndLeavesNothingBehind) {
    const CaseRegister reg(folder.path());
    reg.createEmpty();
    reg.append(titled("a"));
    writeBytes(folder / "victim", "precious");
    fs::create_symlink(folder / "victim", folder / "vantorwick.new");

    // The link at the temporary name is not written through; the replacement still succeeds and
    // keeps the one record.
    reg.replaceWhole("vantorwick.new", [](char*) { return true; });
    EXPECT_EQ(readBytes(folder / "victim"), "precious");
    EXPECT_EQ(reg.count(), 1u);

    testing::FaultyFileSystem faulty;
    faulty.failAfterBytes(10);
    EXPECT_THROW(reg.replaceWhole("vantorwick.new", [](char*) { return true; }), FileError);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // After the failed replacement only the lock file, the register, the link and the victim
    // remain.
    EXPECT_EQ(names, (std::vector<std::string>{".vantorwick.lck", "vantorwick.dat",
                                               "vantorwick.new", "victim"}));
}

TEST_F(FileSafetyTest, replacementKeepsTheOldModeAndOwner) {
    const CaseRegister reg(folder.path());
    // Each mode, read-only included, survives the replacement unchanged.
    for (const auto mode : {fs::perms(0600), fs::perms(0444), fs::perms(0640)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        writeBytes(registerPath(), encodeRecord(titled("a")));
        fs::permissions(registerPath(), mode);
        reg.replaceWhole("vantorwick.new", [](char*) { return true; });
        EXPECT_EQ(fs::status(registerPath()).permissions(), mode);
        fs::remove(registerPath());
    }
    // Only root can give a file to another owner, so the owner check is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file away needs root";
    writeBytes(registerPath(), encodeRecord(titled("a")));
    ASSERT_EQ(::chown(registerPath().c_str(), kNobody, kNobody), 0);
    reg.replaceWhole("vantorwick.new", [](char*) { return true; });
    struct stat st {};
    ASSERT_EQ(::stat(registerPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
}

TEST_F(FileSafetyTest, aNewRegisterIsTheUsersAlone) {
    CaseRegister(folder.path()).replaceWhole("vantorwick.new", [](char*) { return true; });
    // With no register before, the one made gets mode 0600.
    EXPECT_EQ(fs::status(registerPath()).permissions(), fs::perms(0600));
}

TEST_F(FileSafetyTest, everyFileCreatedIsTheUsersAlone) {
    const fs::path dir = folder.path();
    CaseRegister(dir).createEmpty();
    writeSetting(dir, Setting::WarningBeep, "False");
    ReminderFile(dir).append(ReminderRecord{});
    // Bleep is the file that writeSetting() writes for WarningBeep.
    for (const char* name : {"vantorwick.dat", "Bleep", "Reminders.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::status(dir / name).permissions(), fs::perms(0600));
    }
    // A file that exists keeps its mode when it is written again.
    fs::permissions(dir / "Bleep", fs::perms(0644));
    writeSetting(dir, Setting::WarningBeep, "True");
    // Writing the existing setting again keeps its 0644.
    EXPECT_EQ(fs::status(dir / "Bleep").permissions(), fs::perms(0644));
}

TEST_F(FileSafetyTest, replacementIsHiddenAndLockedWhenItTakesTheName) {
    const CaseRegister reg(folder.path());
    reg.createEmpty();
    testing::FaultyFileSystem faulty;
    bool renamed = false;
    // Runs just before the replacement is renamed onto the register's name.
    faulty.beforeRename = [&](const fs::path& from, const fs::path&) {
        renamed = true;
        EXPECT_TRUE(attributes.isHidden(from));
        // Another open of the lock file cannot take the lock meanwhile.
        const int fd = ::open((folder / ".vantorwick.lck").c_str(), O_RDONLY);
        // flock locks belong to an open file description, so this fresh open conflicts with the
        // store's lock even in the same process. Failing here shows the lock is held across the
        // rename.
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    };
    reg.replaceWhole("vantorwick.new", [](char*) { return true; });
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(attributes.isHidden(registerPath()));
}

TEST_F(FileSafetyTest, aWriterThatCannotGetTheLockSaysSoAndChangesNothing) {
    const CaseRegister reg(folder.path());
    reg.createEmpty();
    reg.append(titled("a"));
    const std::string before = readBytes(registerPath());

    // A separate open holds the folder's lock for the whole loop.
    const int other = ::open((folder / ".vantorwick.lck").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Each write gives up after 100 ms instead of five seconds.
    setFolderLockWait(std::chrono::milliseconds(100));
    // A register append, rewrite and replacement, a log append and a reminder append all need the
    // same folder lock.
    const std::vector<std::function<void()>> writes = {
        [&] { reg.append(titled("b")); },
        [&] { reg.rewrite(0, titled("c")); },
        [&] { reg.replaceWhole("vantorwick.new", [](char*) { return false; }); },
        [&] { AmendmentLog(folder.path()).append({}); },
        [&] { ReminderFile(folder.path()).append({}); },
    };
    for (const auto& write : writes) {
        EXPECT_NE(reasonOf(write).find("another program is changing the files of this folder"),
                  std::string::npos);
    }
    EXPECT_EQ(readBytes(registerPath()), before);
    // The log append gave up before creating the file.
    EXPECT_FALSE(AmendmentLog(folder.path()).exists());

    ::close(other);
    // Once the other lock is released, writing works again.
    reg.append(titled("b"));
    EXPECT_EQ(reg.count(), 2u);
}

TEST_F(FileSafetyTest, aWriteInsideAnotherOfTheSameThreadDoesNotWait) {
    setFolderLockWait(std::chrono::milliseconds(100));
    // This thread holds the lock. Taking it again under another spelling of the folder, and the
    // writes below, must go through rather than wait 100 ms and fail.
    const FolderLock outer(folder.path());
    const FolderLock sameFolderOtherSpelling(folder / ".");
    CaseRegister(folder.path()).createEmpty();
    CaseRegister(folder.path()).append(titled("a"));
    EXPECT_EQ(CaseRegister(folder.path()).count(), 1u);
}

}  // namespace
}  // namespace vantor::store

/*
 * Tests runPurge and purgeMain on a real temporary folder. File attributes and program launches go
 * to in-memory fakes, and the restart steps only record their calls. A sample register of five
 * 1010-byte records is written with filler bytes after each value. This lets the tests check that
 * a purge keeps every byte it does not mean to change. Further cases cover the register's hidden
 * state, temporary files, name case, folder spelling, the exact restart word, and refusal of
 * damaged registers. They also cover injected file-system faults, a held folder lock, and
 * purgeMain's exit codes, standard error and failure reporter.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "purge/Purge.h"
#include "store/CaseRegister.h"
#include "store/FolderLock.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::purge {
namespace {

using store::CaseRecord;
using store::testing::readBytes;
using store::testing::TempFolder;
using store::testing::writeBytes;

// created_by is filled in so the record carries non-empty fields beside the stamp. Those fields
// must come through unchanged.
CaseRecord record(std::string title, std::string status, bool deleted) {
    CaseRecord r;
    r.client_name = "Ann Smith";
    r.status = std::move(status);
    r.title = std::move(title);
    r.file_name = r.title + ".doc";
    r.created_by = "demo";
    if (deleted) {
        r.deleted_by = "demo";
        r.deleted_date = "01/02/2024";
        r.deleted_at = "10:15";
    }
    return r;
}

// Encoded with leftovers after each value, as the system's writers leave
// whatever their buffer held: a purge must not touch them.
std::string encodedWithLeftovers(const CaseRecord& r) {
    // 1010 is the record size. Every byte starts as filler, and each field then gets its length
    // byte at its offset followed by the value. The filler after a value's end is left as it is.
    std::string bytes(1010, '\x7f');
    for (const auto& f : store::RecordLayout<CaseRecord>::fields) {
        // f.member is a pointer to the CaseRecord string member behind each layout field.
        const std::string& value = r.*(f.member);
        // A single length byte holds the size, which works because every sample value is far below
        // 255 characters and within its field's capacity.
        bytes[f.spec.offset] = static_cast<char>(value.size());
        bytes.replace(f.spec.offset + 1, value.size(), value);
    }
    return bytes;
}

class PurgeTest : public ::testing::Test {
protected:
    // The fakes are installed before each test so runPurge neither changes real attributes nor
    // starts programs. The steps record pause lengths, ended image names and entered folders.
    void SetUp() override {
        platform::setFileAttributes(&attributes);
        platform::setLauncher(&launcher);
        steps.pause = [this](std::chrono::milliseconds ms) { pauses.push_back(ms.count()); };
        steps.endProcesses = [this](std::string_view name) { ended.emplace_back(name); };
        steps.enterFolder = [this](const fs::path& f) { entered.push_back(f); };
    }
    // The global hooks are reset because the fakes die with the fixture.
    void TearDown() override {
        platform::setFileAttributes(nullptr);
        platform::setLauncher(nullptr);
    }

    fs::path registerPath() const { return folder / "vantorwick.dat"; }
    // The trailing separator matches the form of folder argument the purge programs are given.
    std::string argument() const { return folder.path().string() + "/"; }

    // Records: 0 open, 1 open+deleted, 2 closed, 3 closed+deleted, 4 status "Pending".
    std::vector<std::string> writeSample() {
        std::vector<std::string> encoded;
        std::string all;
        for (const auto& r :
             {record("a", "OPEN", false), record("b", "OPEN", true), record("c", "CLOSED", false),
              record("d", "CLOSED", true), record("e", "Pending", false)}) {
            encoded.push_back(encodedWithLeftovers(r));
            all += encoded.back();
        }
        writeBytes(registerPath(), all);
        return encoded;
    }

    TempFolder folder;
    platform::MemoryFileAttributes attributes;
    platform::RecordingLauncher launcher;
    RestartSteps steps;
    std::vector<long> pauses;
    std::vector<std::string> ended;
    std::vector<fs::path> entered;
};

TEST_F(PurgeTest, eachPurgeKeepsTheOtherRecordsInOrderByteForByte) {
    struct Case {
        Purge purge;
        std::vector<int> kept;
        bool clearsDeletedStamps;
    };
    // Records b and d carry a deleted stamp, and c and d are CLOSED. So the deleted sweep keeps 0,
    // 2 and 4, and the closed sweep keeps 0, 1 and 4 ("Pending" is not closed). The reset keeps
    // all five.
    for (const Case& c :
         {Case{Purge::SweepDeleted, {0, 2, 4}, false}, Case{Purge::SweepClosed, {0, 1, 4}, false},
          Case{Purge::ResetDeleted, {0, 1, 2, 3, 4}, true}}) {
        SCOPED_TRACE(std::string(temporaryName(c.purge)));
        const auto original = writeSample();
        // Clearing the hidden set makes the later check prove that this run hid the register
        // again.
        attributes.hidden.clear();

        runPurge(c.purge, argument(), "", steps);

        std::string expected;
        for (int i : c.kept) {
            std::string bytes = original[i];
            if (c.clearsDeletedStamps) {
                // Only the three stamp fields are rewritten empty in the expected bytes, so every
                // other field and its filler must match the original.
                for (auto f : {store::CaseField::deleted_by, store::CaseField::deleted_date,
                               store::CaseField::deleted_at})
                    store::writeField(bytes.data(), store::caseField(f), "");
            }
            expected += bytes;
        }
        EXPECT_TRUE(readBytes(registerPath()) == expected);
        EXPECT_TRUE(attributes.isHidden(registerPath()));
        EXPECT_FALSE(fs::exists(folder / std::string(temporaryName(c.purge))));
    }
}

TEST_F(PurgeTest, registerOfOnlyDeletedRecordsBecomesEmpty) {
    writeBytes(registerPath(), encodedWithLeftovers(record("a", "OPEN", true)) +
                                   encodedWithLeftovers(record("b", "CLOSED", true)));
    // Both records are deleted, so nothing remains, yet the empty register must still be hidden.
    runPurge(Purge::SweepDeleted, argument(), "", steps);
    EXPECT_EQ(fs::file_size(registerPath()), 0u);
    EXPECT_TRUE(attributes.isHidden(registerPath()));
}

TEST_F(PurgeTest, missingRegisterIsCreatedEmptyAndHidden) {
    runPurge(Purge::SweepClosed, argument(), "", steps);
    ASSERT_TRUE(fs::exists(registerPath()));
    EXPECT_EQ(fs::file_size(registerPath()), 0u);
    EXPECT_TRUE(attributes.isHidden(registerPath()));
}

// The register is found under whatever case it has, so the purge rewrites that file and creates no
// lower-case one.
TEST_F(PurgeTest, registerNameIsFoundWithoutRegardToCase) {
    const fs::path odd = folder / "Vantorwick.Dat";
    writeBytes(odd, encodedWithLeftovers(record("a", "OPEN", true)));
    runPurge(Purge::SweepDeleted, argument(), "", steps);
    EXPECT_EQ(fs::file_size(odd), 0u);
    EXPECT_FALSE(fs::exists(registerPath()));
}

TEST_F(PurgeTest, folderArgumentMayOmitTheSeparatorOrNameDriveR) {
    writeBytes(registerPath(), encodedWithLeftovers(record("a", "OPEN", true)));
    // The folder is given without a trailing separator.
    runPurge(Purge::SweepDeleted, folder.path().string(), "", steps);
    EXPECT_EQ(fs::file_size(registerPath()), 0u);

    writeBytes(registerPath(), encodedWithLeftovers(record("a", "OPEN", true)));
    ::setenv("VANTORWICK_R", folder.path().c_str(), 1);
    runPurge(Purge::SweepDeleted, "r:\\", "", steps);
    ::unsetenv("VANTORWICK_R");
    EXPECT_EQ(fs::file_size(registerPath()), 0u);
}

// The restart pauses for 500 ms, ends VantorwickApp.exe and enters the folder. It then starts
// Vantorwick.exe from that folder as a command line through the platform launcher, not through the
// steps.
TEST_F(PurgeTest, restartWordEndsTheMainProgramAndStartsTheLoaderFromTheFolder) {
    writeSample();
    runPurge(Purge::SweepDeleted, argument(), "restart", steps);
    EXPECT_EQ(pauses, std::vector<long>{500});
    EXPECT_EQ(ended, std::vector<std::string>{"VantorwickApp.exe"});
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_TRUE(fs::equivalent(entered[0], folder.path()));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].kind, platform::LaunchCall::Kind::CommandLine);
    EXPECT_EQ(fs::path(launcher.calls[0].program).filename(), "Vantorwick.exe");
    EXPECT_TRUE(fs::equivalent(fs::path(launcher.calls[0].program).parent_path(), folder.path()));
}

TEST_F(PurgeTest, onlyTheExactRestartWordRestarts) {
    // Other capitalisation, a trailing space or an empty word must not restart.
    for (const char* word : {"Restart", "RESTART", "restart ", ""}) {
        SCOPED_TRACE(word);
        writeSample();
        runPurge(Purge::SweepDeleted, argument(), word, steps);
        EXPECT_TRUE(ended.empty());
        EXPECT_TRUE(entered.empty());
        EXPECT_TRUE(launcher.calls.empty());
    }
    // The pause happens once for each of the four runs, so only ending and starting programs
    // depend on the word.
    EXPECT_EQ(pauses.size(), 4u);  // the pause is taken either way
}

TEST_F(PurgeTest, damagedRegisterIsRefusedAndLeftAsItIs) {
    struct Case {
        std::string name;
        std::function<void(std::string&)> damage;
        std::string expectedReason;
    };
    // Record 5 is a torn sixth record made of the 13 bytes of "half a record". Byte 1010+881 is
    // record 1's file_type length byte, and 2*1010+102 is record 2's status length byte; both
    // fields have a capacity of 10.
    const std::vector<Case> cases{
        {"trailing partial record", [](std::string& b) { b += "half a record"; },
         "record 5: cut short: 13 of its 1010 bytes"},
        {"length above capacity", [](std::string& b) { b[1010 + 881] = static_cast<char>(0xFF); },
         "record 1: field file_type: length byte 255 above capacity 10"},
        {"status length above capacity", [](std::string& b) { b[2 * 1010 + 102] = 11; },
         "record 2: field status: length byte 11 above capacity 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSample();
        std::string bytes = readBytes(registerPath());
        c.damage(bytes);
        writeBytes(registerPath(), bytes);
        try {
            // The restart word is passed so the test also proves that a refused register starts no
            // program.
            runPurge(Purge::SweepDeleted, argument(), "restart", steps);
            ADD_FAILURE() << "damaged register accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), registerPath());
            EXPECT_NE(std::string(e.what()).find(c.expectedReason), std::string::npos) << e.what();
            // The message must also name the repair command for this folder.
            EXPECT_NE(std::string(e.what()).find("vantor repair " + folder.path().string()),
                      std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(readBytes(registerPath()) == bytes);
        EXPECT_TRUE(launcher.calls.empty());
    }
}

TEST_F(PurgeTest, failedCopyLeavesTheRegisterByteForByte) {
    writeSample();
    const std::string before = readBytes(registerPath());
    // Writing fails after 1500 bytes, part way into the second record, or the rename fails. Either
    // way the register must keep its bytes, no vantorwick.new temporary may remain, and no restart
    // may follow.
    for (bool failRename : {false, true}) {
        SCOPED_TRACE(failRename ? "rename fails" : "write fails half-way");
        store::testing::FaultyFileSystem faulty;
        if (failRename)
            faulty.failRenames();
        else
            faulty.failAfterBytes(1500);
        EXPECT_THROW(runPurge(Purge::SweepDeleted, argument(), "restart", steps), FileError);
        EXPECT_TRUE(readBytes(registerPath()) == before);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("vantorwick.new"));
        EXPECT_TRUE(launcher.calls.empty());
    }
}

TEST_F(PurgeTest, aRegisterThatCannotBeLookedAtIsNotTakenAsMissing) {
    writeSample();
    const std::string before = readBytes(registerPath());
    store::testing::FaultyFileSystem faulty;
    // An I/O error when looking at the register must stop the purge with that reason rather than
    // treating the register as missing and creating it empty.
    faulty.failStatus(registerPath(), EIO);
    try {
        runPurge(Purge::SweepDeleted, argument(), "", steps);
        ADD_FAILURE() << "purged a register it could not look at";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), registerPath());
        EXPECT_EQ(e.reason(), "Input/output error");
    }
    EXPECT_TRUE(readBytes(registerPath()) == before);
}

TEST_F(PurgeTest, aFolderAnotherProgramIsWritingIsLeftAloneWithAMessage) {
    writeSample();
    const std::string before = readBytes(registerPath());
    // An exclusive flock on the lock file stands in for another program holding the folder.
    const int other = ::open((folder / ".vantorwick.lck").c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The lock wait is cut to 100 ms so the purge gives up quickly, and it is set back to 5000 ms
    // afterwards.
    store::setFolderLockWait(std::chrono::milliseconds(100));
    std::string program = "Sweep_Closed_Records";
    std::string arg = argument();
    std::vector<char*> args{program.data(), arg.data()};
    ::testing::internal::CaptureStderr();
    // purgeMain turns the lock timeout into exit status 1 and a message on standard error.
    EXPECT_EQ(purgeMain(Purge::SweepClosed, program, 2, args.data()), 1);
    const std::string error = ::testing::internal::GetCapturedStderr();
    ::close(other);
    store::setFolderLockWait(std::chrono::milliseconds(5000));
    EXPECT_NE(error.find("another program is changing the files of this folder"), std::string::npos)
        << error;
    EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
    EXPECT_TRUE(readBytes(registerPath()) == before);
}

TEST_F(PurgeTest, mainReportsBadInputInOneLineAndUsageWithoutFolder) {
    // A folder that does not exist must give exit status 1 and exactly one standard error line
    // naming the path and the system's reason. The purge must not create the folder.
    const std::string missing = (folder / "nowhere").string() + "/";
    std::string program = "Sweep_Deleted_Records";
    std::vector<char*> args{program.data(), const_cast<char*>(missing.c_str())};

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(purgeMain(Purge::SweepDeleted, program, 2, args.data()), 1);
    std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder / "nowhere"));

    ::testing::internal::CaptureStderr();
    // With argc 1 there is no folder argument, which gives the usage text and status 2.
    EXPECT_EQ(purgeMain(Purge::SweepDeleted, program, 1, args.data()), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage:"), std::string::npos);
}

// Started from the main program nobody reads standard error: on a desktop
// the failure also goes to the reporter (the programs' message box).
TEST_F(PurgeTest, mainShowsAFailureOnADesktopAsWellAsOnStandardError) {
    std::string program = "Sweep_Closed_Records";
    const std::string missing = (folder / "nowhere").string();
    std::vector<char*> args{program.data(), const_cast<char*>(missing.c_str())};
    std::vector<std::string> shown;
    // The reporter records "program|message" so the test can check both parts.
    const FailureReporter report = [&](std::string_view name, const std::string& message) {
        shown.push_back(std::string(name) + "|" + message);
    };
    struct Case {
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        std::optional<std::string> platform;
        bool boxShown;
    } cases[] = {
        {":0", {}, {}, true},          // X11
        {{}, "wayland-0", {}, true},   // Wayland
        {{}, {}, "xcb", true},         // a platform asked for
        {{}, {}, "offscreen", false},  // nobody would see the box
        {{}, {}, {}, false},           // no desktop
    };
    for (const auto& c : cases) {
        shown.clear();
        platform::test::ScopedEnvironment display("DISPLAY", c.display);
        platform::test::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        platform::test::ScopedEnvironment platform("QT_QPA_PLATFORM", c.platform);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(purgeMain(Purge::SweepClosed, program, 2, args.data(), report), 1);
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("nowhere"), std::string::npos);
        if (c.boxShown) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].substr(0, program.size() + 1), program + "|");
            EXPECT_NE(shown[0].find(missing + ": No such file or directory"), std::string::npos)
                << shown[0];
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(PurgeTest, mainPrintsNothingOnSuccess) {
    writeSample();
    std::string program = "Reset_Deleted_Entries";
    std::string arg = argument();
    std::vector<char*> args{program.data(), arg.data()};
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // A successful purge prints nothing on either stream. Record 1 (b) had a deleted stamp, and
    // the reset empties it.
    EXPECT_EQ(purgeMain(Purge::ResetDeleted, program, 2, args.data()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store::CaseRegister(folder.path()).readOne(1).deleted_by, "");
}

}  // namespace
}  // namespace vantor::purge

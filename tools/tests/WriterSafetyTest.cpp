// The command line's writers: restore by the drive's name and partially,
// generate never through links and with private modes, real documents, and
// check tidying what killed programs left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "store/Backup.h"
#include "store/tests/StoreTestSupport.h"
#include "testsupport/FixedClock.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

using store::testing::readBytes;
using store::testing::TempFolder;
using store::testing::writeBytes;

class WriterSafetyTest : public ::testing::Test {
protected:
    // SetUp points the platform's file-attribute and clock hooks at this fixture's members, so the
    // hidden flags the tools set land in memory and every stamp and backup name takes the fixed
    // time. TearDown sets both hooks back to null before the members they point at are destroyed.
    void SetUp() override {
        platform::setFileAttributes(&attributes);
        platform::setClock(&clock);
    }
    void TearDown() override {
        platform::setFileAttributes(nullptr);
        platform::setClock(nullptr);
    }
    // Runs the command in-process with captured streams. A status other than the expected one
    // fails the test and prints standard error. Standard error is also kept in lastError for later
    // checks, and standard output is returned.
    std::string run(const std::vector<std::string>& args, int expectedStatus) {
        std::ostringstream out, err;
        EXPECT_EQ(runVantor(args, out, err), expectedStatus) << err.str();
        lastError = err.str();
        return out.str();
    }
    // lstat reports a link's own mode, not its target's. Only the permission bits (07777) are
    // kept. A missing path gives 0, so it fails any comparison with 0600 or 0700.
    static std::uint32_t modeOf(const fs::path& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    TempFolder folder;
    TempFolder outside;
    platform::MemoryFileAttributes attributes;
    // Backups and generated records take their moment from this clock, and a test can move it on
    // with set().
    platform::FixedClock clock{{2026, 3, 9, 14, 7, 30}};
    std::string lastError;
};

// Both data files are backed up and then overwritten, and the backup's copy of Reminders.dat is
// cut short. A plain restore must then fail and change nothing. With --partial, it restores
// vantorwick.dat and leaves Reminders.dat holding the newer bytes.
TEST_F(WriterSafetyTest, restoreTakesTheDriveFormAndRestoresPartiallyOnlyWhenAsked) {
    writeBytes(folder / "vantorwick.dat", std::string(1010, 'o'));
    writeBytes(folder / "Reminders.dat", std::string(1088, 'o'));
    const fs::path backup = store::backupDataFiles(folder.path(), clock.now());
    writeBytes(folder / "vantorwick.dat", std::string(2020, 'n'));
    writeBytes(folder / "Reminders.dat", std::string(1088, 'n'));
    // Cutting the backed-up Reminders.dat from 1088 to 100 bytes makes that one copy unusable
    // while vantorwick.dat's copy stays whole.
    fs::resize_file(backup / "Reminders.dat", 100);
    clock.set({2026, 3, 9, 15, 0, 0});

    // For this scope, VANTORWICK_R names the temporary folder, so the drive form "r:\\" resolves
    // to it.
    platform::test::ScopedEnvironment drive("VANTORWICK_R", folder.path().string());
    EXPECT_EQ(run({"restore", "r:\\", "list"}, 0), backup.filename().string() + "\n");

    // The refused restore returns status 1. vantorwick.dat must still hold the 2020 new bytes, so
    // nothing may be written when any file of the backup is unusable.
    run({"restore", "r:\\", backup.filename().string()}, 1);
    EXPECT_NE(lastError.find("Reminders.dat"), std::string::npos) << lastError;
    EXPECT_NE(lastError.find("partial"), std::string::npos) << lastError;
    EXPECT_EQ(readBytes(folder / "vantorwick.dat"), std::string(2020, 'n'));

    const std::string said = run({"restore", "r:\\", backup.filename().string(), "--partial"}, 0);
    EXPECT_NE(said.find("kept as it was: Reminders.dat"), std::string::npos) << said;
    EXPECT_EQ(readBytes(folder / "vantorwick.dat"), std::string(1010, 'o'));
    EXPECT_EQ(readBytes(folder / "Reminders.dat"), std::string(1088, 'n'));
}

// The names that the first records of a 20-record run receive are planted as links to
// outside/victim. After generate, the victim must be unchanged, and every entry in Case must be a
// real file with mode 0600, including the document that was already there at 0644. A second run
// into a drive with missing parents checks that each folder it makes is 0700.
TEST_F(WriterSafetyTest, generateNeverWritesThroughLinksAndKeepsTheDrivePrivate) {
    const fs::path drive = folder / "drive";
    fs::create_directories(drive / "Case");
    // The first records' documents and notes (the same for the same
    // options), planted as links outside.
    writeBytes(outside / "victim", "outside");
    for (const char* name : {"doc000001.mp4", "doc000001.mp4.txt", "doc000002.pdf"})
        fs::create_symlink(outside / "victim", drive / "Case" / name);
    // A document already there, open to others.
    writeBytes(drive / "Case" / "doc000003.doc", "old");
    fs::permissions(drive / "Case" / "doc000003.doc", fs::perms(0644));

    run({"generate", drive.string(), "20"}, 0);

    EXPECT_EQ(readBytes(outside / "victim"), "outside");
    for (const auto& entry : fs::directory_iterator(drive / "Case")) {
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
    }
    // Neither folder/new nor its drive exists yet, so both are created by this run.
    const fs::path fresh = folder / "new" / "drive";
    run({"generate", fresh.string(), "3"}, 0);
    EXPECT_EQ(modeOf(folder / "new"), 0700u);
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(fresh / "Case"), 0700u);
    EXPECT_EQ(modeOf(fresh / "vantorwick.dat"), 0600u);
}

// Case is a directory link to another folder. Generate must fail with status 1, and nothing may
// appear in the link's target.
TEST_F(WriterSafetyTest, generateRefusesACaseFolderThatIsALink) {
    const fs::path drive = folder / "drive";
    fs::create_directories(drive);
    fs::create_directory_symlink(outside.path(), drive / "Case");
    run({"generate", drive.string(), "5"}, 1);
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

// Each "N 0 obj" the cross-reference table names starts where it says.
void expectValidPdf(const std::string& pdf) {
    ASSERT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
    const auto startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    // The offset begins after the ten characters of "startxref\n". stoul stops at the newline that
    // follows the number.
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    std::istringstream table(pdf.substr(xref + 5));
    int first = 0, count = 0;
    table >> first >> count;
    ASSERT_GT(count, 3);
    std::string offset, generation, kind;
    // The first entry is object 0, the head of the free list, so it is read and discarded.
    table >> offset >> generation >> kind;  // object 0, free
    for (int object = 1; object < count; ++object) {
        table >> offset >> generation >> kind;
        EXPECT_EQ(kind, "n");
        const std::string header = std::to_string(object) + " 0 obj";
        EXPECT_EQ(pdf.compare(std::stoul(offset), header.size(), header), 0) << header;
    }
}

// Runs pdftotext through popen and collects what it writes to standard output. If the pipe cannot
// be opened, or the program prints nothing, the result is empty, and the caller's text checks then
// fail.
std::string textOfPdf(const fs::path& pdf) {
    const std::string command = "pdftotext -q '" + pdf.string() + "' - 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread returns 0 at the end of the stream or on an error, and that ends the loop.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// Every .pdf from a 40-record run must pass the structure check, but only the first one met in
// directory order is run through pdftotext. Every .doc must start as RTF, name itself in its text
// and hold as many '{' as '}'. At least one file of each kind must exist.
TEST_F(WriterSafetyTest, generatedDocumentsAreRealPdfAndRtf) {
    run({"generate", folder.path().string(), "40"}, 0);
    int pdfs = 0, docs = 0;
    for (const auto& entry : fs::directory_iterator(folder / "Case")) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = readBytes(entry.path());
        if (name.ends_with(".pdf")) {
            SCOPED_TRACE(name);
            expectValidPdf(bytes);
            if (++pdfs == 1) {
                const std::string text = textOfPdf(entry.path());
                EXPECT_NE(text.find("Demonstration document " + name), std::string::npos) << text;
                EXPECT_NE(text.find("Client: "), std::string::npos) << text;
            }
        } else if (name.ends_with(".doc")) {
            ++docs;
            EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u) << name;
            EXPECT_NE(bytes.find("Demonstration document " + name), std::string::npos);
            // This compares counts only, not nesting order.
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '{'),
                      std::count(bytes.begin(), bytes.end(), '}'));
        }
    }
    EXPECT_GT(pdfs, 0);
    EXPECT_GT(docs, 0);
}

// A forked child exits at once and is reaped, so its pid names no running process. check must
// remove the temporaries named with that pid, both in the drive and in Case. It must keep the one
// named with this test's own pid, which is alive.
TEST_F(WriterSafetyTest, checkRemovesTemporariesOfKilledRunsButNotOfLiveOnes) {
    run({"generate", folder.path().string(), "3"}, 0);
    const pid_t gone = ::fork();
    // _exit ends the child without running the test framework's exit handlers or flushing copies
    // of the parent's buffers.
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = "vantorwick.dat.vwtmp-" + std::to_string(gone) + "-7";
    const std::string live = "vantorwick.dat.vwtmp-" + std::to_string(::getpid()) + "-7";
    writeBytes(folder / dead, std::string(1010, 'x'));
    writeBytes(folder / "Case" / ("doc.pdf.vwtmp-" + std::to_string(gone) + "-8"), "x");
    writeBytes(folder / live, "in use");

    run({"check", folder.path().string()}, 0);

    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_FALSE(fs::exists(folder / "Case" / ("doc.pdf.vwtmp-" + std::to_string(gone) + "-8")));
    EXPECT_TRUE(fs::exists(folder / live));
}

}  // namespace
}  // namespace vantor::tools

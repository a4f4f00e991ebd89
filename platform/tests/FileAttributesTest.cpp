/*
 * Checks that SystemFileAttributes marks a file hidden and unmarks it without touching its
 * contents, copes with missing files, FIFOs and links, and that MemoryFileAttributes can be
 * installed in its place and taken away again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/FileAttributes.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

using test::TempFolder;
using test::writeFile;

TEST(FileAttributesTest, extendedAttributeMarksHiddenOffFat) {
    TempFolder folder;
    fs::path file = folder / "vantorwick.dat";
    writeFile(file, "record");
    // Probes with a throwaway attribute first, since the hidden marker needs user extended
    // attributes.
    if (::setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary file system keeps no user extended attributes";

    SystemFileAttributes attributes;
    EXPECT_FALSE(attributes.isHidden(file));
    attributes.setHidden(file);
    EXPECT_TRUE(attributes.isHidden(file));
    // Setting or clearing twice leaves the same state, with no error.
    attributes.setHidden(file);
    EXPECT_TRUE(attributes.isHidden(file));
    attributes.clear(file);
    EXPECT_FALSE(attributes.isHidden(file));
    attributes.clear(file);
    EXPECT_FALSE(attributes.isHidden(file));
    EXPECT_EQ(test::readFile(file), "record");
}

TEST(FileAttributesTest, missingFileIsNeitherHiddenNorAnError) {
    TempFolder folder;
    SystemFileAttributes attributes;
    fs::path missing = folder / "missing.dat";
    // Neither call creates the file or throws.
    attributes.setHidden(missing);
    attributes.clear(missing);
    EXPECT_FALSE(attributes.isHidden(missing));
    EXPECT_FALSE(fs::exists(missing));
}

// A FIFO or a link in a data file's place: the attributes are neither waited
// on nor passed through the link to what it points at.
TEST(FileAttributesTest, aFifoIsNotWaitedOnAndALinkIsNotFollowed) {
    TempFolder folder;
    const fs::path target = folder / "outside.dat";
    writeFile(target, "outside");
    if (::setxattr(target.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
    fs::create_symlink(target, folder / "link.dat");
    ASSERT_EQ(::mkfifo((folder / "pipe.dat").c_str(), 0600), 0);

    // The calls run in a forked child, so a hang on opening the FIFO ends only that child when
    // SIGALRM kills it, and the parent then sees no normal exit.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(5);  // a wait on the FIFO ends the child, failing the test
        SystemFileAttributes attributes;
        for (const char* name : {"pipe.dat", "link.dat"}) {
            attributes.clear(folder / name);
            attributes.setHidden(folder / name);
            (void)attributes.isHidden(folder / name);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "waited on the FIFO";
    // Marking link.dat must not reach the file it points at.
    EXPECT_FALSE(SystemFileAttributes().isHidden(target)) << "marked through the link";
}

TEST(FileAttributesTest, memoryAttributesStandInUntilReset) {
    MemoryFileAttributes memory;
    setFileAttributes(&memory);
    // The memory store normalises paths: "work/./Reminders.dat" is kept as "work/Reminders.dat",
    // so the lookup below finds it.
    fileAttributes().setHidden("work/./Reminders.dat");
    fileAttributes().setHidden("work/Amendment.csv");
    EXPECT_TRUE(fileAttributes().isHidden("work/Reminders.dat"));
    fileAttributes().clear("work/Amendment.csv");
    EXPECT_FALSE(fileAttributes().isHidden("work/Amendment.csv"));
    EXPECT_EQ(memory.hidden, std::set<fs::path>{"work/Reminders.dat"});
    // Taking it away brings back a SystemFileAttributes.
    setFileAttributes(nullptr);
    EXPECT_NE(dynamic_cast<SystemFileAttributes*>(&fileAttributes()), nullptr);
}

}  // namespace
}  // namespace vantor::platform

// What every writer of a working folder relies on: a whole file reaches the
// disk before it takes the old one's name, and the folder's lock keeps every
// other writer out for as long as a careful writer needs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "store/CaseRegister.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/tests/StoreTestSupport.h"

namespace vantor::store {
namespace {

using testing::FaultyFileSystem;
using testing::TempFolder;

TEST(WholeFileReplacement, flushesTheNewFileThenRenamesThenFlushesTheFolder) {
    TempFolder folder;
    testing::writeBytes(folder / "notes.txt", "old notes");
    FaultyFileSystem faulty;
    replaceWholeFile(folder / "notes.txt", "new notes");
    EXPECT_EQ(faulty.replacementSteps("notes.txt"),
              (std::vector<std::string>{"write TEMP", "sync TEMP", "rename TEMP notes.txt",
                                        "sync folder " + folder.path().filename().string()}));
}

// Another open of the lock file can take it neither to write nor to read:
// a shared lock would let two writers in at once.
TEST(FolderLockContract, theLockIsExclusive) {
    TempFolder folder;
    const FolderLock held(folder.path());
    const int other = ::open((folder / std::string(kFolderLockFileName)).c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// A writer started while another program finishes its change waits for it
// (a purge of a large register holds the lock for a few seconds), rather
// than refusing at once.
TEST(FolderLockContract, aWriterWaitsOutAnotherThatHoldsTheLockForASecondAndAHalf) {
    TempFolder folder;
    const CaseRegister reg(folder.path());
    reg.createEmpty();
    std::atomic<bool> taken = false;
    std::thread holder([&] {
        const int fd = ::open((folder / std::string(kFolderLockFileName)).c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        taken = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::close(fd);
    });
    while (!taken)
        std::this_thread::yield();
    CaseRecord record;
    record.title = "waited";
    EXPECT_NO_THROW(reg.append(record));
    holder.join();
    EXPECT_EQ(reg.count(), 1u);
}

}  // namespace
}  // namespace vantor::store

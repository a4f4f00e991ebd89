/*
 * Tests a file of fixed-size 110-byte client reference records: reading across several blocks,
 * ignoring and then overwriting a torn tail, rewriting one record in place, replacing the whole
 * file through a per-record filter, and how errors are reported. The fixture writes encoded
 * records straight to disk with writeBytes, so each test starts from known bytes. Results are then
 * checked through readAllRecords and readRecord, or by comparing raw bytes. FaultyFileSystem,
 * active only while its scope lasts, makes chosen writes or renames fail, so the tests can show
 * that the old bytes survive. Tests that check the hidden attribute install memory attributes and
 * reset them to null afterwards.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StoreTestSupport.h"
#include "platform/FileAttributes.h"
#include "store/RecordFile.h"
#include "store/Records.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"

namespace vantor::store {
namespace {

using testing::FaultyFileSystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// The deletion mark is left empty, so records differ only by their number. ref(i) sits at byte i ×
// 110 of a filled file.
ClientRefRecord ref(int i) {
    return {"Client " + std::to_string(i), "Ref " + std::to_string(i), ""};
}

class RecordFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    // This is initialised after folder, because members are initialised in declaration order, so
    // the path is built from a folder that already exists.
    RecordFile file = recordFileOf<ClientRefRecord>(folder / "refs.dat");

    // Writes the bytes directly rather than through the RecordFile, so the reading tests do not
    // depend on appendRecord.
    void fill(int n) {
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes += encodeRecord(ref(i));
        writeBytes(file.path(), bytes);
    }
};

TEST_F(RecordFileTest, readsEveryRecordAcrossManyBlocks) {
    // 5000 × 110 = 550,000 bytes.
    fill(5000);  // about 550 KB: several read blocks
    const auto records = readAllRecords<ClientRefRecord>(file);
    ASSERT_EQ(records.size(), 5000u);
    EXPECT_EQ(records[0], ref(0));
    EXPECT_EQ(records[2383], ref(2383));
    EXPECT_EQ(records[4999], ref(4999));
    EXPECT_EQ(readRecord<ClientRefRecord>(file, 4321), ref(4321));
}

TEST_F(RecordFileTest, trailingPartialRecordIsNotARecordAndTheNextAppendWritesOverIt) {
    fill(3);
    std::string bytes = readBytes(file.path());
    bytes += std::string(40, 'x');
    writeBytes(file.path(), bytes);

    // 3 × 110 + 40 = 370 bytes, and the 40 stray bytes count as no record.
    EXPECT_EQ(file.count(), 3u);
    EXPECT_EQ(readAllRecords<ClientRefRecord>(file).size(), 3u);
    EXPECT_THROW(readRecord<ClientRefRecord>(file, 3), FileError);

    // The new record is index 3 and lands at byte 330, over the stray bytes. The file ends at 440,
    // so none of the 40 stray bytes remain past it.
    EXPECT_EQ(appendRecord(file, ref(7)), 3u);
    EXPECT_EQ(fs::file_size(file.path()), 4u * 110u);
    EXPECT_EQ(readRecord<ClientRefRecord>(file, 3), ref(7));
}

TEST_F(RecordFileTest, rewriteChangesOnlyItsRecordAndRefusesPositionsPastTheEnd) {
    fill(3);
    const std::string before = readBytes(file.path());
    writeRecord(file, 1, ref(9));
    const std::string after = readBytes(file.path());
    // Record 1 spans bytes 110 to 219. Records 0 and 2 must be untouched.
    EXPECT_EQ(after.substr(0, 110), before.substr(0, 110));
    EXPECT_EQ(after.substr(220), before.substr(220));
    EXPECT_EQ(readRecord<ClientRefRecord>(file, 1), ref(9));

    // Position 3 equals the count. writeRecord refuses it rather than appending, so the size stays
    // 330.
    EXPECT_THROW(writeRecord(file, 3, ref(9)), FileError);
    EXPECT_EQ(fs::file_size(file.path()), 330u);
}

TEST_F(RecordFileTest, missingFileErrorsNameTheOperationPathAndReason) {
    try {
        file.count();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.operation(), "open");
        EXPECT_EQ(e.path(), file.path());
        // The reason is the system's text for a missing file.
        EXPECT_EQ(e.reason(), "No such file or directory");
        EXPECT_THAT(e.what(), ::testing::HasSubstr("refs.dat"));
    }
    EXPECT_THROW(appendRecord(file, ref(1)), FileError);
    // With the create flag the file is made, and the first record's index, 0, is returned.
    EXPECT_EQ(appendRecord(file, ref(1), /*createIfMissing=*/true), 0u);
}

// Makes a folder unwritable for the test's lifetime: by its mode, or, for
// root (whom modes do not stop), by the immutable flag where the file system
// has one.
class UnwritableFolder {
public:
    // For an ordinary user, dropping the write bit is enough, and that needs no handle.
    explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            active_ = true;
            return;
        }
        // For root the folder itself is opened to reach its flags. If the open or either ioctl
        // fails, active_ stays false and the test skips.
        fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // fd_ is only valid on the root path, so this undoes whichever change the constructor made and
    // leaves the folder writable again.
    ~UnwritableFolder() {
        if (fd_ >= 0) {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        } else if (active_) {
            fs::permissions(folder_, fs::perms::owner_all);
        }
    }
    bool active() const { return active_; }

private:
    fs::path folder_;
    int fd_ = -1;
    bool active_ = false;
};

TEST_F(RecordFileTest, readOnlyFolderRefusesCreationWithAFileError) {
    fill(2);
    const std::string before = readBytes(file.path());
    // Declared after the fill, and destroyed at the end of the test body, before the fixture's
    // folder is cleaned up.
    UnwritableFolder unwritable(folder.path());
    if (!unwritable.active())
        GTEST_SKIP() << "this file system cannot make a folder unwritable for root";
    RecordFile missing = recordFileOf<ClientRefRecord>(folder / "new.dat");
    EXPECT_THROW(appendRecord(missing, ref(1), true), FileError);
    // The filter accepts every record, so the only thing that can make this fail is the folder
    // refusing new files.
    EXPECT_THROW(file.replaceWhole("refs.new", [](char*) { return true; }), FileError);
    EXPECT_EQ(readBytes(file.path()), before);
}

TEST_F(RecordFileTest, replaceWholeKeepsOrderDropsRejectedAndAppliesChanges) {
    fill(10);
    platform::MemoryFileAttributes attributes;
    platform::setFileAttributes(&attributes);
    // The filter gets each record's bytes in place. Returning false drops the record, and
    // re-encoding into the buffer changes what is kept. Of 10 records, 3 and 7 go, leaving 8:
    // record 4 moves to 3, record 5 to 4 and record 9 to 7.
    file.replaceWhole("refs.new", [](char* record) {
        ClientRefRecord r = decodeRecord<ClientRefRecord>(record);
        if (r.client_name == "Client 3" || r.client_name == "Client 7")
            return false;
        if (r.client_name == "Client 5") {
            r.deleted_mark = "DELETED";
            encodeRecord(r, record);
        }
        return true;
    });
    platform::setFileAttributes(nullptr);

    const auto records = readAllRecords<ClientRefRecord>(file);
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[3], ref(4));
    EXPECT_EQ(records[4].deleted_mark, "DELETED");
    EXPECT_EQ(records[7], ref(9));
    EXPECT_FALSE(fs::exists(folder / "refs.new"));
    // The file that took the old name is marked hidden through the memory attributes installed
    // above.
    EXPECT_TRUE(attributes.isHidden(file.path()));
}

TEST_F(RecordFileTest, replaceWholeOfAMissingFileLeavesAnEmptyOne) {
    // No fill was done, so the file is missing, yet the replacement still leaves a zero-byte file.
    file.replaceWhole("refs.new", [](char*) { return true; });
    EXPECT_EQ(fs::file_size(file.path()), 0u);
}

TEST_F(RecordFileTest, failedReplacementLeavesTheOldFileByteForByte) {
    fill(5000);
    const std::string before = readBytes(file.path());
    {
        FaultyFileSystem faulty;
        // The failure comes after 300,000 of the 550,000 bytes.
        faulty.failAfterBytes(300'000);  // in the middle of the second block
        EXPECT_THROW(file.replaceWhole("refs.new", [](char*) { return true; }), FileError);
    }
    EXPECT_EQ(readBytes(file.path()), before);

    {
        FaultyFileSystem faulty;
        faulty.failRenames();
        // Every record is dropped and only the rename fails, so the 5000 old records must remain.
        EXPECT_THROW(file.replaceWhole("refs.new", [](char*) { return false; }), FileError);
    }
    EXPECT_EQ(readBytes(file.path()), before);
}

// The new file is on the disk before it takes the old one's name, and the
// name change is on the disk before the replacement counts as done.
TEST_F(RecordFileTest, replacementFlushesTheNewFileThenRenamesThenFlushesTheFolder) {
    fill(3);
    FaultyFileSystem faulty;
    file.replaceWhole("refs.new", [](char*) { return true; });
    const std::string folderName = folder.path().filename().string();
    // The new file is synced before the rename and the folder after it. A crash before the folder
    // sync could otherwise lose the new name.
    EXPECT_EQ(faulty.replacementSteps("refs.new"),
              (std::vector<std::string>{"write TEMP", "sync TEMP", "rename TEMP refs.dat",
                                        "sync folder " + folderName}));
}

TEST_F(RecordFileTest, failedAppendOrRewriteLeavesTheFileByteForByte) {
    fill(3);
    const std::string before = readBytes(file.path());
    {
        FaultyFileSystem faulty;
        // After 40 of 110 bytes; the file must still be exactly its 330 original bytes.
        faulty.failAfterBytes(40);  // a torn record, were it left
        EXPECT_THROW(appendRecord(file, ref(7)), FileError);
    }
    EXPECT_EQ(readBytes(file.path()), before);
    {
        FaultyFileSystem faulty;
        // Only the first write fails. The original bytes of record 1 must still be there
        // afterwards.
        faulty.failOnceAfterBytes(40);  // half the new record over the old one
        EXPECT_THROW(writeRecord(file, 1, ref(8)), FileError);
    }
    EXPECT_EQ(readBytes(file.path()), before);
}

TEST(WholeFileReplacement, failedWriteOrRenameKeepsTheOldContent) {
    TempFolder folder;
    const fs::path path = folder / "notes.txt";
    writeBytes(path, "old notes");
    // Both failure modes run against the same file, and each FaultyFileSystem ends with its loop
    // iteration.
    for (const bool failRename : {false, true}) {
        FaultyFileSystem faulty;
        if (failRename)
            faulty.failRenames();
        else
            faulty.failAfterBytes(3);
        EXPECT_THROW(replaceWholeFile(path, "new notes, longer"), FileError);
        EXPECT_EQ(readBytes(path), "old notes");
        // Only notes.txt remains, so no temporary is left behind after either failure.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1);
    }
    replaceWholeFile(path, "new notes");
    EXPECT_EQ(readBytes(path), "new notes");
}

}  // namespace
}  // namespace vantor::store

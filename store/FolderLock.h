#pragma once
// One writer at a time in a working folder. Every write of a data file holds
// the folder's advisory lock (flock on the hidden file .vantorwick.lck beside
// the data) for the length of one operation, so that two programs never
// interleave a copy-and-rename with another change of the same file.
//
// Taking the lock first finishes what a program cut off left behind: an
// interrupted replacement of several files (ReplacementSet) and temporaries
// of processes that are gone.
//
// The lock belongs to the thread that took it: an operation made of smaller
// ones takes it again at no cost. Anyone else waits up to folderLockWait();
// then the operation stops with a FileError and changes nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

namespace vantor::store {

namespace fs = std::filesystem;

inline constexpr std::string_view kFolderLockFileName = ".vantorwick.lck";

class FolderLock {
public:
    // Takes the lock of `folder`. A folder that does not exist needs none:
    // the operation fails on its own.
    explicit FolderLock(const fs::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    static void tidyUp(const fs::path& folder, std::pair<std::uint64_t, std::uint64_t> key);
    void release();

    std::pair<std::uint64_t, std::uint64_t> key_{};
    bool held_ = false;
};

// The folder of a data file, "." for a bare name.
fs::path folderOf(const fs::path& file);

// How long a writer waits for another one; a few seconds unless a test set it.
std::chrono::milliseconds folderLockWait();
void setFolderLockWait(std::chrono::milliseconds wait);

}  // namespace vantor::store

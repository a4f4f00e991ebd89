#pragma once
// All file access of the store goes through FileSystem, so that tests can make
// a write fail half-way and check that nothing was lost. Every failure throws
// vantor::FileError naming the operation, the path and the system's reason.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/Errors.h"

namespace vantor::store {

namespace fs = std::filesystem;

enum class FileType { Regular, Folder, Link, Other };

// What the system knows of a file: enough to give a replacement the same
// mode and owner, and to tell two spellings of one folder apart.
struct FileStatus {
    FileType type = FileType::Regular;
    std::uint32_t mode = 0;  // permission bits
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class File {
public:
    virtual ~File() = default;
    // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
    virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) = 0;
    // Writes all `count` bytes at `offset`, or throws.
    virtual void writeAt(std::uint64_t offset, const char* data, std::size_t count) = 0;
    virtual std::uint64_t size() = 0;
    virtual void truncate(std::uint64_t size) = 0;
    // Flushes the file's data to the disk.
    virtual void sync() = 0;
    virtual FileStatus status() = 0;
    // Gives the file the mode of `old` and, where the system allows it, its
    // owner and group (a file made by root in a user's folder stays the user's).
    virtual void takeModeAndOwner(const FileStatus& old) = 0;
};

// An advisory lock; released when destroyed.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// Every mode refuses (FileError) anything but a regular file, without
// waiting on a FIFO or a device.
enum class OpenMode {
    Read,             // must exist
    ReadWrite,        // must exist
    CreateReadWrite,  // created empty when missing
    Truncate,         // created, or emptied when it exists
    CreateNew,        // created (mode 0600); fails when the name is taken, even by a link
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<File> open(const fs::path& path, OpenMode mode) = 0;
    // Replaces `to` atomically when it exists.
    virtual void rename(const fs::path& from, const fs::path& to) = 0;
    // A missing file is not an error.
    virtual void remove(const fs::path& path) = 0;
    // Nothing when there is no such file; every other failure (no search
    // permission, an I/O error, a link that points nowhere or loops) throws,
    // because such a file may well exist. Links to files are followed.
    virtual std::optional<FileStatus> status(const fs::path& path) = 0;
    bool exists(const fs::path& path) { return status(path).has_value(); }
    // Makes a rename in `folder` durable; a failed flush throws, as a
    // failed flush of a file does.
    virtual void syncFolder(const fs::path& folder) = 0;
    // Takes the exclusive advisory lock (flock) of `lockFile`, created when
    // missing (never through a link), waiting up to `wait` for another
    // holder; nullptr when the wait ran out.
    virtual std::unique_ptr<FileLock> lock(const fs::path& lockFile,
                                           std::chrono::milliseconds wait) = 0;
};

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> open(const fs::path& path, OpenMode mode) override;
    void rename(const fs::path& from, const fs::path& to) override;
    void remove(const fs::path& path) override;
    std::optional<FileStatus> status(const fs::path& path) override;
    void syncFolder(const fs::path& folder) override;
    std::unique_ptr<FileLock> lock(const fs::path& lockFile,
                                   std::chrono::milliseconds wait) override;
};

// Throws FileError ("open folder") when `folder` is missing or not a folder.
void requireFolder(const fs::path& folder);

// The file system in use; the POSIX one unless a test set another.
FileSystem& fileSystem();
// Sets the file system (not owned); nullptr restores the POSIX one.
void setFileSystem(FileSystem* replacement);
// Whether the POSIX file system is in use, no test's stand-in.
bool systemFileSystemInUse();

}  // namespace vantor::store

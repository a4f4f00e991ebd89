#pragma once
// All file access of the store goes through FileSystem, so that tests can make
// a write fail half-way and check that nothing was lost. Every failure throws
// vantor::FileError naming the operation, the path and the system's reason.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/Errors.h"

namespace vantor::store {

namespace fs = std::filesystem;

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
};

enum class OpenMode {
    Read,             // must exist
    ReadWrite,        // must exist
    CreateReadWrite,  // created empty when missing
    Truncate,         // created, or emptied when it exists
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<File> open(const fs::path& path, OpenMode mode) = 0;
    // Replaces `to` atomically when it exists.
    virtual void rename(const fs::path& from, const fs::path& to) = 0;
    // A missing file is not an error.
    virtual void remove(const fs::path& path) = 0;
    virtual bool exists(const fs::path& path) = 0;
    // Makes a rename in `folder` durable.
    virtual void syncFolder(const fs::path& folder) = 0;
};

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> open(const fs::path& path, OpenMode mode) override;
    void rename(const fs::path& from, const fs::path& to) override;
    void remove(const fs::path& path) override;
    bool exists(const fs::path& path) override;
    void syncFolder(const fs::path& folder) override;
};

// Throws FileError ("open folder") when `folder` is missing or not a folder.
void requireFolder(const fs::path& folder);

// The file system in use; the POSIX one unless a test set another.
FileSystem& fileSystem();
// Sets the file system (not owned); nullptr restores the POSIX one.
void setFileSystem(FileSystem* replacement);

}  // namespace vantor::store

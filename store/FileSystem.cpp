/*
 * Gives the store's file access a POSIX implementation. `open` goes through `openRegular`, which
 * opens without blocking and refuses anything but a regular file. It wraps the descriptor in
 * `PosixFile`, whose reads and writes use pread/pwrite at explicit offsets and retry on EINTR.
 * Locks are flock on a descriptor that `PosixLock` keeps open until it is destroyed.
 * `fileSystem()` returns the replacement given to `setFileSystem`, or a single function-local
 * `PosixFileSystem` when none is set.
 */
#include "store/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace vantor::store {
namespace {

FileStatus statusOf(const struct stat& st) {
    FileStatus status;
    if (S_ISREG(st.st_mode))
        status.type = FileType::Regular;
    else if (S_ISDIR(st.st_mode))
        status.type = FileType::Folder;
    else if (S_ISLNK(st.st_mode))
        status.type = FileType::Link;
    else
        status.type = FileType::Other;
    // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
    // bits. For example, st_mode 0100644 becomes 0644.
    status.mode = st.st_mode & 07777;
    status.owner = st.st_uid;
    status.group = st.st_gid;
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.device = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

// Why a file that opened is still no data file.
const char* notRegularReason(mode_t mode) {
    if (S_ISDIR(mode))
        return "not a regular file but a folder";
    if (S_ISFIFO(mode))
        return "not a regular file but a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "not a regular file but a device";
    if (S_ISSOCK(mode))
        return "not a regular file but a socket";
    return "not a regular file";
}

// Retries only on EINTR. Any other failure returns -1 and leaves errno for the caller.
int openRetrying(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opened without waiting (a FIFO or a device would block an ordinary open),
// then refused unless it is a regular file.
int openRegular(const fs::path& path, int flags, mode_t mode, const char* operation) {
    // With O_NONBLOCK the open returns at once even for a FIFO with no writer. The check below
    // then refuses it.
    const int fd = openRetrying(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        throw FileError::fromErrno(operation, path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        throw FileError::fromErrno(operation, path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(operation, path, notRegularReason(st.st_mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Owns the lock's descriptor. Closing it in the destructor drops the flock.
class PosixLock : public FileLock {
public:
    explicit PosixLock(int fd) : fd_(fd) {}
    ~PosixLock() override {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }

private:
    int fd_;
};

class PosixFile : public File {
public:
    PosixFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override { ::close(fd_); }

    // pread may return fewer bytes than asked, so it loops. A return of 0 means end of file. For
    // example, a 100-byte file read at offset 90 for 20 bytes gets 10, then 0, and returns 10.
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n =
                ::pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError::fromErrno("read", path_, errno);
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    // Loops until every byte is written, because pwrite may write only part of the request.
    void writeAt(std::uint64_t offset, const char* data, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::pwrite(fd_, data + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError::fromErrno("write", path_, errno);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    std::uint64_t size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            throw FileError::fromErrno("read size of", path_, errno);
        return static_cast<std::uint64_t>(st.st_size);
    }

    void truncate(std::uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
            throw FileError::fromErrno("truncate", path_, errno);
    }

    void sync() override {
        if (::fsync(fd_) != 0)
            throw FileError::fromErrno("flush", path_, errno);
    }

    FileStatus status() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            throw FileError::fromErrno("read the status of", path_, errno);
        return statusOf(st);
    }

    void takeModeAndOwner(const FileStatus& old) override {
        // Owner first: a change of owner may clear set-id bits of the mode.
        // Only root may give a file away; others keep what they can.
        if (::fchown(fd_, old.owner, old.group) != 0 && errno != EPERM)
            throw FileError::fromErrno("give the owner of the old file to", path_, errno);
        // File systems without Unix permissions (FAT) refuse some modes.
        if (::fchmod(fd_, static_cast<mode_t>(old.mode)) != 0 && errno != EPERM &&
            errno != EOPNOTSUPP)
            throw FileError::fromErrno("give the mode of the old file to", path_, errno);
    }

private:
    int fd_;
    fs::path path_;
};

// Created on first use and shared by every call.
PosixFileSystem& posixFileSystem() {
    static PosixFileSystem instance;
    return instance;
}

// Null means the POSIX file system is in use.
FileSystem* current = nullptr;

}  // namespace

// Maps each OpenMode to open flags. Every mode goes through `openRegular`, so no mode accepts a
// folder, FIFO or device.
std::unique_ptr<File> PosixFileSystem::open(const fs::path& path, OpenMode mode) {
    int flags = 0;
    // The data is confidential: a file created here is the user's alone. A
    // file that exists keeps its mode.
    const mode_t permissions = 0600;
    const char* operation = "open";
    switch (mode) {
        case OpenMode::Read:
            flags |= O_RDONLY;
            break;
        case OpenMode::ReadWrite:
            flags |= O_RDWR;
            break;
        case OpenMode::CreateReadWrite:
            flags |= O_RDWR | O_CREAT;
            operation = "create";
            break;
        case OpenMode::Truncate:
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            operation = "create";
            break;
        case OpenMode::CreateNew:
            // O_EXCL with O_NOFOLLOW fails even when the name is a link pointing nowhere.
            flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
            operation = "create";
            break;
    }
    return std::make_unique<PosixFile>(openRegular(path, flags, permissions, operation), path);
}

void PosixFileSystem::rename(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw FileError::fromErrno("rename " + from.string() + " to", to, errno);
}

// ENOENT is ignored, so removing a missing file succeeds.
void PosixFileSystem::remove(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError::fromErrno("delete", path, errno);
}

// stat follows links. After ENOENT, lstat tells a name that is truly absent from a link whose
// target is missing; only the absent name returns nothing.
std::optional<FileStatus> PosixFileSystem::status(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return statusOf(st);
    const int error = errno;
    if (error != ENOENT)
        throw FileError::fromErrno("check", path, error);
    if (::lstat(path.c_str(), &st) == 0)
        throw FileError("check", path, "the link points to nothing");
    return std::nullopt;
}

void PosixFileSystem::syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent, which here means the current folder.
    const fs::path name = folder.empty() ? fs::path(".") : folder;
    const int fd = openRetrying(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        throw FileError::fromErrno("flush folder", name, errno);
    // A file system that cannot flush a folder (EINVAL) makes renames
    // durable on its own; every other failure may have lost the rename.
    const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
    // errno is read before close can change it. It is used only when the flush failed.
    const int error = errno;
    ::close(fd);
    if (failed)
        throw FileError::fromErrno("flush folder", name, error);
}

// O_NONBLOCK keeps open from hanging if the name is a FIFO. O_NOFOLLOW refuses a link at the name.
std::unique_ptr<FileLock> PosixFileSystem::lock(const fs::path& lockFile,
                                                std::chrono::milliseconds wait) {
    // Read access is enough for flock, so people sharing a folder can share
    // a lock file one of them made.
    int fd = openRetrying(lockFile.c_str(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EROFS)
        return std::make_unique<FileLock>();  // nothing can write a read-only drive
    if (fd < 0)
        throw FileError::fromErrno("lock", lockFile, errno);
    // Wrapping the descriptor at once means every throw below closes it.
    auto held = std::make_unique<PosixLock>(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw FileError::fromErrno("lock", lockFile, errno);
    if (!S_ISREG(st.st_mode))
        throw FileError("lock", lockFile, notRegularReason(st.st_mode));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Polls with LOCK_NB every 5 ms until the deadline, then returns nullptr. A wait of 0 tries
    // once; 5000 ms allows about 1000 tries.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throw FileError::fromErrno("lock", lockFile, errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return held;
}

// stat follows links, so a link to a folder passes. Anything else that is not a folder is reported
// as ENOTDIR.
void requireFolder(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        throw FileError::fromErrno("open folder", folder, errno);
    if (!S_ISDIR(st.st_mode))
        throw FileError::fromErrno("open folder", folder, ENOTDIR);
}

FileSystem& fileSystem() {
    return current ? *current : posixFileSystem();
}

void setFileSystem(FileSystem* replacement) {
    current = replacement;
}

bool systemFileSystemInUse() {
    return current == nullptr;
}

}  // namespace vantor::store

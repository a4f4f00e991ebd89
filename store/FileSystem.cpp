#include "store/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vantor::store {
namespace {

class PosixFile : public File {
public:
    PosixFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override { ::close(fd_); }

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

private:
    int fd_;
    fs::path path_;
};

PosixFileSystem& posixFileSystem() {
    static PosixFileSystem instance;
    return instance;
}

FileSystem* current = nullptr;

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const fs::path& path, OpenMode mode) {
    int flags = O_CLOEXEC;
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
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError::fromErrno(operation, path, errno);
    return std::make_unique<PosixFile>(fd, path);
}

void PosixFileSystem::rename(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw FileError::fromErrno("rename " + from.string() + " to", to, errno);
}

void PosixFileSystem::remove(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError::fromErrno("delete", path, errno);
}

bool PosixFileSystem::exists(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void PosixFileSystem::syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;  // best effort: the rename itself has happened
    ::fsync(fd);
    ::close(fd);
}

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

}  // namespace vantor::store

#pragma once
// Test support for the store: a fresh folder per test, and a file system that
// fails on demand.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/tests/TestSupport.h"
#include "store/FileSystem.h"

namespace vantor::store::testing {

namespace fs = std::filesystem;

// One temporary folder for every layer's tests.
using TempFolder = platform::test::TempFolder;

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Passes everything to the POSIX file system, but lets a test make the Nth
// write fail after part of its bytes, make renames fail, make looking at a
// file fail with a system error, or look at the folder just before a rename.
class FaultyFileSystem : public FileSystem {
public:
    FaultyFileSystem() { setFileSystem(this); }
    ~FaultyFileSystem() override { setFileSystem(nullptr); }

    // The write that brings the total written bytes past `bytes` writes up
    // to that point and then fails with ENOSPC.
    void failAfterBytes(std::uint64_t bytes) { budget_ = bytes; }
    // As failAfterBytes, but later writes succeed again (a passing fault, so
    // that what the failed write left can be put back).
    void failOnceAfterBytes(std::uint64_t bytes) {
        budget_ = bytes;
        failOnce_ = true;
    }
    void failRenames() { failRename_ = true; }
    // Looking at `path` (status) fails with the error number `error`.
    void failStatus(const fs::path& path, int error) { statusErrors_[path] = error; }
    // Called with both names just before each rename is passed on.
    std::function<void(const fs::path& from, const fs::path& to)> beforeRename;
    // What reached the disk, in order: "write NAME", "sync NAME",
    // "rename FROM TO", "sync folder NAME" (file names only).
    std::vector<std::string> events;

    // The steps of one replacement from the first write of its temporary
    // file (named `temporaryPrefix` and something unique), with that name
    // as TEMP and repeated steps once.
    std::vector<std::string> replacementSteps(const std::string& temporaryPrefix) const {
        std::vector<std::string> steps;
        std::string temporary;
        for (const std::string& event : events) {
            if (temporary.empty() && event.starts_with("write " + temporaryPrefix))
                temporary = event.substr(6);
            if (temporary.empty())
                continue;
            std::string step = event;
            if (const auto at = step.find(temporary); at != std::string::npos)
                step.replace(at, temporary.size(), "TEMP");
            if (steps.empty() || steps.back() != step)
                steps.push_back(step);
        }
        return steps;
    }

    std::unique_ptr<File> open(const fs::path& path, OpenMode mode) override {
        return std::make_unique<FaultyFile>(real_.open(path, mode), path, *this);
    }
    void rename(const fs::path& from, const fs::path& to) override {
        if (failRename_)
            throw FileError::fromErrno("rename " + from.string() + " to", to, EACCES);
        if (beforeRename)
            beforeRename(from, to);
        real_.rename(from, to);
        events.push_back("rename " + from.filename().string() + " " + to.filename().string());
    }
    void remove(const fs::path& path) override { real_.remove(path); }
    std::optional<FileStatus> status(const fs::path& path) override {
        if (auto found = statusErrors_.find(path); found != statusErrors_.end())
            throw FileError::fromErrno("check", path, found->second);
        return real_.status(path);
    }
    void syncFolder(const fs::path& folder) override {
        real_.syncFolder(folder);
        events.push_back("sync folder " + folder.filename().string());
    }
    std::unique_ptr<FileLock> lock(const fs::path& lockFile,
                                   std::chrono::milliseconds wait) override {
        return real_.lock(lockFile, wait);
    }

private:
    class FaultyFile : public File {
    public:
        FaultyFile(std::unique_ptr<File> real, fs::path path, FaultyFileSystem& owner)
            : real_(std::move(real)), path_(std::move(path)), owner_(owner) {}
        std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) override {
            return real_->readAt(offset, buffer, count);
        }
        void writeAt(std::uint64_t offset, const char* data, std::size_t count) override {
            if (owner_.budget_ < count) {
                real_->writeAt(offset, data, static_cast<std::size_t>(owner_.budget_));
                owner_.budget_ = owner_.failOnce_ ? UINT64_MAX : 0;
                owner_.failOnce_ = false;
                throw FileError::fromErrno("write", path_, ENOSPC);
            }
            owner_.budget_ -= count;
            real_->writeAt(offset, data, count);
            owner_.events.push_back("write " + path_.filename().string());
        }
        std::uint64_t size() override { return real_->size(); }
        void truncate(std::uint64_t size) override { real_->truncate(size); }
        void sync() override {
            real_->sync();
            owner_.events.push_back("sync " + path_.filename().string());
        }
        FileStatus status() override { return real_->status(); }
        void takeModeAndOwner(const FileStatus& old) override { real_->takeModeAndOwner(old); }

    private:
        std::unique_ptr<File> real_;
        fs::path path_;
        FaultyFileSystem& owner_;
    };

    PosixFileSystem real_;
    std::uint64_t budget_ = UINT64_MAX;
    bool failRename_ = false;
    std::map<fs::path, int> statusErrors_;
    bool failOnce_ = false;
};

// Runs `work` in a child process (ended by an alarm after `seconds` if it
// hangs) and returns its exit status, or -1 when it was killed. `before`
// runs first in the child (to drop privileges, say); status 99 when it fails.
inline int inChild(const std::function<int()>& work, unsigned seconds = 10,
                   const std::function<bool()>& before = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        if (before && !before())
            ::_exit(99);
        int status = 1;
        try {
            status = work();
        } catch (...) {
            status = 98;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program holding the folder's lock until destroyed.
class HeldLock {
public:
    explicit HeldLock(const fs::path& folder) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open((folder / ".vantorwick.lck").c_str(), O_RDONLY | O_CREAT, 0644);
            ::flock(fd, LOCK_EX);
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char byte;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~HeldLock() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_;
};

}  // namespace vantor::store::testing

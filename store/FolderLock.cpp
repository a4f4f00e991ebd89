#include "store/FolderLock.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <cerrno>
#include <thread>

#include "platform/Errors.h"
#include "store/FileSystem.h"
#include "store/ReplacementSet.h"
#include "store/TemporaryFile.h"

namespace vantor::store {
namespace {

constexpr std::chrono::milliseconds kDefaultWait{5000};
std::chrono::milliseconds configuredWait = kDefaultWait;

struct Holder {
    std::unique_ptr<FileLock> lock;
    std::thread::id thread;
    int depth = 0;
};

// The locks this process holds, by folder (device and inode, so that every
// spelling of one folder is one lock).
std::mutex registryMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, Holder>& registry() {
    static std::map<std::pair<std::uint64_t, std::uint64_t>, Holder> held;
    return held;
}

}  // namespace

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::chrono::milliseconds folderLockWait() {
    return configuredWait;
}

void setFolderLockWait(std::chrono::milliseconds wait) {
    configuredWait = wait;
}

FolderLock::FolderLock(const fs::path& folder) {
    const auto status = fileSystem().status(folder);
    if (!status)
        return;
    key_ = {status->device, status->inode};
    {
        std::lock_guard guard(registryMutex);
        auto found = registry().find(key_);
        if (found != registry().end() && found->second.thread == std::this_thread::get_id()) {
            ++found->second.depth;
            held_ = true;
            return;
        }
    }
    const fs::path lockFile = folder / std::string(kFolderLockFileName);
    auto lock = fileSystem().lock(lockFile, configuredWait);
    if (!lock) {
        throw FileError("lock", lockFile,
                        "another program is changing the files of this folder (waited " +
                            std::to_string((configuredWait.count() + 999) / 1000) +
                            " s); nothing was changed");
    }
    {
        std::lock_guard guard(registryMutex);
        registry()[key_] = Holder{std::move(lock), std::this_thread::get_id(), 1};
        held_ = true;
    }
    try {
        tidyUp(folder, key_);
    } catch (...) {
        release();
        throw;
    }
}

// What a program cut off left behind: a replacement of several files is
// finished first (its temporaries are in use), then the temporaries of
// processes that are gone are removed, once per folder in each process.
void FolderLock::tidyUp(const fs::path& folder, std::pair<std::uint64_t, std::uint64_t> key) {
    try {
        finishInterruptedReplacement(folder);
    } catch (const FileError& e) {
        if (e.errorNumber() != EROFS)  // nothing can be finished on a read-only drive
            throw;
    }
    // By name and identity: a folder made later may reuse a removed one's.
    static std::mutex sweptMutex;
    static std::set<std::pair<std::string, std::pair<std::uint64_t, std::uint64_t>>> swept;
    {
        std::error_code error;
        const fs::path name = fs::absolute(folder, error).lexically_normal();
        std::lock_guard guard(sweptMutex);
        if (!swept.insert({name.string(), key}).second)
            return;
    }
    removeLeftoverTemporaries(folder);
}

void FolderLock::release() {
    if (!held_)
        return;
    held_ = false;
    std::unique_ptr<FileLock> released;
    std::lock_guard guard(registryMutex);
    auto found = registry().find(key_);
    if (found != registry().end() && --found->second.depth == 0) {
        released = std::move(found->second.lock);
        registry().erase(found);
    }
}

FolderLock::~FolderLock() {
    release();
}

}  // namespace vantor::store

/*
 * Writes whole files through uniquely named temporaries beside their targets, and clears away
 * temporaries that dead processes left behind. The TemporaryFile constructor creates the file
 * exclusively, under a name holding this process's id and a random number. Its destructor closes
 * the file and removes it unless keep() was called. replaceWholeFile writes, syncs and closes a
 * temporary, renames it over the target and only then keeps it. temporaryWriter reads the id back
 * out of a name, and removeLeftoverTemporaries combines it with a liveness check to unlink
 * leftovers.
 */
#include "store/TemporaryFile.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <random>
#include <string>

#include "platform/Errors.h"

namespace vantor::store {
namespace {

// The constructor and temporaryWriter must use this same mark, or leftovers would no longer be
// recognised.
constexpr std::string_view kTemporaryMark = ".vwtmp-";

bool processIsGone(long pid) {
    // Signal 0 delivers nothing and only checks the process. Only ESRCH counts as gone, so EPERM
    // (the process exists under another user) keeps the file. Ids of 0 or below are never gone,
    // since kill() would address a process group for them.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Entries of `folder` as (name, is a real folder), without following links.
std::vector<std::pair<std::string, bool>> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, bool>> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems report DT_UNKNOWN. lstat then decides without following links, so a
        // link to a folder, like a DT_LNK entry, is not counted as a folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFolder = ::lstat((folder / name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.emplace_back(name, isFolder);
    }
    ::closedir(dir);
    return entries;
}

std::vector<std::filesystem::path> leftoversIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    // A name counts only when it parses as a temporary and its writer is gone, so the temporaries
    // of live processes, this one included, stay.
    auto look = [&](const std::filesystem::path& in, const auto& entries) {
        for (const auto& [name, isFolder] : entries) {
            if (isFolder)
                continue;
            const auto writer = temporaryWriter(name);
            if (writer && processIsGone(*writer))
                found.push_back(in / name);
        }
    };
    const auto top = entriesOf(folder);
    look(folder, top);
    // Only one level down: look skips folder entries, so folders inside a subfolder are never
    // entered.
    for (const auto& [name, isFolder] : top)
        if (isFolder)
            look(folder / name, entriesOf(folder / name));
    return found;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder, std::string_view baseName) {
    static std::random_device random;
    for (int attempt = 0;; ++attempt) {
        // Example: base "notes.txt", pid 4120, random 77 gives notes.txt.vwtmp-4120-77.
        path_ = folder / (std::string(baseName) + std::string(kTemporaryMark) +
                          std::to_string(::getpid()) + "-" + std::to_string(random()));
        try {
            file_ = fileSystem().open(path_, OpenMode::CreateNew);
            return;
        } catch (const FileError& e) {
            // Someone took the name, perhaps with a link: take another.
            if (e.errorNumber() != EEXIST || attempt >= 8)
                throw;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    // The handle is released first, even on a kept file, so the destructor never leaves it open.
    file_.reset();
    if (kept_)
        return;
    // A destructor must not throw, so a failed remove is ignored; once this process has exited,
    // removeLeftoverTemporaries can pick the file up.
    try {
        fileSystem().remove(path_);
    } catch (const FileError&) {
    }
}

std::optional<long> temporaryWriter(std::string_view fileName) {
    // rfind takes the last mark, so a base name that itself contains the mark still parses by its
    // tail. A mark at 0 means there is no base name.
    const auto mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return std::nullopt;
    const std::string_view rest = fileName.substr(mark + kTemporaryMark.size());
    const auto dash = rest.find('-');
    // Example: "a.vwtmp-12-345" leaves rest "12-345", dash 2, pid 12. A leading minus makes dash
    // 0, so negative ids never parse.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size())
        return std::nullopt;
    long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    // An id too large for long gives an error here and so nothing.
    if (error != std::errc() || end != rest.data() + dash)
        return std::nullopt;
    // The random part must be all digits and, by the dash check above, not empty.
    for (char c : rest.substr(dash + 1))
        if (c < '0' || c > '9')
            return std::nullopt;
    return pid;
}

void replaceWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    FileSystem& files = fileSystem();
    const std::filesystem::path folder = path.parent_path();
    try {
        // The temporary is named after the target in the target's own folder, so the rename stays
        // within one folder.
        TemporaryFile temp(folder, path.filename().string());
        temp.file().writeAt(0, bytes.data(), bytes.size());
        struct stat st {};
        // The mode and owner of the file itself; a link in its place is
        // replaced by the new file and lends it nothing.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (const auto old = files.status(path))
                temp.file().takeModeAndOwner(*old);
        }
        // Sync, then close, then rename: the new name points to data already on disk. A throw
        // before keep() lets the destructor remove the temporary and leave the old file untouched.
        temp.file().sync();
        temp.close();
        files.rename(temp.path(), path);
        // Only after the rename succeeds, or the destructor would remove the file now at `path`.
        temp.keep();
    } catch (const FileError& e) {
        // The user saved this file: name it, not the temporary one.
        FileError named(e.operation() == "write" ? "write" : "save", path, e.reason());
        throw named;
    }
    // This runs outside the try, after the target has already been replaced, so a failure here is
    // not reworded.
    files.syncFolder(folder);
}

std::vector<std::filesystem::path> removeLeftoverTemporaries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> remaining;
    for (const auto& leftover : leftoversIn(folder)) {
        // ENOENT means the file is already gone, for instance removed by another program, and
        // counts as done.
        if (::unlink(leftover.c_str()) != 0 && errno != ENOENT)
            remaining.push_back(leftover);
    }
    return remaining;
}

}  // namespace vantor::store

/*
 * Copies files that are about to be deleted into a backup folder, at their path relative to the
 * drive, and later copies them back. `keepDeletedFile` finds the drive-relative path through
 * `driveRelative`, creates the matching folders with mode 0700, then copies the file.
 * `restoreDeletedFiles` walks the kept tree and skips links, non-regular entries and anything the
 * drive already has. It puts each remaining file back through a ".restoring" temporary, a rename
 * and a flush of the folder, so the target name appears only once the copy is complete.
 */
#include "store/DeletedFilesBackup.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "platform/Errors.h"
#include "store/Backup.h"
#include "store/FileSystem.h"

namespace vantor::store {

namespace {

// The file's place under the drive, or nothing when it lies elsewhere.
std::optional<fs::path> driveRelative(const fs::path& file, const fs::path& drive) {
    std::error_code error;
    // `weakly_canonical` resolves links and ".." in the parts that exist. A path that leaves the
    // drive through either of them is therefore seen as outside it.
    const fs::path whole = fs::weakly_canonical(fs::absolute(file), error);
    // The drive is resolved only when the file was, so one error code covers both steps.
    const fs::path root = error ? fs::path() : fs::weakly_canonical(fs::absolute(drive), error);
    if (error)
        return std::nullopt;
    const fs::path relative = whole.lexically_relative(root);
    // For example, /mnt/r/a/b.doc under /mnt/r gives a/b.doc. /tmp/x gives ../../tmp/x, whose
    // first part is "..", so it is refused.
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        return std::nullopt;
    return relative;
}

// Makes `folder` and the folders above it up to `base`, private to the user.
void makeFolders(const fs::path& base, const fs::path& relative) {
    fs::path folder = base;
    // Each part is created in turn, so a parent exists before its child. Accepting EEXIST makes
    // repeated calls harmless.
    for (const fs::path& part : relative) {
        folder /= part;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError::fromErrno("create folder", folder, errno);
    }
}

}  // namespace

void keepDeletedFile(const fs::path& backup, const fs::path& file, const fs::path& drive) {
    const std::optional<fs::path> relative = driveRelative(file, drive);
    if (!relative)
        throw FileError("keep a copy of", file, "it is not on drive R: (" + drive.string() + ")");
    const fs::path kept = backup / kDeletedFilesFolderName / *relative;
    makeFolders(backup, fs::path(kDeletedFilesFolderName) / relative->parent_path());
    copyFile(file, kept);
}

std::vector<fs::path> restoreDeletedFiles(const fs::path& backup, const fs::path& drive) {
    std::vector<fs::path> restored;
    const fs::path kept = backup / kDeletedFilesFolderName;
    std::error_code error;
    if (!fs::is_directory(kept, error))
        return restored;
    // Both the constructor and `increment` report through `error`. The loop stops at the first
    // error, which is thrown after the loop.
    for (auto entry = fs::recursive_directory_iterator(kept, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // Only real files and folders of the backup: a link planted there
        // must not carry a copy outside the drive.
        if (entry->is_symlink(error) || !entry->is_regular_file(error))
            continue;
        const fs::path relative = entry->path().lexically_relative(kept);
        const fs::path target = drive / relative;
        // A file now at that name is left as it is and is not counted as restored.
        if (fileSystem().exists(target))
            continue;
        makeFolders(drive, relative.parent_path());
        const fs::path temporary = target.string() + ".restoring";
        copyFile(entry->path(), temporary);
        fileSystem().rename(temporary, target);
        // The rename lasts only once its folder has been flushed.
        fileSystem().syncFolder(target.parent_path());
        restored.push_back(target);
    }
    if (error)
        throw FileError("read", kept, error.message());
    return restored;
}

}  // namespace vantor::store

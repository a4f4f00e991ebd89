/*
 * Makes, lists, prunes, checks and restores timestamped copies of the drive's data files inside a
 * hidden backup folder. backupDataFiles takes the folder lock, makes a backup whose contents list
 * of names and sizes is written last, then prunes the oldest backups beyond kBackupsKept while
 * sparing the new one. restoreBackup first examines a backup against its list, or, when it has
 * none, against record sizes and the log's final line end. It refuses a damaged backup unless a
 * partial restore is asked for, takes a safety backup, stages the sound files in a ReplacementSet
 * and commits it.
 */
#include "store/Backup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/AccessCodeFile.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/ReplacementSet.h"
#include "store/TemporaryFile.h"
#include "store/ReminderFile.h"

namespace vantor::store {
namespace {

// Copies go in blocks of 1 MiB, so memory stays bounded whatever the file's size.
constexpr std::size_t kCopyBlock = 1 << 20;

// Whether `path` itself (not what a link points to) is a folder / a file.
bool isRealFolder(const fs::path& path) {
    struct stat st {};
    // lstat does not follow links, so a link to a folder is not counted as a folder.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<struct stat> entryStatus(const fs::path& path) {
    struct stat st {};
    // Any failure, a missing entry included, gives nullopt rather than an error.
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

// Only the first 19 characters are checked; whatever follows them, a serial or anything else, is
// accepted.
bool isBackupName(const std::string& name) {
    // yyyy-mm-dd_hh-mm-ss, optionally followed by _n.
    if (name.size() < 19)
        return false;
    for (std::size_t i = 0; i < 19; ++i) {
        const char c = name[i];
        const bool separator = i == 4 || i == 7 || i == 13 || i == 16;
        // Positions 4, 7, 13 and 16 must be '-', position 10 must be '_', and every other position
        // must be a digit.
        if (separator ? c != '-' : i == 10 ? c != '_' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

// Sorts "…_09" before "…_09_2" before "…_09_10".
bool olderBackup(const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    // The stamps are fixed-width and zero-padded, so comparing them as text orders them by time.
    const std::string stampX = x.substr(0, 19), stampY = y.substr(0, 19);
    if (stampX != stampY)
        return stampX < stampY;
    auto serial = [](const std::string& name) {
        // The serial is read after the '_' at index 19, and a bare stamp counts as 1. atoi
        // compares serials as numbers, so "_10" follows "_9" although it sorts before it as text.
        return name.size() > 20 ? std::atoi(name.c_str() + 20) : 1;
    };
    return serial(x) < serial(y);
}

// Copies `from` into `to` from its start; returns the bytes copied.
std::uint64_t copyInto(const fs::path& from, File& to,
                       const std::function<void(std::uint64_t bytes)>& onBytes) {
    auto source = fileSystem().open(from, OpenMode::Read);
    std::string block(kCopyBlock, '\0');
    std::uint64_t offset = 0;
    while (true) {
        // A zero-length read ends the copy, and a short read after it is also taken as the end of
        // the source.
        const std::size_t n = source->readAt(offset, block.data(), block.size());
        if (n == 0)
            break;
        to.writeAt(offset, block.data(), n);
        offset += n;
        if (onBytes)
            onBytes(n);
        if (n < block.size())
            break;
    }
    return offset;
}

// The record size of a data file kept as fixed-size records; 0 for the
// amendment log, which is text.
std::size_t recordSizeOf(std::string_view file) {
    // examineBackup uses these sizes to check for whole records when a backup has no contents
    // list.
    if (file == kRegisterFileName)
        return RecordLayout<CaseRecord>::size;
    if (file == kClientDetailsFileName)
        return RecordLayout<ClientDetailsRecord>::size;
    if (file == kClientRefsFileName)
        return RecordLayout<ClientRefRecord>::size;
    if (file == kReminderFileName)
        return RecordLayout<ReminderRecord>::size;
    if (file == kAccessCodeFileName)
        return RecordLayout<AccessCodeRecord>::size;
    return 0;
}

// The drive's backup folder; a link or anything else in its place is refused.
std::optional<fs::path> backupRoot(const fs::path& folder) {
    // The lookup ignores case, so a folder whose name differs only in case is still found.
    const auto root = platform::findEntryIgnoringCase(folder, kBackupFolderName);
    if (!root)
        return std::nullopt;
    // An entry that exists but is not a real folder throws rather than counting as absent, so
    // nothing is ever written through a link.
    if (!isRealFolder(*root))
        throw FileError("use the backup folder", *root,
                        "not a real folder (a link or a file); backups are kept only in a real "
                        "folder inside the drive");
    return root;
}

fs::path makeBackupRoot(const fs::path& folder) {
    if (auto root = backupRoot(folder))
        return *root;
    const fs::path root = platform::fileInFolder(folder, kBackupFolderName);
    // EEXIST is tolerated when the entry appeared after the lookup; the isRealFolder check below
    // then decides whether it can be used.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError::fromErrno("create folder", root, errno);
    if (!isRealFolder(root))
        throw FileError("use the backup folder", root, "not a real folder");
    platform::fileAttributes().setHidden(root);
    return root;
}

// name → size, from a backup's contents list; nothing without one.
std::optional<std::map<std::string, std::uint64_t>> readContents(const fs::path& backup) {
    const fs::path list = backup / kBackupContentsName;
    const auto st = entryStatus(list);
    if (!st)
        return std::nullopt;
    // A link or other non-regular entry in the list's place throws instead of being read.
    if (!S_ISREG(st->st_mode))
        throw FileError("read", list, "not a regular file");
    auto file = fileSystem().open(list, OpenMode::Read);
    // At most 64 KiB of the list is read.
    std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), 1 << 16)),
                     '\0');
    text.resize(file->readAt(0, text.data(), text.size()));
    std::map<std::string, std::uint64_t> contents;
    std::istringstream in(text);
    std::string name;
    std::uint64_t size = 0;
    // Reading stops at the first pair that is not a name followed by a number; a name listed twice
    // keeps its last size.
    while (in >> name >> size)
        contents[name] = size;
    return contents;
}

fs::path makeBackup(const fs::path& folder, const platform::LocalDateTime& now) {
    const FolderLock lock(folder);
    const fs::path root = makeBackupRoot(folder);
    const std::string name = backupName(now);
    fs::path backup = root / name;
    // Created exclusively: a name taken by anything, a link included, is
    // passed over.
    for (int serial = 2; ::mkdir(backup.c_str(), 0700) != 0; ++serial) {
        // Only a name clash is retried. The plain name and then _2 up to _1000 are tried, which
        // makes 1000 attempts; after that, or on any other error, it throws.
        if (errno != EEXIST || serial > 1000)
            throw FileError::fromErrno("create folder", backup, errno);
        backup = root / (name + "_" + std::to_string(serial));
    }
    try {
        std::string contents;
        for (std::string_view file : backedUpDataFiles()) {
            const auto existing = platform::findEntryIgnoringCase(folder, file);
            const auto st = existing ? entryStatus(*existing) : std::nullopt;
            // Missing files and non-regular entries such as links are skipped, so they are neither
            // copied nor named in the list.
            if (!st || !S_ISREG(st->st_mode))
                continue;
            auto copy = fileSystem().open(backup / file, OpenMode::CreateNew);
            const std::uint64_t size = copyInto(*existing, *copy, nullptr);
            copy->sync();
            // The recorded size is the number of bytes copied; examineBackup later compares it
            // with the saved file.
            contents += std::string(file) + " " + std::to_string(size) + "\n";
        }
        // Written last: a backup without its list was cut short.
        auto list = fileSystem().open(backup / kBackupContentsName, OpenMode::CreateNew);
        list->writeAt(0, contents.data(), contents.size());
        list->sync();
        list.reset();
        // Syncing the backup folder and then its parent keeps the new entries after a power loss.
        fileSystem().syncFolder(backup);
        fileSystem().syncFolder(root);
    } catch (...) {
        std::error_code ignored;
        // Any failure removes the whole partial backup before the error is passed on.
        fs::remove_all(backup, ignored);
        throw;
    }
    return backup;
}

void pruneBackups(const fs::path& folder, const std::vector<fs::path>& spared) {
    auto backups = listBackups(folder);
    // With three backups more than kBackupsKept, the three oldest unspared backups are removed.
    std::size_t excess = backups.size() > kBackupsKept ? backups.size() - kBackupsKept : 0;
    // listBackups sorts oldest first, so the oldest go first. A spared backup is skipped without
    // lowering `excess`, so the next newer one is removed in its place.
    for (std::size_t i = 0; i < backups.size() && excess > 0; ++i) {
        const bool spare = std::any_of(spared.begin(), spared.end(), [&](const fs::path& s) {
            return s.filename() == backups[i].filename();
        });
        if (spare)
            continue;
        std::error_code ignored;
        // A failed removal is ignored but still counts against `excess`, so no other backup is
        // removed in its place.
        fs::remove_all(backups[i], ignored);
        --excess;
    }
}

std::string describeFaults(const std::vector<BackupFault>& faults) {
    std::string text;
    for (const auto& fault : faults)
        text += (text.empty() ? "" : "; ") + fault.file + ": " + fault.reason;
    return text;
}

}  // namespace

const std::vector<std::string_view>& backedUpDataFiles() {
    // This order sets the copy order, the order of faults and the order of restoring.
    static const std::vector<std::string_view> files = {
        kRegisterFileName, kClientDetailsFileName, kClientRefsFileName,
        kReminderFileName, kAmendmentLogFileName,  kAccessCodeFileName,
    };
    return files;
}

std::string backupName(const platform::LocalDateTime& at) {
    char text[32];
    // The zero-padded fields produce the pattern isBackupName accepts, and the names sort by time.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second);
    return text;
}

void copyFile(const fs::path& from, const fs::path& to,
              const std::function<void(std::uint64_t bytes)>& onBytes) {
    // A bare file name puts the temporary file in the current folder, beside the target, so the
    // rename stays within one folder.
    const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
    TemporaryFile temp(folder, to.filename().string());
    copyInto(from, temp.file(), onBytes);
    // Only a regular target passes its mode and owner on to the copy; a missing target or a link
    // leaves the temporary file's defaults.
    if (const auto st = entryStatus(to); st && S_ISREG(st->st_mode)) {
        if (const auto old = fileSystem().status(to))
            temp.file().takeModeAndOwner(*old);
    }
    // A drive pulled out now must not pass for a finished copy.
    temp.file().sync();
    temp.close();
    // Renaming over the target replaces it in one step, so a reader sees either the old file or
    // the whole new one.
    fileSystem().rename(temp.path(), to);
    temp.keep();
    // Syncing the folder makes the rename itself durable.
    fileSystem().syncFolder(folder);
}

std::vector<fs::path> listBackups(const fs::path& folder) {
    std::vector<fs::path> backups;
    const auto root = platform::findEntryIgnoringCase(folder, kBackupFolderName);
    // Unlike backupRoot, a missing or linked backup folder here gives an empty list instead of
    // throwing.
    if (!root || !isRealFolder(*root))
        return backups;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*root, error)) {
        // Errors from the iterator or from an entry are ignored; linked folders and folders with
        // other names are left out.
        if (!entry.is_symlink(error) && entry.is_directory(error) &&
            isBackupName(entry.path().filename().string()))
            backups.push_back(entry.path());
    }
    std::sort(backups.begin(), backups.end(), olderBackup);
    return backups;
}

fs::path backupDataFiles(const fs::path& folder, const platform::LocalDateTime& now) {
    const FolderLock lock(folder);
    const fs::path backup = makeBackup(folder, now);
    // The backup just made is spared, so it survives even when it falls among the oldest.
    pruneBackups(folder, {backup});
    return backup;
}

std::vector<BackupFault> examineBackup(const fs::path& folder, const fs::path& backup) {
    const auto backupStatus = entryStatus(backup);
    // A missing backup is reported as ENOENT.
    if (!backupStatus)
        throw FileError::fromErrno("restore from", backup, ENOENT);
    if (!S_ISDIR(backupStatus->st_mode))
        throw FileError("restore from", backup, "not a real folder (a link or a file)");
    const auto root = backupRoot(folder);
    std::error_code error;
    // The backup must sit directly inside this drive's own backup folder once both paths are
    // resolved. A backup reached through links or belonging to another drive is refused.
    if (!root || fs::canonical(backup, error).parent_path() != fs::canonical(*root, error))
        throw FileError("restore from", backup,
                        "not a backup of this drive; backups are kept in " +
                            platform::fileInFolder(folder, kBackupFolderName).string());

    const auto contents = readContents(backup);
    std::vector<BackupFault> faults;
    // A backup with a list counts as holding data even when the list names no files.
    bool holdsData = contents.has_value();
    for (std::string_view file : backedUpDataFiles()) {
        const std::string name(file);
        const auto saved = platform::findEntryIgnoringCase(backup, file);
        const auto live = platform::findEntryIgnoringCase(folder, file);
        // Without a list the iterator is left default and is never read, because isListed is then
        // false.
        const auto listed = contents ? contents->find(name) : decltype(contents->find(name)){};
        const bool isListed = contents && listed != contents->end();
        // A file absent from a backup that has a list, and not named in that list, is no fault: it
        // did not exist when the backup was taken, and stageRestore removes the live one.
        if (!saved) {
            if (isListed)
                faults.push_back({name, "missing, although the backup's list names it"});
            else if (!contents && live)
                faults.push_back({name, "missing from the backup, but the folder has it"});
            continue;
        }
        holdsData = true;
        const auto st = entryStatus(*saved);
        if (!st || !S_ISREG(st->st_mode)) {
            faults.push_back({name, "not a regular file"});
            continue;
        }
        const auto size = static_cast<std::uint64_t>(st->st_size);
        // With a list, the size check is the whole test for a file.
        if (contents) {
            if (!isListed)
                faults.push_back({name, "not in the backup's list"});
            else if (size != listed->second)
                faults.push_back({name, "cut short or changed: " + std::to_string(size) +
                                            " bytes where the backup took " +
                                            std::to_string(listed->second)});
            continue;
        }
        const std::size_t recordSize = recordSizeOf(file);
        // Without a list, only the shape can be checked. For example, a file of 1000 bytes with
        // 72-byte records leaves 1000 % 72 = 64 bytes over, so it is reported.
        if (recordSize != 0 && size % recordSize != 0) {
            faults.push_back({name, "not whole records (" + std::to_string(size) +
                                        " bytes, records of " + std::to_string(recordSize) + ")"});
        } else if (recordSize == 0 && size > 0) {
            char last = 0;
            // The log counts as whole only when its last byte ends a line.
            fileSystem().open(*saved, OpenMode::Read)->readAt(size - 1, &last, 1);
            if (last != '\n')
                faults.push_back({name, "its last line is cut short"});
        }
    }
    // This throws only when there is no list and none of the data files is in the folder.
    if (!holdsData)
        throw FileError("restore from", backup, "the folder holds no data files of a backup");
    return faults;
}

namespace {
// Writes every file the restore puts back beside its live one.
void stageRestore(ReplacementSet& set, const fs::path& folder, const fs::path& backup,
                  const std::vector<BackupFault>& faults,
                  const std::optional<std::map<std::string, std::uint64_t>>& contents);
}  // namespace

RestoreOutcome restoreBackup(const fs::path& folder, const fs::path& backup,
                             const platform::LocalDateTime& now, bool partial) {
    requireFolder(folder);
    const FolderLock lock(folder);
    const auto faults = examineBackup(folder, backup);
    // Every check happens before any change, so a refused restore leaves the drive untouched.
    if (!faults.empty() && !partial)
        throw FileError("restore from", backup,
                        "the backup is damaged or incomplete (" + describeFaults(faults) +
                            "); nothing was changed. A partial restore puts back only the "
                            "sound files and leaves the others as they are");

    RestoreOutcome outcome;
    // Faulty files are left as they are on the drive and reported as kept.
    outcome.kept = faults;
    // Pruned only afterwards, and never the backup being restored.
    outcome.safety = makeBackup(folder, now);
    const auto contents = readContents(backup);
    ReplacementSet set(folder);
    try {
        stageRestore(set, folder, backup, faults, contents);
    } catch (const FileError& e) {
        // The error gains the safety backup's path, and commit is never reached.
        throw FileError(e.operation(), e.path(),
                        e.reason() + "; no data file was replaced (the files as they were are "
                                     "also in " + outcome.safety.string() + ")");
    }
    set.commit();
    outcome.restored = set.names();
    // Both the restored backup and the safety backup are spared, so pruning cannot remove either
    // of them.
    pruneBackups(folder, {backup, outcome.safety});
    return outcome;
}

namespace {
void stageRestore(ReplacementSet& set, const fs::path& folder, const fs::path& backup,
                  const std::vector<BackupFault>& faults,
                  const std::optional<std::map<std::string, std::uint64_t>>& contents) {
    for (std::string_view file : backedUpDataFiles()) {
        const bool faulty = std::any_of(faults.begin(), faults.end(),
                                        [&](const BackupFault& f) { return f.file == file; });
        if (faulty)
            continue;
        const auto live = platform::findEntryIgnoringCase(folder, file);
        // The live file's own spelling is used, so the replacement lands on the existing entry
        // rather than beside it.
        const std::string target = live ? live->filename().string() : std::string(file);
        if (const auto saved = platform::findEntryIgnoringCase(backup, file)) {
            set.replace(target, [&](File& temporary) { copyInto(*saved, temporary, nullptr); });
        } else if (live && contents && !contents->contains(std::string(file))) {
            set.remove(target);  // it did not exist when the backup was taken
        }
    }
}

}  // namespace

}  // namespace vantor::store

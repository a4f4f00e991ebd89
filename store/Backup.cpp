#include "store/Backup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/AccessCodeFile.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/ReminderFile.h"

namespace vantor::store {
namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

void makeFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError::fromErrno("create folder", folder, errno);
}

bool isBackupName(const std::string& name) {
    // yyyy-mm-dd_hh-mm-ss, optionally followed by _n.
    if (name.size() < 19)
        return false;
    for (std::size_t i = 0; i < 19; ++i) {
        const char c = name[i];
        const bool separator = i == 4 || i == 7 || i == 13 || i == 16;
        if (separator ? c != '-' : i == 10 ? c != '_' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

// Sorts "…_09" before "…_09_2" before "…_09_10".
bool olderBackup(const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    const std::string stampX = x.substr(0, 19), stampY = y.substr(0, 19);
    if (stampX != stampY)
        return stampX < stampY;
    auto serial = [](const std::string& name) {
        return name.size() > 20 ? std::atoi(name.c_str() + 20) : 1;
    };
    return serial(x) < serial(y);
}

}  // namespace

const std::vector<std::string_view>& backedUpDataFiles() {
    static const std::vector<std::string_view> files = {
        kRegisterFileName, kClientDetailsFileName, kClientRefsFileName,
        kReminderFileName, kAmendmentLogFileName,  kAccessCodeFileName,
    };
    return files;
}

std::string backupName(const platform::LocalDateTime& at) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second);
    return text;
}

void copyFile(const fs::path& from, const fs::path& to,
              const std::function<void(std::uint64_t bytes)>& onBytes) {
    auto source = fileSystem().open(from, OpenMode::Read);
    auto target = fileSystem().open(to, OpenMode::Truncate);
    std::string block(kCopyBlock, '\0');
    std::uint64_t offset = 0;
    while (true) {
        const std::size_t n = source->readAt(offset, block.data(), block.size());
        if (n == 0)
            break;
        target->writeAt(offset, block.data(), n);
        offset += n;
        if (onBytes)
            onBytes(n);
        if (n < block.size())
            break;
    }
    // A drive pulled out now must not pass for a finished copy.
    target->sync();
}

std::vector<fs::path> listBackups(const fs::path& folder) {
    std::vector<fs::path> backups;
    const auto root = platform::findEntryIgnoringCase(folder, kBackupFolderName);
    if (!root)
        return backups;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*root, error)) {
        if (entry.is_directory(error) && isBackupName(entry.path().filename().string()))
            backups.push_back(entry.path());
    }
    std::sort(backups.begin(), backups.end(), olderBackup);
    return backups;
}

namespace {

fs::path makeBackup(const fs::path& folder, const platform::LocalDateTime& now) {
    const fs::path root = platform::fileInFolder(folder, kBackupFolderName);
    makeFolder(root);
    platform::fileAttributes().setHidden(root);

    const std::string name = backupName(now);
    fs::path backup = root / name;
    for (int serial = 2; fileSystem().exists(backup); ++serial)
        backup = root / (name + "_" + std::to_string(serial));
    makeFolder(backup);
    try {
        for (std::string_view file : backedUpDataFiles()) {
            const auto existing = platform::findEntryIgnoringCase(folder, file);
            if (existing && fs::is_regular_file(*existing))
                copyFile(*existing, backup / file);
        }
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(backup, ignored);
        throw;
    }
    return backup;
}

void pruneBackups(const fs::path& folder) {
    auto backups = listBackups(folder);
    for (std::size_t i = 0; i + kBackupsKept < backups.size(); ++i) {
        std::error_code ignored;
        fs::remove_all(backups[i], ignored);
    }
}

}  // namespace

fs::path backupDataFiles(const fs::path& folder, const platform::LocalDateTime& now) {
    const fs::path backup = makeBackup(folder, now);
    pruneBackups(folder);
    return backup;
}

fs::path restoreBackup(const fs::path& folder, const fs::path& backup,
                       const platform::LocalDateTime& now) {
    requireFolder(backup);
    bool holdsData = false;
    for (std::string_view file : backedUpDataFiles())
        holdsData |= platform::findEntryIgnoringCase(backup, file).has_value();
    if (!holdsData)
        throw FileError("restore from", backup, "the folder holds no data files of a backup");

    // Pruned only afterwards: the backup being restored may be the oldest.
    const fs::path safety = makeBackup(folder, now);
    for (std::string_view file : backedUpDataFiles()) {
        const fs::path target = platform::fileInFolder(folder, file);
        const auto saved = platform::findEntryIgnoringCase(backup, file);
        platform::fileAttributes().clear(target);
        if (!saved) {
            fileSystem().remove(target);
            continue;
        }
        const fs::path temporary = folder / (std::string(file) + ".restoring");
        copyFile(*saved, temporary);
        fileSystem().rename(temporary, target);
        fileSystem().syncFolder(folder);
        platform::fileAttributes().setHidden(target);
    }
    pruneBackups(folder);
    return safety;
}

}  // namespace vantor::store

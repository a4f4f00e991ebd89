#pragma once
// Copies of the data files taken before an administrative change (a reset, a
// purge, the removal of a client's closed files, a new case title or access
// code), so that each can be undone. A backup is a folder
// backup/yyyy-mm-dd_hh-mm-ss/ in the working folder (the backup folder is
// hidden) holding the data files that existed at the time; the last ten are
// kept. Documents and notes are never copied: removing them is the point of
// the removal of closed files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace vantor::store {

namespace fs = std::filesystem;

inline constexpr std::string_view kBackupFolderName = "backup";
inline constexpr std::size_t kBackupsKept = 10;

// The data files a backup holds, in the spelling the system uses.
const std::vector<std::string_view>& backedUpDataFiles();

// "2026-12-13_14-05-09".
std::string backupName(const platform::LocalDateTime& at);

// Copies `from` to `to` (created or emptied) through the store's file system,
// in blocks, telling `onBytes` how many bytes each block added. Throws
// FileError naming the file that failed: the source when it cannot be read,
// the target when it cannot be written (a full or vanished drive).
void copyFile(const fs::path& from, const fs::path& to,
              const std::function<void(std::uint64_t bytes)>& onBytes = nullptr);

// Copies the data files of `folder` that exist into a new backup folder named
// for `now` (a second one within the same second gets "_2", "_3", ...), then
// deletes the oldest backups beyond the last ten. Returns the new folder.
// Throws FileError; a failed backup is removed again, so that no half copy is
// ever taken for a whole one.
fs::path backupDataFiles(const fs::path& folder, const platform::LocalDateTime& now);

// The backups of `folder`, oldest first.
std::vector<fs::path> listBackups(const fs::path& folder);

// Puts the data files of `backup` back into `folder`: first the current data
// files are backed up (returned), then each data file of the backup replaces
// the folder's (through a temporary file and a rename), and a data file the
// backup does not hold is deleted, as it did not exist then. Throws FileError
// for a backup folder that does not hold a backup.
fs::path restoreBackup(const fs::path& folder, const fs::path& backup,
                       const platform::LocalDateTime& now);

}  // namespace vantor::store

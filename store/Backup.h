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

// Copies `from` to `to` through the store's file system, in blocks, telling
// `onBytes` how many bytes each block added. The copy is written to a
// temporary beside `to` and takes its name only when complete (a link at
// `to` is replaced, never written through). Throws FileError naming the file
// that failed: the source when it cannot be read, the target when it cannot
// be written (a full or vanished drive).
void copyFile(const fs::path& from, const fs::path& to,
              const std::function<void(std::uint64_t bytes)>& onBytes = nullptr);

// Copies the data files of `folder` that exist into a new backup folder named
// for `now` (a second one within the same second gets "_2", "_3", ...), with a
// list of what it holds (kBackupContentsName: each file and its size), then
// deletes the oldest backups beyond the last ten. Returns the new folder.
// Throws FileError; a failed backup is removed again, so that no half copy is
// ever taken for a whole one. The backup folder must be a real folder: a
// link in its place is refused, never followed.
fs::path backupDataFiles(const fs::path& folder, const platform::LocalDateTime& now);

inline constexpr std::string_view kBackupContentsName = "contents.lst";

// The backups of `folder`, oldest first: real folders inside a real backup
// folder only.
std::vector<fs::path> listBackups(const fs::path& folder);

// Why a data file of a backup cannot be put back.
struct BackupFault {
    std::string file;
    std::string reason;
};

// What a backup holds and what is wrong with it, checked against the live
// folder: every file must be a regular file, whole (the size its list
// records; without a list, whole records and a whole last line), and present
// where the live folder has the file unless the backup's list says it did not
// exist then. Throws FileError when `backup` is no backup folder inside the
// drive's backup folder.
std::vector<BackupFault> examineBackup(const fs::path& folder, const fs::path& backup);

struct RestoreOutcome {
    fs::path safety;                    // the backup of the state replaced
    std::vector<std::string> restored;  // replaced from the backup or deleted
    std::vector<BackupFault> kept;      // left as they were (partial restore)
};

// Puts the data files of `backup` back into `folder`, all or nothing, under
// the folder's lock: first the current data files are backed up, then every
// data file of the backup is written beside its live one and all take their
// names in one step (ReplacementSet); a data file the backup's list says did
// not exist then is deleted. A replaced file keeps the live file's owner and
// mode. A backup with faults (examineBackup) is refused with the reasons
// unless `partial`, which puts back only the sound files and leaves the
// others as they are. The backup restored is never pruned by it.
RestoreOutcome restoreBackup(const fs::path& folder, const fs::path& backup,
                             const platform::LocalDateTime& now, bool partial = false);

}  // namespace vantor::store

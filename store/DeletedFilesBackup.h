#pragma once
// Documents and notes that an administrative change deletes (the removal of a
// client's closed files) are kept in the backup of the data files taken just
// before it, so that restoring that backup brings the records back whole:
//
//   backup/<yyyy-mm-dd_hh-mm-ss>/              the data files (Backup.h)
//   backup/<yyyy-mm-dd_hh-mm-ss>/files/<path>  each deleted file, at its path
//                                              relative to drive R:
//
// Only files on drive R: are kept; a file elsewhere has no place in the
// backup and is not deleted.

#include <filesystem>
#include <string_view>
#include <vector>

namespace vantor::store {

namespace fs = std::filesystem;

inline constexpr std::string_view kDeletedFilesFolderName = "files";

// Copies `file` into `backup`/files at its path relative to `drive`, before
// it is deleted. Throws FileError when it cannot be kept (outside the drive,
// unreadable, or the copy failed); the caller then leaves the file in place.
void keepDeletedFile(const fs::path& backup, const fs::path& file, const fs::path& drive);

// Puts back into `drive` every file kept in `backup`/files that the drive no
// longer has (a file of that name there now is left as it is), through a
// temporary file and a rename. Returns the files put back. Throws FileError.
std::vector<fs::path> restoreDeletedFiles(const fs::path& backup, const fs::path& drive);

}  // namespace vantor::store

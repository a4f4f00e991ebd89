// vantor restore FOLDER BACKUP: puts the data files of one backup back into
// the working folder, after backing up the files it replaces. BACKUP is a
// folder, or the name of one in FOLDER's backup folder; "list" (or no such
// backup) shows the backups there.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "store/Backup.h"
#include "store/DeletedFilesBackup.h"
#include "store/FileSystem.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {

namespace fs = std::filesystem;

int restoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << "usage: vantor restore FOLDER BACKUP|list\n";
        return 2;
    }
    const fs::path folder = args[1];
    store::requireFolder(folder);
    const auto backups = store::listBackups(folder);
    if (args[2] == "list") {
        for (const fs::path& backup : backups)
            out << backup.filename().string() << '\n';
        return 0;
    }
    fs::path backup = args[2];
    std::error_code error;
    if (!fs::is_directory(backup, error)) {
        const auto root = platform::findEntryIgnoringCase(folder, store::kBackupFolderName);
        if (root && fs::is_directory(*root / args[2], error))
            backup = *root / args[2];
    }
    if (!fs::is_directory(backup, error)) {
        err << "vantor: no backup " << args[2] << " in " << folder.string() << "; there are:\n";
        for (const fs::path& b : backups)
            err << "  " << b.filename().string() << '\n';
        return 1;
    }
    const fs::path safety = store::restoreBackup(folder, backup, platform::clock().now());
    out << "restored " << backup.filename().string() << "; the files it replaced are in "
        << safety.string() << '\n';
    // The documents and notes deleted after this backup was taken.
    for (const fs::path& file : store::restoreDeletedFiles(backup, driveOf(folder)))
        out << "put back " << file.string() << '\n';
    return 0;
}

}  // namespace vantor::tools

// vantor restore FOLDER BACKUP|list [--partial]: puts the data files of one
// backup back into the working folder, after backing up the files it
// replaces. BACKUP is the name of a backup in FOLDER's backup folder (or that
// folder's path); "list" (or no such backup) shows the backups there. A
// damaged or incomplete backup is refused unless --partial, which puts back
// only its sound files.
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
    std::vector<std::string> positional;
    bool partial = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--partial")
            partial = true;
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 2) {
        err << "usage: vantor restore FOLDER BACKUP|list [--partial]\n";
        return 2;
    }
    const fs::path folder = folderArgument(positional[0]);
    store::requireFolder(folder);
    const auto backups = store::listBackups(folder);
    const std::string& wanted = positional[1];
    if (wanted == "list") {
        for (const fs::path& backup : backups)
            out << backup.filename().string() << '\n';
        return 0;
    }
    fs::path backup;
    for (const fs::path& b : backups) {
        std::error_code error;
        if (b.filename() == wanted || fs::equivalent(b, wanted, error))
            backup = b;
    }
    if (backup.empty()) {
        err << "vantor: no backup " << wanted << " in " << folder.string() << "; there are:\n";
        for (const fs::path& b : backups)
            err << "  " << b.filename().string() << '\n';
        return 1;
    }
    const auto outcome = store::restoreBackup(folder, backup, platform::clock().now(), partial);
    out << "restored " << backup.filename().string() << "; the files it replaced are in "
        << outcome.safety.string() << '\n';
    for (const auto& kept : outcome.kept)
        out << "  kept as it was: " << kept.file << " (" << kept.reason << ")\n";
    // The documents and notes deleted after this backup was taken.
    for (const fs::path& file : store::restoreDeletedFiles(backup, driveOf(folder)))
        out << "put back " << file.string() << '\n';
    return 0;
}

}  // namespace vantor::tools

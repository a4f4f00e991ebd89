#pragma once
// What the administration windows share: the access-level test, the backup
// taken before every change to the data files and the note that says so.

#include <QString>
#include <filesystem>

#include "app/shell/AccessLevel.h"

class QLineEdit;

namespace vantor::app {

// The refusal of the administrator's commands below that level.
inline const QString kAccessLevelRefusal =
    QStringLiteral("You Don't Have The Required Access Level !!!!");

// Tells the user when the level is not the administrator's; true when it is.
bool requireAdministrator(AccessLevel level);

// A confirmation's question with the note that a backup is taken first.
QString withBackupNote(const QString& question);
// The same for a change that deletes documents and notes, which are kept too.
QString withFilesBackupNote(const QString& question);

// Copies the data files of `folder` into a new backup (the clock's time),
// before they are changed, and returns the backup's folder. A failure throws
// FileError, so nothing changes.
std::filesystem::path backUpDataFiles(const std::filesystem::path& folder);

// "View": a code edit that masks with '*' stops masking, and the other way.
void toggleCodeView(QLineEdit& edit);

// The folder the administration windows work in: the current folder.
std::filesystem::path currentFolder();

}  // namespace vantor::app

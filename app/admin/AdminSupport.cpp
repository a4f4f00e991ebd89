/*
 * Helpers that administrator actions share. A gate lets only the Administrator level through and
 * shows the refusal message to anyone else. Two note texts append to a confirmation question what
 * the backup keeps, the second also covering deleted documents and notes files. One call backs up
 * the folder's data files, passing the platform clock's current time, and small conveniences serve
 * a code field and the working directory.
 */
#include "app/admin/AdminSupport.h"

#include <QLineEdit>

#include "platform/Clock.h"
#include "richtext/Prompts.h"
#include "store/Backup.h"

namespace vantor::app {

bool requireAdministrator(AccessLevel level) {
    if (level == AccessLevel::Administrator)
        return true;
    richtext::prompts().inform(kAccessLevelRefusal);
    return false;
}

QString withBackupNote(const QString& question) {
    return question + QStringLiteral(
                          "\n\nA copy of the data files is kept first in the hidden folder "
                          "\"backup\" (the last ten copies are kept; \"vantor restore\" puts one "
                          "back).");
}

QString withFilesBackupNote(const QString& question) {
    return question + QStringLiteral(
                          "\n\nA copy of the data files, and of the documents and notes files "
                          "it deletes, is kept first in the hidden folder \"backup\" (the last "
                          "ten copies are kept; \"vantor restore\" puts one back, with those "
                          "files).");
}

std::filesystem::path backUpDataFiles(const std::filesystem::path& folder) {
    return store::backupDataFiles(folder, platform::clock().now());
}

void toggleCodeView(QLineEdit& edit) {
    // Each call flips between Password and Normal echo, so two calls restore the first mode; any
    // other echo mode becomes Password.
    edit.setEchoMode(edit.echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                            : QLineEdit::Password);
}

std::filesystem::path currentFolder() {
    return std::filesystem::current_path();
}

}  // namespace vantor::app

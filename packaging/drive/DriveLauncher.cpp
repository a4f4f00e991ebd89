/*
 * Works out what a folder holds and starts the matching program in it, showing every failure both
 * on stderr and in a box. run guards runOnFolder, which takes the folder from the first argument
 * or a folder dialog and checks that it can be read. It then classifies the folder with
 * driveContents and either refuses, offers a new case, or tops up the spelling dictionary.
 * startRequest then chooses the program and its arguments, and the Starter given at construction
 * launches it, so tests can record requests where startDetached would spawn a process. The
 * launcher's programs and data folders feed the program lookup and the dictionary copy.
 */
#include "packaging/drive/DriveLauncher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <iostream>

#include "app/admin/Installation.h"
#include "packaging/drive/NewCaseDialog.h"
#include "platform/Paths.h"
#include "richtext/Prompts.h"
#include "store/AccessCodeFile.h"
#include "store/Backup.h"
#include "tools/loader/Loader.h"

namespace vantor::drive {
namespace {

const QString kCaption = QStringLiteral("Vantorwick");

QString local(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// stat follows links and must find a regular file, so a directory with its execute bit set is not
// taken. access then checks that this process may run the file.
bool isRunnableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The spelling files a case keeps in "addict" under the names the product
// looks for.
constexpr const char* kDictionaryFiles[] = {"American.aff", "American.dic"};

}  // namespace

// The program check comes first, so a drive carrying the programs counts as its own even when it
// also holds the access-code file.
DriveContents driveContents(const fs::path& folder) {
    // Exact name: on a drive made on Windows a file "vantorwickapp" would
    // not be this program either.
    if (isRunnableFile(folder / "VantorwickApp"))
        return DriveContents::OwnPrograms;
    if (platform::findEntryIgnoringCase(folder, store::kAccessCodeFileName))
        return DriveContents::Case;
    // Without the access-code file, app::holdsNoCase tells an empty or unrelated folder apart from
    // one left with case data.
    return app::holdsNoCase(folder) ? DriveContents::NoCase : DriveContents::CaseWithoutCode;
}

QString installedProgram(const fs::path& programs, const QString& name) {
    const fs::path beside = programs / name.toStdString();
    // An empty programs folder skips the look beside this program and goes straight to PATH, where
    // QStandardPaths gives an empty string when nothing is found.
    if (!programs.empty() && isRunnableFile(beside))
        return local(beside);
    return QStandardPaths::findExecutable(name);
}

StartRequest startRequest(DriveContents contents, const fs::path& folder,
                          const fs::path& programs, const QStringList& accessLevel) {
    // The drive's own loader gets the access level exactly as given, even when it is empty.
    if (contents == DriveContents::OwnPrograms)
        return {installedProgram(programs, QStringLiteral("Vantorwick")), accessLevel, folder};
    // A level from the command line wins. Only when none was given is the folder's own setting
    // asked for, and an absent or empty answer adds no argument.
    QStringList arguments = accessLevel;
    if (arguments.isEmpty()) {
        const auto level = tools::accessLevelArgument(std::nullopt, folder);
        if (level && !level->empty())
            arguments << QString::fromStdString(*level);
    }
    return {installedProgram(programs, QStringLiteral("VantorwickApp")), arguments, folder};
}

void addMissingDictionary(const fs::path& folder, const fs::path& dataFolder) {
    const fs::path source = dataFolder / std::string(app::kSpellingFolder);
    const fs::path target = folder / std::string(app::kSpellingFolder);
    std::error_code error;
    // Nothing is done when the case already has American.dic, when the installed dictionary folder
    // is missing, or when the case folder cannot be written. The error_code overloads keep these
    // checks from throwing.
    if (fs::exists(target / "American.dic", error) || !fs::is_directory(source, error) ||
        ::access(folder.c_str(), W_OK) != 0)
        return;
    try {
        // The target folder is made only when absent; if it cannot be made, no copy is tried.
        if (!fs::is_directory(target, error) && ::mkdir(target.c_str(), 0700) != 0)
            return;
        for (const char* name : kDictionaryFiles) {
            // Each dictionary file is copied only if the installed folder has it.
            if (fs::exists(source / name, error))
                store::copyFile(source / name, target / name);
        }
    } catch (const std::exception& e) {
        // A failed copy is only written to stderr, and the start goes on without it.
        std::cerr << "vantorwick-drive: no spelling dictionary copied: " << e.what() << '\n';
    }
}

DriveLauncher::DriveLauncher(fs::path programs, fs::path dataFolder, Starter starter)
    : programs_(std::move(programs)), dataFolder_(std::move(dataFolder)),
      starter_(std::move(starter)) {}

// Returns the status it is given, so callers can end with return fail(...).
int DriveLauncher::fail(const QString& text, int status) {
    std::cerr << "vantorwick-drive: " << text.toStdString() << '\n';
    richtext::prompts().ask({text, kCaption, richtext::Buttons::Ok, richtext::Icon::Error, {}});
    return status;
}

bool DriveLauncher::offerNewCase(const fs::path& folder) {
    const auto answer = richtext::prompts().ask(
        {QStringLiteral("The folder %1 holds no Vantorwick case.\n\n"
                        "Create a new, empty case there?")
             .arg(local(folder)),
         kCaption, richtext::Buttons::YesNo, richtext::Icon::Question, {}});
    // Any answer but Yes leaves without showing the dialog.
    if (answer != richtext::Answer::Yes)
        return false;
    NewCaseDialog dialog(folder, dataFolder_);
    // The dialog accepts only after it has written the case, so Accepted means the case now
    // exists.
    return dialog.exec() == QDialog::Accepted;
}

int DriveLauncher::run(const QStringList& arguments) {
    // Any std::exception from the folder handling or the starter ends in a box and status 1.
    try {
        return runOnFolder(arguments);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()), 1);
    }
}

int DriveLauncher::runOnFolder(const QStringList& arguments) {
    // The first argument is the folder; everything after it is passed on as the access level.
    QString chosen = arguments.value(0);
    if (chosen.isEmpty()) {
        richtext::FileDialogRequest request;
        request.title = QStringLiteral("Choose the Vantorwick case folder");
        request.startFolder = QDir::homePath();
        const auto folder = richtext::prompts().existingFolder(request);
        // A cancelled folder dialog ends with status 0 and no box.
        if (!folder)
            return 0;
        chosen = *folder;
    }
    std::error_code error;
    const fs::path folder = fs::absolute(chosen.toStdString(), error).lexically_normal();
    // An error from either absolute or is_directory counts as a missing folder and is reported
    // with status 2.
    if (error || !fs::is_directory(folder, error))
        return fail(QStringLiteral("There is no folder \"%1\".").arg(chosen), 2);
    // Read and search rights are both needed to look inside the folder.
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        return fail(QStringLiteral("The folder \"%1\" cannot be read.").arg(chosen), 1);

    DriveContents contents = driveContents(folder);
    switch (contents) {
    case DriveContents::CaseWithoutCode:
        return fail(QStringLiteral("The folder %1 holds case files but no access-code file "
                                   "(vantorwick.dll), so the case cannot be opened.\n\n"
                                   "Put the access-code file back from a copy of the case, or "
                                   "list the backups with: vantor restore \"%1\" list")
                        .arg(local(folder)),
                    1);
    case DriveContents::NoCase:
        // Writability is checked before the question, so a new case is never offered where it
        // could not be written.
        if (::access(folder.c_str(), W_OK) != 0)
            return fail(QStringLiteral("The folder %1 holds no Vantorwick case, and a new case "
                                       "cannot be made there: the folder is read-only.")
                            .arg(local(folder)),
                        1);
        if (!offerNewCase(folder))
            return 0;
        // A case made here is then started like any other case, with the installed main program.
        contents = DriveContents::Case;
        break;
    case DriveContents::Case:
        addMissingDictionary(folder, dataFolder_);
        break;
    case DriveContents::OwnPrograms:
        break;
    }

    const StartRequest request = startRequest(contents, folder, programs_, arguments.mid(1));
    // An empty program name means neither the programs folder nor PATH had it.
    if (request.program.isEmpty())
        return fail(QStringLiteral("The program %1 is not installed (looked for beside "
                                   "vantorwick-drive in %2 and on PATH).")
                        .arg(contents == DriveContents::OwnPrograms ? QStringLiteral("Vantorwick")
                                                                 : QStringLiteral("VantorwickApp"),
                             local(programs_)),
                    1);
    if (const auto problem = starter_(request))
        return fail(QStringLiteral("%1 could not be started in %2: %3")
                        .arg(request.program, local(folder), *problem),
                    1);
    return 0;
}

std::optional<QString> startDetached(const StartRequest& request) {
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setWorkingDirectory(local(request.folder));
    // The child gets this process's environment plus VANTORWICK_R naming the folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTORWICK_R"), local(request.folder));
    process.setProcessEnvironment(environment);
    // On failure, QProcess's own error text becomes the reason returned to runOnFolder.
    if (!process.startDetached())
        return process.errorString();
    return std::nullopt;
}

}  // namespace vantor::drive

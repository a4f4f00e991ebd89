#pragma once
// vantorwick-drive, the menu's way into a case: takes the case folder (the
// first argument, or one chosen in a folder dialog), works out what the
// folder holds and starts the product there with the folder as both working
// folder and drive R:. A folder without a case is offered a new, empty one.
// Every failure is shown in a box as well as written to stderr, since from
// the menu nobody sees stderr.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantor::drive {

namespace fs = std::filesystem;

enum class DriveContents {
    OwnPrograms,      // a drive carrying the Linux programs: its loader starts them
    Case,             // a case for the installed programs (made here or on Windows)
    NoCase,           // nothing of a case: one may be made
    CaseWithoutCode,  // data files without the access-code file: cannot be opened
};

// The Linux main program "VantorwickApp" (a regular file that may be run)
// means the drive's own programs; "VantorwickApp.exe" alone, the Windows
// build, does not. Data files are found without regard to letter case.
DriveContents driveContents(const fs::path& folder);

// A program to start detached: found by full path or on PATH.
struct StartRequest {
    QString program;
    QStringList arguments;
    fs::path folder;  // working folder and drive R:
    bool operator==(const StartRequest&) const = default;
};

// What starts the product for a folder with these contents: the loader for
// a drive's own programs (it takes the access level itself), else the
// installed main program with the access level given, or else line 1 of the
// folder's loader.cfg. `programs` is the folder of the installed programs.
StartRequest startRequest(DriveContents contents, const fs::path& folder,
                          const fs::path& programs, const QStringList& accessLevel);

// The installed program of that name beside this one, else on PATH; empty
// when there is none.
QString installedProgram(const fs::path& programs, const QString& name);

// Copies the installed spelling dictionary into a case that has none, as a
// drive made elsewhere may lack it. Quietly nothing when the case folder
// cannot be written to: the product then works without spelling.
void addMissingDictionary(const fs::path& folder, const fs::path& dataFolder);

class DriveLauncher {
public:
    // Starts a program detached; the reason in words when it cannot.
    using Starter = std::function<std::optional<QString>(const StartRequest&)>;

    // `programs`: where the installed programs are; `dataFolder`: the
    // installed share folder (the spelling dictionary).
    DriveLauncher(fs::path programs, fs::path dataFolder, Starter starter);

    // vantorwick-drive [FOLDER] [ACCESS-LEVEL]; returns the exit status:
    // 0 started or left by the user, 1 failed, 2 wrong usage.
    int run(const QStringList& arguments);

private:
    int runOnFolder(const QStringList& arguments);
    int fail(const QString& text, int status);
    bool offerNewCase(const fs::path& folder);

    fs::path programs_;
    fs::path dataFolder_;
    Starter starter_;
};

// The starter of the running program: QProcess, detached, with VANTORWICK_R
// set to the folder.
std::optional<QString> startDetached(const StartRequest& request);

}  // namespace vantor::drive

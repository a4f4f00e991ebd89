/*
 * Carries out the three register purges and holds the programs' shared entry point. runPurge
 * checks the case register for damage and rewrites it through a temporary file while holding the
 * folder lock, with keepRecord deciding for each record. Only after the lock is released may it
 * end the running main program and start it again from the folder. RestartSteps bundles the pause,
 * the ending of processes and the change of folder so they can be supplied from outside. purgeMain
 * turns any failure into a message and an exit status.
 */
#include "purge/Purge.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <new>
#include <thread>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "store/CaseRegister.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"

namespace vantor::purge {

using store::CaseField;

// Each purge writes its new register under its own temporary name; the return after the switch
// serves only a value outside the three kinds.
std::string_view temporaryName(Purge purge) {
    switch (purge) {
        case Purge::SweepDeleted:
            return "vantorwick.new";
        case Purge::SweepClosed:
            return "vantorwick.cls";
        case Purge::ResetDeleted:
            return "vantorwick.rde";
    }
    return "vantorwick.new";
}

// Example: record 7, field status, reason "bad date" gives "record 7: field status: bad date";
// absent parts are left out.
std::string describe(const Damage& damage) {
    std::string text;
    if (damage.record)
        text += "record " + std::to_string(*damage.record) + ": ";
    if (!damage.field.empty())
        text += "field " + damage.field + ": ";
    return text + damage.reason;
}

std::uint64_t fileSize(const fs::path& path) {
    return store::fileSystem().open(path, store::OpenMode::Read)->size();
}

RestartSteps systemRestartSteps() {
    return {
        [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); },
        [](std::string_view imageName) { platform::terminateProcessesByImageName(imageName); },
        [](const fs::path& folder) {
            if (::chdir(folder.c_str()) != 0)
                throw FileError::fromErrno("change to folder", folder, errno);
        },
    };
}

namespace {

// Returns whether the record goes into the new register. SweepDeleted keeps a record whose
// deleted_by is empty, and SweepClosed drops one whose status is exactly CLOSED. ResetDeleted
// blanks the three deletion fields in place and keeps every record.
bool keepRecord(Purge purge, char* record) {
    switch (purge) {
        case Purge::SweepDeleted:
            return store::readField(record, store::caseField(CaseField::deleted_by)).empty();
        case Purge::SweepClosed:
            return store::readField(record, store::caseField(CaseField::status)) != "CLOSED";
        case Purge::ResetDeleted:
            for (CaseField f :
                 {CaseField::deleted_by, CaseField::deleted_date, CaseField::deleted_at})
                store::writeField(record, store::caseField(f), "");
            return true;
    }
    return true;
}

}  // namespace

void runPurge(Purge purge, std::string_view folderArgument, std::string_view restartWord,
              const RestartSteps& steps) {
    // On Windows the file names were put after the argument without a
    // separator; here a folder is a folder.
    const fs::path folder = platform::folderArgument(folderArgument);
    store::requireFolder(folder);
    {
        // No other writer between the check and the rename.
        const store::FolderLock lock(folder);
        const store::CaseRegister reg(folder);
        if (reg.exists()) {
            // A damaged register is refused before anything is written, so the file stays as it
            // was.
            auto damage = findDamage<store::CaseRecord>(reg.file(), 1);
            if (!damage.empty())
                throw FileError("purge", reg.path(),
                                "damaged register, left unchanged: " + describe(damage.front()) +
                                    "; \"vantor repair " + folder.string() +
                                    "\" keeps a copy and mends it");
        }
        reg.replaceWhole(temporaryName(purge),
                         [purge](char* record) { return keepRecord(purge, record); });
    }

    // The pause comes after the lock is released, and happens whether or not a restart follows.
    steps.pause(std::chrono::milliseconds(500));
    if (restartWord != "restart")
        return;
    steps.endProcesses("VantorwickApp.exe");
    // The step that enters the folder runs before the main program is started from it.
    steps.enterFolder(folder);
    platform::launcher().runCommandLine((folder / "Vantorwick.exe").string());
}

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        // getenv may return null, read here as empty.
        const std::string_view value = std::getenv(name) ? std::getenv(name) : "";
        // A box on a platform nobody sees would wait for ever.
        if (!value.empty() && value != "offscreen" && value != "minimal")
            return true;
    }
    return false;
}

int purgeMain(Purge purge, std::string_view programName, int argc, char** argv,
              const FailureReporter& report) {
    // A missing or empty folder argument prints usage and returns 2, kept apart from 1 for a
    // failed run.
    const std::string_view folder = argc > 1 ? argv[1] : "";
    if (folder.empty()) {
        std::cerr << "usage: " << programName << " FOLDER [restart]\n";
        return 2;
    }
    std::string message;
    try {
        runPurge(purge, folder, argc > 2 ? argv[2] : "");
        return 0;
    } catch (const std::bad_alloc&) {
        message = "out of memory";
    } catch (const std::exception& e) {
        message = e.what();
    }
    // Started from the main program, standard error goes nowhere a user looks.
    std::cerr << programName << ": " << message << std::endl;
    // The box is tried only with a reporter and a display, after the message has gone to standard
    // error.
    if (report && displayPresent())
        report(programName, message);
    return 1;
}

}  // namespace vantor::purge

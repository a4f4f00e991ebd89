/*
 * Describes the seven reset buttons as a fixed table and carries out the four resets done in this
 * process; the three purges appear only as table entries naming a program. resetActionInfo looks
 * entries up by enum value, so the table's order must match the enum's. filesTouched lists the
 * data files each action changes, so they can be backed up first. resetDataFiles then empties
 * those files through one replacement set or, for amendments, rewrites the register and deletes
 * the amendment log.
 */
#include "app/admin/DatabaseResets.h"

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/ReplacementSet.h"
#include "store/Layout.h"
#include "store/RecordFile.h"
#include "store/ReminderFile.h"

namespace vantor::app {

namespace fs = std::filesystem;

// Entries follow the enum's order; those with a null purgeProgram are carried out by
// resetDataFiles rather than by a separate program.
const std::array<ResetActionInfo, 7>& resetActions() {
    static const std::array<ResetActionInfo, 7> actions{{
        {ResetAction::RemoveDeleted, "Remove_Deleted_FilesBitBtn1", "Remove Deleted Files",
         "Do You Really Want To Remove The Deleted Records !!!!", "Sweep_Deleted_Records.exe"},
        {ResetAction::ResetDeleted, "Reset_Deleted_FilesBitBtn1", "Reset Deleted Files",
         "Do You Really Want To Reset The Deleted Records !!!!", "Reset_Deleted_Entries.exe"},
        {ResetAction::RemoveClosed, "Remove_Closed_Files_BitBtn1", "Remove Closed Files",
         "Do You Really Want To Remove The Closed Records !!!!", "Sweep_Closed_Records.exe"},
        {ResetAction::ResetReminders, "Reset_Reminders_Database_Bitbtn1", "Reset Reminders",
         "Do You Really Want To Reset The Reminders Database !!!!", nullptr},
        {ResetAction::ResetClients, "Reset_Clients_Contacts_BitBtn1", "Reset Clients Contacts",
         "Do You Really Want To Reset The Clients Database !!!!", nullptr},
        {ResetAction::ResetRegister, "Reset_Vantorwicks_Database_Bitbtn1",
         "Reset Vantorwick's Database", "Do You Really Want To Reset Vantorwick's Database !!!!",
         nullptr},
        {ResetAction::ResetAmendments, "Reset_Amendments_BitBtn1", "Reset Amendments",
         "Do You Really Want To Reset All Amendment Logs !!!!", nullptr},
    }};
    return actions;
}

const ResetActionInfo& resetActionInfo(ResetAction action) {
    // The cast is correct only while each entry sits at its enum value's position; for example,
    // ResetClients is 4 and must be the fifth entry.
    return resetActions()[static_cast<std::size_t>(action)];
}

std::vector<std::string_view> filesTouched(ResetAction action) {
    switch (action) {
        case ResetAction::RemoveDeleted:
        case ResetAction::ResetDeleted:
        case ResetAction::RemoveClosed:
        case ResetAction::ResetRegister:
            // The three purges and the register reset change only the register file.
            return {store::kRegisterFileName};
        case ResetAction::ResetReminders:
            return {store::kReminderFileName};
        case ResetAction::ResetClients:
            return {store::kClientRefsFileName, store::kClientDetailsFileName};
        case ResetAction::ResetAmendments:
            // Both files are listed because the amendment reset rewrites register records and
            // deletes the log.
            return {store::kRegisterFileName, store::kAmendmentLogFileName};
    }
    // Reached only for a value outside the enum's named ones, which touches no file.
    return {};
}

void emptyDataFile(const fs::path& folder, std::string_view name) {
    emptyDataFiles(folder, {name});
}

void emptyDataFiles(const fs::path& folder, const std::vector<std::string_view>& names) {
    // Replaced by empty files, all in one step under the folder's lock: a
    // link in a file's place is replaced, never followed, and a failure
    // leaves every file as it was.
    store::ReplacementSet set(folder);
    // Each name becomes a bare file name under the folder, with empty contents; the same set
    // collects all names so one commit applies them together.
    for (std::string_view name : names)
        set.replace(platform::fileInFolder(folder, name).filename().string(), std::string_view());
    set.commit();
}

namespace {

// Every record copied with its modification stamp emptied, through the
// temporary register vantorwick.rst; a missing register ends up empty.
void resetAmendments(const fs::path& folder) {
    using store::CaseField;
    // The lock is held across both the register rewrite and the log removal, so no other writer
    // runs between the two steps.
    const store::FolderLock lock(folder);
    const store::CaseRegister reg(folder);
    // Returning true for each record keeps every record, so only the three modification fields
    // change.
    reg.replaceWhole("vantorwick.rst", [](char* record) {
        for (CaseField f :
             {CaseField::modified_by, CaseField::modified_date, CaseField::modified_at})
            store::writeField(record, store::caseField(f), "");
        return true;
    });
    const fs::path log = platform::fileInFolder(folder, store::kAmendmentLogFileName);
    // Attributes are cleared first, since a read-only log could otherwise block its removal.
    platform::fileAttributes().clear(log);
    store::fileSystem().remove(log);
}

}  // namespace

void resetDataFiles(ResetAction action, const fs::path& folder) {
    switch (action) {
        case ResetAction::ResetReminders:
        case ResetAction::ResetClients:
        case ResetAction::ResetRegister:
            emptyDataFiles(folder, filesTouched(action));
            return;
        case ResetAction::ResetAmendments:
            resetAmendments(folder);
            return;
        // These purges are separate programs started by the window, so there is nothing to do
        // here.
        case ResetAction::RemoveDeleted:
        case ResetAction::ResetDeleted:
        case ResetAction::RemoveClosed:
            return;
    }
}

}  // namespace vantor::app

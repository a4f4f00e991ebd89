/*
 * Keeps the main window's record and list-view state apart from its widgets, and decides whether
 * each command may run on the boxes as they are. The refusal methods return an optional message,
 * and an empty result lets the command go ahead. planModify starts from planExternalEdit, so both
 * share the empty-record and deleted-record checks. The record number and loaded title change only
 * through recordShown and recordRenamed, so a command must call these after it succeeds for later
 * checks to see the new record.
 */
#include "app/shell/MainWindowState.h"

namespace vantor::app {

void MainWindowState::recordShown(int recordNumber, const QString& title) {
    recordNumber_ = recordNumber;
    loadedTitle_ = title;
}

bool MainWindowState::stillShows(int recordNumber, const QString& title,
                                 const QString& titleBox) const {
    // All three must match. A record reloaded under the same number but renamed, or a title box
    // the user has retyped, both count as no longer shown.
    return recordNumber_ == recordNumber && loadedTitle_ == title && titleBox == title;
}

std::optional<QString> MainWindowState::requestFilteredView(int position, const QString& clientName,
                                                            const QString& clientRef) {
    // This is set before the check, so a refused view still becomes CurrentView. The remembered
    // client and reference stay those of the last accepted run.
    currentView_ = position;
    if (clientName.isEmpty() || clientRef.isEmpty()) {
        return viewRefusal(position);
    }
    viewClientName_ = clientName;
    viewClientRef_ = clientRef;
    return std::nullopt;
}

std::optional<int> MainWindowState::viewToRefresh(int shownView) {
    // Any position other than the master list is returned as given, separators included.
    if (shownView == kAllRecordsView) {
        return std::nullopt;
    }
    return shownView;
}

std::optional<QString> MainWindowState::newRecordRefusal(const RecordBoxes& boxes) const {
    if (boxes.clientName.isEmpty()) {
        return QStringLiteral(
            "You can only CREATE a new Record, if a Client's Name is supplied  !!!!");
    }
    return std::nullopt;
}

MainWindowState::ModifyPlan MainWindowState::planModify(const RecordBoxes& boxes) const {
    // The shared checks come first. An empty client name refuses before the title is compared, and
    // a deleted-by stamp sets askAboutDeleted.
    ModifyPlan plan = planExternalEdit(boxes);
    if (plan.refusal) {
        return plan;
    }
    plan.titleChanged = titleEdited(boxes.title);
    // Only the administrator may change a record's title.
    if (level_ != AccessLevel::Administrator && plan.titleChanged) {
        // In field order: the refusal, restoreTitle set so LoadedTitle goes back into the box,
        // then titleChanged and askAboutDeleted both cleared.
        return {QStringLiteral(
                    "You Do not Have The Required Permissions to MODIFY the Record's Title !!!!"),
                true, false, false};
    }
    return plan;
}

MainWindowState::ModifyPlan MainWindowState::planExternalEdit(const RecordBoxes& boxes) const {
    if (boxes.clientName.isEmpty()) {
        return {QStringLiteral("You can not MODIFY an Empty Record !!!!"), false, false, false};
    }
    ModifyPlan plan;
    plan.askAboutDeleted = !boxes.deletedBy.isEmpty();
    return plan;
}

std::optional<QString> MainWindowState::deleteRefusal(const RecordBoxes& boxes) const {
    if (boxes.clientName.isEmpty()) {
        return QStringLiteral("You can not DELETE an Empty Record !!!!");
    }
    if (!boxes.deletedBy.isEmpty()) {
        return QStringLiteral("This Record Has Already Been Deleted !!!!");
    }
    return std::nullopt;
}

MainWindowState::StatusChange MainWindowState::statusChange(const RecordBoxes& boxes) {
    // An empty title means no record is loaded, so nothing changes. The status is matched exactly,
    // so any other text, such as "Closed", also gives None.
    if (boxes.title.isEmpty()) {
        return StatusChange::None;
    }
    if (boxes.status == QLatin1String("CLOSED")) {
        return StatusChange::Close;
    }
    if (boxes.status == QLatin1String("OPEN")) {
        return StatusChange::Reopen;
    }
    return StatusChange::None;
}

std::optional<QString> MainWindowState::closeRefusal(const RecordBoxes& boxes) {
    if (!boxes.closedBy.isEmpty()) {
        return QStringLiteral("You can't CLOSED a CLOSED RECORD !!!!");
    }
    return std::nullopt;
}

std::optional<QString> MainWindowState::clientDetailsRefusal(const RecordBoxes& boxes) {
    if (boxes.clientName.isEmpty()) {
        return QStringLiteral(
            "The Client's Named field, must be populated with a Client's name !!!!");
    }
    return std::nullopt;
}

std::optional<QString> MainWindowState::readAloudRefusal(const RecordBoxes& boxes) {
    if (boxes.title.isEmpty()) {
        return QStringLiteral("You can not Read Aloud \"No Record !!!!\"");
    }
    return std::nullopt;
}

}  // namespace vantor::app

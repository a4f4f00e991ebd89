#pragma once
// What the main record window knows between commands, and what each command
// may do now: the record shown (its RecordNumber and LoadedTitle), the list
// view shown and the client it was filtered for, and which editing controls
// are enabled. The window draws it and passes the user's actions in; this
// object decides, without widgets, so it can be tested alone.
//
// The refusals are the system's own texts. A command asks here first and
// stops with the message when there is one.

#include <QString>
#include <optional>

#include "app/shell/AccessLevel.h"
#include "app/shell/RecordCommands.h"

namespace vantor::app {

class MainWindowState {
public:
    explicit MainWindowState(AccessLevel level) : level_(level) {}

    AccessLevel level() const { return level_; }

    // The record shown ------------------------------------------------------

    // CurrentRecordNumber: the record last loaded from a list or created; -1
    // before the first. Emptying the boxes leaves it, as the commands that
    // need a record refuse on the empty client name first.
    int recordNumber() const { return recordNumber_; }
    // LoadedTitle: the title of that record as last loaded, created or renamed.
    const QString& loadedTitle() const { return loadedTitle_; }
    // A record picked in a list, or just created, is the one shown.
    void recordShown(int recordNumber, const QString& title);
    // An administrator's Modify renamed the shown record.
    void recordRenamed(const QString& title) { loadedTitle_ = title; }
    // Whether the title box holds another title than the record's.
    bool titleEdited(const QString& titleBox) const { return titleBox != loadedTitle_; }
    // Whether the boxes still show the record `recordNumber` titled `title`
    // (the companion editor's record, say).
    bool stillShows(int recordNumber, const QString& title, const QString& titleBox) const;

    // The list view -----------------------------------------------------------

    // CurrentView: the position of the view entry last run, also when it
    // refused (the master list then stays shown).
    int currentView() const { return currentView_; }
    // The client and reference a filtered view was last run for.
    const QString& viewClientName() const { return viewClientName_; }
    const QString& viewClientRef() const { return viewClientRef_; }

    void allRecordsShown() { currentView_ = kAllRecordsView; }
    // A reminder view set itself as CurrentView.
    void reminderViewShown(int view) { currentView_ = view; }
    // Filtered view `position` asked for with the boxes' client and reference:
    // the refusal when either is empty, else nothing, and the view remembers
    // the client it lists. Either way it becomes the CurrentView.
    std::optional<QString> requestFilteredView(int position, const QString& clientName,
                                               const QString& clientRef);
    // After close or re-open: the view to run again, none for the master list
    // (its titles have not changed).
    static std::optional<int> viewToRefresh(int shownView);

    // The editing controls ----------------------------------------------------

    // Enabled as they are made until the start rules run.
    const EditingControls& controls() const { return controls_; }
    void applyStartRules(bool editCfgExists) { controls_ = startControls(level_, editCfgExists); }
    // Runs whenever the closed-by box changes.
    void closedStampChanged(const QString& closedBy) {
        controls_ = afterClosedStampChange(controls_, level_, closedBy);
    }

    // What the commands may do with the boxes as they are -------------------

    std::optional<QString> newRecordRefusal(const RecordBoxes& boxes) const;

    struct ModifyPlan {
        std::optional<QString> refusal;
        // The refusal of a title change: LoadedTitle goes back into the box.
        bool restoreTitle = false;
        bool titleChanged = false;
        // A deleted record is modified only after a second question.
        bool askAboutDeleted = false;
    };
    ModifyPlan planModify(const RecordBoxes& boxes) const;
    // Editing the notes in an outside editor modifies the record too.
    ModifyPlan planExternalEdit(const RecordBoxes& boxes) const;

    std::optional<QString> deleteRefusal(const RecordBoxes& boxes) const;

    // A change of the open/closed box's text by the user.
    enum class StatusChange { None, Close, Reopen };
    static StatusChange statusChange(const RecordBoxes& boxes);
    static std::optional<QString> closeRefusal(const RecordBoxes& boxes);

    // The commands that need a client name or a loaded title.
    static std::optional<QString> clientDetailsRefusal(const RecordBoxes& boxes);
    static std::optional<QString> readAloudRefusal(const RecordBoxes& boxes);

private:
    AccessLevel level_;
    int recordNumber_ = -1;
    QString loadedTitle_;
    int currentView_ = kAllRecordsView;
    QString viewClientName_;
    QString viewClientRef_;
    EditingControls controls_{true, true, true, true, true, true, true};
};

}  // namespace vantor::app

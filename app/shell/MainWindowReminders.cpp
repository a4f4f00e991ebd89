// The main window's side of the reminders and of amendment logging: the four
// reminder views and their commands, the "Amendment Logs" button and the
// reason dialog after Modify. The windows themselves live in app/reminders
// and app/amendments.

#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>

#include "app/amendments/AmendmentLogViewer.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderDialogs.h"
#include "app/reminders/ReminderViews.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "app/side/KeywordSearchWindow.h"
#include "app/side/SideWindows.h"
#include "richtext/NotesEdit.h"
#include "store/TitleReadAhead.h"

namespace vantor::app {

// What the reminder windows read of this window and do to it.
class MainWindow::ReminderAccess : public MainWindowAccess {
public:
    // Holds a reference to the window and reads its boxes each time it is asked. ReminderCommands
    // and both reminder dialogs receive this object by reference.
    explicit ReminderAccess(MainWindow& form) : form_(form) {}

    QString title() const override { return form_.filetitleedit1->text(); }
    QString fileName() const override { return form_.filenameedit1->text(); }
    QString folder() const override { return form_.Filepathedit1->text(); }
    QString stampName() const override { return form_.stampName_; }
    std::filesystem::path workingFolder() const override { return form_.workingFolder_; }
    // Answers with viewRemindersMarker_ as it stands when called.
    bool autoReschedule() const override { return form_.viewRemindersMarker_; }
    void clearRecord() override { form_.emptyRecordBoxes(); }
    // The view is recorded in state_ first; the check mark then moves to that view's entry.
    void setCurrentView(int view) override {
        form_.state_.reminderViewShown(view);
        form_.checkViewEntry(view);
    }
    void recheckCurrentView() override { form_.checkViewEntry(form_.state_.currentView()); }
    // When `entries` is empty the list is shown with its titles unchanged; otherwise they are
    // replaced.
    void showReminderList(int view, const std::optional<QStringList>& entries) override {
        TitleList* list = form_.listOfView(view);
        form_.showList(list);
        if (entries)
            list->setTitles(*entries);
    }
    void setListHeadings(const QString& heading, const QString& subHeading) override {
        form_.Label3->setText(heading);
        form_.Label3->adjustSize();
        form_.Label7->setText(subHeading);
        form_.Label7->adjustSize();
        // The subheading keeps its height and is moved sideways only, centred for its new width.
        form_.Label7->move(centredOverList(form_.Label7->width()), form_.Label7->y());
    }

private:
    MainWindow& form_;
};

// Defined here, where ReminderAccess is a complete type, because a unique_ptr to it needs that
// type complete wherever it is destroyed.
MainWindow::~MainWindow() = default;

void MainWindow::createReminderCommands() {
    // This must come before ReminderCommands is built, since that object takes it by reference.
    // The two dialog factories create their dialogs only when first called.
    reminderAccess_ = std::make_unique<ReminderAccess>(*this);
    reminders_ = std::make_unique<ReminderCommands>(
        *reminderAccess_, [this]() -> AddReminderDialog& { return addReminderForm(); },
        [this]() -> RescheduleReminderDialog& { return rescheduleForm(); });
    // Each showing clears the previous reason before the dialog appears; the dialog itself is
    // built on the first call.
    showReasonForAmendment = [this] {
        ReasonForAmendmentDialog& reason = reasonForAmendmentForm();
        reason.clearReason();
        reason.show();
        reason.activateWindow();
    };
}

ReasonForAmendmentDialog& MainWindow::reasonForAmendmentForm() {
    // The dialog is built once and then reused. Its callbacks read the boxes, user name and folder
    // when the dialog asks, not when it is constructed.
    if (!reasonDialog_) {
        reasonDialog_ =
            std::make_unique<ReasonForAmendmentDialog>(ReasonDialogSettings::mainProgram(
                [this] { return Clients_Name_Edit1->text(); },
                [this] { return Clients_Ref_Edit1->text(); },
                [this] { return filetitleedit1->text(); }, [this] { return windowsUserName_; },
                [this] { return workingFolder_; },
                [this] {
                    // The last callback moves the notes cursor to the start of the text.
                    QTextCursor start = filecasenotes_with_spelling->textCursor();
                    start.movePosition(QTextCursor::Start);
                    filecasenotes_with_spelling->setTextCursor(start);
                }));
    }
    return *reasonDialog_;
}

AmendmentLogViewer& MainWindow::viewAmendmentsForm() {
    if (!logViewer_) {
        logViewer_ = std::make_unique<AmendmentLogViewer>(
            AmendmentViewerSource{[this] { return filetitleedit1->text(); },
                                  [this] { return Clients_Name_Edit1->text(); },
                                  [this] { return workingFolder_; }, browserProgram_});
    }
    return *logViewer_;
}

AddReminderDialog& MainWindow::addReminderForm() {
    if (!addReminderDialog_)
        addReminderDialog_ = std::make_unique<AddReminderDialog>(*reminderAccess_);
    return *addReminderDialog_;
}

RescheduleReminderDialog& MainWindow::rescheduleForm() {
    if (!rescheduleDialog_)
        rescheduleDialog_ = std::make_unique<RescheduleReminderDialog>(*reminderAccess_);
    return *rescheduleDialog_;
}

void MainWindow::showReminderView(int position) {
    reminders_->showView(position);
}

void MainWindow::loadReminderRecord(TitleList* list) {
    const QString title = list->selectedTitle();
    // A negative row means the title was not found. After the rebuild, a title that is still
    // missing is reported as gone for the current view, and nothing is loaded.
    if (masterList()->rowOfTitle(title) < 0) {
        // The master list may predate a record another program added.
        rebuildMasterList();
        if (listoffiles1->rowOfTitle(title) < 0) {
            reminders_->recordGone(title, state_.currentView());
            return;
        }
    }
    // The record is loaded before the commands are told, so reminderLoaded sees the new record in
    // the boxes.
    loadSelectedRecord(list);
    reminders_->reminderLoaded();
}

void MainWindow::addOrModifyReminder() {
    reminders_->addOrModifyReminder();
}

void MainWindow::rescheduleFromList() {
    reminders_->rescheduleFromList();
}

void MainWindow::showAmendmentLog() {
    showAmendmentViewer(viewAmendmentsForm(), filetitleedit1->text());
}

}  // namespace vantor::app

// The main window's side of the reminders and of amendment logging: the four
// reminder views and their commands, the "Amendment Logs" button and the
// reason dialog after Modify. The windows themselves live in app/reminders
// and app/amendments.

#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>

#include "app/amendments/TReason_For_Amendment_Form1.h"
#include "app/amendments/TView_Amendments_Form1.h"
#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderForms.h"
#include "app/reminders/ReminderViews.h"
#include "app/shell/TForm2.h"
#include "app/shell/TitleList.h"
#include "richtext/NotesEdit.h"

namespace vantor::app {

// What the reminder windows read of this window and do to it.
class TForm2::ReminderAccess : public MainWindowAccess {
public:
    // The class holds a reference to the form, so it must not outlive the form; the form keeps it
    // in reminderAccess_.
    explicit ReminderAccess(TForm2& form) : form_(form) {}

    QString title() const override { return form_.filetitleedit1->text(); }
    QString fileName() const override { return form_.filenameedit1->text(); }
    QString folder() const override { return form_.Filepathedit1->text(); }
    QString stampName() const override { return form_.stampName_; }
    std::filesystem::path workingFolder() const override { return form_.workingFolder_; }
    bool autoReschedule() const override { return form_.viewRemindersMarker_; }
    void clearRecord() override { form_.emptyRecordBoxes(); }
    // The view is stored before it is checked, so that recheckCurrentView checks the same view
    // again later.
    void setCurrentView(int view) override {
        form_.currentView_ = view;
        form_.checkViewEntry(view);
    }
    void recheckCurrentView() override { form_.checkViewEntry(form_.currentView_); }
    // The list is shown first. An empty optional leaves the titles it already holds.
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
        // Label7 is centred only after adjustSize, because centredOverList needs the new width.
        form_.Label7->move(centredOverList(form_.Label7->width()), form_.Label7->y());
    }

private:
    TForm2& form_;
};

// The destructor is defined here, where ReminderAccess is a complete type, because destroying the
// unique_ptr that holds it needs the full type.
TForm2::~TForm2() = default;

void TForm2::createAmendmentAndReminderWindows() {
    // reminderAccess_ is created first: the add-record form, the reschedule form and
    // ReminderCommands all take it by reference, and ReminderCommands also takes those two forms.
    reminderAccess_ = std::make_unique<ReminderAccess>(*this);
    Reason_For_Amendment_Form1 =
        std::make_unique<TReason_For_Amendment_Form1>(ReasonDialogSettings::mainProgram(
            [this] { return Clients_Name_Edit1->text(); },
            [this] { return Clients_Ref_Edit1->text(); }, [this] { return filetitleedit1->text(); },
            [this] { return windowsUserName_; }, [this] { return workingFolder_; },
            [this] {
                // The last callback puts the notes' cursor back at the start of the text.
                QTextCursor start = filecasenotes_with_spelling->textCursor();
                start.movePosition(QTextCursor::Start);
                filecasenotes_with_spelling->setTextCursor(start);
            }));
    View_Amendments_Form1 = std::make_unique<TView_Amendments_Form1>(AmendmentViewerSource{
        [this] { return filetitleedit1->text(); }, [this] { return Clients_Name_Edit1->text(); },
        [this] { return workingFolder_; }, browserProgram_});
    Add_Record_For_Reminder_Form1 =
        std::make_unique<TAdd_Record_For_Reminder_Form1>(*reminderAccess_);
    Re_Schedule_Form = std::make_unique<TRe_Schedule_Form>(*reminderAccess_);
    reminders_ = std::make_unique<ReminderCommands>(
        *reminderAccess_, *Add_Record_For_Reminder_Form1, *Re_Schedule_Form);
    showReasonForAmendment = [this] {
        // Any earlier reason is cleared before the dialog is shown and brought to the front.
        Reason_For_Amendment_Form1->clearReason();
        Reason_For_Amendment_Form1->show();
        Reason_For_Amendment_Form1->activateWindow();
    };
}

void TForm2::Show_All_Reminders_Popup1Click() {
    // Each of the four reminder commands passes its own view number to showView.
    reminders_->showView(11);
}

void TForm2::Show_All_Todays_Reminders_Popup1Click() {
    reminders_->showView(12);
}

void TForm2::Show_All_Reminders_ForClick() {
    reminders_->showView(14);
}

void TForm2::Show_All_Todays_Reminders_ForClick() {
    reminders_->showView(15);
}

void TForm2::reminderClick(TitleList* list) {
    // The record is loaded first, so that reminderLoaded acts on the record now shown.
    listoffiles1Click(list);
    reminders_->reminderLoaded();
}

void TForm2::AddModifyReminders1Click() {
    reminders_->AddModifyReminders1Click();
}

void TForm2::Re_Schedule1Click() {
    reminders_->Re_Schedule1Click();
}

void TForm2::AmendmentLogClick() {
    // The amendment viewer is opened for the title currently in the title box.
    showAmendmentViewer(*View_Amendments_Form1, filetitleedit1->text());
}

}  // namespace vantor::app

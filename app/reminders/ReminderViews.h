#pragma once
// The four reminder views of the main window's list area, and the commands
// on them: a click loads the reminder's record (and, with viewreminders.txt,
// opens the re-schedule dialog), a double-click or Enter opens its document,
// "Re-schedule" opens the re-schedule dialog and "Add/Modify Reminders "
// (from the record lists) the add dialog. Lists are filled only when their
// view is chosen, in file order, unsorted.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <optional>

#include "platform/Clock.h"
#include "store/ReminderFile.h"

class QListWidget;
class QListWidgetItem;

namespace vantor::app {

class MainWindowAccess;
class TAdd_Record_For_Reminder_Form1;
class TRe_Schedule_Form;

struct ReminderView {
    int number;  // CurrentView, the entry's place in the heading menu
    store::ReminderFilter filter;
    const char* listName;
    QColor colour;
};

// Views 11, 12, 14 and 15, in menu order.
const std::array<ReminderView, 4>& reminderViews();
const ReminderView* reminderView(int number);

QString reminderMenuCaption(const ReminderView& view, const QString& stampName);
QString reminderHeading(const ReminderView& view, const QString& stampName);
QString reminderSubHeading(const ReminderView& view);

// The descriptions the view lists, in file order; nothing when the file is missing.
std::optional<QStringList> reminderDescriptions(const ReminderView& view,
                                                const std::filesystem::path& folder,
                                                const QString& stampName,
                                                const platform::LocalDateTime& now);

// The RecordNumber of a reminder's description: the first all-records entry
// equal to it ignoring letter case.
std::optional<std::size_t> recordNumberOfDescription(const QStringList& allRecordTitles,
                                                     const QString& description);

class ReminderLists : public QObject {
public:
    // The lists in the order of reminderViews(); they are set up here.
    ReminderLists(const std::array<QListWidget*, 4>& lists, MainWindowAccess& main,
                  TAdd_Record_For_Reminder_Form1& addForm, TRe_Schedule_Form& rescheduleForm,
                  QObject* parent = nullptr);

    QListWidget* list(int viewNumber) const;

    // The heading menu's entries 11, 12, 14 and 15.
    void showView(int viewNumber);
    void reminderClick(QListWidgetItem* item);
    void reminderDoubleClick();
    void Re_Schedule1Click();
    // "Add/Modify Reminders " from the record lists' menu.
    void AddModifyRemindersClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QListWidget*, 4> lists_;
    MainWindowAccess& main_;
    TAdd_Record_For_Reminder_Form1& addForm_;
    TRe_Schedule_Form& rescheduleForm_;
};

}  // namespace vantor::app

#pragma once
// The four reminder views of the main window's list area (11, 12, 14, 15 in
// the heading menu) and the reminder commands: "Re-schedule" from the
// reminder lists, "Add/Modify Reminders " from the record lists, and the
// automatic re-schedule after a click when viewreminders.txt is there. Lists
// are filled only when their view is chosen, in file order, unsorted.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/Clock.h"
#include "store/ReminderFile.h"

namespace vantor::app {

class MainWindowAccess;
class AddReminderDialog;
class RescheduleReminderDialog;

// The filter of a reminder view; nothing for any other view.
std::optional<store::ReminderFilter> reminderFilter(int view);
QString reminderHeading(int view, const QString& stampName);
QString reminderSubHeading(int view);

// The descriptions the view lists, in file order; nothing when the file is
// missing (the list then keeps what it showed).
std::optional<QStringList> reminderDescriptions(int view, const std::filesystem::path& folder,
                                                const QString& stampName,
                                                const platform::LocalDateTime& now);

// What a click on a reminder without a record says.
QString recordGoneMessage(const QString& title);

class ReminderCommands {
public:
    // The two forms are asked for when a command shows one.
    ReminderCommands(MainWindowAccess& main, std::function<AddReminderDialog&()> addForm,
                     std::function<RescheduleReminderDialog&()> rescheduleForm);

    // The heading menu's entries 11, 12, 14 and 15.
    void showView(int view);
    // After a click in a reminder list has loaded the record.
    void reminderLoaded();
    // A click on a reminder whose record is no longer in the register: the
    // user closes it, deletes it or leaves it; then `view` is shown again.
    void recordGone(const QString& title, int view);
    void rescheduleFromList();
    void addOrModifyReminder();

private:
    MainWindowAccess& main_;
    std::function<AddReminderDialog&()> addForm_;
    std::function<RescheduleReminderDialog&()> rescheduleForm_;
};

}  // namespace vantor::app

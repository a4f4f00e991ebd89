/*
 * Maps the heading menu's reminder views to filters, headings and the descriptions read from the
 * reminder file, and runs the reminder commands through the main window's access object. showView
 * is the common path: it checks the view, clears the record, sets both headings and hands the
 * list, or nothing, to the main window. The commands open the add or re-schedule form through the
 * functions given at construction. recordGone settles a reminder in the file before reading the
 * list again, and addOrModifyReminder creates the file when it is absent and offers the
 * re-schedule form when the record already has an open reminder.
 */
#include "app/reminders/ReminderViews.h"

#include <QWidget>

#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderDialogs.h"
#include "platform/FileAttributes.h"
#include "richtext/Ansi.h"
#include "richtext/Prompts.h"

namespace vantor::app {

namespace {

// The forms are created once and may already be open behind other windows, so the form is raised
// and activated as well as shown, bringing it forward and giving it focus.
void showForm(QWidget& form) {
    form.show();
    form.raise();
    form.activateWindow();
}

}  // namespace

// Any number other than 11, 12, 14 and 15 gives nothing; showView returns at once on that, and
// reminderDescriptions gives nothing.
std::optional<store::ReminderFilter> reminderFilter(int view) {
    switch (view) {
        case 11:
            return store::ReminderFilter::AllOpen;
        case 12:
            return store::ReminderFilter::DueByToday;
        case 14:
            return store::ReminderFilter::OfUser;
        case 15:
            return store::ReminderFilter::OfUserDueByToday;
        default:
            return std::nullopt;
    }
}

QString reminderHeading(int view, const QString& stampName) {
    // Any view below 14 takes the general heading; view 15 with stamp name "ABC" gives "List of
    // all reminders created by: ABC".
    return view < 14 ? QString("List of all created reminders")
                     : "List of all reminders created by: " + stampName;
}

QString reminderSubHeading(int view) {
    switch (view) {
        case 12:
            return "Displaying all open reminders for today";
        case 15:
            return "Displaying all open reminders for Today";
        default:
            return "Displaying all open reminders";
    }
}

std::optional<QStringList> reminderDescriptions(int view, const std::filesystem::path& folder,
                                                const QString& stampName,
                                                const platform::LocalDateTime& now) {
    const std::optional<store::ReminderFilter> filter = reminderFilter(view);
    const store::ReminderFile file(folder);
    if (!filter || !file.exists())
        return std::nullopt;
    // Views 14 and 15 filter by author. For them a name that cannot be converted skips the loop
    // and leaves the list empty, instead of matching reminders by an empty author.
    const bool byUser = *filter == store::ReminderFilter::OfUser ||
                        *filter == store::ReminderFilter::OfUserDueByToday;
    // A name the file cannot hold is the author of none of its reminders.
    const std::optional<std::string> user = richtext::toAnsi(stampName);
    QStringList descriptions;
    if (!byUser || user) {
        // The day key of `now` is passed for the due-by-today filters; only each match's
        // description is kept, not its position.
        for (const store::PositionedReminder& r :
             file.openReminders(*filter, store::todayKey(now), user.value_or("")))
            descriptions << richtext::fromAnsi(r.reminder.description);
    }
    // The file is hidden again after every read, even when the list comes out empty.
    platform::fileAttributes().setHidden(file.file().path());
    return descriptions;
}

ReminderCommands::ReminderCommands(MainWindowAccess& main,
                                   std::function<AddReminderDialog&()> addForm,
                                   std::function<RescheduleReminderDialog&()> rescheduleForm)
    : main_(main), addForm_(std::move(addForm)), rescheduleForm_(std::move(rescheduleForm)) {}

void ReminderCommands::showView(int view) {
    if (!reminderFilter(view))
        return;
    main_.clearRecord();
    main_.setCurrentView(view);
    main_.setListHeadings(reminderHeading(view, main_.stampName()), reminderSubHeading(view));
    main_.showReminderList(view, reminderDescriptions(view, main_.workingFolder(),
                                                      main_.stampName(), platform::clock().now()));
}

void ReminderCommands::reminderLoaded() {
    if (main_.autoReschedule())
        rescheduleFromList();
}

QString recordGoneMessage(const QString& title) {
    return "The record \"" + title +
           "\" of this reminder no longer exists !!!!\n\n"
           "Yes: close the reminder.\n"
           "No: delete the reminder.\n"
           "Cancel: leave it as it is.";
}

void ReminderCommands::recordGone(const QString& title, int view) {
    // The answer is asked before the file is opened, so with a missing file or an unstorable title
    // nothing changes but the list is still drawn again.
    const richtext::Answer answer = richtext::prompts().ask(
        {recordGoneMessage(title), {}, richtext::Buttons::YesNoCancel, richtext::Icon::None, {}});
    const store::ReminderFile file(main_.workingFolder());
    const std::optional<std::string> stored = richtext::toAnsi(title);
    if (stored && file.exists()) {
        if (answer == richtext::Answer::Yes) {
            const std::size_t position = file.findOpen(*stored);
            // A position at or past the record count means no open reminder has this title, so
            // nothing is closed.
            if (position < file.file().count()) {
                store::ReminderRecord record = file.readAt(position);
                const platform::LocalDateTime now = platform::clock().now();
                record.status = store::kReminderClosed;
                record.closed_date = platform::shortDate(now);
                // The long time is cut to its first eight characters for the closed time.
                record.closed_time = platform::longTime(now).substr(0, 8);
                file.overwrite(position, record);
            }
        } else if (answer == richtext::Answer::No) {
            // Only the first open reminder with this title is removed.
            file.removeFirstOpen(*stored);
        }
    }
    // The list is read again: a settled reminder leaves it, and nothing stays
    // highlighted that the boxes do not show.
    showView(view);
}

void ReminderCommands::rescheduleFromList() {
    // An empty title means no record is selected: the user is told, the current view is re-checked
    // and no form opens.
    if (main_.title().isEmpty()) {
        richtext::prompts().inform("To Re-schedule a reminder you must first select a record !!!!");
        main_.recheckCurrentView();
        return;
    }
    showForm(rescheduleForm_());
}

void ReminderCommands::addOrModifyReminder() {
    if (main_.title().isEmpty()) {
        richtext::prompts().inform("To add a reminder you must select a record first !!!!");
        main_.recheckCurrentView();
        return;
    }
    const store::ReminderFile file(main_.workingFolder());
    // A missing file is created empty, so findOpen below always has a file to search.
    if (!file.exists())
        file.file().createEmpty();
    platform::fileAttributes().setHidden(file.file().path());
    const std::optional<std::string> title = richtext::toAnsi(main_.title());
    // A title the file cannot hold cannot match an open reminder, so it goes straight to the add
    // form.
    if (title && file.findOpen(*title) < file.file().count()) {
        const richtext::Answer answer = richtext::prompts().ask(
            {"You can not create a new reminder for this record, do you want to Re-schedule the "
             "existing one instead !!!!",
             {},
             richtext::Buttons::YesCancel,
             richtext::Icon::None,
             {}});
        // Cancel leaves both forms closed.
        if (answer == richtext::Answer::Yes)
            showForm(rescheduleForm_());
        return;
    }
    showForm(addForm_());
}

}  // namespace vantor::app

#pragma once
// What the reminder views and dialogs need of the main window: the shown
// record's boxes, the user, and the few things they do to the window. The
// main window implements it; tests use a plain fake.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace vantor::app {

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;

    // The shown record's boxes.
    virtual QString title() const = 0;
    virtual QString fileName() const = 0;
    virtual QString folder() const = 0;

    virtual QString stampName() const = 0;
    virtual std::filesystem::path workingFolder() const = 0;
    // Whether viewreminders.txt existed when the window last became active.
    virtual bool autoReschedule() const = 0;

    // Empties every record box, stamp box and the notes.
    virtual void clearRecord() = 0;
    // Sets CurrentView and puts the heading menu's check mark on its entry.
    virtual void setCurrentView(int view) = 0;
    // Puts the check mark back on the entry of CurrentView.
    virtual void recheckCurrentView() = 0;
    // Shows the view's list alone; replaces its entries when `entries` holds some.
    virtual void showReminderList(int view, const std::optional<QStringList>& entries) = 0;
    // Label3 and Label7, the sub-heading centred over the lists.
    virtual void setListHeadings(const QString& heading, const QString& subHeading) = 0;
};

}  // namespace vantor::app

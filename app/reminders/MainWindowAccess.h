#pragma once
// What the reminder views and dialogs need of the main window: the shown
// record's boxes, the user, and the few things they do to the window. The
// main window implements it; tests use a plain fake.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <filesystem>

class QListWidget;

namespace vantor::app {

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;

    // The shown record's boxes.
    virtual QString title() const = 0;
    virtual QString fileName() const = 0;
    virtual QString folder() const = 0;
    virtual QString fileType() const = 0;

    virtual QString stampName() const = 0;
    virtual std::filesystem::path workingFolder() const = 0;
    virtual QString browserProgram() const = 0;
    // Whether viewreminders.txt existed when the window last became active.
    virtual bool autoReschedule() const = 0;
    // The all-records list: entry i is the title of record i.
    virtual QStringList allRecordTitles() const = 0;

    // Reads the record and shows it with its notes, as a click in a record list does.
    virtual void loadRecord(std::size_t recordNumber) = 0;
    // Empties every record box, stamp box and the notes.
    virtual void clearRecord() = 0;

    virtual int currentView() const = 0;
    // Sets CurrentView and puts the heading menu's check mark on its entry.
    virtual void setCurrentView(int view) = 0;
    // Puts the check mark back on the entry of CurrentView.
    virtual void recheckCurrentView() = 0;
    // Hides every record and reminder list but `list`, and shows it.
    virtual void showOnlyList(QListWidget* list) = 0;
    // Label3 and Label7, the sub-heading centred over the lists.
    virtual void setListHeadings(const QString& heading, const QString& subHeading) = 0;
};

}  // namespace vantor::app

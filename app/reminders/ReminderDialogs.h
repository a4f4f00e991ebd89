#pragma once
// The add and re-schedule dialogs of reminders. Both show the record's open
// reminder in the same controls (under their own names), keep the due date,
// time and key as texts derived from the pickers, and write Reminders.dat.
// Both are created once, stay above other windows and do not block the main
// window.

#include <QDate>
#include <QString>
#include <QTime>
#include <QWidget>
#include <optional>

#include "store/Records.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace vantor::richtext {
class NotesEdit;
}

namespace vantor::app {

class MainWindowAccess;

// The texts derived from the pickers: dd/mm/yyyy, yyyymmdd and the long time.
QString dueDateText(const QDate& date);
QString dueKeyText(const QString& dueDate);
QString dueTimeText(const QTime& time);
// A stored due date or time read back; nothing when it cannot be read.
std::optional<QDate> readDueDate(const QString& text);
std::optional<QTime> readDueTime(const QString& text);

// The object names of one dialog's controls.
struct ReminderFormNames {
    const char* description;
    const char* datePicker;
    const char* timePicker;
    const char* author;
    const char* status;
    const char* closedDate;
    const char* closedTime;
    const char* dueDate;
    const char* dueTime;
    const char* dueKey;
};

class ReminderForm : public QWidget {
    Q_OBJECT
public:
    QDateEdit* datePicker() const { return datePicker_; }
    QTimeEdit* timePicker() const { return timePicker_; }
    richtext::NotesEdit* comments() const { return comments_; }

    virtual void onActivated() = 0;

protected:
    ReminderForm(MainWindowAccess& main, const ReminderFormNames& names, const QString& caption,
                 QWidget* parent);

    QPushButton* addButton(const char* objectName, const QString& caption);
    // Sets the pickers and derives the texts from them.
    void setPickers(const QDate& date, const QTime& time);
    void datePickerChange();
    void timePickerChange();
    // The record the dialog's texts describe, with the current user as its
    // author; nothing (after one box) when a text cannot be stored.
    std::optional<store::ReminderRecord> recordFromDialog() const;
    void showRecord(const store::ReminderRecord& record);

    MainWindowAccess& main_;
    QLineEdit* description_ = nullptr;
    richtext::NotesEdit* comments_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QTimeEdit* timePicker_ = nullptr;
    QLineEdit* author_ = nullptr;
    QLineEdit* status_ = nullptr;
    QLineEdit* closedDate_ = nullptr;
    QLineEdit* closedTime_ = nullptr;
    QLineEdit* dueDate_ = nullptr;
    QLineEdit* dueTime_ = nullptr;
    QLineEdit* dueKey_ = nullptr;
    QString documentFileName_;
    QString documentFolder_;

private:
    QLineEdit* addRow(const char* objectName, const QString& label);
    QWidget* form_ = nullptr;
};

class AddReminderDialog : public ReminderForm {
    Q_OBJECT
public:
    explicit AddReminderDialog(MainWindowAccess& main, QWidget* parent = nullptr);

    void onActivated() override;
    void addReminder();
    void exitDialog();
};

class RescheduleReminderDialog : public ReminderForm {
    Q_OBJECT
public:
    explicit RescheduleReminderDialog(MainWindowAccess& main, QWidget* parent = nullptr);

    // The reminder the next "Re-schedule" or "Close Reminder" writes.
    std::size_t position() const { return position_; }

    void onActivated() override;
    void reschedule();
    void closeReminder();
    void exitDialog();

private:
    void writeAtPosition(const store::ReminderRecord& record);

    std::size_t position_ = 0;
};

}  // namespace vantor::app

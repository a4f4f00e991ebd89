#pragma once
// The reason-for-amendment dialog: after an amendment it shows who amended
// which record and when, asks for a reason and appends one entry to
// Amendment.csv. Created once and reused; it has no close box and is left by
// a successful "SAVE". The main program and the case-notes editor both carry
// it; ReasonDialogSettings holds what differs between them.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "platform/Clock.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantor::richtext {
class NotesEdit;
}

namespace vantor::app {

struct ReasonDialogSettings {
    // The amended record, read at every activation.
    std::function<QString()> clientName;
    std::function<QString()> clientRef;
    std::function<QString()> recordTitle;
    // The user name shown and logged, whole.
    std::function<QString()> userName;
    // Set the user name edit again at the start of every save.
    bool refreshUserNameOnSave = false;
    // Where Amendment.csv is.
    std::function<std::filesystem::path()> logFolder;
    // The main program's reason box takes plain text only.
    bool plainTextReason = true;
    // Run at every activation after the record values are filled.
    std::function<void()> onActivated;
    // Run after a successful save, once the window is hidden.
    std::function<void()> afterSave;

    // The main program: values from the main window, the user name read when
    // the main window was created, the main window's notes caret moved to
    // the start on activation.
    static ReasonDialogSettings mainProgram(std::function<QString()> clientName,
                                            std::function<QString()> clientRef,
                                            std::function<QString()> recordTitle,
                                            std::function<QString()> windowsUserName,
                                            std::function<std::filesystem::path()> workingFolder,
                                            std::function<void()> resetNotesCaret);
    // The editor: values from the record it has just rewritten, the logon
    // name read now and again at every save, rich text in the reason box.
    static ReasonDialogSettings editor(std::function<QString()> clientName,
                                       std::function<QString()> clientRef,
                                       std::function<QString()> recordTitle,
                                       std::function<std::filesystem::path()> workingFolder,
                                       std::function<void()> afterSave);
};

// The reason box's limit; each line break counts as two characters (CR LF).
inline constexpr int kReasonLimit = 1024;
int reasonLength(const QString& plainText);

// The reason as it is logged: the first line must hold something (a space
// will do); line breaks become single spaces.
bool reasonFirstLineEmpty(const QString& plainText);

class ReasonForAmendmentDialog : public QWidget {
    Q_OBJECT
public:
    explicit ReasonForAmendmentDialog(ReasonDialogSettings settings, QWidget* parent = nullptr);

    // Callers empty the reason before showing the window, or not.
    void clearReason();
    richtext::NotesEdit* reasonBox() const { return reason_; }

    // Fills the window; runs each time it becomes active.
    void onActivated();
    void reasonTextChanged();
    // Appends the entry and hides the window; throws vantor::FileError when
    // the log cannot be written (the window then stays open).
    void saveReason();

protected:
    // The dialog is left only by a successful save: a close from the window
    // manager (close box, Alt+F4) is refused.
    void closeEvent(QCloseEvent* event) override;

private:
    void backToReason();
    QLineEdit* addValueRow(const char* objectName, const QString& label, int row);
    // Refuses (with one box) a value the log cannot hold as one field.
    bool storable(const QString& value, const QString& what, std::string& out) const;
    // Values taken from the record or the system cannot be edited here, and the
    // dialog can only be left by saving: a character the log cannot hold is
    // logged as "-" and the user is told, rather than refusing for ever.
    std::string loggable(const QString& value, const QString& what) const;

    ReasonDialogSettings settings_;
    platform::LocalDateTime amendedAt_;
    QLineEdit* clientName_ = nullptr;
    QLineEdit* clientRef_ = nullptr;
    QLineEdit* recordName_ = nullptr;
    QLineEdit* userName_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
    richtext::NotesEdit* reason_ = nullptr;
    QLabel* characterCount_ = nullptr;
    QPushButton* save_ = nullptr;
    bool restoringFormat_ = false;
};

}  // namespace vantor::app

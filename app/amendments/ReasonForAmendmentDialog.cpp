/*
 * Asks for the reason behind an amendment and appends one entry to the amendment log. At each
 * activation, onActivated stamps the date and time and refills the read-only rows from the
 * settings. ReasonEdit holds typing and pasting to kReasonLimit as reasonLength counts it, and the
 * counter is updated on every change. saveReason refuses a reason with an empty first line, or one
 * the log cannot hold, and sends the user back to the box. Otherwise it converts the other values
 * with loggable, flattens the reason, appends the entry, hides the window and runs afterSave.
 */
#include "app/amendments/ReasonForAmendmentDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>

#include "app/common/EditMenus.h"
#include "app/common/FormActivation.h"
#include "platform/Logon.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/SpellingSupport.h"
#include "store/AmendmentLog.h"

namespace vantor::app {

namespace {

// toPlainText keeps Unicode line separators, such as those from Shift+Enter. Mapping them to '\n'
// makes them count, and be checked, as line breaks.
QString plainTextOf(const richtext::NotesEdit& edit) {
    QString text = edit.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// The reason box: its limit counts each line break as two characters, as the
// counter beside it does.
class ReasonEdit : public richtext::NotesEdit {
public:
    using NotesEdit::NotesEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString typed = event->text();
        // Only keys that insert text are limited: a printable character or Enter (carriage
        // return). Delete (0x7F), Backspace and other control characters pass, and so does any key
        // in a read-only box.
        const bool insertsText = !isReadOnly() && !typed.isEmpty() &&
                                 (typed.at(0) >= u' ' || typed.at(0) == u'\r') &&
                                 typed.at(0) != QChar(0x7F);
        // Enter counts as a line break, so it costs two characters. A key that does not fit is
        // accepted and dropped, so nothing is typed and the key goes no further. For example, with
        // 1023 used and nothing selected, a letter still fits but Enter is swallowed.
        if (insertsText && roomLeft() < reasonLength(QString(typed).replace(u'\r', u'\n'))) {
            event->accept();
            return;
        }
        NotesEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override {
        // Only the plain text of the clipboard is taken, so a paste brings no formatting.
        QString text = source->text();
        // CR LF and lone CR become '\n', so each pasted break costs two, as a typed one does.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        const int room = roomLeft();
        if (reasonLength(text) <= room) {
            textCursor().insertText(text);
        } else {
            // A paste that does not fit is cut to the longest prefix that does. For example, with
            // room 3, "a\nb" (cost 4) is cut to "a\n" (cost 3).
            int used = 0;
            int kept = 0;
            while (kept < text.size() && used + (text.at(kept) == u'\n' ? 2 : 1) <= room) {
                used += text.at(kept) == u'\n' ? 2 : 1;
                ++kept;
            }
            textCursor().insertText(text.left(kept));
        }
        ensureCursorVisible();
    }

private:
    int roomLeft() const {
        const QTextCursor cursor = textCursor();
        QString selected = cursor.selectedText();
        selected.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        // The typed or pasted text replaces the selection, so the selection's length is given
        // back. selectedText marks block breaks with the paragraph separator, so they are mapped
        // to '\n' to cost two. For example, 1000 used with 30 selected leaves 1024 − 1000 + 30 =
        // 54.
        return kReasonLimit - reasonLength(plainTextOf(*this)) + reasonLength(selected);
    }
};

}  // namespace

int reasonLength(const QString& plainText) {
    // Each '\n' is counted once in size() and once more, so "ab\ncd" counts 5 + 1 = 6.
    return int(plainText.size() + plainText.count(u'\n'));
}

bool reasonFirstLineEmpty(const QString& plainText) {
    // Section 0 is the text before the first '\n'. An empty box, or one that starts with a line
    // break, is refused, while a single space passes.
    return plainText.section(u'\n', 0, 0).isEmpty();
}

ReasonDialogSettings ReasonDialogSettings::mainProgram(
    std::function<QString()> clientName, std::function<QString()> clientRef,
    std::function<QString()> recordTitle, std::function<QString()> windowsUserName,
    std::function<std::filesystem::path()> workingFolder, std::function<void()> resetNotesCaret) {
    ReasonDialogSettings s;
    s.clientName = std::move(clientName);
    s.clientRef = std::move(clientRef);
    s.recordTitle = std::move(recordTitle);
    s.userName = std::move(windowsUserName);
    s.logFolder = std::move(workingFolder);
    s.onActivated = std::move(resetNotesCaret);
    return s;
}

ReasonDialogSettings ReasonDialogSettings::editor(
    std::function<QString()> clientName, std::function<QString()> clientRef,
    std::function<QString()> recordTitle, std::function<std::filesystem::path()> workingFolder,
    std::function<void()> afterSave) {
    ReasonDialogSettings s;
    s.clientName = std::move(clientName);
    s.clientRef = std::move(clientRef);
    s.recordTitle = std::move(recordTitle);
    // The logon name is read once here and returned by the lambda. With refreshUserNameOnSave set,
    // each save writes that name into the user name row again.
    const QString logon = QString::fromStdString(platform::logonName());
    s.userName = [logon] { return logon; };
    s.refreshUserNameOnSave = true;
    s.logFolder = std::move(workingFolder);
    s.plainTextReason = false;
    s.afterSave = std::move(afterSave);
    return s;
}

ReasonForAmendmentDialog::ReasonForAmendmentDialog(ReasonDialogSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      settings_(std::move(settings)) {
    setObjectName("Reason_For_Amendment_Form1");
    setWindowTitle("Reason For Amendment");

    auto* grid = new QGridLayout(this);
    clientName_ = addValueRow("Client_Name_Amendment_Edit1", "Client_Name: ", 0);
    clientRef_ = addValueRow("Clients_Ref_Amendment_Edit1", "Clients Ref: ", 1);
    recordName_ = addValueRow("Record_Name_Amend_Edit1", "Record: ", 2);
    recordName_->setStyleSheet("color: red;");
    userName_ = addValueRow("Username_Amendment_Edit1", "UserName: ", 3);
    date_ = addValueRow("Date_Amendment_Edit1", "Date: ", 4);
    time_ = addValueRow("Time_Amendment_Edit1", "Time: ", 5);

    auto* reasonLabel = new QLabel("Reason For Amendment: ", this);
    reasonLabel->setStyleSheet("color: red;");
    grid->addWidget(reasonLabel, 6, 0, 1, 2);
    reason_ = new ReasonEdit(this);
    reason_->setObjectName("AddictRichEdit1");
    // Only the editor's settings, where plainTextReason is false, let the reason box accept rich
    // text.
    reason_->setAcceptRichText(!settings_.plainTextReason);
    reason_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reason_->setTabChangesFocus(true);
    grid->addWidget(reason_, 7, 0, 1, 2);
    auto* spelling = new richtext::SpellingSupport(reason_, richtext::sharedSpellChecker());
    spelling->setLiveCorrection(true);
    useCutCopyPasteMenu(*reason_, "Cu&t", "&Copy", "&Paste");
    connect(reason_, &QTextEdit::textChanged, this,
            richtext::reportingErrors([this] { reasonTextChanged(); }));

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel("Number Of Characters used:", this));
    characterCount_ = new QLabel(QString("0 of %1").arg(kReasonLimit), this);
    characterCount_->setObjectName("Character_CountLabel1");
    characterCount_->setStyleSheet("color: red;");
    countRow->addWidget(characterCount_);
    countRow->addStretch();
    save_ = new QPushButton("SAVE", this);
    save_->setObjectName("Save_Amendment_BitBtn1");
    // Enter presses SAVE when it has the focus, as Space does.
    save_->setAutoDefault(true);
    countRow->addWidget(save_);
    grid->addLayout(countRow, 8, 0, 1, 2);
    connect(save_, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { saveReason(); }));

    setFixedSize(560, 460);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Enter presses the focused button; Escape cannot close it, as its close button cannot.
    richtext::behaveAsDialog(this, {.escapeCloses = false});

    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

QLineEdit* ReasonForAmendmentDialog::addValueRow(const char* objectName, const QString& label,
                                                 int row) {
    // This is the grid the constructor created on this widget, so addValueRow may run only after
    // that layout exists.
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    // The value rows cannot be edited and never take the focus, so Tab only moves between the
    // reason box and SAVE.
    edit->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void ReasonForAmendmentDialog::clearReason() {
    reason_->clear();
}

void ReasonForAmendmentDialog::onActivated() {
    // The time is taken at every activation, so the logged date and time are those of the last
    // activation before the save, not of the save itself.
    amendedAt_ = platform::clock().now();
    date_->setText(QString::fromStdString(platform::shortDate(amendedAt_)));
    time_->setText(QString::fromStdString(platform::longTime(amendedAt_)));
    clientName_->setText(settings_.clientName());
    clientRef_->setText(settings_.clientRef());
    recordName_->setText(settings_.recordTitle());
    userName_->setText(settings_.userName());
    if (settings_.onActivated)
        settings_.onActivated();
    // The reason box is given the notes typing format before it takes the focus, so the user
    // starts typing in that style.
    reason_->setTypingAttributes(richtext::NotesEdit::notesTypingAttributes());
    reason_->setFocus();
}

void ReasonForAmendmentDialog::reasonTextChanged() {
    characterCount_->setText(
        QString("%1 of %2").arg(reasonLength(plainTextOf(*reason_))).arg(kReasonLimit));
    // Emptying the box (select all, delete) drops the typing format with the
    // text; the next word is typed as the first was.
    if (reason_->document()->isEmpty() && !restoringFormat_) {
        restoringFormat_ = true;
        reason_->setTypingAttributes(richtext::NotesEdit::notesTypingAttributes());
        restoringFormat_ = false;
    }
}

void ReasonForAmendmentDialog::closeEvent(QCloseEvent* event) {
    // Every close request is ignored, so only the hide() in saveReason takes the window away.
    event->ignore();
}

bool ReasonForAmendmentDialog::storable(const QString& value, const QString& what,
                                        std::string& out) const {
    // The reason must convert whole to the log's single-byte form. Otherwise the first character
    // that cannot be converted is named in a message and nothing is saved.
    const std::optional<std::string> bytes = richtext::toAnsi(value);
    if (!bytes) {
        richtext::prompts().inform(
            QString("The character \"%1\" in the %2 can not be stored in the amendment log !!!!")
                .arg(*richtext::firstUnstorableCharacter(value), what));
        return false;
    }
    // The separator inside a value would move every later field of the entry.
    if (bytes->find(store::kAmendmentSeparator) != std::string::npos) {
        richtext::prompts().inform(QString("The character \"%1\" in the %2 separates the fields "
                                           "of the amendment log and can not be stored !!!!")
                                       .arg(QChar(0xAC), what));
        return false;
    }
    // out is written only on success; after a refusal the caller's string stays untouched.
    out = *bytes;
    return true;
}

std::string ReasonForAmendmentDialog::loggable(const QString& value, const QString& what) const {
    std::string out;
    bool replaced = false;
    // Each character is converted on its own. A character that cannot be held, or that equals the
    // separator, becomes a single '-' while the rest is kept, and one message covers the whole
    // value.
    for (QChar c : value) {
        const std::optional<std::string> byte = richtext::toAnsi(QString(c));
        if (!byte || byte->front() == store::kAmendmentSeparator) {
            out += '-';
            replaced = true;
        } else {
            out += *byte;
        }
    }
    if (replaced) {
        richtext::prompts().inform(
            QString("A character in the %1 can not be stored in the amendment log; it is "
                    "logged with \"-\" in its place !!!!")
                .arg(what));
    }
    return out;
}

void ReasonForAmendmentDialog::backToReason() {
    activateWindow();
    // The window is activated before the focus is set, so the caret returns to the reason box
    // after the message box closes.
    reason_->setFocus(Qt::OtherFocusReason);
}

void ReasonForAmendmentDialog::saveReason() {
    // This must happen before the values are read below, so the refreshed name is the one that
    // gets logged.
    if (settings_.refreshUserNameOnSave)
        userName_->setText(settings_.userName());
    const QString reason = plainTextOf(*reason_);
    // After a refusal the user goes on typing the reason, not pressing SAVE.
    if (reasonFirstLineEmpty(reason)) {
        richtext::prompts().inform("You must enter a valid reason !!!!");
        backToReason();
        return;
    }
    store::AmendmentLogEntry entry;
    std::string flatReason;
    // The reason is checked before any other value is converted, so a refusal shows no messages
    // about those values.
    if (!storable(reason, "reason", flatReason)) {
        backToReason();
        return;
    }
    entry.client_name = loggable(clientName_->text(), "client's name");
    entry.client_ref = loggable(clientRef_->text(), "client's reference");
    entry.record_name = loggable(recordName_->text(), "record's title");
    entry.user_name = loggable(userName_->text(), "user name");
    entry.date_amended = loggable(date_->text(), "date");
    entry.time_amended = loggable(time_->text(), "time");
    entry.reason = store::flattenReason(flatReason);
    // The append happens before hide(), so a failure to write leaves the window open with the
    // reason still in it.
    store::AmendmentLog(settings_.logFolder()).append(entry);
    hide();
    // afterSave runs only after a successful append and after the window has been hidden.
    if (settings_.afterSave)
        settings_.afterSave();
}

}  // namespace vantor::app

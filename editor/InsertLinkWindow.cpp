/*
 * A stay-on-top window whose plain-text memo holds one link. Browse asks for a file, starting at
 * the drive of the working folder, and replaces the memo with that file's link. Add passes the
 * memo text to onAdd when it is set and hides the window; Cancel only hides it. The memo is the
 * only state: it is kept between Browse and Add and emptied only by open().
 */
#include "editor/InsertLinkWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/common/FileLinks.h"
#include "editor/ToolWindow.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"

namespace vantor::editor {

InsertLinkWindow::InsertLinkWindow(std::filesystem::path workingFolder, QWidget* parent)
    : QWidget(parent, kToolWindow), workingFolder_(std::move(workingFolder)) {
    setObjectName(QStringLiteral("TInsert_Link_Form"));
    setWindowTitle(QStringLiteral("Insert Link"));
    memo_ = new richtext::NotesEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setAccessibleName(QStringLiteral("Link"));
    // Pasted rich text comes in as plain text, so toPlainText gives the link exactly as shown.
    memo_->setAcceptRichText(false);
    auto* hint = new QLabel(
        QStringLiteral("(You can also jump to a desired page with pdf files. Just by adding for an "
                       "example:- #page=2 at the end of the filename)"),
        this);
    hint->setWordWrap(true);
    QPushButton* browseButton = namedButton(this, "Browse_Button", QStringLiteral("Browse"));
    QPushButton* add = namedButton(this, "Add_Link_Button", QStringLiteral("Add"));
    QPushButton* cancel = namedButton(this, "Cancel_Button", QStringLiteral("Cancel"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(memo_, 0, 0, 1, 3);
    layout->addWidget(hint, 1, 0, 1, 3);
    layout->addWidget(browseButton, 2, 0);
    layout->addWidget(add, 2, 1);
    layout->addWidget(cancel, 2, 2);
    connect(browseButton, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &InsertLinkWindow::browse));
    connect(add, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &InsertLinkWindow::addLink));
    // Cancel keeps the memo's text as well; only open() empties it.
    connect(cancel, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::hide));
    richtext::behaveAsDialog(this, {add, cancel});
    resize(520, 200);
}

void InsertLinkWindow::browse() {
    richtext::FileDialogRequest request;
    // Browsing begins at the drive found for the working folder, the same drive the link is made
    // against below.
    request.startFolder = QString::fromStdString(platform::driveFor(workingFolder_).string());
    request.parent = this;
    const std::optional<QString> chosen = richtext::prompts().openFileName(request);
    // A cancelled dialog leaves the memo as it was.
    if (!chosen) {
        return;
    }
    // The main window's conversion: a file on the case drive is linked in
    // its drive form, which holds wherever the drive is mounted.
    memo_->setPlainText(
        app::fileLinkOfLocalFile(chosen->toStdString(), platform::driveFor(workingFolder_)));
    // The cursor goes to the end so that a suffix such as #page=2 is typed after the file name.
    memo_->moveCursor(QTextCursor::End);
}

void InsertLinkWindow::addLink() {
    if (onAdd) {
        onAdd(memo_->toPlainText());
    }
    // Hides whether or not onAdd is set; the memo keeps its text until the next open().
    hide();
}

void InsertLinkWindow::open() {
    // Emptied when opened, not on every activation: coming back from the file
    // dialog must keep the link just made.
    memo_->clear();
    show();
    raise();
    activateWindow();
    memo_->setFocus();
}

QString InsertLinkWindow::linkText() const {
    return memo_->toPlainText();
}

}  // namespace vantor::editor

/*
 * Builds the two link windows declared alongside and wires up their buttons. The insert-link
 * window takes a typed path, or a browsed file turned into link text by fileLinkOfLocalFile, and
 * hands that text to its insertLink callback before closing. The in-document link window rebuilds
 * its text from the folder and file-name callbacks on every activation and copies it to the
 * clipboard. Every button and activation handler is wrapped by richtext::reportingErrors.
 */
#include "app/html/LinkWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/common/FileLinks.h"
#include "app/common/FormActivation.h"
#include "app/html/HtmlPages.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/Prompts.h"

namespace vantor::app {

namespace {

// CustomizeWindowHint with only WindowTitleHint added asks for a bare title bar with no minimize,
// maximize or close buttons, so these windows are left through their own buttons.
constexpr Qt::WindowFlags kNoTitleButtons =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Qt parenting makes the owner delete the button, so callers keep only the raw pointer.
QPushButton* button(QWidget* owner, const char* name, const char* caption, QRect at) {
    auto* made = new QPushButton(QLatin1String(caption), owner);
    made->setObjectName(QLatin1String(name));
    made->setGeometry(at);
    return made;
}

// No pointer is kept because these labels never change after they are made.
void label(QWidget* owner, const QString& text, QPoint at) {
    (new QLabel(text, owner))->move(at);
}

}  // namespace

// The window stays above other windows. workingFolder is where the process's current folder is put
// back after it is shown or after a browse.
InsertLinkWindow::InsertLinkWindow(std::filesystem::path workingFolder,
                                   std::function<void(const QString&)> insertLink, QWidget* parent)
    : QWidget(parent, kNoTitleButtons | Qt::WindowStaysOnTopHint),
      workingFolder_(std::move(workingFolder)),
      insertLink_(std::move(insertLink)) {
    setObjectName(QStringLiteral("TInsert_Link_Form1"));
    setWindowTitle(QStringLiteral("Insert File Link"));
    setFixedSize(640, 200);
    label(this, QStringLiteral("Please Enter A File To Which You Want To Link Too !!!!"), {10, 10});
    label(this, QStringLiteral("(Please Enter A Valid Pathname And File !!!!)"), {10, 32});
    // Two lines: on one it runs past the window's fixed width.
    auto* pageHint = new QLabel(
        QStringLiteral("You can also jump to a desired page with pdf files. Just by adding for an "
                       "example:- #page=2 at the end of the filename."),
        this);
    pageHint->setWordWrap(true);
    pageHint->setGeometry(10, 52, 620, 36);
    // One line: the Enter key cannot start another.
    Memo1 = new QLineEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(10, 90, 620, 28);
    Browse_Link_File_BitBtn1 =
        button(this, "Browse_Link_File_BitBtn1", "Browse", {10, 150, 100, 28});
    Add_File_Link_BitBtn1 = button(this, "Add_File_Link_BitBtn1", "Add", {120, 150, 100, 28});
    Add_File_Link_Cancel_BitBtn1 =
        button(this, "Add_File_Link_Cancel_BitBtn1", "Cancel", {230, 150, 100, 28});
    connect(Browse_Link_File_BitBtn1, &QPushButton::clicked, this, richtext::reportingErrors(this, &InsertLinkWindow::browse));
    connect(Add_File_Link_BitBtn1, &QPushButton::clicked, this, richtext::reportingErrors(this, &InsertLinkWindow::addLink));
    connect(Add_File_Link_Cancel_BitBtn1, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::close));
    richtext::behaveAsDialog(this, {Add_File_Link_BitBtn1, Add_File_Link_Cancel_BitBtn1});
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

void InsertLinkWindow::onActivated() {
    // Other windows write pages into the current folder and expect it to be the working folder.
    // std::filesystem::current_path throws filesystem_error if the folder cannot be entered.
    std::filesystem::current_path(workingFolder_);
    Memo1->clear();
    Memo1->setFocus();
}

// The dialog opens in the product folder, and the same folder is passed to fileLinkOfLocalFile to
// build the link text.
void InsertLinkWindow::browse() {
    richtext::FileDialogRequest request;
    request.title = QStringLiteral("Insert Link");
    request.startFolder = QString::fromStdString(platform::productFolder().string());
    request.parent = this;
    const std::optional<QString> chosen = richtext::prompts().openFileName(request);
    // If the dialog is cancelled, whatever was already typed stays as it is.
    if (!chosen)
        return;
    Memo1->setText(fileLinkOfLocalFile(chosen->toStdString(), platform::productFolder()));
    // The cursor goes to the end so that an anchor such as "#page=2" can be typed straight after
    // the file name.
    Memo1->setCursorPosition(static_cast<int>(Memo1->text().size()));
    Memo1->setFocus();
    // This restores the working folder in the same way onActivated does, in case the dialog moved
    // the current folder.
    std::filesystem::current_path(workingFolder_);
}

// The text is handed on unchecked, and may even be empty. Without a callback, the window still
// closes.
void InsertLinkWindow::addLink() {
    if (insertLink_)
        insertLink_(Memo1->text());
    close();
}

InDocumentLinkWindow::InDocumentLinkWindow(std::function<QString()> folder,
                                           std::function<QString()> fileName, QWidget* parent)
    : QWidget(parent, kNoTitleButtons), folder_(std::move(folder)), fileName_(std::move(fileName)) {
    setObjectName(QStringLiteral("TIn_Document_Link_Form"));
    setWindowTitle(QStringLiteral("In Document Link Form"));
    setFixedSize(640, 170);
    In_Document_Link_Form_Memo1 = new QLineEdit(this);
    In_Document_Link_Form_Memo1->setAccessibleName(QStringLiteral("In Document Link"));
    In_Document_Link_Form_Memo1->setObjectName(QStringLiteral("In_Document_Link_Form_Memo1"));
    // QLineEdit cuts text that setText supplies down to this length, so a link longer than 255
    // characters is shortened.
    In_Document_Link_Form_Memo1->setMaxLength(255);
    In_Document_Link_Form_Memo1->setGeometry(10, 10, 620, 28);
    label(this,
          QStringLiteral("This link is for creating an in Document Link within a PDF file !!!!"),
          {10, 50});
    label(this, QStringLiteral("You can also add a page param, for example Your_PDF.pdf#page=??"),
          {10, 74});
    In_Document_Link_Form_Copy_Button =
        button(this, "In_Document_Link_Form_Copy_Button", "Copy", {10, 120, 100, 28});
    In_Document_Link_Form_Close_Button =
        button(this, "In_Document_Link_Form_Close_Button", "Close", {120, 120, 100, 28});
    connect(In_Document_Link_Form_Copy_Button, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &InDocumentLinkWindow::copyLink));
    connect(In_Document_Link_Form_Close_Button, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::close));
    // Here the first slot is empty, where the insert window passes its Add button. Close still
    // fills the second slot.
    richtext::behaveAsDialog(this, {nullptr, In_Document_Link_Form_Close_Button});
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

void InDocumentLinkWindow::onActivated() {
    // The folder and file name are joined as plain strings, so the folder text must end with a
    // separator. For example, "docs/" and "a.pdf" give "docs/a.pdf", but "docs" and "a.pdf" give
    // "docsa.pdf".
    In_Document_Link_Form_Memo1->setText(fileLinkText(folder_() + fileName_()));
    In_Document_Link_Form_Memo1->setCursorPosition(
        static_cast<int>(In_Document_Link_Form_Memo1->text().size()));
    In_Document_Link_Form_Memo1->setFocus();
}

void InDocumentLinkWindow::copyLink() {
    // The text is copied as the box shows it, including any anchor the user added, and then the
    // window closes.
    QGuiApplication::clipboard()->setText(In_Document_Link_Form_Memo1->text());
    close();
}

}  // namespace vantor::app

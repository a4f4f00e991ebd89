/*
 * Two windows for removing a client's closed files. The confirmation window shows the main
 * window's client name and reference, read-only and refreshed on every show and activation. Delete
 * asks for confirmation, converts both texts to the register's encoding, backs up the data files,
 * deletes the closed records' files while the always-on-top progress window names each one, drops
 * those records, closes, asks about HTML pages, then starts the restart program and ends this one.
 * Everything runs on the GUI thread, so the progress window is redrawn by processing events.
 */
#include "app/admin/ClosedFilesRemovalWindow.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/admin/AdminSupport.h"
#include "app/admin/ClosedFilesRemoval.h"
#include "app/common/FormActivation.h"
#include "app/shell/AccessGate.h"
#include "richtext/Ansi.h"
#include "richtext/Prompts.h"

namespace vantor::app {

FileBeingDeletedWindow::FileBeingDeletedWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("File_Being_Shredded_Form1"));
    setWindowTitle(QStringLiteral("File Being Deleted"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File Being Deleted: "), this));
    File_Being_Shredded_Label3 = new QLabel(this);
    File_Being_Shredded_Label3->setObjectName(QStringLiteral("File_Being_Shredded_Label3"));
    File_Being_Shredded_Label3->setMinimumWidth(320);
    layout->addWidget(File_Being_Shredded_Label3);
    // Cleared on each activation, so a reopened progress window shows no name left from an earlier
    // run.
    new FormActivation(this, [this] { File_Being_Shredded_Label3->clear(); });
}

void FileBeingDeletedWindow::showFile(const QString& fileName) {
    File_Being_Shredded_Label3->setText(fileName);
    // The removal runs on this thread: let the name be drawn.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ClosedFilesRemovalWindow::ClosedFilesRemovalWindow(ShownClient client,
                                                   std::function<void()> endProgram,
                                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      client_(std::move(client)),
      endProgram_(std::move(endProgram)) {
    setObjectName(QStringLiteral("Shredd_Records_Form1"));
    setWindowTitle(QStringLiteral("Delete Records"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Do You Really Want To Delete All Of The Closed Files:- "), this));
    auto* fields = new QFormLayout;
    Clients_Name_Edit1 = new QLineEdit(this);
    Clients_Name_Edit1->setObjectName(QStringLiteral("Clients_Name_Edit1"));
    Clients_Name_Edit1->setReadOnly(true);
    Clients_Ref_Edit1 = new QLineEdit(this);
    Clients_Ref_Edit1->setObjectName(QStringLiteral("Clients_Ref_Edit1"));
    Clients_Ref_Edit1->setReadOnly(true);
    fields->addRow(QStringLiteral("Clients Name: "), Clients_Name_Edit1);
    fields->addRow(QStringLiteral("Clients Ref: "), Clients_Ref_Edit1);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    Shredd_BitBtn1 = new QPushButton(QStringLiteral("Delete"), this);
    Shredd_BitBtn1->setObjectName(QStringLiteral("Shredd_BitBtn1"));
    Shredd_Records_Close_BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    Shredd_Records_Close_BitBtn1->setObjectName(QStringLiteral("Shredd_Records_Close_BitBtn1"));
    buttons->addWidget(Shredd_BitBtn1);
    buttons->addWidget(Shredd_Records_Close_BitBtn1);
    layout->addLayout(buttons);
    // The window is fitted to its layout, then widened to at least 480 pixels: a natural width of
    // 350 becomes 480, one of 600 stays.
    adjustSize();
    resize(std::max(width(), 480), height());

    // Created once and owned by this window, so every press reuses the same progress window.
    progress_ = new FileBeingDeletedWindow(this);

    connect(Shredd_BitBtn1, &QPushButton::clicked, this,
            &ClosedFilesRemovalWindow::deleteClosedFiles);
    connect(Shredd_Records_Close_BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    new FormActivation(this, [this] { onActivated(); });
}

// Refreshing on show as well means the boxes hold the current client before the window first
// appears.
void ClosedFilesRemovalWindow::showEvent(QShowEvent* event) {
    onActivated();
    QWidget::showEvent(event);
}

void ClosedFilesRemovalWindow::onActivated() {
    // An empty callback leaves its box empty.
    Clients_Name_Edit1->setText(client_.name ? client_.name() : QString());
    Clients_Ref_Edit1->setText(client_.reference ? client_.reference() : QString());
}

void ClosedFilesRemovalWindow::deleteClosedFiles() {
    const richtext::Answer answer = richtext::prompts().ask(
        {withFilesBackupNote(QStringLiteral(
             "Do You Really Want To Remove All Of The Closed Files For This Client!!!!")),
         {},
         richtext::Buttons::YesCancel,
         richtext::Icon::None,
         {}});
    // Any answer but Yes ends here, before any backup or change.
    if (answer != richtext::Answer::Yes)
        return;
    // A name the register cannot hold belongs to no record.
    const auto name = richtext::toAnsi(Clients_Name_Edit1->text());
    const auto reference = richtext::toAnsi(Clients_Ref_Edit1->text());
    // The press ends silently, with no message.
    if (!name || !reference)
        return;

    const auto folder = currentFolder();
    // The backup comes before any deletion; a failure throws and nothing is deleted. The same
    // backup folder receives a copy of each file before it is deleted.
    const auto backup = backUpDataFiles(folder);
    progress_->show();
    // On an exception the progress window is closed and the error rethrown, so the records are not
    // dropped and the register keeps them all.
    try {
        deleteClosedRecordFiles(
            folder, *name, *reference,
            [this](const std::string& file) { progress_->showFile(richtext::fromAnsi(file)); },
            backup);
    } catch (...) {
        progress_->close();
        throw;
    }
    progress_->close();
    // Records are dropped only after the file pass, which finds the files through these very
    // records.
    dropClosedRecords(folder, *name, *reference);
    close();

    const richtext::Answer pages =
        richtext::prompts().ask({QStringLiteral("Do You Want To Remove ALL of the HTML files !!!!"),
                                 {},
                                 richtext::Buttons::YesNo,
                                 richtext::Icon::None,
                                 {}});
    // The HTML pages are deleted without being copied into the backup.
    if (pages == richtext::Answer::Yes)
        deleteHtmlPages(folder);
    // Restarting follows either answer about the HTML pages.
    startRestartProgram(folder);
    endProgram_();
}

}  // namespace vantor::app

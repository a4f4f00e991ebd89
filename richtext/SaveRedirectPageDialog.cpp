/*
 * A small window that copies the redirect page from its fixed place to a name the user types, then
 * opens that name with the browser program. popUp() places the window and fills the edit. OK runs
 * saveAndOpen() and Cancel runs cancel(), both wrapped by reportingErrors(), so a thrown error is
 * reported rather than escaping the slot. The browser program and working folder are fixed at
 * construction and used only by saveAndOpen().
 */
#include "richtext/SaveRedirectPageDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Sound.h"
#include "store/Backup.h"
#include "store/FolderLock.h"

namespace vantor::richtext {

namespace {

// The fixed place the page is written to, and the edit's default text.
const QString kRedirectPage = QStringLiteral("R:\\Vantorwick.Html");
const QPoint kOffsetFromPointer(185, 120);

}  // namespace

SaveRedirectPageDialog::SaveRedirectPageDialog(QString browserProgram,
                                               std::filesystem::path workingFolder,
                                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      browserProgram_(std::move(browserProgram)),
      workingFolder_(workingFolder.empty() ? std::filesystem::current_path()
                                           : std::move(workingFolder)),
      Temp_Html_File_Name_Edit1(new QLineEdit(this)),
      OK_BitBtn1(new QPushButton(QStringLiteral("OK"), this)),
      Cancel_BitBtn1(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("TTemp_Html_File_Form"));
    setWindowTitle(QStringLiteral("Save Redirection Link As HTML File...."));
    setModal(false);
    Temp_Html_File_Name_Edit1->setObjectName(QStringLiteral("Temp_Html_File_Name_Edit1"));
    Temp_Html_File_Name_Edit1->setAccessibleName(QStringLiteral("File Name"));
    OK_BitBtn1->setObjectName(QStringLiteral("OK_BitBtn1"));
    Cancel_BitBtn1->setObjectName(QStringLiteral("Cancel_BitBtn1"));
    // Enter in the edit presses OK.
    OK_BitBtn1->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_BitBtn1);
    buttons->addWidget(Cancel_BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Temp_Html_File_Name_Edit1);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(OK_BitBtn1, &QPushButton::clicked, this,
            reportingErrors(this, &SaveRedirectPageDialog::saveAndOpen));
    connect(Cancel_BitBtn1, &QPushButton::clicked, this,
            reportingErrors(this, &SaveRedirectPageDialog::cancel));
}

void SaveRedirectPageDialog::popUp(const QPoint& cursorPos) {
    // The offset is subtracted from the click position, which puts the window's corner up and left
    // of the pointer.
    move(cursorPos - kOffsetFromPointer);
    show();
    raise();
    activateWindow();
    sound().play(SystemSound::Information);
    Temp_Html_File_Name_Edit1->setText(kRedirectPage);
    // The text is set after the window shows and then selected whole, so typing replaces the
    // default name.
    Temp_Html_File_Name_Edit1->selectAll();
    Temp_Html_File_Name_Edit1->setFocus();
}

void SaveRedirectPageDialog::saveAndOpen() {
    const QString name = Temp_Html_File_Name_Edit1->text();
    // An unchanged name skips the copy, and the page is opened where it was written.
    if (name != kRedirectPage) {
        const auto local = [this](const QString& systemPath) {
            return platform::resolveSystemPath(systemPath.toStdString(), workingFolder_);
        };
        const std::filesystem::path to = local(name);
        // The lock on the destination folder is held for the copy and released at the end of this
        // block.
        const store::FolderLock lock(store::folderOf(to));
        // If the copy throws, the launch and close below are skipped and the window stays open for
        // another name.
        store::copyFile(local(kRedirectPage), to);
    }
    // The browser is given the name as typed, not the resolved local path.
    platform::launcher().openWith(browserProgram_.toStdString(), name.toStdString());
    close();
}

void SaveRedirectPageDialog::cancel() {
    close();
}

}  // namespace vantor::richtext

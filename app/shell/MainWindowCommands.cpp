// The main window's commands that change the register: New, Modify, Delete,
// close and re-open; and around them Clear Screen, Attach File, the length
// warnings, the warning-beep switch and Open File Location.

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QThread>
#include <QToolTip>

#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "store/CaseRegister.h"
#include "store/FileSystem.h"
#include "store/ReminderFile.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"
#include "store/WorkingFiles.h"

namespace vantor::app {

namespace fs = std::filesystem;
using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;

namespace {

// Asks the question with the given buttons and no icon. Callers treat any answer but Yes,
// including Cancel or a closed box, as a refusal.
Answer confirm(const QString& text, Buttons buttons) {
    return prompts().ask(Message{text, {}, buttons, Icon::None, {}});
}

// The register is written on a removable drive; the commands that write it
// give the drive a moment after closing the file, as they always have.
void pauseAfterWrite() {
    QThread::msleep(30);
}

}  // namespace

// Pairs the StampName, converted to ANSI, with the clock's current time. A name that toAnsi cannot
// convert is stamped as an empty string rather than stopping the command.
store::Stamp MainWindow::stampNow() const {
    const auto name = richtext::toAnsi(stampName_);
    return store::makeStamp(name ? *name : std::string(), platform::clock().now());
}

// Turns a path as the boxes hold it into one on this machine, resolved against the working folder.
// Notes writes and the existence checks below go through it.
fs::path MainWindow::localPath(const QString& systemPath) const {
    return platform::resolveSystemPath(systemPath.toStdString(), workingFolder_);
}

// Overwrites the record shown (state_.recordNumber()) with the boxes' contents, then runs
// alsoWrite. It returns nullopt, having written nothing, when the boxes hold something the
// register cannot store. The boxes are updated only after both writes succeed.
std::optional<store::CaseRecord> MainWindow::rewriteCurrentRecord(
    const RecordBoxes& boxes, const std::function<void()>& alsoWrite) {
    std::optional<store::CaseRecord> record = boxesAsRecord(boxes);
    if (!record) {
        return std::nullopt;
    }
    enterWorkingFolder();
    const store::CaseRegister reg(workingFolder_);
    const auto recordNumber = static_cast<std::size_t>(state_.recordNumber());
    // Read before the rewrite, because this copy is what is written back if alsoWrite throws.
    const store::CaseRecord before = reg.readOne(recordNumber);
    reg.rewrite(recordNumber, *record);
    if (alsoWrite) {
        try {
            alsoWrite();
        } catch (...) {
            // The record and its notes change together or not at all.
            reg.rewrite(recordNumber, before);
            throw;
        }
    }
    // The boxes show the stamps only once everything is written.
    setBoxes(boxes);
    return record;
}

// When recordFromBoxes names a refusal, the user is told why and nullopt is returned, so callers
// only need to return.
std::optional<store::CaseRecord> MainWindow::boxesAsRecord(const RecordBoxes& boxes) const {
    BoxesToRecord converted = recordFromBoxes(boxes);
    if (converted.refusal) {
        prompts().inform(unstorableMessage(*converted.refusal));
        return std::nullopt;
    }
    return converted.record;
}

// Writes the notes editor's document as RTF over the whole notes file. The file's attributes are
// cleared before the write and it is set hidden afterwards, so the notes file ends up hidden
// whether or not it existed before.
void MainWindow::saveNotes(const QString& notesFile) const {
    const fs::path path = localPath(notesFile);
    const QByteArray rtf = richtext::writeRtf(*filecasenotes_with_spelling->document());
    platform::fileAttributes().clear(path);
    store::replaceWholeFile(path, std::string_view(rtf.constData(), std::size_t(rtf.size())));
    platform::fileAttributes().setHidden(path);
}

void MainWindow::newRecord() {
    RecordBoxes boxes = recordBoxes();
    // The state's refusal is shown and the command ends before any box or file is touched.
    if (const auto refusal = state_.newRecordRefusal(boxes)) {
        prompts().inform(*refusal);
        return;
    }
    // The notes file name comes from the path as typed, before an absolute path is turned into its
    // stored form below.
    const QString notesFile = notesFileFromBoxes(boxes.filePath, boxes.fileName);
    // A path starting with '/' is absolute, and it is replaced by its stored form, as Attach File
    // does, before it goes into the record.
    if (boxes.filePath.startsWith(QLatin1Char('/'))) {
        boxes.filePath =
            QString::fromStdString(platform::storedFolder(boxes.filePath.toStdString()));
    }
    // A new record starts OPEN with only a created stamp. Any modified, deleted or closed stamps
    // left in the boxes from a record shown earlier are blanked here.
    boxes.status = QStringLiteral("OPEN");
    setCreated(boxes, stampNow());
    boxes.modifiedBy = boxes.modifiedDate = boxes.modifiedAt = QString();
    boxes.deletedBy = boxes.deletedDate = boxes.deletedAt = QString();
    boxes.closedBy = boxes.closedDate = boxes.closedAt = QString();
    // Everything that refuses is checked before the question, so a Yes is
    // never followed by a refusal.
    const std::optional<store::CaseRecord> record = boxesAsRecord(boxes);
    if (!record) {
        return;
    }
    enterWorkingFolder();
    const store::CaseRegister reg(workingFolder_);
    // The register is made to exist before checkNewRecord reads it, so the checks and the append
    // also work for a first record.
    reg.ensureExists();
    // Refuses when the notes file is already on disk, or when another record has the same title or
    // the same file name. Each refusal names the problem and puts focus in the box to change.
    switch (store::checkNewRecord(reg, *record, localPath(notesFile))) {
        case store::CreationRefusal::NotesFileExists:
            prompts().inform(
                QStringLiteral("An Existing Record Summary, Already Exists For This FILE !!!!"));
            filenameedit1->setFocus();
            return;
        case store::CreationRefusal::DuplicateTitle:
            prompts().inform(QStringLiteral(
                "You can't create a new record using the same RECORD TITLE, please change !!!!"));
            filetitleedit1->setFocus();
            return;
        case store::CreationRefusal::DuplicateFileName:
            prompts().inform(QStringLiteral(
                "You can't create a new record using the same FILENAME, please change !!!!"));
            filenameedit1->setFocus();
            return;
        case store::CreationRefusal::None:
            break;
    }
    if (confirm(QStringLiteral("Do You Want To Create New Record !!!!"), Buttons::YesCancel) !=
        Answer::Yes) {
        return;
    }
    // The notes file is new (checked above): written first, it is removed
    // again when the register cannot take the record.
    enterWorkingFolder();
    saveNotes(notesFile);
    std::size_t recordNumber = 0;
    try {
        // append gives the new record's number, which becomes the shown record at the end.
        recordNumber = reg.append(*record);
    } catch (...) {
        store::fileSystem().remove(localPath(notesFile));
        throw;
    }
    pauseAfterWrite();
    setBoxes(boxes);

    rebuildMasterList();
    // The master list is in creation order, so its last row is the record just appended.
    listoffiles1->selectRowQuietly(listoffiles1->count() - 1);
    highlightNewRecordInShownList(filetitleedit1->text());
    // The new record is the one shown: Modify and the other commands act on it.
    state_.recordShown(static_cast<int>(recordNumber), filetitleedit1->text());
}

void MainWindow::modifyRecord() {
    RecordBoxes boxes = recordBoxes();
    // The plan is fixed before any question is asked. It covers the refusal, whether a refused
    // title must be put back, whether the record is a deleted one, and whether the title changed.
    const MainWindowState::ModifyPlan plan = state_.planModify(boxes);
    if (plan.refusal) {
        prompts().inform(*plan.refusal);
        // The title box gets back the title loaded with the record and is marked unmodified, so
        // the refused edit does not stay on screen.
        if (plan.restoreTitle) {
            filetitleedit1->setText(state_.loadedTitle());
            filetitleedit1->setModified(false);
        }
        return;
    }
    // Stamping and converting happen before both questions, so a refusal never comes after the
    // user has answered Yes.
    setModified(boxes, stampNow());
    if (!boxesAsRecord(boxes)) {
        return;
    }
    if (plan.askAboutDeleted &&
        confirm(QStringLiteral("Do You Really Want To Modify This Deleted Record !!!!"),
                Buttons::YesNo) != Answer::Yes) {
        return;
    }
    if (confirm(QStringLiteral("Do You Really Want To Modify This Record !!!!"), Buttons::YesNo) !=
        Answer::Yes) {
        return;
    }
    filecasenotes_with_spelling->document()->setModified(false);

    // The notes are saved inside alsoWrite, after the drive pause. If saving throws, the record is
    // put back as it was.
    const std::optional<store::CaseRecord> record = rewriteCurrentRecord(boxes, [&] {
        pauseAfterWrite();
        saveNotes(notesFileFromBoxes(boxes.filePath, boxes.fileName));
    });
    if (!record) {
        return;
    }

    // The new title goes to this record's master-list row, to the selected row of any other
    // visible list, and to the first open reminder under the old title. recordRenamed must come
    // last, because loadedTitle() still gives the old title for the reminder rename.
    if (plan.titleChanged) {
        const QString newTitle = richtext::fromAnsi(record->title);
        masterList()->replaceTitle(state_.recordNumber(), newTitle);
        for (std::size_t position = 0; position < listsByView_.size(); ++position) {
            TitleList* list = listsByView_[position];
            if (list != nullptr && list != listoffiles1 && list->isVisible()) {
                list->replaceTitle(list->selectedRow(), newTitle);
            }
        }
        const store::ReminderFile reminders(workingFolder_);
        if (reminders.exists()) {
            reminders.renameFirstOpen(*richtext::toAnsi(state_.loadedTitle()), record->title);
        }
        state_.recordRenamed(newTitle);
    }

    // The amendments marker file in the working folder turns on the reason prompt. The notes
    // cursor goes to the start first, then the callback is called if one is set.
    if (store::markerExists(workingFolder_, store::kLogAmendments)) {
        QTextCursor start = filecasenotes_with_spelling->textCursor();
        start.movePosition(QTextCursor::Start);
        filecasenotes_with_spelling->setTextCursor(start);
        if (showReasonForAmendment) {
            showReasonForAmendment();
        }
    }
}

void MainWindow::deleteRecord() {
    RecordBoxes boxes = recordBoxes();
    if (const auto refusal = state_.deleteRefusal(boxes)) {
        prompts().inform(*refusal);
        return;
    }
    // The master row is taken before the rewrite so it can be selected again after the rebuild.
    // Deleting rewrites the record with delete stamps rather than removing it, so the same row
    // still holds it.
    const int selectedMaster = masterList()->selectedRow();
    setDeleted(boxes, stampNow());
    if (!boxesAsRecord(boxes)) {
        return;
    }
    if (confirm(QStringLiteral("Do You Want To Delete This Record !!!!"), Buttons::YesCancel) !=
        Answer::Yes) {
        return;
    }
    if (!rewriteCurrentRecord(boxes)) {
        return;
    }
    rebuildMasterList();
    listoffiles1->selectRowQuietly(selectedMaster);
}

void MainWindow::openClosedChanged() {
    // Status changes made while fillingBoxes_ is set start neither command.
    if (fillingBoxes_) {
        return;
    }
    // statusChange reads the boxes to choose between closing, re-opening or nothing.
    switch (MainWindowState::statusChange(recordBoxes())) {
        case MainWindowState::StatusChange::Close:
            closeRecord();
            break;
        case MainWindowState::StatusChange::Reopen:
            reopenRecord();
            break;
        case MainWindowState::StatusChange::None:
            break;
    }
}

void MainWindow::closeRecord() {
    if (const auto refusal = MainWindowState::closeRefusal(recordBoxes())) {
        prompts().inform(*refusal);
        return;
    }
    // The confirmation box activates the window again; the list to refresh
    // is the one shown now.
    const int shownView = state_.currentView();
    if (confirm(QStringLiteral("Do You Really Want To CLOSE This Record !!!!"),
                Buttons::YesCancel) != Answer::Yes) {
        return;
    }
    // The boxes are read again after the question, so they hold what is on screen once the box is
    // answered.
    RecordBoxes boxes = recordBoxes();
    boxes.status = QStringLiteral("CLOSED");
    setClosed(boxes, stampNow());
    if (!rewriteCurrentRecord(boxes)) {
        return;
    }
    // After the rewrite, every box but the client ones is emptied, and the view that was current
    // before the question is run again.
    emptyBoxesButClient();
    Clients_Name_Edit1->setFocus();
    refreshShownView(shownView);
}

void MainWindow::reopenRecord() {
    const int shownView = state_.currentView();
    if (confirm(QStringLiteral("Do You Really Want To RE-OPEN This Record !!!!"),
                Buttons::YesCancel) != Answer::Yes) {
        return;
    }
    RecordBoxes boxes = recordBoxes();
    boxes.status = QStringLiteral("OPEN");
    // Re-opening blanks the closed stamps and adds no stamp of its own.
    boxes.closedBy = boxes.closedDate = boxes.closedAt = QString();
    if (!rewriteCurrentRecord(boxes)) {
        return;
    }
    emptyBoxesButClient();
    Clients_Name_Edit1->setFocus();
    refreshShownView(shownView);
}

void MainWindow::refreshShownView(int view) {
    // viewToRefresh gives the view to run again, or nothing when the given view needs no rerun.
    if (const std::optional<int> rerun = MainWindowState::viewToRefresh(view)) {
        runView(*rerun);
    }
}

void MainWindow::clearScreen() {
    if (confirm(QStringLiteral("Do You Really Want To Clear All Fields !!!!"),
                Buttons::YesCancel) != Answer::Yes) {
        return;
    }
    emptyRecordBoxes();
    Clients_Name_Edit1->setFocus();
}

// A cancelled dialog changes nothing. On a choice, the folder is remembered for attachFileFromKey,
// the file name goes in its box, and the stored folder goes in the path box.
std::optional<AttachedFile> MainWindow::attachChosenDocument(const QString& startFolder) {
    richtext::FileDialogRequest request;
    request.title = QStringLiteral("Attach File");
    request.startFolder = startFolder;
    // The filters are written as caption|pattern pairs joined by '|'.
    request.filters = richtext::filtersFromPipeList(QStringLiteral(
        "All Files|*.*|Word (*.doc)|*.doc|Portable Document File (*.pdf)|*.pdf|Zipped Files "
        "(*.zip)|*.zip"));
    request.parent = this;
    const std::optional<QString> chosen = prompts().openFileName(request);
    if (!chosen) {
        return std::nullopt;
    }
    const AttachedFile file = attachedFile(*chosen);
    lastAttachFolder_ = file.folder;
    filenameedit1->setText(file.fileName);
    // Stored in the drive's form inside the product folder, so the register
    // keeps finding it wherever the drive is mounted.
    Filepathedit1->setText(
        QString::fromStdString(platform::storedFolder(file.folder.toStdString())));
    return file;
}

void MainWindow::attachFile() {
    const std::optional<AttachedFile> file =
        attachChosenDocument(QString::fromStdString(platform::productFolder().string()));
    // Both boxes are cleared after they were filled when the name or path is too long.
    // lastAttachFolder_ keeps the chosen folder even then.
    if (file && attachTooLong(*file)) {
        filenameedit1->clear();
        Filepathedit1->clear();
        prompts().inform(QStringLiteral(
            "You can not use a filename/filepath which exceeds the length of 255 characters. "
            "This will cause all Window app's to crash !!!!"));
    }
    // The working folder is entered again whether or not a file was chosen.
    enterWorkingFolder();
}

void MainWindow::attachFileFromKey() {
    // Starts in the last folder a file was attached from, or in the product folder before any
    // attach.
    attachChosenDocument(lastAttachFolder_.isEmpty()
                             ? QString::fromStdString(platform::productFolder().string())
                             : lastAttachFolder_);
}

void MainWindow::titleChanged() {
    const int length = static_cast<int>(filetitleedit1->text().size());
    // Each change rewrites the hint for the new length. The tip is shown at once just below the
    // box, but only while the box is visible.
    filetitleedit1->setToolTip(titleLengthHint(length));
    if (filetitleedit1->isVisible()) {
        QToolTip::showText(filetitleedit1->mapToGlobal(QPoint(0, filetitleedit1->height())),
                           filetitleedit1->toolTip(), filetitleedit1);
    }
    // lengthWarningBeeps decides from the length and the stored "True"/"False" setting whether to
    // beep.
    if (lengthWarningBeeps(length, beepSetting_)) {
        richtext::sound().play(richtext::SystemSound::MailBeep);
    }
    // Only the title box is marked modified here; fileNameChanged does not do this.
    filetitleedit1->setModified(true);
}

void MainWindow::fileNameChanged() {
    const int length = static_cast<int>(filenameedit1->text().size());
    filenameedit1->setToolTip(fileNameLengthHint(length));
    if (filenameedit1->isVisible()) {
        QToolTip::showText(filenameedit1->mapToGlobal(QPoint(0, filenameedit1->height())),
                           filenameedit1->toolTip(), filenameedit1);
    }
    if (lengthWarningBeeps(length, beepSetting_)) {
        richtext::sound().play(richtext::SystemSound::MailBeep);
    }
}

void MainWindow::toggleWarningBeep() {
    const bool on = CheckBox1->isChecked();
    // Kept as the text True or False in the product folder's settings. This is the same string
    // that lengthWarningBeeps reads from beepSetting_.
    beepSetting_ = on ? QStringLiteral("True") : QStringLiteral("False");
    store::writeSetting(platform::productFolder(), store::Setting::WarningBeep,
                        beepSetting_.toStdString());
    CheckBox1->setText(on ? QStringLiteral("Warning Beep ON") : QStringLiteral("Warning Beep OFF"));
}

void MainWindow::OpenFileLocationFromList() {
    showFileLocation(true);
}

void MainWindow::OpenFileLocationFromBox() {
    showFileLocation(false);
}

void MainWindow::showFileLocation(bool checkFirst) {
    // The path box and the file name box are joined with no separator, so Filepathedit1 must end
    // with one for the result to name the file.
    const QString document = Filepathedit1->text() + filenameedit1->text();
    // Called from the list (checkFirst), it refuses when no title is shown and does nothing when
    // the file is not on disk. Called from the box, it asks the launcher straight away.
    if (checkFirst) {
        if (filetitleedit1->text().isEmpty()) {
            prompts().ask(Message{
                QStringLiteral("You Must First, Select A Record, Before You Can Opening It's File "
                               "Location !!!!"),
                {},
                Buttons::Ok,
                Icon::None,
                QCursor::pos() - QPoint(215, 90)});
            return;
        }
        if (!fs::is_regular_file(localPath(document))) {
            return;
        }
    }
    platform::launcher().showInFolder(document.toStdString());
}

}  // namespace vantor::app

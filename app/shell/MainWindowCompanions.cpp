// The main window's side of the companion programs: choosing the external
// editor, editing the notes in it (the case-notes editor, or the word
// processor with the record written back afterwards), starting the read-aloud
// program, speaking the selected notes, and showing what the editor saved.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/shell/Companions.h"
#include "app/shell/MainWindow.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/LineReader.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Speech.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"

namespace vantor::app {

namespace fs = std::filesystem;
using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;

namespace {

// True only for Yes; Cancel or closing the box counts as No.
bool confirmed(const QString& text) {
    return prompts().ask(Message{text, {}, Buttons::YesCancel, Icon::None, {}}) == Answer::Yes;
}

// A moment for the word processor to come up before the box covers it; the
// window keeps painting but takes no input.
void pauseForWordProcessor() {
    constexpr int kPauseMs = 250;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kPauseMs) {
        // processEvents is given only the time left, so the loop ends near 250 ms. User input is
        // left queued rather than handled during the pause.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                    static_cast<int>(kPauseMs - waited.elapsed()));
    }
}

// The companion's command line: "Vantorwick" and the StampName as its two
// arguments, the name quoted when it holds a blank so that it stays whole.
std::string companionCommandLine(const std::string& program, const QString& stampName) {
    // A StampName that toAnsi cannot convert is passed as an empty argument.
    return program + " Vantorwick " +
           platform::quoteArgument(richtext::toAnsi(stampName).value_or(std::string()));
}

}  // namespace

// Ticks only the menu entry numbered entry. A negative entry unticks them all and leaves the
// caption unchanged.
void MainWindow::showEditorChoice(int entry, CaptionMoment moment) {
    for (std::size_t i = 0; i < editorEntries_.size(); ++i) {
        editorEntries_[i]->setChecked(static_cast<int>(i) == entry);
    }
    if (entry >= 0) {
        EditWord1->setText(editorCaption(entry, moment));
    }
}

// The tick follows the click even when nothing is stored. The setting, editorChoice_ and the
// caption change only when the edit setting already exists in the working folder. entry must index
// kEditorPrograms.
void MainWindow::chooseEditor(int entry) {
    enterWorkingFolder();
    for (std::size_t i = 0; i < editorEntries_.size(); ++i) {
        editorEntries_[i]->setChecked(static_cast<int>(i) == entry);
    }
    if (!store::readSetting(workingFolder_, store::kEditCfg)) {
        return;
    }
    store::writeSetting(workingFolder_, store::kEditCfg,
                        kEditorPrograms[static_cast<std::size_t>(entry)]);
    editorChoice_ = QLatin1String(kEditorPrograms[static_cast<std::size_t>(entry)]);
    showEditorChoice(entry, CaptionMoment::JustChosen);
}

void MainWindow::editNotes() {
    const MainWindowState::ModifyPlan plan = state_.planExternalEdit(recordBoxes());
    if (plan.refusal) {
        prompts().inform(*plan.refusal);
        return;
    }
    if (plan.askAboutDeleted &&
        !confirmed(QStringLiteral("Do You Really Want To Modify This Deleted Record !!!!"))) {
        return;
    }
    if (!confirmed(QStringLiteral(
            "Do You Really Want To Modify The Case Notes Using An External Word Processor !!!!"))) {
        return;
    }
    enterWorkingFolder();
    // Without a stored editor setting nothing is edited; the caption falls back to the text
    // editor's.
    const std::optional<std::string> setting = store::readSetting(workingFolder_, store::kEditCfg);
    if (!setting) {
        EditWord1->setText(QStringLiteral("Edit Using Text Editor"));
        return;
    }
    editorChoice_ = richtext::fromAnsi(*setting);
    // A stored program that names no menu entry gives a negative entry. Then no tick changes and,
    // once the file check passes, only the write-back runs.
    const int entry = editorEntryOf(editorChoice_);
    if (entry >= 0) {
        showEditorChoice(entry, CaptionMoment::FromSetting);
    }

    const QString notesFile = notesFileFromBoxes(Filepathedit1->text(), filenameedit1->text());
    const fs::path notesPath = localPath(notesFile);
    // The notes file must already exist, because the external editor is only ever given a file to
    // change.
    if (!fs::exists(notesPath)) {
        prompts().inform(
            QStringLiteral("You can not modify this record using an external text editor"));
        return;
    }

    // The case-notes editor runs on its own and is watched by refreshAfterCompanionEdit, so no
    // write-back happens here.
    if (entry == kVantorEditEntry) {
        startCaseNotesEditor(notesFile);
        return;
    }
    if (entry >= 0) {
        platform::fileAttributes().clear(notesPath);
        // Entry 1 opens WordPad and any other word-processor entry opens Word. The notes file is
        // unhidden for it and hidden again once the user confirms.
        platform::launcher().openWith(entry == 1 ? "wordpad.exe" : "winword.exe",
                                      notesFile.toStdString());
        pauseForWordProcessor();
        // This box holds the command until the user says the editor is done; only then are the
        // notes read back and the record rewritten.
        prompts().inform(QStringLiteral(
            "When you have finished using, the external text editor, to edit. Please confirm "
            "this, by clicking on the (OK) Button, as this will update Vantorwick's Database and "
            "Casenotes !!!!"));
        platform::fileAttributes().setHidden(notesPath);
        loadNotes(notesFile);
    }
    writeBackAfterExternalEdit();
}

void MainWindow::startCaseNotesEditor(const QString& notesFile) {
    // A box holding what the register cannot store is refused with its message.
    if (!boxesAsRecord(recordBoxes())) {
        return;
    }
    const std::optional<std::vector<std::string>> lines = handOffLines(
        state_.recordNumber(), filetitleedit1->text(), notesFile, filetypecombo1->currentText());
    // When handOffLines gives nothing, the command ends with nothing handed off and the file's
    // attributes untouched.
    if (!lines) {
        return;
    }
    const fs::path notesPath = localPath(notesFile);
    platform::fileAttributes().clear(notesPath);
    store::handOff(workingFolder_, store::kEditorHandOff, *lines);
    // The watch records the notes file's last write time before launch. refreshAfterCompanionEdit
    // can then tell a save by the editor from the file as it was.
    companionEdit_ = CompanionEditWatch{state_.recordNumber(), filetitleedit1->text(), notesPath,
                                        lastWritten(notesPath)};
    platform::launcher().runCommandLine(companionCommandLine("VantorEdit.exe", stampName_));
}

// The record gets a new modified stamp and is rewritten. Then the notes now in the editor are
// saved, which after the word processor are the ones just loaded back. A box the register cannot
// store stops both writes.
void MainWindow::writeBackAfterExternalEdit() {
    RecordBoxes boxes = recordBoxes();
    setModified(boxes, stampNow());
    const std::optional<store::CaseRecord> record = rewriteCurrentRecord(boxes);
    if (!record) {
        return;
    }
    saveNotes(notesFileFromBoxes(boxes.filePath, boxes.fileName));
    filecasenotes_with_spelling->document()->setModified(false);
    if (store::markerExists(workingFolder_, store::kLogAmendments)) {
        // Shown as it was left: the reason typed last time is kept.
        ReasonForAmendmentDialog& reason = reasonForAmendmentForm();
        reason.show();
        reason.activateWindow();
    }
}

void MainWindow::readAloud() {
    if (const auto refusal = MainWindowState::readAloudRefusal(recordBoxes())) {
        prompts().inform(*refusal);
        return;
    }
    enterWorkingFolder();
    const QString notesFile = notesFileFromBoxes(Filepathedit1->text(), filenameedit1->text());
    if (!boxesAsRecord(recordBoxes())) {
        return;
    }
    std::optional<std::vector<std::string>> lines = handOffLines(
        state_.recordNumber(), filetitleedit1->text(), notesFile, filetypecombo1->currentText());
    if (!lines) {
        return;
    }
    // The read-aloud program opens its window where this one stands.
    const QPoint topLeft = frameGeometry().topLeft();
    // The window's top (y) and then its left (x) are added after the usual hand-off lines, in that
    // order.
    lines->push_back(std::to_string(topLeft.y()));
    lines->push_back(std::to_string(topLeft.x()));
    platform::fileAttributes().clear(localPath(notesFile));
    store::handOff(workingFolder_, store::kReadAloudHandOff, *lines);
    platform::launcher().runCommandLine(companionCommandLine("VantorReadAloud.exe", stampName_));
}

void MainWindow::speakSelection() {
    auto* notes = filecasenotes_with_spelling;
    if (filetitleedit1->text().isEmpty() || notes->document()->isEmpty()) {
        return;
    }
    // Made once on first use and kept. Its failures are reported through the error handler as
    // SpeechUnavailable.
    if (selectionSpeaker_ == nullptr) {
        // The window takes no input while the selection is spoken; it keeps
        // painting.
        selectionSpeaker_ = new richtext::AsyncSpeaker(this);
        selectionSpeaker_->setBlocksInput(true);
        connect(selectionSpeaker_, &richtext::AsyncSpeaker::failed, this,
                [](const QString& reason) {
                    richtext::runReportingErrors(
                        [&] { throw richtext::SpeechUnavailable(reason.toStdString()); });
                });
    }
    // A request made while speech is still going is ignored, not queued.
    if (selectionSpeaker_->busy())
        return;
    selectionSpeaker_->renewVoice();
    enterWorkingFolder();
    // The speech rate is read from the working folder on each request.
    const int rate = store::readSpeechRate(workingFolder_);
    auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    if (memo == nullptr) {
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo2"));
        memo->hide();
    }
    memo->clear();
    // The selection reaches the speaker through the clipboard. copy() replaces whatever the
    // clipboard held with the selected notes, and the hidden Memo2 box, made on first use, holds
    // them as plain text.
    notes->copy();
    memo->setPlainText(QApplication::clipboard()->text());
    selectionSpeaker_->speak(memo->toPlainText(), rate);
}

void MainWindow::refreshAfterCompanionEdit() {
    // Each step below that finds the watched record gone, renamed or no longer shown drops the
    // watch, so later calls return at once.
    if (!companionEdit_) {
        return;
    }
    CompanionEditWatch& watch = *companionEdit_;
    // Another record, or none (the screen was emptied, the record closed),
    // is shown now.
    if (!state_.stillShows(watch.recordNumber, watch.title, filetitleedit1->text())) {
        companionEdit_.reset();
        return;
    }
    const store::CaseRegister reg(workingFolder_);
    // The record lies past the register's end when count() <= recordNumber. For example, record 5
    // in a register of 5 records, numbered 0 to 4.
    if (!reg.exists() || reg.count() <= static_cast<std::size_t>(watch.recordNumber)) {
        companionEdit_.reset();
        return;
    }
    const store::CaseRecord record = reg.readOne(static_cast<std::size_t>(watch.recordNumber));
    if (richtext::fromAnsi(record.title) != watch.title) {
        companionEdit_.reset();
        return;
    }
    const std::optional<fs::file_time_type> written = lastWritten(watch.notesFile);
    RecordBoxes boxes = recordBoxes();
    const RecordBoxes stored = boxesFromRecord(record);
    // Stamp boxes that differ from the register mean the editor rewrote the record. Only those
    // three boxes are taken from the register.
    const bool stamped = stored.modifiedBy != boxes.modifiedBy ||
                         stored.modifiedDate != boxes.modifiedDate ||
                         stored.modifiedAt != boxes.modifiedAt;
    // Any change in last-write time counts as a save, including the file vanishing (nullopt), but
    // only a file that is present is loaded.
    const bool notesSaved = written != watch.notesWritten;
    if (stamped) {
        boxes.modifiedBy = stored.modifiedBy;
        boxes.modifiedDate = stored.modifiedDate;
        boxes.modifiedAt = stored.modifiedAt;
        setBoxes(boxes);
    }
    // Notes typed here since the editor started are the user's too: they are
    // kept rather than replaced.
    if (notesSaved && written && !filecasenotes_with_spelling->document()->isModified()) {
        loadNotes(notesFileFromBoxes(boxes.filePath, boxes.fileName));
    }
    // The time just seen is kept, so the same save is not loaded twice.
    watch.notesWritten = written;
}

}  // namespace vantor::app

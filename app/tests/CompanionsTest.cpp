// The main window's side of the companion programs: the editor choice, the
// external edit in the case-notes editor (a real process in one test) or the
// word processor with the write-back, the read-aloud hand-off, speaking the
// selection, and showing what the editor saved once the window is active again.

#include <signal.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestDrive.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;
namespace fs = std::filesystem;

namespace {

// The question asked before any external edit; several slots compare the last message with it to
// see that the flow stopped there.
const QString kExternalQuestion = QStringLiteral(
    "Do You Really Want To Modify The Case Notes Using An External Word Processor !!!!");
// The box shown once the word processor has been started. PromptsWaitingForWordProcessor matches
// on this exact text, so the two must stay identical.
const QString kFinishedBox = QStringLiteral(
    "When you have finished using, the external text editor, to edit. Please confirm this, by "
    "clicking on the (OK) Button, as this will update Vantorwick's Database and Casenotes !!!!");

// The user clicks OK in the box once the word processor has finished.
class PromptsWaitingForWordProcessor : public richtext::ScriptedPrompts {
public:
    // `finished` is the file whose appearance means the word processor has done its work.
    explicit PromptsWaitingForWordProcessor(fs::path finished) : finished_(std::move(finished)) {}
    // For the finished box only, polls up to 400 times at 50 ms, about 20 seconds at most, until
    // the file exists. It then answers from the script as for any other message. If the file never
    // appears, the scripted answer is still given after the wait.
    richtext::Answer ask(const richtext::Message& message) override {
        if (message.text == kFinishedBox) {
            for (int i = 0; i < 400 && !fs::exists(finished_); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return ScriptedPrompts::ask(message);
    }

private:
    // The fake writer creates this file by a rename as its last step, so once it exists its
    // contents are complete.
    fs::path finished_;
};

// A process of ours running `program` in `folder`: its id, or 0.
pid_t processIn(const fs::path& program, const fs::path& folder) {
    // If /proc cannot be opened, the error goes into `error`, the loop sees no entries, and the
    // result is 0.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names under /proc are process ids; entries such as "self" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // The two links are read without throwing, so a process whose links cannot be read is
        // passed over rather than ending the search.
        std::error_code ignored;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ignored);
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
        // The /proc links hold resolved absolute paths, so both sides are canonical. A process
        // started through a symlink to `program` still matches. fs::canonical throws if `program`
        // or `folder` does not exist.
        if (!ignored && exe == fs::canonical(program) && cwd == fs::canonical(folder)) {
            // The name passed the digit check above, so std::stoi cannot fail on it.
            return static_cast<pid_t>(std::stoi(name));
        }
    }
    // Callers poll on this: they wait for nonzero to find the editor and for 0 to see it gone.
    return 0;
}

}  // namespace

// Each slot runs between init and cleanup, with a fresh TestDrive and a register of two records.
class CompanionsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chooseEditor_rewritesEditCfgOnlyWhenItExists();
    void editNotes_refusals();
    void editNotes_vantorEdit_handsTheRecordOver();
    void editNotes_vantorEdit_startsTheRealEditor();
    void editNotes_vantorEdit_keepsAStampNameWithBlanksWhole();
    void editNotes_wordProcessor_writesTheRecordBack();
    void editNotes_otherEditorValue_writesBackAtOnce();
    void readAloud_handsTheRecordAndWindowPositionOver();
    void speakSelection_speaksAndKeepsItOnTheClipboard();
    void activation_showsWhatTheEditorSaved();
    void activation_afterTheScreenWasEmptied_leavesItEmpty();

private:
    // The case folder of the current TestDrive; it changes with every slot.
    fs::path folder() const { return drive_->folder(); }
    // The notes of the "Letter" record: its file name plus ".txt" under "Case Files". writeNotes
    // saves here.
    fs::path notesPath() const { return folder() / "Case Files" / "letter.doc.txt"; }
    // qFatal ends the whole run when a named control is missing, instead of failing only the
    // current slot.
    template <class T>
    T* find(QObject& parent, const char* name) {
        T* child = parent.findChild<T*>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    // Calls onActivated directly, as the window would on gaining focus. The no-op end-program
    // callback keeps a close from ending the run. With `selectRecord`, it clicks row 1, the second
    // entry. The hand-off files show this as record 1, titled Letter.
    std::unique_ptr<MainWindow> makeForm(bool selectRecord = true) {
        auto form = std::make_unique<MainWindow>(gate_, AccessLevel::Unrestricted);
        form->setEndProgram([] {});
        form->show();
        form->onActivated();
        if (selectRecord) {
            auto* list = find<TitleList>(*form, "listoffiles1");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(1, 0)).center());
        }
        return form;
    }
    // Stores the text as RTF at the notes path, the way the external editor leaves its saves.
    void writeNotes(const QString& text) {
        QTextDocument document;
        document.setPlainText(text);
        richtext::saveRtfFile(QString::fromStdString(notesPath().string()), document);
    }
    // Every message shown through the drive's prompts, in the order shown.
    const std::vector<richtext::Message>& messages() const { return drive_->prompts.messages(); }

    // Replaced in each init and destroyed in cleanup, so no files or scripted answers carry from
    // one slot to the next.
    std::unique_ptr<TestDrive> drive_;
    // Lives for the whole run. Its code is read when a window is built, which is why one slot
    // changes it only around makeForm.
    FakeGate gate_;
};

void CompanionsTest::init() {
    // The clock reads 15 March 2009 at 14:07:09. Stamps written during a slot come out as
    // "15/03/2009" and "14:07".
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    // Clears the speech log so speakSelection sees only what its own slot spoke.
    QFile::remove(qEnvironmentVariable("VANTORWICK_SPEECH_LOG"));
    fs::create_directories(folder() / "Case Files");
    const store::CaseRegister reg(folder());
    reg.createEmpty();
    // Appends "First", then "Letter". The title list shows them in that order, so row 1 is Letter.
    for (const char* title : {"First", "Letter"}) {
        store::CaseRecord r;
        r.client_name = "Smith";
        r.client_ref = "R1";
        r.status = "OPEN";
        r.title = title;
        r.file_name = title == std::string("Letter") ? "letter.doc" : "first.doc";
        // The hand-off files join this folder, the file name and ".txt", for example "R:\Case
        // Files\letter.doc.txt".
        r.file_path = "R:\\Case Files\\";
        r.file_type = "Document";
        r.case_notes = "Yes";
        r.created_by = "anne";
        r.created_date = "01/02/2003";
        r.created_at = "10:11";
        reg.append(r);
    }
    // Only Letter gets a notes file; First has none.
    writeNotes(QStringLiteral("Hearing on Monday"));
    // Every slot starts with edit.cfg naming VantorEdit.exe, so the editor button reads
    // "VantorEdit".
    store::writeSetting(folder(), store::kEditCfg, "VantorEdit.exe");
}

void CompanionsTest::cleanup() {
    // Read before the reset, which destroys the prompts. An answer left over means a message that
    // was expected never appeared.
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

// Each menu choice rewrites edit.cfg with a CRLF ending and renames the button. Once the file is
// gone, a choice still moves the check mark but writes no file and leaves the caption as it was.
void CompanionsTest::chooseEditor_rewritesEditCfgOnlyWhenItExists() {
    auto form = makeForm(false);
    auto* button = find<QPushButton>(*form, "EditWord1");
    QCOMPARE(button->text(), QStringLiteral("VantorEdit"));
    find<QAction>(*form, "WordPad1")->trigger();
    QCOMPARE(fileBytes(folder() / "edit.cfg"), std::string("WordPad.exe\r\n"));
    QCOMPARE(button->text(), QStringLiteral("WordPad"));
    QVERIFY(find<QAction>(*form, "WordPad1")->isChecked());
    QVERIFY(!find<QAction>(*form, "VantorEdit1")->isChecked());
    find<QAction>(*form, "MSWord1")->trigger();
    QCOMPARE(fileBytes(folder() / "edit.cfg"), std::string("WinWord.exe\r\n"));
    QCOMPARE(button->text(), QStringLiteral("MS Word"));

    fs::remove(folder() / "edit.cfg");
    find<QAction>(*form, "VantorEdit1")->trigger();
    QVERIFY(find<QAction>(*form, "VantorEdit1")->isChecked());
    QVERIFY(!find<QAction>(*form, "MSWord1")->isChecked());
    QVERIFY(!fs::exists(folder() / "edit.cfg"));
    QCOMPARE(button->text(), QStringLiteral("MS Word"));
}

// The checks run in order: an empty record (refused with Ok), a deleted record (YesCancel), Cancel
// at the external question, no edit.cfg, and finally missing notes.
void CompanionsTest::editNotes_refusals() {
    auto form = makeForm(false);
    auto* button = find<QPushButton>(*form, "EditWord1");
    drive_->prompts.answer(Answer::Ok);
    button->click();
    QCOMPARE(messages().back().text, QStringLiteral("You can not MODIFY an Empty Record !!!!"));

    // A deleted record: its question comes first, and Cancel there stops.
    auto* list = find<TitleList>(*form, "listoffiles1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    // Filling the deleted-by box is enough to make the shown record count as deleted for this
    // check.
    find<QLineEdit>(*form, "record_deleted_by_name")->setText(QStringLiteral("bob"));
    drive_->prompts.answer(Answer::Cancel);
    button->click();
    // Exactly two messages, so Cancel on the deleted-record question ended the click before the
    // external question was asked.
    QCOMPARE(messages().size(), std::size_t(2));
    QCOMPARE(messages().back().text,
             QStringLiteral("Do You Really Want To Modify This Deleted Record !!!!"));
    QCOMPARE(messages().back().buttons, richtext::Buttons::YesCancel);
    find<QLineEdit>(*form, "record_deleted_by_name")->clear();

    drive_->prompts.answer(Answer::Cancel);
    button->click();
    QCOMPARE(messages().back().text, kExternalQuestion);
    QVERIFY(drive_->launcher.calls.empty());

    // Without edit.cfg only the caption is reset.
    fs::remove(folder() / "edit.cfg");
    drive_->prompts.answer(Answer::Yes);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Edit Using Text Editor"));
    QVERIFY(drive_->launcher.calls.empty());

    store::writeSetting(folder(), store::kEditCfg, "VantorEdit.exe");
    fs::remove(notesPath());
    // Yes to the external question, then Ok to the refusal about the missing notes.
    drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::Ok);
    button->click();
    QCOMPARE(messages().back().text,
             QStringLiteral("You can not modify this record using an external text editor"));
    QVERIFY(drive_->launcher.calls.empty());
    // A refused edit writes no hand-off file.
    QVERIFY(!fs::exists(folder() / "record_number.dat"));
}

// The hand-off file holds the record number, title, notes path and file type, each ending in CRLF.
// The file is hidden, the notes are un-hidden, and the editor is started with the program tag and
// the stamp name "jsmith" taken from the gate. The window's modified-by box stays as it was.
void CompanionsTest::editNotes_vantorEdit_handsTheRecordOver() {
    auto form = makeForm();
    // The notes are marked hidden first, so the check below shows the hand-off un-hides them.
    drive_->attributes.setHidden(notesPath());
    const QString modifiedBefore = find<QLineEdit>(*form, "record_modified_by_name")->text();
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "EditWord1")->click();
    QCOMPARE(fileBytes(folder() / "record_number.dat"),
             std::string("1\r\nLetter\r\nR:\\Case Files\\letter.doc.txt\r\nDocument\r\n"));
    QVERIFY(drive_->attributes.isHidden(folder() / "record_number.dat"));
    QVERIFY(!drive_->attributes.isHidden(notesPath()));
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    QCOMPARE(drive_->launcher.calls[0],
             (platform::LaunchCall{platform::LaunchCall::Kind::CommandLine,
                                   "VantorEdit.exe Vantorwick jsmith", ""}));
    QCOMPARE(find<QLineEdit>(*form, "record_modified_by_name")->text(), modifiedBefore);
}

void CompanionsTest::editNotes_vantorEdit_startsTheRealEditor() {
    const fs::path program = fs::path(VANTOR_BIN_DIR) / "VantorEdit";
    fs::create_symlink(program, folder() / "VantorEdit");
    // With the launcher set to null, the click starts a real process here instead of recording a
    // call.
    platform::setLauncher(nullptr);
    auto form = makeForm();
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "EditWord1")->click();

    // The editor takes its hand-off at start-up and keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(folder() / "record_number.dat"), 30000);
    pid_t editor = 0;
    // The assignment inside the condition keeps the process id that was found.
    QTRY_VERIFY_WITH_TIMEOUT((editor = processIn(program, folder())) != 0, 10000);
    // Read before the kill, while the /proc entry still exists. cmdline holds the arguments, each
    // followed by a NUL.
    std::string commandLine = fileBytes(fs::path("/proc") / std::to_string(editor) / "cmdline");
    ::kill(editor, SIGTERM);
    // argv[0] is the link in the case folder, followed by the same two arguments as the recorded
    // command line.
    QCOMPARE(commandLine,
             (folder() / "VantorEdit").string() + '\0' + "Vantorwick" + '\0' + "jsmith" + '\0');
    // Waits until the process is gone, so no editor outlives the slot.
    QTRY_VERIFY_WITH_TIMEOUT(processIn(program, folder()) == 0, 10000);
}

void CompanionsTest::editNotes_vantorEdit_keepsAStampNameWithBlanksWhole() {
    // A code with blanks and quotes is in force only while the window is built; the launch still
    // uses it, which shows it was captured then.
    gate_.code = QStringLiteral("j \"q\" sm");
    auto form = makeForm();
    gate_.code = QStringLiteral("jsmith");
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "EditWord1")->click();
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    // Splitting the launched line must give the code back as one argument, for example "j \"q\"
    // sm".
    QCOMPARE(platform::splitCommandLine(drive_->launcher.calls[0].program),
             (std::vector<std::string>{"VantorEdit.exe", "Vantorwick", "j \"q\" sm"}));
}

// Amendment logging is on here. The script writes RTF to its one argument, then records the
// argument count and path in args.tmp and renames it to args.txt. "dirname/.." of the notes path
// is the case folder.
void CompanionsTest::editNotes_wordProcessor_writesTheRecordBack() {
    std::ofstream(folder() / "LogAmendments.txt") << "on";
    store::writeSetting(folder(), store::kEditCfg, "WordPad.exe");
    const fs::path writer = folder() / "fake-writer";
    {
        std::ofstream script(writer);
        script << "#!/bin/sh\n"
                  "printf '{\\\\rtf1\\\\ansi Edited outside\\\\par}' > \"$1\"\n"
                  "printf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$1\")/../args.tmp\"\n"
                  "mv \"$(dirname \"$1\")/../args.tmp\" \"$(dirname \"$1\")/../args.txt\"\n";
    }
    fs::permissions(writer, fs::perms::owner_all);
    // Points the launch at the script. It is unset right after the click so it cannot reach later
    // slots.
    qputenv("VANTORWICK_WORDPROCESSOR", QByteArray::fromStdString(writer.string()));
    platform::setLauncher(nullptr);
    // The window's messages in this slot land here, as the count of two below shows. The finished
    // box waits for args.txt.
    PromptsWaitingForWordProcessor prompts(folder() / "args.txt");
    auto form = makeForm();
    drive_->attributes.setHidden(notesPath());
    // A reason typed beforehand must survive the write-back.
    form->reasonForAmendmentForm().reasonBox()->setPlainText(QStringLiteral("kept"));
    // Yes to the external question, then Ok to the finished box once the script is done.
    prompts.answer(Answer::Yes);
    prompts.answer(Answer::Ok);
    find<QPushButton>(*form, "EditWord1")->click();
    qunsetenv("VANTORWICK_WORDPROCESSOR");

    QCOMPARE(find<QPushButton>(*form, "EditWord1")->text(), QStringLiteral("MS WordPad"));
    QCOMPARE(prompts.messages().size(), std::size_t(2));
    QCOMPARE(prompts.messages()[1].text, kFinishedBox);
    // One argument: the full notes path.
    QCOMPARE(fileBytes(folder() / "args.txt"), "1\n" + notesPath().string() + "\n");
    QCOMPARE(form->notes()->toPlainText().trimmed(), QStringLiteral("Edited outside"));
    QCOMPARE(notesText(notesPath()).trimmed(), QStringLiteral("Edited outside"));
    // The notes are hidden again after the write-back.
    QVERIFY(drive_->attributes.isHidden(notesPath()));
    const store::CaseRecord record = store::CaseRegister(folder()).readOne(1);
    // The stamps come from the gate's name and the clock set in init. The creator is left alone.
    QCOMPARE(record.modified_by, std::string("jsmith"));
    QCOMPARE(record.modified_date, std::string("15/03/2009"));
    QCOMPARE(record.modified_at, std::string("14:07"));
    QCOMPARE(record.created_by, std::string("anne"));
    QCOMPARE(find<QLineEdit>(*form, "record_modified_by_name")->text(), QStringLiteral("jsmith"));
    // After the write-back the reason dialog is shown, still holding "kept".
    QVERIFY(form->reasonForAmendmentForm().isVisible());
    QCOMPARE(form->reasonForAmendmentForm().reasonBox()->toPlainText(), QStringLiteral("kept"));
}

void CompanionsTest::editNotes_otherEditorValue_writesBackAtOnce() {
    // With this lower-case value nothing is launched. The caption resets, and the notes now in the
    // window are saved and stamped at once.
    store::writeSetting(folder(), store::kEditCfg, "wordpad.exe");
    auto form = makeForm();
    form->notes()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->notes(), "Typed here. ");
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "EditWord1")->click();
    QVERIFY(drive_->launcher.calls.empty());
    QCOMPARE(find<QPushButton>(*form, "EditWord1")->text(),
             QStringLiteral("Edit Using Text Editor"));
    QCOMPARE(store::CaseRegister(folder()).readOne(1).modified_by, std::string("jsmith"));
    // The typed text went in at the start, ahead of the notes that were loaded.
    QCOMPARE(notesText(notesPath()), QStringLiteral("Typed here. Hearing on Monday"));
    // No reason dialog, since LogAmendments.txt does not exist in this slot.
    QVERIFY(!form->reasonForAmendmentForm().isVisible());
}

void CompanionsTest::readAloud_handsTheRecordAndWindowPositionOver() {
    auto empty = makeForm(false);
    drive_->prompts.answer(Answer::Ok);
    find<QPushButton>(*empty, "Read_Aloud_BitBtn3")->click();
    QCOMPARE(messages().back().text, QStringLiteral("You can not Read Aloud \"No Record !!!!\""));
    QVERIFY(!fs::exists(folder() / "record_file.dat"));
    // The empty window is destroyed before the second one is built.
    empty.reset();

    auto form = makeForm();
    drive_->attributes.setHidden(notesPath());
    form->move(70, 50);
    // The frame's top-left corner is used. The hand-off writes y before x after the four record
    // lines.
    const QPoint at = form->frameGeometry().topLeft();
    find<QPushButton>(*form, "Read_Aloud_BitBtn3")->click();
    find<QPushButton>(*form, "Read_Aloud_BitBtn3")->click();
    QCOMPARE(fileBytes(folder() / "record_file.dat"),
             "1\r\nLetter\r\nR:\\Case Files\\letter.doc.txt\r\nDocument\r\n" +
                 std::to_string(at.y()) + "\r\n" + std::to_string(at.x()) + "\r\n");
    QVERIFY(drive_->attributes.isHidden(folder() / "record_file.dat"));
    QVERIFY(!drive_->attributes.isHidden(notesPath()));
    const platform::LaunchCall started{platform::LaunchCall::Kind::CommandLine,
                                       "VantorReadAloud.exe Vantorwick jsmith", ""};
    // Each click launches again and rewrites the file, so two clicks give two identical calls.
    QCOMPARE(drive_->launcher.calls, (std::vector<platform::LaunchCall>{started, started}));
}

void CompanionsTest::speakSelection_speaksAndKeepsItOnTheClipboard() {
    store::writeSetting(folder(), store::kVoiceRate, "-3");
    auto form = makeForm();
    QTextCursor cursor = form->notes()->textCursor();
    // In "Hearing on Monday", "Hearing " is 8 characters and "on " brings the count to 11.
    // Positions 11 to 17 therefore select "Monday".
    cursor.setPosition(11);
    cursor.setPosition(17, QTextCursor::KeepAnchor);
    form->notes()->setTextCursor(cursor);
    // The notes' pop-up entry "Read Selection".
    std::unique_ptr<QMenu> menu(form->notes()->createPopupMenu({5, 5}));
    QAction* read = nullptr;
    for (QAction* entry : menu->actions()) {
        if (entry->text() == QStringLiteral("Read Selection")) {
            read = entry;
        }
    }
    QVERIFY(read != nullptr);
    read->trigger();
    // Spoken on the speech thread; the window takes no input meanwhile.
    const auto logText = [] {
        QFile log(qEnvironmentVariable("VANTORWICK_SPEECH_LOG"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    // Polled, because the text is spoken on another thread. The log line is the voice rate, a tab,
    // then the text.
    QTRY_COMPARE(logText(), QStringLiteral("-3\tMonday\n"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Monday"));
    QCOMPARE(form->findChild<QPlainTextEdit*>("Memo2")->toPlainText(), QStringLiteral("Monday"));

    // No record shown: nothing is spoken.
    auto empty = makeForm(false);
    std::unique_ptr<QMenu> emptyMenu(empty->notes()->createPopupMenu({5, 5}));
    for (QAction* entry : emptyMenu->actions()) {
        if (entry->text() == QStringLiteral("Read Selection")) {
            entry->trigger();
        }
    }
    // A short wait leaves room for any stray speech before the log is checked unchanged.
    QTest::qWait(50);
    QCOMPARE(logText(), QStringLiteral("-3\tMonday\n"));
}

void CompanionsTest::activation_showsWhatTheEditorSaved() {
    auto form = makeForm();
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "EditWord1")->click();
    QCOMPARE(form->notes()->toPlainText(), QStringLiteral("Hearing on Monday"));

    // The editor saves the notes and stamps the record meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeNotes(QStringLiteral("Saved in the editor"));
    const store::CaseRegister reg(folder());
    store::CaseRecord record = reg.readOne(1);
    record.modified_by = "jsmith";
    record.modified_date = "16/03/2009";
    record.modified_at = "09:30";
    reg.rewrite(1, record);

    form->onActivated();
    QCOMPARE(form->notes()->toPlainText(), QStringLiteral("Saved in the editor"));
    // Text loaded from the file does not count as an edit by the user.
    QVERIFY(!form->notes()->document()->isModified());
    QCOMPARE(find<QLineEdit>(*form, "record_modified_by_name")->text(), QStringLiteral("jsmith"));
    QCOMPARE(find<QLineEdit>(*form, "record_modified_date_field")->text(),
             QStringLiteral("16/03/2009"));
    QCOMPARE(find<QLineEdit>(*form, "record_modified_at_field")->text(), QStringLiteral("09:30"));
    QCOMPARE(find<QLineEdit>(*form, "record_created_by_name")->text(), QStringLiteral("anne"));

    // A later Modify writes what the editor saved, not the older notes.
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "Modify_Record")->click();
    // Modify writes the text now shown, which is the editor's.
    QCOMPARE(notesText(notesPath()), QStringLiteral("Saved in the editor"));

    // Notes typed here since are the user's: a later save by the editor
    // updates the stamps but leaves them.
    form->notes()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->notes(), "Mine. ");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeNotes(QStringLiteral("Saved again"));
    form->onActivated();
    // The typed text marks the notes as changed, so the editor's later save is not loaded over
    // them.
    QCOMPARE(form->notes()->toPlainText(), QStringLiteral("Mine. Saved in the editor"));
}

void CompanionsTest::activation_afterTheScreenWasEmptied_leavesItEmpty() {
    auto form = makeForm();
    drive_->prompts.answer(Answer::Yes);
    find<QPushButton>(*form, "EditWord1")->click();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeNotes(QStringLiteral("Saved in the editor"));
    const store::CaseRegister reg(folder());
    store::CaseRecord record = reg.readOne(1);
    record.modified_by = "jsmith";
    record.modified_date = "16/03/2009";
    record.modified_at = "09:30";
    reg.rewrite(1, record);

    // The record is no longer shown, so what the editor saved is not put
    // back into the emptied boxes (closing a record empties them the same way).
    drive_->prompts.answer(Answer::Yes);
    // Yes confirms emptying the screen.
    find<QPushButton>(*form, "Clear_Screen_Button1")->click();
    form->onActivated();
    QCOMPARE(find<QLineEdit>(*form, "record_modified_by_name")->text(), QString());
    QCOMPARE(find<QLineEdit>(*form, "record_modified_date_field")->text(), QString());
    QCOMPARE(form->notes()->toPlainText(), QString());
}

QTEST_MAIN(CompanionsTest)
#include "CompanionsTest.moc"

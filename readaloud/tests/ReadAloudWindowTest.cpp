// The read-aloud window: the hand-off it consumes, the rate it keeps, what it
// speaks line by line (and at which rate), stopping, selection reading,
// searching and opening the document.

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/tests/TestDrive.h"
#include "platform/Launcher.h"
#include "readaloud/ReadAloudWindow.h"
#include "richtext/LineReader.h"
#include "richtext/NotesEdit.h"
#include "richtext/Speech.h"
#include "richtext/tests/SpeechLogLines.h"
#include "store/WorkingFiles.h"

using namespace vantor;
using vantor::readaloud::ReadAloudWindow;

namespace {

// Laid out as QCoreApplication::arguments() would give them: the program name first, then
// "Vantorwick" and the user name.
const QStringList kArguments{"VantorReadAloud", "Vantorwick", "jsmith"};

// Notes whose lines show every way a line is treated.
const QByteArray kNotes =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "First line\\par\\par ________\\par file:///R:/Case/Scan.pdf\\par ***** end of part\\par "
    "Caf\\'e9 at the last line\\par}";

}  // namespace

// Builds the window in-process against a test drive whose prompts, launcher and sound are
// recorded. The window's speech is logged to a file as lines of the form "rate<TAB>text".
class ReadAloudWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp_consumesHandOffAndPlacesWindowBesideMainWindow();
    void startUp_rateSelectsItemAndSetsLinePause_data();
    void startUp_rateSelectsItemAndSetsLinePause();
    void startUp_withoutHandOffOrArgument_ends();
    void startUp_badRate_reportedAndHandOffLeft();
    void startUp_badWindowPosition_reportedWithNotesEmpty();
    void startUp_missingNotesFile_reportedAndEmpty();
    void openPhysicalFile_dummyDisabledElseBrowserGetsDocument();

    void reading_speaksOnlyWordedLinesInOrderThenStartsOver();
    void reading_startsAtTheLineClickedInto();
    void rateChosenWhileReading_nextLineAtNewRateAndFileRewritten();
    void stopWhileSpeaking_windowAnswersAndNoFurtherLineIsSpoken();
    void readSelection_speaksEachSelectedParagraph();
    void find_selectsThenReportsTheEnd();

private:
    // Writes record 3's hand-off. Each default can be overridden, so a test can spoil just one
    // line, such as the path, the type or a window edge.
    void handOff(const std::string& notesPath = "R:\\Case\\Letter.doc.txt",
                 const std::string& fileType = "Document", const std::string& top = "100",
                 const std::string& left = "50") {
        store::handOff(drive_->folder(), store::kReadAloudHandOff,
                       {"3", "Letter to the court", notesPath, fileType, top, left});
    }
    // Creates any missing parent folders first. A failed QVERIFY here leaves only this helper, not
    // the calling test.
    void writeFile(const QString& relative, const QByteArray& bytes) {
        const QString path = drive_->path() + "/" + relative;
        std::filesystem::create_directories(
            std::filesystem::path(path.toStdString()).parent_path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Construction runs the whole start-up, so the hand-off is read, and normally removed, before
    // this returns.
    std::unique_ptr<ReadAloudWindow> start(const QStringList& arguments = kArguments) {
        auto window = std::make_unique<ReadAloudWindow>(arguments, drive_->folder());
        return window;
    }
    // Shows the window; its activation creates the speech object.
    void showAndActivate(ReadAloudWindow& window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // The pause between lines is the window's timer (the tests above check
    // its interval for each rate); the reading tests shorten it so that they
    // wait on the order of events, not on real pauses.
    static void shortenLinePauses(ReadAloudWindow& window) {
        // An interval of 1 ms lets the next line follow almost at once.
        window.findChild<QTimer*>("Timer1")->setInterval(1);
    }
    QStringList spoken() const { return richtext::speechLogLines(logPath_); }
    // The window's controls are found by object name: BitBtn1 is the read button.
    QPushButton* readButton(ReadAloudWindow& w) { return w.findChild<QPushButton*>("BitBtn1"); }
    bool handOffExists() const {
        return std::filesystem::exists(drive_->folder() / "record_file.dat");
    }

    // Recreated in init for every test, so each test starts from empty folders and fresh
    // recorders.
    std::unique_ptr<app::TestDrive> drive_;
    // One log for the whole run: the speech service takes its log once per
    // process, at its first utterance.
    QTemporaryDir logFolder_;
    QString logPath_;
};

// Removing the log makes spoken() start empty in every test. The notes are written at
// Case/Letter.doc.txt, which is the file the default hand-off path names.
void ReadAloudWindowTest::init() {
    drive_ = std::make_unique<app::TestDrive>();
    logPath_ = logFolder_.filePath("speech.log");
    QFile::remove(logPath_);
    qputenv("VANTORWICK_SPEECH_LOG", logPath_.toUtf8());
    writeFile("Case/Letter.doc.txt", kNotes);
}

void ReadAloudWindowTest::cleanup() {
    drive_.reset();
}

// The expected position and size are the window's placement for a main window at top 100 and left
// 50. No prompt may appear on a good start-up.
void ReadAloudWindowTest::startUp_consumesHandOffAndPlacesWindowBesideMainWindow() {
    handOff();
    auto window = start();
    QVERIFY(window->shouldRun());
    QVERIFY(!handOffExists());
    QCOMPARE(window->windowTitle(), "Vantorwick's Read Aloud - Letter to the court");
    QCOMPARE(window->pos(), QPoint(60, 375));
    QCOMPARE(window->size(), QSize(604, 476));
    QVERIFY(window->findChild<QPushButton*>("BitBtn2")->isEnabled());
    QVERIFY(window->notes()->toPlainText().startsWith("First line\n"));
    QCOMPARE(window->readingLine(), 0);
    QVERIFY(drive_->prompts.messages().empty());
}

// Each row gives the contents of voice_rate.dat, the combo item expected to be shown, and the
// timer interval. Rate 9 is not in the list, so no item is selected and the interval falls back to
// 1000 ms.
void ReadAloudWindowTest::startUp_rateSelectsItemAndSetsLinePause_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no voice_rate.dat
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("missing") << QByteArray() << "1" << 800;
    QTest::newRow("4") << QByteArray("4\r\n") << "4" << 350;
    QTest::newRow("-6") << QByteArray("-6\r\n") << "-6" << 1750;
    QTest::newRow("beyond the list") << QByteArray("9\r\n") << "" << 1000;
}

void ReadAloudWindowTest::startUp_rateSelectsItemAndSetsLinePause() {
    QFETCH(QByteArray, file);
    QFETCH(QString, item);
    QFETCH(int, pauseMs);
    if (!file.isEmpty())
        writeFile("voice_rate.dat", file);
    handOff();
    auto window = start();
    QCOMPARE(window->findChild<QComboBox*>("ComboBox1")->currentText(), item);
    QCOMPARE(window->findChild<QTimer*>("Timer1")->interval(), pauseMs);
    // Starting up sets the pause but does not start reading.
    QVERIFY(!window->findChild<QTimer*>("Timer1")->isActive());
}

// The first window has no hand-off at all. The next two each get a hand-off, but have no user
// argument, or an empty one.
void ReadAloudWindowTest::startUp_withoutHandOffOrArgument_ends() {
    QVERIFY(!start()->shouldRun());

    // Without an argument the hand-off is still consumed.
    handOff();
    QVERIFY(!start({"VantorReadAloud"})->shouldRun());
    QVERIFY(!handOffExists());
    handOff();
    QVERIFY(!start({"VantorReadAloud", ""})->shouldRun());
    QVERIFY(!handOffExists());
}

// The Ok answer is queued before start-up shows its message. Because the bad rate stops start-up
// before the hand-off is read, the file stays on disk and no notes are loaded.
void ReadAloudWindowTest::startUp_badRate_reportedAndHandOffLeft() {
    writeFile("voice_rate.dat", "fast\r\n");
    handOff();
    drive_->prompts.answer(richtext::Answer::Ok);
    auto window = start();
    QCOMPARE(drive_->prompts.messages().size(), 1u);
    QVERIFY(drive_->prompts.messages()[0].text.contains("'fast' is not a valid integer value"));
    QVERIFY(handOffExists());
    QVERIFY(window->notes()->toPlainText().isEmpty());
}

// A bad window edge is reported, but the window still runs. The hand-off is consumed and the title
// is set, while the notes stay empty.
void ReadAloudWindowTest::startUp_badWindowPosition_reportedWithNotesEmpty() {
    handOff("R:\\Case\\Letter.doc.txt", "Document", "100", "left");
    drive_->prompts.answer(richtext::Answer::Ok);
    auto window = start();
    QVERIFY(window->shouldRun());
    QCOMPARE(drive_->prompts.messages().size(), 1u);
    QVERIFY(drive_->prompts.messages()[0].text.contains("'left' is not a valid integer value"));
    QVERIFY(!handOffExists());
    QCOMPARE(window->windowTitle(), "Vantorwick's Read Aloud - Letter to the court");
    QVERIFY(window->notes()->toPlainText().isEmpty());
}

// The report names the notes file that could not be found.
void ReadAloudWindowTest::startUp_missingNotesFile_reportedAndEmpty() {
    handOff("R:\\Case\\Gone.doc.txt");
    drive_->prompts.answer(richtext::Answer::Ok);
    auto window = start();
    QVERIFY(window->shouldRun());
    QCOMPARE(drive_->prompts.messages().size(), 1u);
    QVERIFY(drive_->prompts.messages()[0].text.contains("Gone.doc.txt"));
    QVERIFY(window->notes()->toPlainText().isEmpty());
}

// A "Dummy" record leaves the open button disabled. Otherwise the browser named in the Browser
// file is asked to open the document path, which is the notes path without ".txt".
void ReadAloudWindowTest::openPhysicalFile_dummyDisabledElseBrowserGetsDocument() {
    handOff("R:\\Case\\Letter.doc.txt", "Dummy");
    QVERIFY(!start()->findChild<QPushButton*>("BitBtn2")->isEnabled());

    writeFile("Browser", "firefox\r\n");
    handOff();
    auto window = start();
    QTest::mouseClick(window->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    QCOMPARE(drive_->launcher.calls.size(), 1u);
    QCOMPARE(drive_->launcher.calls[0], (platform::LaunchCall{platform::LaunchCall::Kind::OpenWith,
                                                              "firefox", "R:\\Case\\Letter.doc"}));
}

// Of the six paragraphs, only "First line" and the last line are spoken. The empty line, the
// underscores, the file link and the "*****" line are all skipped. Each log line starts with rate
// 5.
void ReadAloudWindowTest::reading_speaksOnlyWordedLinesInOrderThenStartsOver() {
    writeFile("voice_rate.dat", "5\r\n");
    handOff();
    auto window = start();
    showAndActivate(*window);
    shortenLinePauses(*window);
    QPushButton* button = readButton(*window);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), "&Read Stop");
    QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(Qt::red));

    // The caption switches back to "&Read Aloud" once reading passes the last line. At that point
    // the reading line is back at 0 and no highlight remains.
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), "&Read Aloud", 10000);
    QCOMPARE(spoken(),
             (QStringList{"5\tFirst line", QString::fromUtf8("5\tCafé at the last line")}));
    QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QCOMPARE(window->readingLine(), 0);
    QVERIFY(!window->notes()->textCursor().hasSelection());
    QVERIFY(window->notes()->extraSelections().isEmpty());

    // The next start begins at the first line again.
    QTest::mouseClick(button, Qt::LeftButton);
    // The reading goes on after the first line: a slow run may already have
    // spoken the next one when the list is looked at.
    QTRY_VERIFY_WITH_TIMEOUT(spoken().size() >= 3, 5000);
    QCOMPARE(spoken()[2], "5\tFirst line");
}

// The caret is placed two characters into "at the last", inside paragraph 5, counting from 0:
// First line, empty, underscores, link, "***** end of part", then the Café line. Reading then
// starts there, so only that line is spoken, at rate 6.
void ReadAloudWindowTest::reading_startsAtTheLineClickedInto() {
    writeFile("voice_rate.dat", "6\r\n");
    handOff();
    auto window = start();
    showAndActivate(*window);
    shortenLinePauses(*window);
    QTextCursor cursor = window->notes()->textCursor();
    cursor.setPosition(window->notes()->toPlainText().indexOf("at the last") + 2);
    window->notes()->setTextCursor(cursor);
    QCOMPARE(window->readingLine(), 5);
    QTest::mouseClick(readButton(*window), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(readButton(*window)->text(), "&Read Aloud", 5000);
    QCOMPARE(spoken(), QStringList{QString::fromUtf8("6\tCafé at the last line")});
}

// Rate -6 gives a 1750 ms pause after the first line, which leaves time to choose a new rate
// before the second line.
void ReadAloudWindowTest::rateChosenWhileReading_nextLineAtNewRateAndFileRewritten() {
    writeFile("voice_rate.dat", "-6\r\n");
    handOff();
    auto window = start();
    showAndActivate(*window);
    QTest::mouseClick(readButton(*window), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(spoken().size(), 1, 5000);

    // Chosen in the 1.75 s pause after the first line.
    auto* rates = window->findChild<QComboBox*>("ComboBox1");
    const int item = rates->findText("-2");
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would.
    rates->setCurrentIndex(item);
    emit rates->activated(item);
    QCOMPARE(store::readSetting(drive_->folder(), store::kVoiceRate),
             std::optional<std::string>("-2"));
    // After the choice the timer interval is still 1750 ms. It is then shortened so the second
    // line comes quickly, and that line must be logged at -2.
    QCOMPARE(window->findChild<QTimer*>("Timer1")->interval(), 1750);
    shortenLinePauses(*window);

    QTRY_COMPARE_WITH_TIMEOUT(readButton(*window)->text(), "&Read Aloud", 5000);
    QCOMPARE(spoken(),
             (QStringList{"-6\tFirst line", QString::fromUtf8("-2\tCafé at the last line")}));
}

// Every utterance blocks on a semaphore, so a line stays "being spoken" until the test releases
// it.
void ReadAloudWindowTest::stopWhileSpeaking_windowAnswersAndNoFurtherLineIsSpoken() {
    writeFile("voice_rate.dat", "6\r\n");
    handOff();
    auto window = start();
    showAndActivate(*window);
    // Each line takes until the test lets it finish.
    auto release = std::make_shared<QSemaphore>();
    // Never leave the speech thread waiting, whatever fails below.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [release](void*) { release->release(100); });
    window->speaker().setUtterance(
        [release](richtext::SpeechVoice& voice, const QString& text, int rate) {
            release->acquire();
            richtext::AsyncSpeaker::speakWithVoice(voice, text, rate);
        });
    QTest::mouseClick(readButton(*window), Qt::LeftButton);
    // Busy means the first utterance is now held at acquire.
    QTRY_VERIFY(window->speaker().busy());

    // The line being spoken is marked, and the window answers meanwhile.
    const QList<QTextEdit::ExtraSelection> marks = window->notes()->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.selectedText(), "First line");
    // The single-shot timer can only fire if the window's event loop keeps running while speech is
    // blocked.
    bool ticked = false;
    QTimer::singleShot(10, this, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    // The second click stops reading. The caption reverts at once, even though the speaker is
    // still held on the first line.
    QTest::mouseClick(readButton(*window), Qt::LeftButton);
    QCOMPARE(readButton(*window)->text(), "&Read Aloud");
    QVERIFY(window->speaker().busy());

    // Five permits free the held utterance and any that follow. After a wait longer than the
    // pause, only the first line may be in the log, and the reading line must have moved past it
    // to 1.
    release->release(5);
    QTRY_VERIFY(!window->speaker().busy());
    QTest::qWait(300);  // longer than the pause between lines
    QCOMPARE(spoken(), QStringList{"6\tFirst line"});
    QVERIFY(!window->isReading());
    QCOMPARE(window->readingLine(), 1);
    QVERIFY(window->notes()->extraSelections().isEmpty());
}

// The selection runs from "end of part" up to just before " the last line", so it covers the ends
// of two paragraphs. With no voice_rate.dat, both are spoken at rate 1.
void ReadAloudWindowTest::readSelection_speaksEachSelectedParagraph() {
    handOff();
    auto window = start();
    showAndActivate(*window);
    const QString text = window->notes()->toPlainText();
    QTextCursor cursor = window->notes()->textCursor();
    cursor.setPosition(text.indexOf("end of part"));
    cursor.setPosition(text.indexOf(" the last line"), QTextCursor::KeepAnchor);
    window->notes()->setTextCursor(cursor);

    // The notes' context menu lists Find, Copy, Paste and Read Selection in that order. The fourth
    // action is triggered directly.
    std::unique_ptr<QMenu> menu(window->notes()->createPopupMenu({5, 5}));
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{"Find", "Copy", "Paste", "Read Selection"}));
    menu->actions().at(3)->trigger();
    QTRY_VERIFY(!window->isReading());
    QCOMPARE(spoken(), (QStringList{"1\tend of part", QString::fromUtf8("1\tCafé at")}));
    // Memo1 receives the selected text, one paragraph per line.
    QCOMPARE(window->findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
             QString::fromUtf8("end of part\nCafé at"));
}

// From the start of the notes, the first "line" match begins at index 6, in "First line". The
// second match is in the last paragraph, well past index 20.
void ReadAloudWindowTest::find_selectsThenReportsTheEnd() {
    handOff();
    auto window = start();
    showAndActivate(*window);
    window->notes()->moveCursor(QTextCursor::Start);
    window->find();
    QVERIFY(drive_->prompts.findOpen());
    drive_->prompts.pressFindNext("line");
    QCOMPARE(window->notes()->textCursor().selectedText(), "line");
    QCOMPARE(window->notes()->textCursor().selectionStart(), 6);
    drive_->prompts.pressFindNext("line");
    QVERIFY(window->notes()->textCursor().selectionStart() > 20);
    // No sound plays while matches are still being found.
    QVERIFY(drive_->sound.played().empty());

    // With no further match, the third search plays the OpenApplication sound, closes the find
    // dialog and shows the finished message. That message is answered by the queued Ok and is
    // placed at a given top-left point.
    drive_->prompts.answer(richtext::Answer::Ok);
    drive_->prompts.pressFindNext("line");
    QCOMPARE(drive_->sound.played(), std::vector{richtext::SystemSound::OpenApplication});
    QVERIFY(!drive_->prompts.findOpen());
    QCOMPARE(drive_->prompts.messages().back().text,
             "Vantorwick's ReadAloud, Has Finished Searching This Record !!!!");
    QVERIFY(drive_->prompts.messages().back().topLeft.has_value());
}

QTEST_MAIN(ReadAloudWindowTest)
#include "ReadAloudWindowTest.moc"

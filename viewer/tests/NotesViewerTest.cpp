// The viewer window: start-up checks, the command line's search at each
// activation with every match marked and counted, find next and its end,
// the record's document, files it cannot show, reading aloud and printing.

#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/tests/TestDrive.h"
#include "richtext/LineReader.h"
#include "richtext/NotesEdit.h"
#include "richtext/Speech.h"
#include "richtext/tests/SpeechLogLines.h"
#include "viewer/NoFurtherResultsWindow.h"
#include "viewer/NotesViewer.h"

using namespace vantor;
using vantor::viewer::NotesViewer;

namespace {

// Three paragraphs spell the word as "hearing", "Hearing" and "hearing", so a case-blind search
// finds three matches, the first at 4, just after "The ".
const QByteArray kNotes =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "The hearing was moved.\\par The client asked about the Hearing date.\\par "
    "A third hearing is listed.\\par}";

QStringList menuCaptions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* action : menu.actions())
        captions << action->text();
    return captions;
}

// Runs pdftotext or pdfinfo on the file and returns what it prints. pdftotext writes the text to
// standard output when "-" follows the path, while pdfinfo takes the path alone.
QString pdfText(const QString& path, const char* tool = "pdftotext") {
    QProcess process;
    process.start(tool,
                  tool == QLatin1String("pdfinfo") ? QStringList{path} : QStringList{path, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

// Each slot is a Qt Test case run between init and cleanup, so every case gets a fresh drive with
// the product marker and the sample notes.
class NotesViewerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void notInstalled_saysSoAndEnds();
    void noArgument_endsWithoutAWord();
    void activation_findsNextMatchMarksAndCountsThemAll();
    void searchTextAbsent_soundAndNoDialog();
    void threeArguments_pathWithBlankPutTogether();
    void findNextPastTheLast_noFurtherResultsWindow();
    void menus_holdTheirCommands();
    void openPhysicalFile_data();
    void openPhysicalFile();
    void fileThatCannotBeShown_data();
    void fileThatCannotBeShown();
    void readAloud_speaksSelectionPartByPartAndStops();
    void print_toTheDefaultPrinterElseThroughTheDialog();

private:
    void writeFile(const QString& relative, const QByteArray& bytes) {
        const std::filesystem::path path = drive_->folder() / relative.toStdString();
        std::filesystem::create_directories(path.parent_path());
        QFile file(QString::fromStdString(path.string()));
        // QVERIFY here returns only from this helper, so a failed open leaves the calling test
        // running without the file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every viewer gets the test drive's folder as the folder it runs in, as main passes the
    // chosen working folder.
    std::unique_ptr<NotesViewer> start(const QStringList& arguments) {
        return std::make_unique<NotesViewer>(arguments, drive_->folder());
    }
    void showAndActivate(NotesViewer& viewer) {
        viewer.show();
        viewer.activateWindow();
        // The command line's search starts at activation, so tests wait until the window really is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
    }
    QStringList spoken() const { return richtext::speechLogLines(logPath_); }
    // The marks counted are the text control's extra selections: one for each highlighted match,
    // or for the part being read.
    int markCount(const NotesViewer& viewer) const {
        return static_cast<int>(viewer.notes()->extraSelections().size());
    }

    std::unique_ptr<app::TestDrive> drive_;
    QString logPath_;
};

void NotesViewerTest::init() {
    drive_ = std::make_unique<app::TestDrive>();
    logPath_ = drive_->path() + "/speech.log";
    // Points speech logging at a file inside the drive, which spoken() reads back line by line.
    qputenv("VANTORWICK_SPEECH_LOG", logPath_.toUtf8());
    // An empty "VantorwickApp" file is enough to pass the product check.
    writeFile("VantorwickApp", "");
    writeFile("Case/Letter.doc.txt", kNotes);
}

void NotesViewerTest::cleanup() {
    drive_.reset();
}

void NotesViewerTest::notInstalled_saysSoAndEnds() {
    // Without the marker the start-up check fails; the one queued OK answers the single message
    // expected.
    std::filesystem::remove(drive_->folder() / "VantorwickApp");
    drive_->prompts.answer(richtext::Answer::Ok);
    auto viewer = start({"/home/user/list.txt"});
    QVERIFY(!viewer->shouldRun());
    QCOMPARE(drive_->prompts.messages().size(), 1u);
    // The system's words first, then what they mean for a file opened from
    // the desktop outside any case.
    QCOMPARE(drive_->prompts.messages()[0].text,
             "Vantorwick Not Installed !!!!\n\nThis file is not inside a Vantorwick case "
             "folder:\n/home/user/list.txt");
}

void NotesViewerTest::noArgument_endsWithoutAWord() {
    // A missing or empty first argument ends the viewer before any prompt.
    QVERIFY(!start({})->shouldRun());
    QVERIFY(!start({""})->shouldRun());
    QVERIFY(drive_->prompts.messages().empty());
}

void NotesViewerTest::activation_findsNextMatchMarksAndCountsThemAll() {
    auto viewer = start({"R:\\Case\\Letter.doc.txt", "hearing"});
    QVERIFY(viewer->shouldRun());
    QCOMPARE(viewer->windowTitle(), "R:\\Case\\Letter.doc.txt");
    QCOMPARE(viewer->size(), QSize(1009, 731));
    showAndActivate(*viewer);

    // Activation selects the first match, "hearing" at 4, opens the find dialog on the same text,
    // and counts and marks all three hits.
    const QTextCursor first = viewer->notes()->textCursor();
    QCOMPARE(first.selectedText(), "hearing");
    QCOMPARE(first.selectionStart(), 4);
    QVERIFY(drive_->prompts.findOpen());
    QCOMPARE(drive_->prompts.findsShown().back().initialText, "hearing");
    QVERIFY(viewer->findChild<QTimer*>("Timer1")->isActive());
    QCOMPARE(viewer->findChild<QLabel*>("SearchHits")->text(), "3 matches for \"hearing\"");
    QCOMPARE(markCount(*viewer), 3);

    // Each activation moves on to the next match.
    viewer->onActivated();
    QCOMPARE(viewer->notes()->textCursor().selectedText(), "Hearing");
    viewer->onActivated();
    viewer->onActivated();
    // After the further activations, the only sound recorded is the one played at opening.
    QCOMPARE(drive_->sound.played(), std::vector{richtext::SystemSound::OpenApplication});

    // The find dialog's own search counts its own text (the one match lies
    // behind the selection).
    drive_->prompts.pressFindNext("client");
    QCOMPARE(viewer->findChild<QLabel*>("SearchHits")->text(), "1 match for \"client\"");
}

void NotesViewerTest::searchTextAbsent_soundAndNoDialog() {
    auto viewer = start({"R:\\Case\\Letter.doc.txt", "adjournment"});
    showAndActivate(*viewer);
    QCOMPARE(drive_->sound.played(), std::vector{richtext::SystemSound::OpenApplication});
    QVERIFY(drive_->prompts.findsShown().empty());
    QVERIFY(!viewer->notes()->textCursor().hasSelection());
}

void NotesViewerTest::threeArguments_pathWithBlankPutTogether() {
    writeFile("Case/My Letter.doc.txt", kNotes);
    // Joined, "R:\Case\My Letter.doc.txt third" splits three characters past its last ".", which
    // gives the title path and the search text "third".
    auto viewer = start({"R:\\Case\\My", "Letter.doc.txt", "third"});
    QCOMPARE(viewer->windowTitle(), "R:\\Case\\My Letter.doc.txt");
    QCOMPARE(viewer->searchText(), "third");
    showAndActivate(*viewer);
    QCOMPARE(viewer->notes()->textCursor().selectedText(), "third");
}

void NotesViewerTest::findNextPastTheLast_noFurtherResultsWindow() {
    auto viewer = start({"R:\\Case\\Letter.doc.txt", "third"});
    showAndActivate(*viewer);
    QVERIFY(drive_->prompts.findOpen());
    // The only "third" is already selected, so find next has nothing further: the end window
    // opens, the find dialog closes and no extra sound plays.
    drive_->prompts.pressFindNext("third");
    viewer::NoFurtherResultsWindow* end = viewer->noFurtherResults();
    QVERIFY(end->isVisible());
    QCOMPARE(end->windowTitle(), "No Further Search Results Found....");
    QVERIFY(!drive_->prompts.findOpen());
    QCOMPARE(drive_->sound.played(), std::vector{richtext::SystemSound::OpenApplication});
    QTest::mouseClick(end->findChild<QPushButton*>("Close_Button1"), Qt::LeftButton);
    QVERIFY(!end->isVisible());
}

void NotesViewerTest::menus_holdTheirCommands() {
    auto viewer = start({"R:\\Case\\Letter.doc.txt"});
    const QList<QAction*> menus = viewer->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    // Captions are compared exactly, including the trailing blank and the "&" mnemonics, so a
    // changed caption or order fails here.
    QCOMPARE(menuCaptions(*menus[0]->menu()), (QStringList{"Open Physical File", "Print", "Exit"}));
    QCOMPARE(menuCaptions(*menus[1]->menu()), (QStringList{"Find (New Search) ", "Cu&t", "&Copy",
                                                           "&Paste", "Select &All", "&Undo"}));
    std::unique_ptr<QMenu> popup(viewer->notes()->createPopupMenu({5, 5}));
    QCOMPARE(menuCaptions(*popup), (QStringList{"Find", "Cu&t", "&Copy", "&Paste", "Select &All",
                                                "&Undo", "Read Aloud", "Open Physical File"}));
}

void NotesViewerTest::openPhysicalFile_data() {
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("documentThere");
    QTest::addColumn<QString>("message");  // empty: the browser opens the document
    // This name has no dot eight characters from the end, so it is refused before any file is
    // looked for.
    QTest::newRow("not a record's notes")
        << "R:\\Case\\notes.txt" << false << "This is For Records Only !!!!";
    QTest::newRow("document missing")
        << "R:\\Case\\Letter.doc.txt" << false
        << "There's No Physical File Found For This Record, It's Most Likely A Dummy Record !!!!";
    QTest::newRow("document there") << "R:\\Case\\Letter.doc.txt" << true << "";
}

void NotesViewerTest::openPhysicalFile() {
    QFETCH(QString, notes);
    QFETCH(bool, documentThere);
    QFETCH(QString, message);
    // notes.txt is written in every row, so the first row's refusal comes from its name and not
    // from a missing file.
    writeFile("Case/notes.txt", kNotes);
    if (documentThere)
        writeFile("Case/Letter.doc", "document");
    auto viewer = start({notes});
    // An OK answer is queued only where a message is expected.
    if (!message.isEmpty())
        drive_->prompts.answer(richtext::Answer::Ok);
    viewer->openPhysicalFile();
    if (message.isEmpty()) {
        QCOMPARE(drive_->launcher.calls,
                 (std::vector{platform::LaunchCall{platform::LaunchCall::Kind::OpenWith,
                                                   "explorer.exe", "R:\\Case\\Letter.doc"}}));
        QVERIFY(drive_->prompts.messages().empty());
    } else {
        QCOMPARE(drive_->prompts.messages().back().text, message);
        QVERIFY(drive_->launcher.calls.empty());
    }
}

void NotesViewerTest::fileThatCannotBeShown_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each row names how the file is made unshowable and a part of the message it must give.
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("unreadable") << "unreadable"
                                << "ermission denied";
    QTest::newRow("fifo") << "fifo"
                          << "It is not a file that can be shown.";
    QTest::newRow("huge") << "huge"
                          << "viewer shows files of up to 32 MB";
}

void NotesViewerTest::fileThatCannotBeShown() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const std::filesystem::path path = drive_->folder() / "Case" / "Other.doc.txt";
    if (kind == "unreadable") {
        // Root ignores the permission bits, so the file would stay readable and the case would
        // prove nothing.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        writeFile("Case/Other.doc.txt", kNotes);
        std::filesystem::permissions(path, std::filesystem::perms::none);
    } else if (kind == "fifo") {
        // A FIFO with no writer would block any read, which the 5-second limit below would catch.
        QCOMPARE(mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "huge") {
        writeFile("Case/Other.doc.txt", "");
        // The 200 MB size is over the 32 MB limit and is made by resizing, without writing the
        // data.
        std::filesystem::resize_file(path, 200ull * 1024 * 1024);
    }
    drive_->prompts.answer(richtext::Answer::Ok);
    QElapsedTimer clock;
    clock.start();
    auto viewer = start({"R:\\Case\\Other.doc.txt", "hearing"});
    // The refusal must come within 5 seconds, which a blocking FIFO read or loading 200 MB would
    // break.
    QVERIFY(clock.elapsed() < 5000);
    // The viewer still runs after refusing, with one message that names the file and the reason,
    // and an empty text.
    QVERIFY(viewer->shouldRun());
    QCOMPARE(drive_->prompts.messages().size(), 1u);
    const QString text = drive_->prompts.messages()[0].text;
    QVERIFY2(text.contains("Other.doc.txt") && text.contains(reason), qPrintable(text));
    QVERIFY(viewer->notes()->toPlainText().isEmpty());
}

void NotesViewerTest::readAloud_speaksSelectionPartByPartAndStops() {
    // The rate 3 is read from this file, and each logged line starts with it and a tab.
    writeFile("voice_rate.dat", "3\r\n");
    auto viewer = start({"R:\\Case\\Letter.doc.txt"});
    showAndActivate(*viewer);
    QTextCursor cursor = viewer->notes()->textCursor();
    const QString text = viewer->notes()->toPlainText();
    // Selecting from "was moved" up to "asked" spans a paragraph break, so it is spoken in two
    // parts, shown one per line in Memo1.
    cursor.setPosition(text.indexOf("was moved"));
    cursor.setPosition(text.indexOf("asked"), QTextCursor::KeepAnchor);
    viewer->notes()->setTextCursor(cursor);
    viewer->readAloud();
    QTRY_VERIFY(!viewer->isReading());
    QCOMPARE(spoken(), (QStringList{"3\twas moved.", "3\tThe client "}));
    QCOMPARE(viewer->findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "was moved.\nThe client ");

    // Stopping: the part being spoken ends, nothing after it is read.
    auto release = std::make_shared<QSemaphore>();
    // Never leave the speech thread waiting, whatever fails below.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [release](void*) { release->release(100); });
    // Each part now waits for a semaphore permit before it is spoken, which holds the first part
    // in the speech thread until the test releases it.
    viewer->speaker().setUtterance(
        [release](richtext::SpeechVoice& voice, const QString& said, int rate) {
            release->acquire();
            richtext::AsyncSpeaker::speakWithVoice(voice, said, rate);
        });
    viewer->notes()->selectAll();
    viewer->readAloud();
    // Busy means the first part, the whole first paragraph, is being held, and it is the one mark
    // shown.
    QTRY_VERIFY(viewer->speaker().busy());
    QCOMPARE(markCount(*viewer), 1);
    std::unique_ptr<QMenu> popup(viewer->notes()->createPopupMenu({5, 5}));
    QCOMPARE(popup->actions().back()->text(), "Stop Reading");
    popup->actions().back()->trigger();
    // Five permits free the held part and any parts that would follow, so only the stop keeps
    // later parts from being spoken.
    release->release(5);
    QTRY_VERIFY(!viewer->isReading());
    // The pause lets any part wrongly queued after the stop reach the log before the count: two
    // earlier lines plus the stopped one make 3.
    QTest::qWait(100);
    QCOMPARE(spoken().size(), 3);
    QCOMPARE(spoken().back(), "3\tThe hearing was moved.");
    QCOMPARE(markCount(*viewer), 0);
}

// A callback replaces the default-printer lookup. Returning true prints straight to a PDF with no
// dialog; returning false falls back to the print dialog.
void NotesViewerTest::print_toTheDefaultPrinterElseThroughTheDialog() {
    const QString pdf = drive_->path() + "/printed.pdf";
    auto viewer = start({"R:\\Case\\Letter.doc.txt", "hearing"});
    int lookups = 0;
    viewer->setDefaultPrinter([&](QPrinter& printer) {
        ++lookups;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    viewer->print();
    QCOMPARE(lookups, 1);
    QCOMPARE(drive_->prompts.printRequests(), 0);
    QVERIFY(pdfText(pdf).contains("A third hearing is listed."));
    // The notes path must appear in pdfinfo's report on the printed file.
    QVERIFY(pdfText(pdf, "pdfinfo").contains("R:\\Case\\Letter.doc.txt"));

    const QString chosen = drive_->path() + "/chosen.pdf";
    viewer->setDefaultPrinter([](QPrinter&) { return false; });
    drive_->prompts.answerPrint(true, chosen);
    viewer->print();
    QCOMPARE(drive_->prompts.printRequests(), 1);
    QVERIFY(pdfText(chosen).contains("The client asked about the Hearing date."));
}

QTEST_MAIN(NotesViewerTest)
#include "NotesViewerTest.moc"

// Printing: the record summary printed to PDF and read back with pdftotext
// (header on every page, 39 lines to a page, cut title, empty notes), the
// command-line summary, each document type's hand-off to the printing
// system, the print list's order, emptying and failures, and documents sent
// through a real CUPS queue that prints to PDF (VantorwickPDF, made by
// scripts/cups-pdf-queue.sh), read back as they arrive.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <memory>

#include "TestDrive.h"
#include "app/printing/DocumentPrinting.h"
#include "app/printing/RecordSummary.h"
#include "app/shell/AppWindows.h"
#include "platform/Paths.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "store/AccessCodeFile.h"
#include "store/CaseRegister.h"

using namespace vantor;
namespace fs = std::filesystem;
using Kind = platform::LaunchCall::Kind;

namespace {

// Reports a default caps-lock state, so AppWindows does not read the real keyboard.
class CapsLockOff : public app::CapsLockReader {
public:
    app::CapsLockState read() override { return {}; }
};

// The text of each page of a PDF, as pdftotext reads it.
QStringList pdfPages(const QString& pdf) {
    QStringList pages;
    // Runs pdftotext once per page, counting up from 1. The loop ends at the first run that times
    // out or exits non-zero, which is how it finds the last page; a missing file gives an empty
    // list.
    for (int page = 1;; ++page) {
        QProcess tool;
        tool.start("pdftotext",
                   {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            break;
        pages << QString::fromUtf8(tool.readAllStandardOutput());
    }
    return pages;
}

// The pages on which a PDF shows a picture, as pdfimages lists them.
QList<int> pagesWithPictures(const QString& pdf) {
    QProcess tool;
    tool.start("pdfimages", {"-list", pdf});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    QList<int> pages;
    // Two heading lines, then "page num type width height ...".
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
    // For example, "1 0 image 640 480 ..." adds page 1. A page with two pictures is listed twice,
    // so a list compared with one entry per page proves one picture on each page.
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4 && fields[2] == "image")
            pages << fields[0].toInt();
    }
    return pages;
}

// Where the queue VantorwickPDF leaves the PDFs it prints.
QString printedFolder() {
    // The environment variable, when set, overrides the default spool folder.
    const QString set = qEnvironmentVariable("VANTORWICK_PRINT_OUT");
    return set.isEmpty() ? QStringLiteral("/var/spool/cups-pdf/vantorwick") : set;
}

bool queueExists(const QString& queue) {
    QProcess lpstat;
    lpstat.start("lpstat", {"-v", queue});
    // lpstat -v exits zero only when it knows the queue; it is given 20 seconds.
    return lpstat.waitForFinished(20000) && lpstat.exitCode() == 0;
}

// The PDF the queue made of job `requestId` ("VantorwickPDF-12"), waited for.
QString arrivedPdf(const std::string& requestId) {
    // The part after the last hyphen: "VantorwickPDF-12" gives "12" and the pattern "-job_12.pdf"
    // at the end of a name. The loop polls 600 times, 100 ms apart, and only accepts a non-empty
    // file in which pdftotext reads at least one page, so a half-written file is not taken.
    const QString job = QString::fromStdString(requestId).section(u'-', -1);
    const QRegularExpression name(QStringLiteral("-job_%1\\.pdf$").arg(job));
    for (int tries = 0; tries < 600; ++tries) {
        for (const QString& file : QDir(printedFolder()).entryList(QDir::Files)) {
            const QString path = QDir(printedFolder()).filePath(file);
            if (name.match(file).hasMatch() && QFileInfo(path).size() > 0 &&
                !pdfPages(path).isEmpty())
                return path;
        }
        QTest::qWait(100);
    }
    return {};
}

QString numbered(int n) {
    return QStringLiteral("Notes line %1 end").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void summary_headerOnEveryPageAndThePageBreak_data();
    void summary_headerOnEveryPageAndThePageBreak();
    void summary_titleAndFileNameCutAt70();
    void summary_refusedWhenEmptyAndNothingOnCancel();
    void summary_fromTheCommandLine();

    void document_handOffsByType_data();
    void document_handOffsByType();
    void document_failureIsReportedNamingTheDocument();

    void printList_sendsInOrderThenEmptiesAndCloses();
    void printList_keepsAndReportsWhatWasNotSent();
    void printList_refusals();

    void realQueue_wordTextAndPdfDocumentsArriveAsPdf();
    void realQueue_noDestinationIsReportedAndKept();

private:
    fs::path folder() const { return drive_->folder(); }
    QLineEdit* box(const char* name) const { return main()->findChild<QLineEdit*>(name); }
    app::MainWindow* main() const { return &windows_->mainWindow(); }
    // Fills the record boxes with a fixed client and the path R:\Case\, which the expected
    // launcher calls are built from.
    void load(const QString& title, const QString& fileName, const QString& type = "Document") {
        box("Clients_Name_Edit1")->setText("Jo Bloggs");
        box("Clients_Ref_Edit1")->setText("REF-9");
        box("filetitleedit1")->setText(title);
        box("filenameedit1")->setText(fileName);
        box("Filepathedit1")->setText("R:\\Case\\");
        main()->findChild<QComboBox*>("filetypecombo1")->setCurrentText(type);
    }
    void setNotes(int lines);
    QString printSummaryToPdf();
    void trigger(QObject* owner, const char* name) {
        auto* action = owner->findChild<QAction*>(name);
        QVERIFY2(action, name);
        action->trigger();
    }

    // The single print and the print list send on a thread of their own.
    void waitForMainWindowPrint() {
        // A DocumentPrintRun child exists while a single print is sending; the wait ends when none
        // is left, or after 300 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(main()->findChildren<app::DocumentPrintRun*>().isEmpty(), 300000);
    }
    void printTheList(app::PrintListWindow& list) {
        QTest::mouseClick(list.findChild<QPushButton*>("Print_Button1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!list.printing(), 300000);
    }
    // Skips outside the test script when the machine has no queue; fails in CI.
    bool needRealQueue();

    std::unique_ptr<app::TestDrive> drive_;
    std::unique_ptr<app::AppWindows> windows_;
};

// Returns false after recording a skip, or a failure when CI is set, so the caller must return at
// once.
bool PrintingTest::needRealQueue() {
    if (queueExists("VantorwickPDF"))
        return true;
    const char* why = "no CUPS queue VantorwickPDF: run scripts/cups-pdf-queue.sh as root "
                      "(scripts/test.sh does)";
    if (qEnvironmentVariableIsSet("CI"))
        QTest::qFail(why, __FILE__, __LINE__);
    else
        QTest::qSkip(why, __FILE__, __LINE__);
    return false;
}

void PrintingTest::init() {
    drive_ = std::make_unique<app::TestDrive>();
    // An empty register and an access-code file holding one record are written before AppWindows
    // is built on this folder.
    std::ofstream(folder() / "vantorwick.dat", std::ios::binary);
    std::ofstream(folder() / "vantorwick.dll", std::ios::binary) << store::encodeRecord(
        store::AccessCodeRecord{store::transformAccessCode("Key42"), "Smith Estate"});
    windows_ = std::make_unique<app::AppWindows>(
        app::AccessLevel::Unrestricted, folder(), [] {}, std::make_unique<CapsLockOff>());
    main()->show();
}

void PrintingTest::cleanup() {
    // Undoes what the real-queue tests change: LPDEST and the launcher. The windows are destroyed
    // before the drive they were built on.
    qunsetenv("LPDEST");
    platform::setLauncher(&drive_->launcher);
    windows_.reset();
    drive_.reset();
}

void PrintingTest::setNotes(int lines) {
    // One block per line, in alternating colours, with no block inserted before the first, so
    // `lines` lines give exactly `lines` blocks and 0 leaves the notes empty.
    auto* notes = main()->notes();
    notes->clear();
    QTextCursor cursor(notes->document());
    for (int n = 1; n <= lines; ++n) {
        QTextCharFormat format;
        format.setForeground(n % 2 == 0 ? QColor(Qt::red) : QColor(Qt::blue));
        if (n > 1)
            cursor.insertBlock();
        cursor.insertText(numbered(n), format);
    }
}

QString PrintingTest::printSummaryToPdf() {
    // The old PDF is removed so that a print that fails cannot be judged on a stale file; the
    // queued answer accepts the print dialog with this file as output.
    const QString pdf = QDir(drive_->path()).filePath("summary.pdf");
    QFile::remove(pdf);
    drive_->prompts.answerPrint(true, pdf);
    QTest::mouseClick(main()->findChild<QPushButton*>("Print_Button"), Qt::LeftButton);
    return pdf;
}

void PrintingTest::summary_headerOnEveryPageAndThePageBreak_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty notes") << 0 << 1;
    // 38 lines stay within the limit, so one page; 40 give two pages, and 79 give three.
    QTest::newRow("38 lines") << 38 << 1;
    // The 39th line reaches the limit: a further page with the header only.
    QTest::newRow("39 lines") << 39 << 2;
    QTest::newRow("40 lines") << 40 << 2;
    QTest::newRow("79 lines") << 79 << 3;
}

void PrintingTest::summary_headerOnEveryPageAndThePageBreak() {
    QFETCH(int, lines);
    QFETCH(int, pages);
    load("Witness statement", "statement.doc");
    setNotes(lines);
    const QStringList text = pdfPages(printSummaryToPdf());
    QCOMPARE(text.size(), pages);
    for (int page = 0; page < pages; ++page) {
        for (const QString& header :
             {QStringLiteral("Printed by: "), QStringLiteral("Date Printed: 15/03/2009"),
              QStringLiteral("Time Printed: 14:07:09"), QStringLiteral("Legally Confidential"),
              QStringLiteral("Clients Name:"), QStringLiteral("Jo Bloggs"),
              QStringLiteral("Clients Ref:"), QStringLiteral("REF-9"),
              QStringLiteral("Record's Title:"), QStringLiteral("Witness statement"),
              QStringLiteral("Record's Filename:"), QStringLiteral("statement.doc"),
              QStringLiteral("The Record's summary/casenotes."),
              QStringLiteral("Page: %1").arg(page + 1)}) {
            QVERIFY2(text[page].contains(header),
                     qPrintable(QStringLiteral("page %1 lacks %2 in:\n%3")
                                    .arg(page + 1)
                                    .arg(header, text[page])));
        }
    }
    // The product's picture heads every page.
    QList<int> everyPage;
    for (int page = 1; page <= pages; ++page)
        everyPage << page;
    // Read from the file printSummaryToPdf wrote: exactly one picture on each page, none on a page
    // past the end.
    QCOMPARE(pagesWithPictures(QDir(drive_->path()).filePath("summary.pdf")), everyPage);
    // Each line on the page the rule gives: 39 to a page.
    for (int n = 1; n <= lines; ++n) {
        const int page = (n - 1) / 39;
        QVERIFY2(text[page].contains(numbered(n)), qPrintable(numbered(n)));
        for (int other = 0; other < pages; ++other)
            QVERIFY(other == page || !text[other].contains(numbered(n)));
    }
}

void PrintingTest::summary_titleAndFileNameCutAt70() {
    // Letters of ordinary width, so that 70 of them fit the page.
    const QString seventy = QStringLiteral("abcdefghij").repeated(7);
    load(seventy + u'X', QString(65, u'r') + "K.pdf");
    setNotes(1);
    const QString pdfPath = printSummaryToPdf();
    QString text = pdfPages(pdfPath).value(0);
    QVERIFY2(text.contains(seventy), qPrintable(text));
    QVERIFY(!text.contains(seventy + u'X'));
    QVERIFY(text.contains(QString(65, u'r') + "K.pdf"));  // 70 characters: whole
    QVERIFY(!text.contains(seventy + u'X'));

    // 66 r's plus "K.pdf" is 71 characters, so the last "f" is cut.
    load(seventy, QString(66, u'r') + "K.pdf");
    text = pdfPages(printSummaryToPdf()).value(0);
    QVERIFY(text.contains(seventy));
    QVERIFY(text.contains(QString(66, u'r') + "K.pd"));
    QVERIFY(!text.contains(QString(66, u'r') + "K.pdf"));
}

void PrintingTest::summary_refusedWhenEmptyAndNothingOnCancel() {
    // An empty record is refused with a message and no print dialog is opened.
    drive_->prompts.answer(richtext::Answer::Ok);
    QTest::mouseClick(main()->findChild<QPushButton*>("Print_Button"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You can not print an empty record !!!!"));
    QCOMPARE(drive_->prompts.printRequests(), 0);

    // The cancelled dialog counts as one request and prints nothing; printSummaryToPdf then
    // accepts and gives one page.
    load("Dummy entry", "", "Dummy");  // a dummy record's summary still prints
    drive_->prompts.answerPrint(false);
    QTest::mouseClick(main()->findChild<QPushButton*>("Print_Button"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.printRequests(), 1);
    QCOMPARE(pdfPages(printSummaryToPdf()).size(), 1);
}

void PrintingTest::summary_fromTheCommandLine() {
    // A register with one record titled "Statement", whose 40-line notes are saved under
    // Case/s.doc.txt.
    const store::CaseRegister reg(folder());
    reg.createEmpty();
    store::CaseRecord record;
    record.client_name = "Jo Bloggs";
    record.client_ref = "REF-9";
    record.title = "Statement";
    record.file_name = "s.doc";
    record.file_path = "R:\\Case\\";
    reg.append(record);
    fs::create_directories(folder() / "Case");
    QTextDocument notes;
    QTextCursor cursor(&notes);
    for (int n = 1; n <= 40; ++n) {
        if (n > 1)
            cursor.insertBlock();
        cursor.insertText(numbered(n));
    }
    std::ofstream(folder() / "Case" / "s.doc.txt", std::ios::binary)
        << richtext::writeRtf(notes).toStdString();

    // Both ways in: the summary program, and "vantor summary", which hands over to it.
    for (const QStringList& command :
         {QStringList{VANTOR_SUMMARY_TOOL}, QStringList{VANTOR_TOOL, "summary"}}) {
        const QString pdf = QDir(drive_->path()).filePath("cli.pdf");
        QFile::remove(pdf);
        QProcess tool;
        tool.start(command[0], command.mid(1) + QStringList{drive_->path(), "Statement", pdf});
        QVERIFY(tool.waitForFinished(120000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(numbered(39)) && pages[1].contains(numbered(40)));
        QVERIFY(pages[1].contains("Page: 2") && pages[1].contains("Legally Confidential"));
        QCOMPARE(pagesWithPictures(pdf), QList<int>({1, 2}));
    }

    const QString pdf = QDir(drive_->path()).filePath("cli.pdf");
    QProcess tool;

    // An unknown title makes the summary program exit with code 1 and name the problem on stderr.
    tool.start(VANTOR_SUMMARY_TOOL, {drive_->path(), "No such title", pdf});
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().contains("no record titled"));
}

void PrintingTest::document_handOffsByType_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    // When the refusal is empty, the row must give exactly one launcher call and no message.
    QTest::addColumn<QString>("refusal");  // empty: handed to the printing system
    QTest::newRow("pdf as itself") << "scan.pdf"
                                   << "Document"
                                   << "";
    QTest::newRow("upper-case PDF") << "report.PDF"
                                    << "Document"
                                    << "";
    QTest::newRow("docx") << "report.docx"
                          << "Document"
                          << "";
    QTest::newRow("jpeg") << "photo.jpeg"
                          << "Document"
                          << "";
    QTest::newRow("png") << "photo.png"
                         << "Document"
                         << "";
    QTest::newRow("tif") << "scan.tif"
                         << "Document"
                         << "";
    QTest::newRow("txt") << "note.txt"
                         << "Document"
                         << "";
    QTest::newRow("rtf") << "note.rtf"
                         << "Document"
                         << "";
    QTest::newRow("odt") << "note.odt"
                         << "Document"
                         << "";
    QTest::newRow("video") << "clip.mpg"
                           << "Video"
                           << "You can not print this type of file !!!!";
    QTest::newRow("dat") << "data.dat"
                         << "Document"
                         << "You can not print this type of file !!!!";
    QTest::newRow("dummy") << "a.doc"
                           << "Dummy"
                           << "You Are Not Permitted To Print Dummy Records !!!!";
    QTest::newRow("no document") << ""
                                 << "Document"
                                 << "You must select a valid record to print !!!!";
}

void PrintingTest::document_handOffsByType() {
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QFETCH(QString, refusal);
    load("A record", fileName, type);
    // An Ok is queued only for rows that expect a refusal box.
    if (!refusal.isEmpty())
        drive_->prompts.answer(richtext::Answer::Ok);
    trigger(main(), "PrintThePhysicalDocument1");
    waitForMainWindowPrint();
    if (refusal.isEmpty()) {
        const std::vector<platform::LaunchCall> expected{
            {Kind::Print, {}, ("R:\\Case\\" + fileName).toStdString()}};
        QCOMPARE(drive_->launcher.calls, expected);
        QVERIFY(drive_->prompts.messages().empty());
    } else {
        QVERIFY(drive_->launcher.calls.empty());
        QCOMPARE(drive_->prompts.messages().back().text, refusal);
    }
    // Nothing is copied under another name first.
    QVERIFY(!fs::exists(platform::scratchFolder() / "scan.doc"));
}

void PrintingTest::document_failureIsReportedNamingTheDocument() {
    load("A record", "scan.pdf");
    // A failed result with this reason for that path; the message must pair the document's name
    // with the reason.
    drive_->launcher.printFailures["R:\\Case\\scan.pdf"] = {false, "no default destination", {}};
    drive_->prompts.answer(richtext::Answer::Ok);
    trigger(main(), "PrintThePhysicalDocument1");
    waitForMainWindowPrint();
    QVERIFY(drive_->prompts.messages().back().text.contains("scan.pdf: no default destination"));
}

void PrintingTest::printList_sendsInOrderThenEmptiesAndCloses() {
    app::PrintListWindow& list = windows_->printListForm();
    // The duplicate one.pdf and the upper-case extension are kept in the order added, and they are
    // sent in that order.
    for (const char* name : {"one.pdf", "two.doc", "one.pdf", "three.PDF"}) {
        load(QString("Title of ") + name, name);
        trigger(main(), "CreateAPrintingList1");
    }
    QVERIFY(list.isVisible());
    QCOMPARE(list.titles(), QStringList({"Title of one.pdf", "Title of two.doc", "Title of one.pdf",
                                         "Title of three.PDF"}));
    drive_->prompts.answer(richtext::Answer::Ok);
    printTheList(list);
    std::vector<platform::LaunchCall> expected;
    for (const char* name : {"one.pdf", "two.doc", "one.pdf", "three.PDF"})
        expected.push_back({Kind::Print, {}, std::string("R:\\Case\\") + name});
    QCOMPARE(drive_->launcher.calls, expected);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("All The Selected Record's Have Been Sent To The Printer !!!!"));
    QVERIFY(list.titles().isEmpty());
    QVERIFY(!list.isVisible());
    QVERIFY(list.findChild<QStatusBar*>("Progression_StatusBar1")->currentMessage().isEmpty());
}

void PrintingTest::printList_keepsAndReportsWhatWasNotSent() {
    app::PrintListWindow& list = windows_->printListForm();
    for (const char* name : {"a.pdf", "b.doc", "c.pdf"}) {
        load(QString("Title ") + name, name);
        trigger(main(), "CreateAPrintingList1");
    }
    // Only b.doc fails; the other two are still sent, so three calls are made and only b.doc stays
    // in the list.
    drive_->launcher.printFailures["R:\\Case\\b.doc"] = {false,
                                                         "LibreOffice is not installed, and lp: "
                                                         "Unsupported document-format",
                                                         {}};
    drive_->prompts.answer(richtext::Answer::Ok);
    printTheList(list);
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(3));
    const QString message = drive_->prompts.messages().back().text;
    QVERIFY2(message.contains("1 of 3 documents were not sent"), qPrintable(message));
    QVERIFY(message.contains("b.doc: LibreOffice is not installed"));
    QVERIFY(!message.contains("All The Selected"));
    QCOMPARE(list.titles(), QStringList({"Title b.doc"}));
    QVERIFY(list.isVisible());
}

void PrintingTest::printList_refusals() {
    app::PrintListWindow& list = windows_->printListForm();
    // Dummy and video records are refused when added, so the list window stays hidden.
    load("Dummy", "d.doc", "Dummy");
    drive_->prompts.answer(richtext::Answer::Ok);
    trigger(main(), "CreateAPrintingList1");
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You Are Not Permitted To Print Dummy Records !!!!"));
    QVERIFY(!list.isVisible());
    load("Movie", "m.avi", "Video");
    drive_->prompts.answer(richtext::Answer::Ok);
    trigger(main(), "CreateAPrintingList1");
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You can not print this type of file !!!!"));

    list.show();
    drive_->prompts.answer(richtext::Answer::Ok);
    QTest::mouseClick(list.findChild<QPushButton*>("Print_Button1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text, QString("The Printing List Is Empty !!!!"));

    load("Letter", "l.doc");
    trigger(main(), "CreateAPrintingList1");
    load("Scan", "s.pdf");
    trigger(main(), "CreateAPrintingList1");
    drive_->prompts.answer(richtext::Answer::Ok);
    trigger(&list, "RemoveRecordFromList1");
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You must first select an item to remove !!!!"));
    // Selecting row 0 removes "Letter" and leaves "Scan"; Clear then empties the list, and none of
    // these steps sends anything.
    list.findChild<QListWidget*>("Record_Name_Print_ListBox1")->setCurrentRow(0);
    trigger(&list, "RemoveRecordFromList1");
    QCOMPARE(list.titles(), QStringList({"Scan"}));
    QTest::mouseClick(list.findChild<QPushButton*>("Clear_Print_List"), Qt::LeftButton);
    QVERIFY(list.titles().isEmpty());
    QVERIFY(drive_->launcher.calls.empty());
}

void PrintingTest::realQueue_wordTextAndPdfDocumentsArriveAsPdf() {
    if (!needRealQueue())
        return;
    // LPDEST points lp at the test queue; the folder listing is taken before sending, so only
    // files that arrive later are checked.
    qputenv("LPDEST", "VantorwickPDF");
    fs::create_directories(folder() / "Case");
    std::ofstream(folder() / "Case/letter.rtf")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Quillfeather letter 4711\\par}";
    std::ofstream(folder() / "Case/note.txt") << "Marrowgate note 5822\n";
    const QStringList before = QDir(printedFolder()).entryList(QDir::Files);
    app::PrintListWindow& list = windows_->printListForm();
    // gone.pdf is never written, so that document fails while the other two are sent.
    for (const char* name : {"letter.rtf", "gone.pdf", "note.txt"}) {
        load(QString("Title ") + name, name);
        trigger(main(), "CreateAPrintingList1");
    }
    // Static, because a print run still going when the test returns must not use a launcher that
    // has been destroyed.
    static platform::SystemLauncher real;  // outlives any run the test leaves behind
    platform::setLauncher(&real);
    drive_->prompts.answer(richtext::Answer::Ok);
    QSignalSpy messages(list.findChild<QStatusBar*>("Progression_StatusBar1"),
                        &QStatusBar::messageChanged);
    QTest::mouseClick(list.findChild<QPushButton*>("Print_Button1"), Qt::LeftButton);
    // The run goes on while the interface answers.
    QVERIFY(list.printing());
    QVERIFY(!list.findChild<QPushButton*>("Print_Button1")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!list.printing(), 300000);
    QStringList progress;
    // Status-bar messages such as "Processing: letter.rtf (1 of 3)" give the progress of the run.
    for (const QList<QVariant>& each : messages)
        progress << each.value(0).toString();
    QVERIFY2(progress.contains("Processing: letter.rtf (1 of 3)"), qPrintable(progress.join('|')));
    QVERIFY(progress.contains("Processing: note.txt (3 of 3)"));

    // What was not sent stays, named with its reason; what was sent left.
    const QString message = drive_->prompts.messages().back().text;
    QVERIFY2(message.contains("1 of 3 documents were not sent"), qPrintable(message));
    QVERIFY(message.contains("gone.pdf: the file does not exist"));
    QCOMPARE(list.titles(), QStringList({"Title gone.pdf"}));

    // Each printed document arrived as a PDF with its own words.
    for (const char* words : {"Quillfeather letter 4711", "Marrowgate note 5822"}) {
        // The lambda is run again on each retry, until a new PDF holds the words or 120 seconds
        // pass.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                for (const QString& file : QDir(printedFolder()).entryList(QDir::Files)) {
                    if (!before.contains(file) &&
                        pdfPages(QDir(printedFolder()).filePath(file)).join("").contains(words))
                        return true;
                }
                return false;
            }(),
            words, 120000);
    }

    // A print counts as sent by the job CUPS took, and that job is the document.
    const platform::PrintResult result = real.print("R:\\Case\\letter.rtf");
    QVERIFY2(result.sent, result.reason.c_str());
    QVERIFY(result.requestId.starts_with("VantorwickPDF-"));
    const QString arrived = arrivedPdf(result.requestId);
    QVERIFY2(!arrived.isEmpty(), result.requestId.c_str());
    QVERIFY(pdfPages(arrived).join("").contains("Quillfeather letter 4711"));
}

void PrintingTest::realQueue_noDestinationIsReportedAndKept() {
    if (!needRealQueue())
        return;
    fs::create_directories(folder() / "Case");
    std::ofstream(folder() / "Case/note.txt") << "Nowhere note\n";
    load("Title note.txt", "note.txt");
    static platform::SystemLauncher real;  // outlives any run the test leaves behind
    platform::setLauncher(&real);
    // A queue that does not exist, so lp's own error must reach the message next to the document's
    // name.
    qputenv("LPDEST", "NoSuchVantorwickQueue");
    drive_->prompts.answer(richtext::Answer::Ok);
    trigger(main(), "PrintThePhysicalDocument1");
    waitForMainWindowPrint();
    const QString message = drive_->prompts.messages().back().text;
    QVERIFY2(message.startsWith("The document could not be printed."), qPrintable(message));
    QVERIFY2(message.contains("note.txt: lp: Error - LPDEST environment variable names default "
                              "destination that does not exist"),
             qPrintable(message));
}

QTEST_MAIN(PrintingTest)
#include "PrintingTest.moc"

// The amendment log viewer: the lines it shows and how, its two displays,
// find, print, RTF save and links in logged reasons.

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "TestDrive.h"
#include "app/amendments/AmendmentLogDisplay.h"
#include "app/amendments/AmendmentLogViewer.h"
#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "testsupport/ScriptedPrompts.h"
#include "richtext/Sound.h"
#include "store/AmendmentLog.h"

using namespace vantor;
using vantor::app::AmendmentLogViewer;
using vantor::platform::LaunchCall;

namespace {

// The message that the viewer is expected to show whenever the log file is absent.
const QString kMissing = "Amendment Log File Does Not Exist !!!!";

// Each paragraph of the display is one element; the expected lists have no trailing empty element,
// so the display must not end with a newline.
QStringList displayLines(const AmendmentLogViewer& viewer) {
    return viewer.display()->toPlainText().split(u'\n');
}

// One entry is nine lines: the user, date and time always match what log() writes, then a rule of
// 144 dashes and a space, the reason, and 80 equals signs.
QStringList entryLines(const QString& client, const QString& ref, const QString& record,
                       const QString& reason) {
    return {"Client's Name:- " + client,
            "Client's Ref:- " + ref,
            "Record's Name:- " + record,
            "User's Name:- jsmith",
            "Date Amended:- 25/12/2008",
            "Time Amended:- 09:05:07",
            QString(144, u'-') + ' ',
            reason,
            QString(80, u'=')};
}

// Both displays always start with these two lines, the second holding a single space.
const QStringList kHeading{"Amendment Logs !!!!", " "};

}  // namespace

class ViewAmendmentsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordDisplay_showsTheRecordsEntriesInFileOrder();
    void lines_haveTheirFontSizeColourAndStyle();
    void toggle_showsAllEntriesThenTheRecordsAgain();
    void reactivation_returnsToTheRecordsDisplay();
    void titleDifferingOnlyInCase_showsNoEntries();
    void missingLog_reportedAndModeUnchanged();
    void onlyLeadingLines_headingAloneAndCaptionKept();
    void emptyLogFile_headingAlone();
    void separatorInALine_movesLaterFields();
    void find_placedBesideTheViewer_selectsOrBeeps();
    void print_oneJobHoldingTheDisplay();
    void save_writesTheDisplayAsRtf();
    void linkInAReason_opensInTheBrowser();
    void amendmentLogsButton_needsARecord();

private:
    // Every entry gets the same user, date and time, so that entryLines can rebuild the expected
    // text from four values.
    void log(const std::string& client, const std::string& ref, const std::string& record,
             const std::string& reason) {
        store::AmendmentLog(drive_->path().toStdString())
            .append({client, ref, record, "jsmith", "25/12/2008", "09:05:07", reason});
    }
    // The log file that the viewer reads; several tests write it by hand to control its exact
    // bytes.
    QString logPath() const { return QDir(drive_->path()).filePath("Amendment.csv"); }

    std::unique_ptr<vantor::app::TestDrive> drive_;
    std::unique_ptr<AmendmentLogViewer> viewer_;
    // Read through a lambda each time the viewer asks, so a change after init would be seen.
    QString title_ = "Letter";
};

void ViewAmendmentsTest::init() {
    drive_ = std::make_unique<vantor::app::TestDrive>();
    title_ = "Letter";
    const std::filesystem::path folder = drive_->path().toStdString();
    // The source gives the record title, a fixed client name, the folder and the program that
    // opens links.
    viewer_ = std::make_unique<AmendmentLogViewer>(
        app::AmendmentViewerSource{[this] { return title_; }, [] { return QString("Smith"); },
                                   [folder] { return folder; }, "explorer.exe"});
}

// The viewer is destroyed before the drive, whose folder and hooks it uses.
void ViewAmendmentsTest::cleanup() {
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    viewer_.reset();
    drive_.reset();
}

// Only entries whose record name equals the title are shown, in the order they were appended; the
// entry in between is left out.
void ViewAmendmentsTest::recordDisplay_showsTheRecordsEntriesInFileOrder() {
    log("Smith", "R1", "Letter", "first reason");
    log("Jones", "R2", "Other", "not this one");
    log("Smith", "R1", "Letter", "second reason");
    viewer_->onActivated();
    QCOMPARE(displayLines(*viewer_), kHeading +
                                         entryLines("Smith", "R1", "Letter", "first reason") +
                                         entryLines("Smith", "R1", "Letter", "second reason"));
    QCOMPARE(viewer_->windowTitle(), QString("Amendments For:- Letter"));
    QCOMPARE(viewer_->findChild<QPushButton*>("Display_All_Logs_BitBtn1")->text(),
             QString("Display All Logs"));
    QVERIFY(!viewer_->showsAllRecords());
}

// Eleven lines are checked: the two heading lines, then one entry, each by its first fragment
// only.
void ViewAmendmentsTest::lines_haveTheirFontSizeColourAndStyle() {
    log("Smith", "R1", "Letter", "why");
    viewer_->onActivated();
    struct Expected {
        int size;
        QColor colour;
        bool bold;
        bool underline;
    };
    // Colours are compared by exact RGB values, so a near match fails.
    const QColor black(0, 0, 0), blue(0, 0, 255), red(255, 0, 0), purple(128, 0, 128);
    const std::vector<Expected> expected{
        {15, black, true, true},   {15, black, true, false},  {15, black, true, false},
        {14, blue, false, false},  {14, red, true, false},    {12, black, false, false},
        {12, black, false, false}, {12, black, false, false}, {12, black, true, false},
        {12, purple, true, false}, {12, black, true, false},
    };
    QTextBlock block = viewer_->display()->document()->begin();
    // A missing block means the display has fewer than eleven lines.
    for (std::size_t i = 0; i < expected.size(); ++i, block = block.next()) {
        QVERIFY2(block.isValid(), qPrintable(QString("line %1 missing").arg(i + 1)));
        const QTextCharFormat format = block.begin().fragment().charFormat();
        const QString where = QString("line %1: %2").arg(i + 1).arg(block.text());
        QVERIFY2(format.fontFamilies().toStringList().value(0) == "Arial", qPrintable(where));
        QVERIFY2(format.fontPointSize() == expected[i].size, qPrintable(where));
        QVERIFY2(format.foreground().color() == expected[i].colour, qPrintable(where));
        QVERIFY2((format.fontWeight() == QFont::Bold) == expected[i].bold, qPrintable(where));
        QVERIFY2(format.fontUnderline() == expected[i].underline, qPrintable(where));
    }
}

// The button swaps the display, its own caption and the window title both ways, and each click
// rereads the entries for that mode.
void ViewAmendmentsTest::toggle_showsAllEntriesThenTheRecordsAgain() {
    log("Smith", "R1", "Letter", "one");
    log("Jones", "R2", "Other", "two");
    viewer_->onActivated();
    auto* toggle = viewer_->findChild<QPushButton*>("Display_All_Logs_BitBtn1");
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(displayLines(*viewer_), kHeading + entryLines("Smith", "R1", "Letter", "one") +
                                         entryLines("Jones", "R2", "Other", "two"));
    QVERIFY(viewer_->showsAllRecords());
    QCOMPARE(toggle->text(), QString("Display Rec's Logs"));
    QCOMPARE(viewer_->windowTitle(), QString("Amendment Logs For All Records !!!!"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(displayLines(*viewer_), kHeading + entryLines("Smith", "R1", "Letter", "one"));
    QCOMPARE(toggle->text(), QString("Display All Logs"));
    QCOMPARE(viewer_->windowTitle(), QString("Amendments For:- Letter"));
}

// Activation always goes back to the record's entries and rereads the file, so the entry appended
// while all entries were shown appears.
void ViewAmendmentsTest::reactivation_returnsToTheRecordsDisplay() {
    log("Smith", "R1", "Letter", "one");
    log("Jones", "R2", "Other", "two");
    viewer_->onActivated();
    viewer_->showAllLogs();
    // Entries logged meanwhile show up at the next activation.
    log("Smith", "R1", "Letter", "three");
    viewer_->onActivated();
    QVERIFY(!viewer_->showsAllRecords());
    QCOMPARE(displayLines(*viewer_), kHeading + entryLines("Smith", "R1", "Letter", "one") +
                                         entryLines("Smith", "R1", "Letter", "three"));
}

// The record name is compared with case, so "letter" does not match "Letter".
void ViewAmendmentsTest::titleDifferingOnlyInCase_showsNoEntries() {
    log("Smith", "R1", "letter", "one");
    viewer_->onActivated();
    QCOMPARE(displayLines(*viewer_), kHeading);
    // An entry was read, so the caption names the record all the same.
    QCOMPARE(viewer_->windowTitle(), QString("Amendments For:- Letter"));
}

// Each attempt shows the message again, two in all; the mode stays on the record's entries, and
// the viewer never creates the file.
void ViewAmendmentsTest::missingLog_reportedAndModeUnchanged() {
    drive_->prompts.answer(richtext::Answer::Ok);
    viewer_->onActivated();
    QCOMPARE(drive_->prompts.messages().back().text, kMissing);
    QVERIFY(viewer_->display()->toPlainText().isEmpty());
    drive_->prompts.answer(richtext::Answer::Ok);
    viewer_->showAllLogs();
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(2));
    QVERIFY(!viewer_->showsAllRecords());
    QCOMPARE(viewer_->findChild<QPushButton*>("Display_All_Logs_BitBtn1")->text(),
             QString("Display All Logs"));
    QVERIFY(!QFile::exists(logPath()));
}

// The header and placeholder lines are not entries; with no entry read, the caption keeps its
// default "View Amendments".
void ViewAmendmentsTest::onlyLeadingLines_headingAloneAndCaptionKept() {
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QByteArray(store::kAmendmentHeader.data(), store::kAmendmentHeader.size()) + "\r\n" +
        QByteArray(store::kAmendmentPlaceholder.data(), store::kAmendmentPlaceholder.size()) +
        "\r\n");
    file.close();
    viewer_->onActivated();
    QCOMPARE(displayLines(*viewer_), kHeading);
    QCOMPARE(viewer_->windowTitle(), QString("View Amendments"));
}

// A zero-byte file gives the heading in both modes, and viewing leaves the file at zero bytes.
void ViewAmendmentsTest::emptyLogFile_headingAlone() {
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    viewer_->onActivated();
    QCOMPARE(displayLines(*viewer_), kHeading);
    viewer_->showAllLogs();
    QCOMPARE(displayLines(*viewer_), kHeading);
    QCOMPARE(QFileInfo(logPath()).size(), 0);
}

// The separator byte inside the first field splits it into "A" and "B", so each later field moves
// one place: "R1" becomes the record name, and the trailing "lost" is not shown.
void ViewAmendmentsTest::separatorInALine_movesLaterFields() {
    // Written by hand: the writer refuses such a value.
    QFile file(logPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QByteArray(store::kAmendmentHeader.data(), store::kAmendmentHeader.size()) + "\r\n" +
        QByteArray(store::kAmendmentPlaceholder.data(), store::kAmendmentPlaceholder.size()) +
        "\r\n" +
        "A\xAC"
        "B\xAC"
        "R1\xAC"
        "Letter\xAC"
        "jsmith\xAC"
        "25/12/2008\xAC"
        "09:05:07\xAC"
        "lost\r\n");
    file.close();
    // The bytes are captured before viewing, to show that neither display rewrites the file.
    const QByteArray before = [&] {
        QFile f(logPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    viewer_->onActivated();
    QCOMPARE(displayLines(*viewer_), kHeading);  // the record name moved to field 4
    viewer_->showAllLogs();
    const QStringList shifted{"Client's Name:- A",      "Client's Ref:- B",
                              "Record's Name:- R1",     "User's Name:- Letter",
                              "Date Amended:- jsmith",  "Time Amended:- 25/12/2008",
                              QString(144, u'-') + ' ', "09:05:07",
                              QString(80, u'=')};
    QCOMPARE(displayLines(*viewer_), kHeading + shifted);
    QFile after(logPath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

// The find box is placed 400 right and 50 down from the viewer's frame corner and owned by the
// viewer; each Find Next searches onward from the last match.
void ViewAmendmentsTest::find_placedBesideTheViewer_selectsOrBeeps() {
    log("Smith", "R1", "Letter", "costs order");
    log("Smith", "R1", "Letter", "another costs note");
    viewer_->move(100, 120);
    viewer_->onActivated();
    viewer_->findInLog();
    QCOMPARE(drive_->prompts.findsShown().size(), std::size_t(1));
    QCOMPARE(drive_->prompts.findsShown()[0].topLeft,
             viewer_->frameGeometry().topLeft() + QPoint(400, 50));
    QCOMPARE(drive_->prompts.findsShown()[0].owner, viewer_.get());
    {
        // The menu is owned here and deleted at the end of the block.
        const std::unique_ptr<QMenu> menu(viewer_->display()->createPopupMenu(QPoint(1, 1)));
        QStringList captions;
        for (const QAction* action : menu->actions())
            captions << action->text();
        QCOMPARE(captions, (QStringList{"Find", "Cu&t", "&Copy", "&Paste"}));
    }
    const QString text = viewer_->display()->toPlainText();
    drive_->prompts.pressFindNext("costs");
    QCOMPARE(viewer_->display()->textCursor().selectionStart(), int(text.indexOf("costs")));
    drive_->prompts.pressFindNext("costs");
    QCOMPARE(viewer_->display()->textCursor().selectionStart(),
             int(text.indexOf("costs", text.indexOf("costs") + 1)));
    QVERIFY(drive_->sound.played().empty());
    // A third search has no later match, so the only result is one beep.
    drive_->prompts.pressFindNext("costs");  // nothing further down
    QCOMPARE(drive_->sound.played(), std::vector{richtext::SystemSound::Beep});
    // With match case, "COSTS" matches nothing, so a second beep is played.
    drive_->prompts.pressFindNext("COSTS", /*matchCase=*/true);
    QCOMPARE(drive_->sound.played().size(), std::size_t(2));
}

void ViewAmendmentsTest::print_oneJobHoldingTheDisplay() {
    log("Smith", "R1", "Letter", "printed reason");
    viewer_->onActivated();
    const QString pdf = QDir(drive_->path()).filePath("log.pdf");
    // The print dialog is scripted to accept and print to this PDF file, which the external tools
    // then read.
    drive_->prompts.answerPrint(true, pdf);
    QTest::mouseClick(viewer_->findChild<QPushButton*>("Print_BitBtn1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.printRequests(), 1);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    // Each tool gets 30 seconds, and both must be installed for this test.
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains("Amendment Logs !!!!"), qPrintable(printed));
    QVERIFY(printed.contains("Record's Name:- Letter"));
    QVERIFY(printed.contains("printed reason"));
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(30000));
    // The job's document title is expected as "Amendments Logs !!!!", apart from the heading text.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains("Amendments Logs !!!!"));
}

void ViewAmendmentsTest::save_writesTheDisplayAsRtf() {
    log("Smith", "R1", "Letter", "saved reason");
    viewer_->onActivated();
    // Typed into the display: not logged, but saved.
    viewer_->display()->moveCursor(QTextCursor::End);
    viewer_->display()->insertPlainText(" typed");
    const QString target = QDir(drive_->path()).filePath("copy.rtf");
    drive_->prompts.chooseFile(target);
    viewer_->saveLog();
    const richtext::FileDialogRequest& request = drive_->prompts.saveRequests().at(0);
    QCOMPARE(request.title, QString("Amendment Log"));
    QCOMPARE(request.defaultExtension, QString(".rtf"));
    QCOMPARE(request.filters.size(), std::size_t(1));
    QCOMPARE(request.filters[0].patterns, QString("*.rtf"));
    QCOMPARE(QDir(request.startFolder).canonicalPath(), QDir(drive_->path()).canonicalPath());
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file must be exactly what writeRtf gives for the display's document.
    QCOMPARE(saved.readAll(), richtext::writeRtf(*viewer_->display()->document()));
    QTextDocument reloaded;
    richtext::loadRtfFile(target, reloaded);
    QVERIFY(reloaded.toPlainText().contains("saved reason"));
    QVERIFY(reloaded.toPlainText().endsWith(" typed"));
    // Cancel writes nothing.
    drive_->prompts.chooseFile(std::nullopt);
    // The file is removed first, so the check shows that a cancelled save writes nothing.
    QFile::remove(target);
    viewer_->saveLog();
    QVERIFY(!QFile::exists(target));
}

void ViewAmendmentsTest::linkInAReason_opensInTheBrowser() {
    log("Smith", "R1", "Letter", "see https://example.org/ruling for details");
    viewer_->onActivated();
    // The signal is emitted directly, and the URL goes to the program named in the viewer's source
    // without a prompt.
    emit viewer_->display()->linkActivated("https://example.org/ruling", QPoint(10, 10));
    QCOMPARE(drive_->launcher.calls,
             (std::vector<LaunchCall>{
                 {LaunchCall::Kind::OpenWith, "explorer.exe", "https://example.org/ruling"}}));
    QVERIFY(drive_->prompts.messages().empty());  // this host opens without asking
}

void ViewAmendmentsTest::amendmentLogsButton_needsARecord() {
    drive_->prompts.answer(richtext::Answer::Ok);
    // An empty record name is refused before the log is read; the log does not exist yet, and only
    // the select-a-record message appears.
    app::showAmendmentViewer(*viewer_, "");
    QCOMPARE(drive_->prompts.messages().back().text, QString("You Must Select A Record !!!!"));
    QVERIFY(!viewer_->isVisible());
    log("Smith", "R1", "Letter", "one");
    app::showAmendmentViewer(*viewer_, "Letter");
    QVERIFY(viewer_->isVisible());
    // QTRY because the display is filled by the activation that showing causes, not inside the
    // call.
    QTRY_COMPARE(displayLines(*viewer_), kHeading + entryLines("Smith", "R1", "Letter", "one"));
}

QTEST_MAIN(ViewAmendmentsTest)
#include "ViewAmendmentsTest.moc"

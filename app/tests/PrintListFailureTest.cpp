// The print list writes no file of the case folder; what can fail is the
// hand-off of a document, which runs on a thread of its own. A hand-off that
// throws (a folder that cannot be listed while the document's name is looked
// up) must fail that document alone: it is reported in the run's box with
// its reason, stays in the list for another try, and the window goes on.

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <memory>

#include "TestDrive.h"
#include "WriteFaults.h"
#include "app/printing/DocumentPrinting.h"
#include "platform/Errors.h"
#include "richtext/ErrorHandler.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

// Sends everything, except that looking up a document under `throwsUnder`
// throws as the system launcher's lookup does on a folder it may not read.
class ThrowingLauncher : public platform::RecordingLauncher {
public:
    platform::PrintResult print(const std::string& documentPath) override {
        if (!throwsUnder.empty() && documentPath.starts_with(throwsUnder))
            throw FileError::fromErrno("list folder", throwsUnder, EACCES);
        return RecordingLauncher::print(documentPath);
    }
    std::string throwsUnder;
};

}  // namespace

class PrintListFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void throwingHandOff_failsThatDocumentAloneAndTheListGoesOn();

private:
    std::unique_ptr<TestDrive> drive_;
    ThrowingLauncher launcher_;
};

void PrintListFailureTest::init() {
    drive_ = std::make_unique<TestDrive>();
    platform::setLauncher(&launcher_);
}

void PrintListFailureTest::cleanup() {
    platform::setLauncher(&drive_->launcher);
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

void PrintListFailureTest::throwingHandOff_failsThatDocumentAloneAndTheListGoesOn() {
    PrintListWindow list(nullptr);
    QSignalSpy ended(&list, &PrintListWindow::printRunEnded);
    list.addRecord("Letter", "/case/", "letter.pdf");
    list.addRecord("Locked", "/locked/", "scan.pdf");
    list.addRecord("Note", "/case/", "note.txt");
    launcher_.throwsUnder = "/locked/";

    drive_->prompts.answer(Answer::Ok);  // the run's report
    control<QPushButton>(list, "Print_Button1")->click();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    const QString told = drive_->prompts.messages().back().text;
    QVERIFY2(told.contains("1 of 3 documents were not sent"), qPrintable(told));
    QVERIFY2(told.contains("scan.pdf: ") && told.contains("/locked/"), qPrintable(told));
    QCOMPARE(list.titles(), QStringList{"Locked"});
    QVERIFY(list.isVisible());
    QVERIFY(control<QPushButton>(list, "Print_Button1")->isEnabled());
    QVERIFY(eventLoopRuns());

    // Another try, once the folder can be read, sends it and the list closes.
    launcher_.throwsUnder.clear();
    drive_->prompts.answer(Answer::Ok);
    control<QPushButton>(list, "Print_Button1")->click();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 10000);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("All The Selected Record's Have Been Sent To The Printer !!!!"));
    QVERIFY(list.titles().isEmpty());
    QVERIFY(!list.isVisible());
    QCOMPARE(launcher_.calls.back().parameter, std::string("/locked/scan.pdf"));
}

int main(int argc, char** argv) {
    richtext::VantorApplication app(argc, argv);
    PrintListFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PrintListFailureTest.moc"

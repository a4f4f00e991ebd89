// The keyword search window: the search runs beside the window, which shows
// how far it got from the first moment, drops the old results at once, can be
// stopped, and lists each record found once.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TestDrive.h"
#include "app/side/KeywordSearchWindow.h"
#include "search/DocumentText.h"
#include "store/AmendmentLog.h"

using namespace vantor;
using namespace vantor::app;

namespace {

// Creates the parent folders first, since the register's "Case" folder does not exist under a new
// drive; the stream truncates, so writing a file again replaces its text, which the progress test
// relies on.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Wraps the words in a minimal RTF document with one Arial font: notes("x") gives
// {\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 x\par}.
std::string notes(const std::string& text) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + text + "\\par}";
}

// Reads files as the window would, but only while it is open: a test closes
// it to hold a search in the middle of its files.
class GatedReader {
public:
    // The returned extractor captures this object, so the gate must outlive every search that uses
    // it; as a member declared before window_, it is destroyed after the window. Each read blocks
    // until the gate is open, counts itself under the lock, then unlocks before the slow
    // extraction so setOpen from the test thread is not held up.
    search::TextExtractor reader() {
        return [this](const std::filesystem::path& file, search::RefreshObserver& observer) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return open_; });
            ++reads_;
            lock.unlock();
            return search::documentText(file, observer);
        };
    }
    // Notifies after the lock is released so a woken reader can take the mutex at once; notify_all
    // because more than one read may be waiting.
    void setOpen(bool open) {
        {
            std::lock_guard lock(mutex_);
            open_ = open;
        }
        changed_.notify_all();
    }
    // Locked because the search thread increments the count while the test reads it.
    int reads() {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    // Opens the gate before zeroing the count, so no read left over from an earlier test stays
    // blocked.
    void reset() {
        setOpen(true);
        std::lock_guard lock(mutex_);
        reads_ = 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int reads_ = 0;
};

// Every record shares client Smith, reference R1 and status OPEN, so all of them belong to one
// case and come up in the same search.
store::CaseRecord record(const std::string& title, const std::string& file,
                         const std::string& type = "Document") {
    store::CaseRecord r;
    r.client_name = "Smith";
    r.client_ref = "R1";
    r.status = "OPEN";
    r.title = title;
    r.file_name = file;
    r.file_path = "R:\\Case\\";
    r.file_type = type;
    r.case_notes = "Yes";
    return r;
}

}  // namespace

class KeywordSearchWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Hits for "landlord" come from three places: the title "Landlord's reply", each notes file
    // (file name plus ".txt" under Case), and the amendment reason logged for "Landlord's reply".
    // That gives 3 hits for the reply and 1 for the letter, 4 in 2 records.
    void init() {
        gate_.reset();
        drive_ = std::make_unique<TestDrive>();
        writeRegister(drive_->folder(),
                      {record("Letter", "Letter.doc"), record("Landlord's reply", "Reply.doc")});
        writeText(drive_->folder() / "Case/Letter.doc.txt",
                  notes("The landlord refused the repair."));
        writeText(drive_->folder() / "Case/Reply.doc.txt", notes("The landlord wrote back."));
        store::AmendmentLog(drive_->folder())
            .append({"Smith", "R1", "Landlord's reply", "anna", "01/12/2026", "10:00:00",
                     "Landlord's date corrected"});
    }
    void cleanup() {
        gate_.setOpen(true);  // no search may wait for a test that has ended
        // The window goes before the drive, so no search outlives the folder it reads.
        window_.reset();
        drive_.reset();
    }

    void texts_sayWhatIsHappening();
    void placement_besideTheOwnerWhereThereIsRoom();
    void results_oneRowPerRecordWithWhereAndHowMany();
    void search_clearsAtOnceShowsProgressAndKeepsTyping();
    void cancel_stopsAndKeepsWhatWasRead();
    void unreadable_noteListsTheFiles();
    void notice_tellsWhatBecameOfTheIndex();

private:
    // Built on first use, so each test starts with a fresh window; resetting window_ makes the
    // next call build another.
    KeywordSearchWindow& window() {
        if (!window_) {
            window_ =
                std::make_unique<KeywordSearchWindow>(drive_->folder(), nullptr, gate_.reader());
            window_->show();
        }
        return *window_;
    }
    // Presses Return in the box, the way a user starts a search.
    void searchFor(const QString& words) {
        auto* edit = control<QLineEdit>(window(), "Search_Words_Edit1");
        edit->setText(words);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QTableWidget* table() { return control<QTableWidget>(window(), "Results_Table1"); }
    QLabel* label(const char* name) { return control<QLabel>(window(), name); }

    std::unique_ptr<TestDrive> drive_;
    GatedReader gate_;
    std::unique_ptr<KeywordSearchWindow> window_;
};

// The reading count is shown from one: 150 done of 1600 reads "Reading 151 of 1,600 files", with
// thousands separators. While a page is recognised, only the file's name is shown, not its path.
void KeywordSearchWindowTest::texts_sayWhatIsHappening() {
    using Stage = SearchProgress::Stage;
    const struct {
        SearchProgress progress;
        QString text;
    } cases[] = {
        {{Stage::LookingForFiles, 0, 0, {}, 0, 0}, "Looking for the case's files"},
        {{Stage::Reading, 150, 1600, {}, 0, 0}, "Reading 151 of 1,600 files"},
        {{Stage::Reading, 0, 1234567, "/d/Case/scan.pdf", 2, 5},
         "Reading 1 of 1,234,567 files: recognising the text of scan.pdf, page 2 of 5"},
        {{Stage::Searching, 0, 0, {}, 0, 0}, "Searching"},
    };
    for (const auto& c : cases)
        QCOMPARE(progressText(c.progress), c.text);
    QCOMPARE(resultCountText(0, 0), QString("Nothing found."));
    QCOMPARE(resultCountText(1, 1), QString("1 hit in 1 record."));
    QCOMPARE(resultCountText(402, 1314), QString("1,314 hits in 402 records."));
    QCOMPARE(unreadableNote(1), QString("1 document could not be read"));
    QCOMPARE(unreadableNote(3), QString("3 documents could not be read"));
}

// Gap of 8 on a 1920×1080 screen: an owner ending at 1000 puts the window at 1008; an owner at
// 1000 puts it left at 1000−8−800=192; with no room either side x is clamped to 1920−800=1120; an
// owner at y 900 is lifted to 1080−500=580.
void KeywordSearchWindowTest::placement_besideTheOwnerWhereThereIsRoom() {
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(800, 500);
    const struct {
        QRect owner;
        QPoint at;
    } cases[] = {
        {{0, 0, 1000, 700}, {1008, 0}},       // room on the right
        {{1000, 100, 900, 700}, {192, 100}},  // room on the left only
        {{300, 50, 1400, 700}, {1120, 50}},   // no room: as far right as fits
        {{0, 900, 1000, 700}, {1008, 580}},   // kept on the screen's height
    };
    for (const auto& c : cases)
        QCOMPARE(placeBeside(c.owner, size, screen), c.at);
}

void KeywordSearchWindowTest::results_oneRowPerRecordWithWhereAndHowMany() {
    searchFor("landlord");
    QTRY_COMPARE(label("Result_Count_Label1")->text(), QString("4 hits in 2 records."));
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(table()->item(0, 1)->text(), QString("Landlord's reply"));
    QCOMPARE(table()->item(0, 2)->text(), QString("title, notes, reason"));
    QCOMPARE(table()->item(0, 3)->text(), QString("3"));
    QCOMPARE(table()->item(1, 1)->text(), QString("Letter"));
    QCOMPARE(table()->item(1, 2)->text(), QString("notes"));
    QCOMPARE(table()->item(1, 3)->text(), QString("1"));
    // Every column but the last shows its content whole.
    for (int row = 0; row < table()->rowCount(); ++row)
        for (int column = 0; column < 4; ++column) {
            const QString text = table()->item(row, column)->text();
            QVERIFY2(table()->fontMetrics().horizontalAdvance(text) < table()->columnWidth(column),
                     qPrintable(text));
        }
    QVERIFY(!label("Search_Hint_Label1")->text().isEmpty());
}

// Only the changed Letter file is read again, so the second search counts "1 of 1", not 2. The
// checks straight after searchFor have no retry, so clearing and the first progress text must
// happen before the call returns.
void KeywordSearchWindowTest::search_clearsAtOnceShowsProgressAndKeepsTyping() {
    searchFor("landlord");
    QTRY_COMPARE(table()->rowCount(), 2);

    // A changed notes file must be read again; the reader is held meanwhile.
    writeText(drive_->folder() / "Case/Letter.doc.txt", notes("The tenant paid the deposit."));
    gate_.setOpen(false);
    searchFor("deposit");
    // At once, before the search has done anything.
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(label("Result_Count_Label1")->text(), QString());
    QVERIFY(label("Progress_Label1")->isVisible());
    QCOMPARE(label("Progress_Label1")->text(), QString("Looking for the case's files"));
    QVERIFY(control<QProgressBar>(window(), "Index_ProgressBar1")->isVisible());
    QVERIFY(control<QPushButton>(window(), "Cancel_Button1")->isEnabled());
    QTRY_COMPARE(label("Progress_Label1")->text(), QString("Reading 1 of 1 files"));

    // The window takes typing while the search waits on its file.
    auto* edit = control<QLineEdit>(window(), "Search_Words_Edit1");
    QTest::keyClicks(edit, " paid");
    QCOMPARE(edit->text(), QString("deposit paid"));
    QVERIFY(window().isSearching());

    gate_.setOpen(true);
    QTRY_COMPARE(label("Result_Count_Label1")->text(), QString("1 hit in 1 record."));
    QVERIFY(!label("Progress_Label1")->isVisible());
    QVERIFY(!control<QPushButton>(window(), "Cancel_Button1")->isEnabled());
}

// With the gate shut, the first of the two files blocks, giving "Reading 1 of 2 files". After
// cancelling, the held read is let through; 300 ms later the table is still empty and only that
// one read happened. The next search then reads just the other file, so the count reaches 2 and
// the first file's text is kept.
void KeywordSearchWindowTest::cancel_stopsAndKeepsWhatWasRead() {
    gate_.setOpen(false);
    searchFor("landlord");
    QTRY_COMPARE(label("Progress_Label1")->text(), QString("Reading 1 of 2 files"));
    QTest::mouseClick(control<QPushButton>(window(), "Cancel_Button1"), Qt::LeftButton);
    QVERIFY(!window().isSearching());
    QVERIFY(!label("Progress_Label1")->isVisible());
    QVERIFY(label("Result_Count_Label1")->text().startsWith("Search cancelled."));
    // The stopped search ends after the file it holds, and shows nothing.
    gate_.setOpen(true);
    QTest::qWait(300);
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(label("Result_Count_Label1")->text().startsWith("Search cancelled."));
    QCOMPARE(gate_.reads(), 1);

    // The next search reads only the file not yet read.
    searchFor("landlord");
    QTRY_COMPARE(table()->rowCount(), 2);
    QCOMPARE(gate_.reads(), 2);
}

// The broken PDF is a third record of the same case; its header alone cannot be read as a
// document, yet the other two records are still listed.
void KeywordSearchWindowTest::unreadable_noteListsTheFiles() {
    const store::CaseRegister reg(drive_->folder());
    reg.append(record("Scan", "broken.pdf"));
    writeText(drive_->folder() / "Case/broken.pdf", "%PDF-1.4\nnot really\n");
    searchFor("landlord");
    auto* note = control<QPushButton>(window(), "Unreadable_Button1");
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), QString("1 document could not be read"));
    auto* list = control<QListWidget>(window(), "Unreadable_List1");
    QVERIFY(!list->isVisible());
    QTest::mouseClick(note, Qt::LeftButton);
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().contains("broken.pdf"), qPrintable(list->item(0)->text()));
    QCOMPARE(table()->rowCount(), 2);  // the rest is searched all the same

    // A new search clears the note with the results, and tells it again.
    searchFor("repair");
    QVERIFY(!note->isVisible());
    QTRY_COMPARE(table()->rowCount(), 1);
    QVERIFY(note->isVisible());
}

void KeywordSearchWindowTest::notice_tellsWhatBecameOfTheIndex() {
    // As usual: nothing to say.
    searchFor("landlord");
    QTRY_COMPARE(table()->rowCount(), 2);
    QVERIFY(!label("Index_Notice_Label1")->isVisible());
    // A new window is built for the next search, so the damaged index is met when it is opened
    // afresh.
    window_.reset();

    // A damaged index is set aside and made again, and the window says so.
    writeText(drive_->folder() / std::string(search::CaseIndex::kIndexFileName),
              std::string(5000, 'x'));
    searchFor("landlord");
    QTRY_COMPARE(table()->rowCount(), 2);
    QLabel* notice = label("Index_Notice_Label1");
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->text().contains("set aside"), qPrintable(notice->text()));
    QVERIFY(notice->text().contains(".damaged-"));
}

QTEST_MAIN(KeywordSearchWindowTest)
#include "KeywordSearchWindowTest.moc"

/*
 * Tests the case register, a file of fixed-size records kept in creation order, and
 * TitleReadAhead, which reads the register's titles before they are asked for and hands them over
 * once. record() builds a record for Jane Doe, reference REF1, created by alice, whose file name
 * is the title plus .doc. The fixture makes an empty register before each test. Further tests
 * cover filtered views, duplicate checks, the tests on a record's states and how a stamp cuts its
 * fields.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "StoreTestSupport.h"
#include "store/CaseRegister.h"
#include "store/TitleReadAhead.h"

namespace vantor::store {
namespace {

using ::testing::ElementsAre;
using testing::TempFolder;
using testing::writeBytes;

CaseRecord record(std::string title, std::string client = "Jane Doe", std::string status = "OPEN") {
    CaseRecord r;
    r.client_name = std::move(client);
    r.client_ref = "REF1";
    r.status = std::move(status);
    r.title = title;
    r.file_name = title + ".doc";
    r.file_path = "R:\\Case\\";
    r.file_type = "Document";
    r.case_notes = "Yes";
    r.created_by = "alice";
    return r;
}

class CaseRegisterTest : public ::testing::Test {
protected:
    TempFolder folder;
    CaseRegister reg{folder.path()};

    void SetUp() override { reg.createEmpty(); }
};

TEST_F(CaseRegisterTest, appendsInCreationOrderAndReadsBack) {
    EXPECT_TRUE(reg.readAllTitles().empty());
    // append() returns the new record's position, counting from 0.
    EXPECT_EQ(reg.append(record("b")), 0u);
    EXPECT_EQ(reg.append(record("a")), 1u);
    // Each record takes 1010 bytes, so two make 2020.
    EXPECT_EQ(fs::file_size(reg.path()), 2u * 1010u);
    EXPECT_THAT(reg.readAllTitles(), ElementsAre("b", "a"));
    EXPECT_EQ(reg.readOne(1), record("a"));
}

TEST_F(CaseRegisterTest, findsTheFileWhateverItsLetterCase) {
    TempFolder other;
    // The file's name differs from the register's own only in letter case, and lookup still finds
    // it.
    writeBytes(other / "Vantorwick.Dat", encodeRecord(record("x")));
    CaseRegister found(other.path());
    EXPECT_EQ(found.path().filename(), "Vantorwick.Dat");
    EXPECT_THAT(found.readAllTitles(), ElementsAre("x"));
}

TEST_F(CaseRegisterTest, viewsFilterOneClientsRecordsAndSortIgnoringCase) {
    CaseRecord deletedOpen = record("delta");
    deletedOpen.deleted_by = "bob";
    CaseRecord closedByBob = record("Charlie", "Jane Doe", "CLOSED");
    closedByBob.closed_by = "bob";
    CaseRecord modified = record("echo");
    modified.modified_by = "alice";
    CaseRecord odd = record("foxtrot", "Jane Doe", "PENDING");
    odd.modified_by = "bob";
    CaseRecord otherRef = record("golf");
    otherRef.client_ref = "REF2";
    for (const auto& r : {record("Bravo"), deletedOpen, closedByBob, modified, odd, otherRef,
                          record("hotel", "jane doe"), record("alpha")})
        reg.append(r);

    struct Case {
        RecordView view;
        std::vector<std::string> titles;
    };
    // Open lists the OPEN records of this client and reference, the deleted one included, sorted
    // ignoring case. foxtrot is PENDING, golf has REF2 and hotel another name, so they are left
    // out. Modified takes any record with a modifier, whatever its status. OpenBy matches Open
    // here since alice created every record.
    const Case cases[] = {
        {RecordView::Open, {"alpha", "Bravo", "delta", "echo"}},
        {RecordView::Closed, {"Charlie"}},
        {RecordView::Modified, {"echo", "foxtrot"}},
        {RecordView::Deleted, {"delta"}},
        {RecordView::OpenBy, {"alpha", "Bravo", "delta", "echo"}},
        {RecordView::ClosedBy, {}},
        {RecordView::ModifiedBy, {"echo"}},
        {RecordView::DeletedBy, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reg.viewTitles(c.view, "Jane Doe", "REF1", "alice"), c.titles)
            << "view " << static_cast<int>(c.view);
    }
    EXPECT_THAT(reg.viewTitles(RecordView::ClosedBy, "Jane Doe", "REF1", "bob"),
                ElementsAre("Charlie"));
    EXPECT_THAT(reg.viewTitles(RecordView::DeletedBy, "Jane Doe", "REF1", "bob"),
                ElementsAre("delta"));
    // The client's name is compared exactly: another letter case lists nothing else.
    EXPECT_THAT(reg.viewTitles(RecordView::Open, "jane doe", "REF1", "alice"),
                ElementsAre("hotel"));
}

TEST_F(CaseRegisterTest, duplicateCheckTestsTitleThenFileNameOnEveryRecordIncludingDeleted) {
    CaseRecord deleted = record("Statement");
    deleted.deleted_by = "bob";
    reg.append(deleted);
    reg.append(record("Letter"));

    // The deleted record still blocks its title.
    EXPECT_EQ(reg.findDuplicate("Statement", "new.doc"), CreationRefusal::DuplicateTitle);
    EXPECT_EQ(reg.findDuplicate("Other", "Letter.doc"), CreationRefusal::DuplicateFileName);
    // Title first on each record: the first record's file name wins over the
    // second record's title.
    EXPECT_EQ(reg.findDuplicate("Letter", "Statement.doc"), CreationRefusal::DuplicateFileName);
    // Letter case counts.
    EXPECT_EQ(reg.findDuplicate("statement", "letter.doc"), CreationRefusal::None);
    // A title longer than the field is compared as it would be stored.
    CaseRecord longTitle = record(std::string(300, 'L'));
    reg.append(longTitle);
    // Both titles are cut to the field's width before they are compared, so 300 and 280 L's meet.
    EXPECT_EQ(reg.findDuplicate(std::string(280, 'L'), "x"), CreationRefusal::DuplicateTitle);
}

TEST_F(CaseRegisterTest, anExistingNotesFileBlocksANewRecordForTheDocument) {
    CaseRecord r = record("Statement");
    // The file path points into the test folder, so the notes file name (path, file name and .txt)
    // lands there.
    r.file_path = folder.path().string() + "/";
    EXPECT_EQ(checkNewRecord(reg, r), CreationRefusal::None);
    writeBytes(folder / "Statement.doc.txt", "{\\rtf1 }");
    // A notes file for the document already exists, so the record is refused though the register
    // holds no duplicate.
    EXPECT_EQ(checkNewRecord(reg, r), CreationRefusal::NotesFileExists);
}

TEST_F(CaseRegisterTest, titlesReadAheadAreHandedOverOnceAndOnlyForTheirFolder) {
    reg.append(record("b"));
    reg.append(record("a"));
    std::atomic<bool> told = false;
    // The callback is to run when the read has finished, and it has run by the time take()
    // returns.
    TitleReadAhead ahead(folder.path(), [&told] { told = true; });
    EXPECT_TRUE(ahead.started());
    // expectedTitles() reports the register's two records before the titles are taken.
    EXPECT_EQ(ahead.expectedTitles(), 2u);
    const std::optional<TitleList> titles = ahead.take(folder.path());
    ASSERT_TRUE(titles);
    EXPECT_THAT(*titles, ElementsAre("b", "a"));
    EXPECT_TRUE(told) << "the end of the read not told";
    // A second take() gets nothing, so the same titles are never handed out twice.
    EXPECT_FALSE(ahead.take(folder.path())) << "the same titles handed over twice";

    TempFolder other;
    TitleReadAhead elsewhere(folder.path());
    // take() for another folder gets nothing, and the read-ahead then reports it has not started.
    EXPECT_FALSE(elsewhere.take(other.path()));
    EXPECT_FALSE(elsewhere.started());
}

TEST(TitleReadAhead, leavesAFailedReadToTheCaller) {
    TempFolder missing;
    TempFolder notAFile;
    fs::create_directory(notAFile / "vantorwick.dat");
    // A missing register and a folder in its place both leave expectedTitles() at 0 and take()
    // empty, so the caller reads and meets the error itself.
    for (const TempFolder* folder : {&missing, &notAFile}) {
        TitleReadAhead ahead(folder->path());
        EXPECT_EQ(ahead.expectedTitles(), 0u);
        EXPECT_FALSE(ahead.take(folder->path()));
    }
}

TEST(TitleReadAhead, readsNothingWhileATestFileSystemStandsIn) {
    // The stand-ins record what reaches them on one thread only.
    TempFolder folder;
    CaseRegister(folder.path()).createEmpty();
    // faulty lives until the test ends, so the read-ahead is built while it is in place.
    testing::FaultyFileSystem faulty;
    TitleReadAhead ahead(folder.path());
    EXPECT_FALSE(ahead.started());
    EXPECT_FALSE(ahead.take(folder.path()));
}

TEST(CaseRecordStates, areIndependentOfEachOther) {
    CaseRecord r = record("x", "c", "CLOSED");
    r.deleted_by = "bob";
    EXPECT_TRUE(isClosed(r));
    EXPECT_TRUE(isDeleted(r));
    EXPECT_FALSE(isOpen(r));
    EXPECT_FALSE(isModified(r));
    // Status is compared case-sensitively: Open is neither OPEN nor CLOSED.
    r.status = "Open";  // only the exact text counts
    EXPECT_FALSE(isOpen(r));
    EXPECT_FALSE(isClosed(r));
    // The notes file name is the file path, the file name and .txt run together.
    EXPECT_EQ(notesFileName(record("s")), "R:\\Case\\s.doc.txt");
}

TEST(Stamp, cutsTheNameAndKeepsHoursAndMinutes) {
    // The name is cut to its first ten letters, the date is day/month/year, and the time drops the
    // seconds and pads to two digits.
    const Stamp s = makeStamp("administrator", {2008, 12, 25, 9, 5, 59});
    EXPECT_EQ(s.by, "administra");
    EXPECT_EQ(s.date, "25/12/2008");
    EXPECT_EQ(s.at, "09:05");
}

}  // namespace
}  // namespace vantor::store

/*
 * Tests CaseIndex and the command-line search against a temporary drive that SetUp fills with
 * register records, RTF notes files, a generated PDF and an amendment log entry, with VANTORWICK_R
 * pointing at that drive. Most tests call refresh and then find or countHits, and check record
 * numbers, hit places, marked context and refresh statistics. Command-line tests run
 * VANTOR_SEARCH_PROGRAM through popen and compare stdout, stderr and exit status. Others delete,
 * damage, lock or write-protect the index file between CaseIndex instances and check that it is
 * rebuilt, waited for, set aside or kept elsewhere.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/tests/TestSupport.h"
#include "search/CaseIndex.h"
#include "search/DocumentText.h"
#include "search/RecordHits.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"

namespace vantor::search {
namespace {

namespace fs = std::filesystem;
using platform::test::TempFolder;
using platform::test::writeFile;

// A one-page PDF whose page shows `text` in Helvetica.
std::string pdfShowing(const std::string& text) {
    // The text goes unescaped into a PDF literal string, so callers pass text without parentheses
    // or backslashes.
    const std::string stream = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // Objects are numbered from 1 in array order, so the Catalog is 1, Pages 2, Page 3, contents 4
    // and the font 5, as their references assume. Each object's byte offset is recorded for the
    // cross-reference table.
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Six entries: the free head object 0 and the five objects. Each entry must be exactly 20
    // bytes: 10 digits, a blank, 5 digits, a blank, 'n', a blank and a newline. The buffer holds
    // 21 to leave room for the terminator.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // startxref gives the byte offset of the "xref" keyword recorded above.
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Runs a shell command; its standard output and error together.
std::string shell(const std::string& command, int& status) {
    // 2>&1 merges the command's stderr into the pipe. WEXITSTATUS of pclose's result is the
    // command's exit code.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    status = WEXITSTATUS(::pclose(pipe));
    return out;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string rtf(const std::string& body) {
    // ansicpg1252 declares Windows-1252, so escapes such as \'e9 in the body are read as that code
    // page.
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "\\par}";
}

// A small case: three records with notes, a PDF document and a log entry.
class CaseIndexTest : public ::testing::Test {
protected:
    // Records 0 and 1 are Documents and record 2 is a Dummy with no file. Notes live in the file
    // name plus ".txt". The log entry matches record 0 by client, reference and title.
    void SetUp() override {
        fs::create_directories(drive / "Case");
        store::CaseRegister reg(drive.path());
        reg.createEmpty();
        add(reg, "Letter to the court", "Smith", "REF-1", "letter.doc", "Document");
        add(reg, "Witness statement", "Jones", "REF-2", "witness.pdf", "Document");
        add(reg, "Phone call \"urgent\" C++", "Smith", "REF-1", "call", "Dummy");
        writeFile(drive / "Case/letter.doc.txt", rtf("The landlord refused the repair."));
        writeFile(drive / "Case/witness.pdf", pdfShowing("The neighbour saw the flood"));
        writeFile(drive / "Case/witness.pdf.txt", rtf("Statement taken at the caf\\'e9."));
        store::AmendmentLog(drive.path())
            .append({"Smith", "REF-1", "Letter to the court", "anna", "01/12/2026", "10:00:00",
                     "Corrected the hearing date"});
    }

    void add(const store::CaseRegister& reg, std::string title, std::string client, std::string ref,
             std::string file, std::string type) {
        store::CaseRecord r;
        r.title = std::move(title);
        r.client_name = std::move(client);
        r.client_ref = std::move(ref);
        r.status = "OPEN";
        r.file_name = std::move(file);
        // R: is resolved through VANTORWICK_R, which the productFolder member sets to the
        // temporary drive.
        r.file_path = "R:\\Case\\";
        r.file_type = std::move(type);
        r.case_notes = "Yes";
        reg.append(r);
    }

    CaseIndex index() { return CaseIndex(drive.path(), documentText); }

    TempFolder drive;
    // Declared after drive, so it is built after it and can read drive.path().
    platform::test::ScopedEnvironment productFolder{"VANTORWICK_R", drive.path().string()};
};

// Each word set must give exactly one hit, at the expected record and place, with kHitStart and
// kHitEnd around the matched word in the context.
TEST_F(CaseIndexTest, findsEveryKindOfText) {
    struct Case {
        const char* words;
        int record;
        HitPlace place;
        const char* marked;  // the hit as the context marks it
    } cases[] = {
        {"court", 0, HitPlace::Title, "court"},
        {"jones", 1, HitPlace::Client, "Jones"},
        {"landlord repair", 0, HitPlace::Notes, "landlord"},
        {"cafe", 1, HitPlace::Notes, "caf\xC3\xA9"},  // accents ignored
        {"hearing", 0, HitPlace::Reason, "hearing"},
        {"neighbour flood", 1, HitPlace::Document, "neighbour"},
    };
    CaseIndex case_ = index();
    case_.refresh();
    for (const auto& c : cases) {
        const auto hits = case_.find(c.words);
        ASSERT_EQ(hits.size(), 1u) << c.words;
        EXPECT_EQ(hits[0].recordNumber, c.record) << c.words;
        EXPECT_EQ(hits[0].place, c.place) << c.words;
        EXPECT_NE(hits[0].context.find(std::string(1, kHitStart) + c.marked + kHitEnd),
                  std::string::npos)
            << c.words << ": " << hits[0].context;
    }
    EXPECT_TRUE(case_.find("nothing-like-this").empty());
    // A capitalised word matches too, because case is ignored.
    EXPECT_EQ(case_.find("Letter").at(0).title, "Letter to the court");
}

TEST_F(CaseIndexTest, readsAgainOnlyWhatChanged) {
    CaseIndex case_ = index();
    // The first refresh finds no index and builds one. The second finds nothing changed and reads
    // no file.
    EXPECT_TRUE(case_.refresh().rebuilt);
    EXPECT_EQ(case_.refresh().filesRead, 0);

    // Edited by a word processor behind the program's back.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    writeFile(drive / "Case/letter.doc.txt", rtf("The tenant paid the deposit."));
    const RefreshStats stats = case_.refresh();
    EXPECT_EQ(stats.filesRead, 1);
    EXPECT_FALSE(stats.rebuilt);
    EXPECT_TRUE(case_.find("landlord").empty());
    ASSERT_EQ(case_.find("deposit").size(), 1u);

    fs::remove(drive / "Case/letter.doc.txt");
    // A notes file that vanished is counted as dropped, and its words leave the index.
    EXPECT_EQ(case_.refresh().filesDropped, 1);
    EXPECT_TRUE(case_.find("deposit").empty());
}

// A word processor may save text of the same length: the later time alone
// says the file must be read again.
TEST_F(CaseIndexTest, aSameLengthEditWithALaterTimeIsReadAgain) {
    CaseIndex case_ = index();
    case_.refresh();
    const fs::path notes = drive / "Case/letter.doc.txt";
    const auto before = fs::file_size(notes);
    const auto written = fs::last_write_time(notes);
    writeFile(notes, rtf("The landlord refused the roofer."));
    ASSERT_EQ(fs::file_size(notes), before);
    // The time is moved forward explicitly, by two seconds, so that the size alone cannot hide the
    // change even on coarse timestamps.
    fs::last_write_time(notes, written + std::chrono::seconds(2));
    EXPECT_EQ(case_.refresh().filesRead, 1);
    EXPECT_EQ(case_.find("roofer").size(), 1u);
    EXPECT_TRUE(case_.find("repair").empty());
}

TEST_F(CaseIndexTest, hitsFollowRecordsWhenTheRegisterChanges) {
    CaseIndex case_ = index();
    case_.refresh();
    // The first record purged: every later record moves up one.
    store::CaseRegister(drive.path()).replaceWhole("vantorwick.new", [n = 0](char*) mutable {
        return n++ != 0;
    });
    case_.refresh();
    const auto notes = case_.find("taken cafe");
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].recordNumber, 0);
    EXPECT_EQ(notes[0].title, "Witness statement");
    EXPECT_TRUE(case_.find("landlord").empty());  // its record is gone
    EXPECT_TRUE(case_.find("hearing").empty());   // so is its log entry's record
}

TEST_F(CaseIndexTest, aDeletedOrDamagedIndexIsRebuilt) {
    {
        CaseIndex case_ = index();
        case_.refresh();
    }
    // A missing index is made again. Plain text written over the index file must also lead to a
    // rebuild.
    fs::remove(drive / CaseIndex::kIndexFileName);
    {
        CaseIndex case_ = index();
        EXPECT_TRUE(case_.refresh().rebuilt);
        EXPECT_EQ(case_.find("landlord").size(), 1u);
    }
    writeFile(drive / CaseIndex::kIndexFileName, "not an index at all, just text");
    CaseIndex case_ = index();
    EXPECT_TRUE(case_.refresh().rebuilt);
    EXPECT_EQ(case_.find("neighbour").size(), 1u);
}

TEST_F(CaseIndexTest, wordsAreSearchedLiterally) {
    CaseIndex case_ = index();
    case_.refresh();
    // FTS5 operators, column filters, prefix stars and SQL fragments must all be taken as words to
    // look for. None may throw.
    for (const char* hostile : {"\"", "\"\"", "AND", "OR NOT", "title:court", "NEAR(a b)", "*",
                                "^court", "court*", "'); DROP TABLE words; --", "(", "-"}) {
        EXPECT_NO_THROW(case_.find(hostile)) << hostile;
    }
    // The star must not widen the search beyond the word court.
    EXPECT_TRUE(case_.find("court*").size() <= 1u);
    EXPECT_EQ(case_.find("\"urgent\"").size(), 1u);
    // NOT is searched as a word, and no text holds that word.
    EXPECT_TRUE(case_.find("NOT").empty());
    EXPECT_TRUE(case_.find("title:court").empty());
}

TEST(LiteralQueryTest, quotesEveryWord) {
    // Each blank-separated word is wrapped in double quotes, with its own quotes doubled. A query
    // of only blanks gives an empty string.
    EXPECT_EQ(literalQuery("  a  \"b\"  "), "\"a\" \"\"\"b\"\"\"");
    EXPECT_EQ(literalQuery("   "), "");
}

// What a run of the command-line search printed.
struct SearchRun {
    std::string out, err;
    int status = -1;
};

SearchRun runSearch(const std::string& arguments) {
    TempFolder scratch;
    const fs::path errFile = scratch / "stderr";
    // stderr goes to a file so the test can check stdout and stderr apart.
    const std::string command =
        std::string(VANTOR_SEARCH_PROGRAM) + " " + arguments + " 2>'" + errFile.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    SearchRun run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.out.append(buffer, n);
    run.status = WEXITSTATUS(::pclose(pipe));
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(CaseIndexTest, commandLinePrintsOneLinePerHitAndTellsWhenNothingIsFound) {
    // The folder is quoted for the shell, and the trailing blank separates it from the words.
    const std::string folder = "'" + drive.path().string() + "' ";
    SearchRun run = runSearch(folder + "landlord");
    // Record number, title, place and context, tab-separated, with the hit shown in brackets.
    EXPECT_EQ(run.out, "0\tLetter to the court\tnotes\tThe [landlord] refused the repair.\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    run = runSearch(folder + "nowhere");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
    // The value is missing, not a number or negative, or a valid limit is given with no search
    // words: each of these exits with 2 and a message.
    for (const char* bad : {"--limit", "--limit x ", "--limit -1 ", "--limit 3"}) {
        run = runSearch(std::string(bad) + " " + folder);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("vantor search"), std::string::npos) << bad;
    }
}

// More hits than any page of results: one record amended 1,100 times.
TEST_F(CaseIndexTest, everyHitIsGivenAndTheCommandLineSaysWhenItShowsFewer) {
    // The amendments all belong to record 1, so one record gets 1,100 reason hits.
    constexpr int kHits = 1100;
    const store::AmendmentLog log(drive.path());
    for (int i = 0; i < kHits; ++i)
        log.append({"Jones", "REF-2", "Witness statement", "anna", "01/12/2026", "10:00:00",
                    "Adjourned hearing number " + std::to_string(i)});
    CaseIndex case_ = index();
    case_.refresh();
    EXPECT_EQ(case_.find("adjourned").size(), std::size_t(kHits));
    EXPECT_EQ(case_.countHits("adjourned"), kHits);
    // A limit caps what find returns, while countHits still counts every hit.
    EXPECT_EQ(case_.find("adjourned", 7).size(), 7u);
    EXPECT_EQ(case_.countHits("nowhere"), 0);

    const std::string folder = "'" + drive.path().string() + "' ";
    SearchRun all = runSearch(folder + "adjourned");
    EXPECT_EQ(linesOf(all.out).size(), std::size_t(kHits));
    EXPECT_EQ(all.err, "");
    SearchRun few = runSearch("--limit 5 " + folder + "adjourned");
    EXPECT_EQ(linesOf(few.out).size(), 5u);
    EXPECT_EQ(few.err, "vantor search: first 5 of 1100 hits\n");
    EXPECT_EQ(few.status, 0);
    // A limit above the count says nothing more.
    EXPECT_EQ(runSearch("--limit 5000 " + folder + "adjourned").err, "");
}

TEST_F(CaseIndexTest, hitsComeBestFirstAndGatherByRecord) {
    // The long notes mention the word only once, and the new record 3 has it twice in a short
    // title, so the title hit ranks first. Record 1 gets a notes hit and a reason hit.
    writeFile(drive / "Case/witness.pdf.txt",
              rtf("A long statement about many things: the weather, the street, the car, the "
                  "neighbours, the shop, the bus, the school, and once the tribunal."));
    store::CaseRegister reg(drive.path());
    add(reg, "Tribunal tribunal bundle", "Smith", "REF-1", "bundle", "Dummy");
    store::AmendmentLog(drive.path())
        .append({"Jones", "REF-2", "Witness statement", "anna", "02/12/2026", "11:00:00",
                 "Sent to the tribunal"});
    CaseIndex case_ = index();
    case_.refresh();
    const auto hits = case_.find("tribunal");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].recordNumber, 3);  // twice in a short title ranks first
    EXPECT_EQ(hits[0].place, HitPlace::Title);

    // groupByRecord keeps the records in best-first order but lists each record's places in a
    // fixed place order. hitToOpen prefers a notes hit.
    const auto records = groupByRecord(hits);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].recordNumber, 3);
    EXPECT_EQ(records[0].places(), "title");
    EXPECT_EQ(records[1].recordNumber, 1);
    EXPECT_EQ(records[1].title, "Witness statement");
    EXPECT_EQ(records[1].hits.size(), 2u);
    EXPECT_EQ(records[1].places(), "notes, reason");  // in the order of places
    EXPECT_EQ(records[1].hitToOpen().place, HitPlace::Notes);
}

TEST(RecordHitsTest, placesSayWhichTextWasRecognised) {
    auto hit = [](HitPlace place, bool recognised) {
        Hit h;
        h.recordNumber = 4;
        h.place = place;
        h.recognised = recognised;
        return h;
    };
    const auto records =
        groupByRecord({hit(HitPlace::Document, true), hit(HitPlace::Title, false)});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].places(), "title, document (recognised text)");
    EXPECT_EQ(records[0].hitToOpen().place, HitPlace::Document);  // no notes hit: the best
}

TEST_F(CaseIndexTest, symbolsAreSearchedAsWritten) {
    // Titles are kept in Windows-1252: \x80 is the euro, \xA3 the pound, \xA7 the section.
    store::CaseRegister reg(drive.path());
    // The literal is split so that the escape \x80 does not take the following 5 as another hex
    // digit.
    add(reg,
        "Deposit of \x80"
        "5 returned",
        "Smith", "REF-1", "deposit", "Dummy");
    add(reg, "5 witnesses heard", "Smith", "REF-1", "witnesses", "Dummy");
    add(reg,
        "Fee of \xA3"
        "120 and 5% interest under \xA7 12",
        "Smith", "REF-1", "fee", "Dummy");
    CaseIndex case_ = index();
    case_.refresh();
    struct Case {
        const char* words;
        std::vector<int> records;
    } cases[] = {
        {"\xE2\x82\xAC"
         "5",
         {3}},  // not the bare 5 of record 4
        {"\xE2\x82\xAC", {3}},
        {"5", {3, 4, 5}},  // a number is found with or without its symbol
        {"\xC2\xA3"
         "120",
         {5}},
        {"$120", {}},  // another currency is another word
        {"5%", {5}},
        {"\xC2\xA7"
         "12",
         {5}},
        {"C++", {2}},
    };
    for (const Case& c : cases) {
        std::vector<int> found;
        for (const Hit& hit : case_.find(c.words))
            found.push_back(hit.recordNumber);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.records) << c.words;
    }
    const auto euro = case_.find(
        "\xE2\x82\xAC"
        "5");
    ASSERT_EQ(euro.size(), 1u);
    // The context shows the symbol in the same UTF-8 form the query used.
    EXPECT_NE(euro[0].context.find("\xE2\x82\xAC"), std::string::npos) << euro[0].context;
}

TEST_F(CaseIndexTest, anIndexOfAnEarlierVersionIsMadeAgainOnce) {
    // Each round stamps an older user_version onto a good index. The next open must rebuild it,
    // and the open after that must not.
    for (int earlier : {1, 2}) {
        {
            CaseIndex case_ = index();
            case_.refresh();
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((drive / CaseIndex::kIndexFileName).c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(earlier) + ";").c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        {
            CaseIndex case_ = index();
            EXPECT_TRUE(case_.refresh().rebuilt) << earlier;
            EXPECT_EQ(case_.find("landlord").size(), 1u) << earlier;
        }
        CaseIndex again = index();
        EXPECT_FALSE(again.refresh().rebuilt) << earlier;
    }
}

// Records what a refresh tells, and asks it to stop after `stopAfter` files.
struct RecordingObserver : RefreshObserver {
    std::vector<std::string> told;
    int stopAfter = -1;
    int read = 0;
    void lookingForFiles() override { told.push_back("looking"); }
    void reading(int done, int total, const fs::path& file) override {
        told.push_back(std::to_string(done) + "/" + std::to_string(total) + " " +
                       file.filename().string());
        ++read;
    }
    void unreadable(const fs::path& file, const std::string&) override {
        told.push_back("unreadable " + file.filename().string());
    }
    // Once the number of reading calls reaches stopAfter, the refresh is asked to stop. A negative
    // stopAfter never stops it.
    bool cancelRequested() const override { return stopAfter >= 0 && read >= stopAfter; }
};

TEST_F(CaseIndexTest, refreshTellsHowFarItGotAndStopsWhenAsked) {
    CaseIndex case_ = index();
    RecordingObserver stopping;
    stopping.stopAfter = 1;
    const RefreshStats stopped = case_.refresh(&stopping);
    EXPECT_TRUE(stopped.cancelled);
    ASSERT_EQ(stopping.told.size(), 2u);
    EXPECT_EQ(stopping.told[0], "looking");
    // Three files are waiting: the letter notes, the witness PDF and the witness notes. With
    // stopAfter 1, only the first reading call happens.
    EXPECT_EQ(stopping.told[1].substr(0, 4), "0/3 ");

    // What was read is kept; the rest is read next time, and nothing after.
    RecordingObserver rest;
    const RefreshStats resumed = case_.refresh(&rest);
    EXPECT_FALSE(resumed.cancelled);
    // Only the two unread files are read on the next refresh. Their names are taken from the
    // output, so the test does not fix their order.
    EXPECT_EQ(rest.told, (std::vector<std::string>{"looking", "0/2 " + rest.told[1].substr(4),
                                                   "1/2 " + rest.told[2].substr(4)}));
    EXPECT_EQ(case_.find("landlord").size(), 1u);
    EXPECT_EQ(case_.find("neighbour").size(), 1u);
    EXPECT_EQ(case_.find("cafe").size(), 1u);
    EXPECT_EQ(case_.refresh().filesRead, 0);
}

TEST_F(CaseIndexTest, unreadableDocumentsAreNamedOnceWithoutTheLibrarysNoise) {
    store::CaseRegister reg(drive.path());
    add(reg, "Scan from the printer", "Smith", "REF-1", "broken.pdf", "Document");
    add(reg, "Mislabelled", "Smith", "REF-1", "notapdf.pdf", "Document");
    // A header and an object but no page tree, no cross-reference table.
    writeFile(drive / "Case/broken.pdf",
              "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n");
    writeFile(drive / "Case/notapdf.pdf", "just some text, not a PDF at all");

    {
        CaseIndex case_ = index();
        RecordingObserver first;
        case_.refresh(&first);
        // Each broken file is reported once. The second refresh reports no reading and no
        // unreadable file, yet unreadableFiles still lists both.
        EXPECT_EQ(std::count(first.told.begin(), first.told.end(), "unreadable broken.pdf"), 1);
        EXPECT_EQ(std::count(first.told.begin(), first.told.end(), "unreadable notapdf.pdf"), 1);
        auto unreadable = case_.unreadableFiles();
        ASSERT_EQ(unreadable.size(), 2u);
        EXPECT_EQ(unreadable[0].file, drive / "Case/broken.pdf");
        EXPECT_FALSE(unreadable[0].reason.empty());
        // Not read again, but still known as unread.
        RecordingObserver second;
        case_.refresh(&second);
        EXPECT_EQ(second.told, std::vector<std::string>{"looking"});
        EXPECT_EQ(case_.unreadableFiles().size(), 2u);
    }

    // The command line names each once, and nothing else reaches stderr,
    // whether it reads them (a new index) or remembers them.
    fs::remove(drive / CaseIndex::kIndexFileName);
    const std::string folder = "'" + drive.path().string() + "' ";
    for (int pass = 0; pass < 2; ++pass) {
        const SearchRun run = runSearch(folder + "neighbour");
        EXPECT_EQ(run.out.substr(0, 2), "1\t");
        const auto lines = linesOf(run.err);
        ASSERT_EQ(lines.size(), 2u) << run.err;
        EXPECT_EQ(
            lines[0].rfind(
                "vantor search: could not read " + (drive / "Case/broken.pdf").string() + ": ", 0),
            0u)
            << lines[0];
        EXPECT_EQ(
            lines[1].rfind(
                "vantor search: could not read " + (drive / "Case/notapdf.pdf").string() + ": ", 0),
            0u)
            << lines[1];
    }

    // Mended, it is read and found.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After the sleep, a valid PDF with a later time is read again and leaves the unreadable list.
    writeFile(drive / "Case/broken.pdf", pdfShowing("Mended at last"));
    CaseIndex case_ = index();
    case_.refresh();
    EXPECT_EQ(case_.unreadableFiles().size(), 1u);
    EXPECT_EQ(case_.find("mended").size(), 1u);

    // Gone from the drive (its record still names it): no longer named.
    fs::remove(drive / "Case/notapdf.pdf");
    // A file gone from the drive is no longer listed, even though its record still names it.
    case_.refresh();
    EXPECT_TRUE(case_.unreadableFiles().empty());
}

// Stored paths in another letter case than the files, the search run from
// another drive laid out the same way: only this drive's files are found.
TEST_F(CaseIndexTest, findsTheCasesOwnFilesFromAnyFolderWhateverTheLetterCase) {
    // The folder and file now differ in letter case from the stored paths. With VANTORWICK_R
    // unset, R: must resolve to the folder given, not to the working folder, whose lowercase Case
    // holds other text.
    fs::rename(drive / "Case/letter.doc.txt", drive / "Case/LETTER.DOC.TXT");
    fs::rename(drive / "Case", drive / "CASE");
    TempFolder elsewhere;
    writeFile(elsewhere / "Case/letter.doc.txt", rtf("The landlord of another case."));
    writeFile(elsewhere / "Case/witness.pdf.txt", rtf("Elsewhere only."));
    platform::test::ScopedEnvironment noSetting{"VANTORWICK_R", std::nullopt};
    const fs::path startedIn = fs::current_path();
    ::chdir(elsewhere.path().c_str());
    {
        CaseIndex case_ = index();
        case_.refresh();
        const auto hits = case_.find("landlord");
        ASSERT_EQ(hits.size(), 1u);
        // CaseIndex's context carries the raw markers; only the command line turns them into
        // brackets.
        EXPECT_EQ(hits[0].context, "The \x02landlord\x03 refused the repair.");
        EXPECT_EQ(case_.find("neighbour").size(), 1u);  // the document too
        EXPECT_TRUE(case_.find("elsewhere").empty());
    }
    ::chdir(startedIn.c_str());
    int status = -1;
    const std::string out =
        shell("cd " + quoted(elsewhere.path()) + " && " + VANTOR_SEARCH_PROGRAM + " " +
                  quoted(drive.path()) + " landlord",
              status);
    EXPECT_EQ(out, "0\tLetter to the court\tnotes\tThe [landlord] refused the repair.\n");
    EXPECT_EQ(status, 0);
}

TEST_F(CaseIndexTest, findsTheFilesOfRecordsWhoseNamesHoldAccents) {
    // The register holds the name in Windows-1252 and the disk holds it in UTF-8, and the two must
    // still be matched.
    add(store::CaseRegister(drive.path()), "Receipt", "Smith", "REF-1", "Caf\xE9 bill.doc",
        "Document");  // stored in Windows-1252
    writeFile(drive / "Case/Caf\xC3\xA9 bill.doc.txt", rtf("Paid the waiter."));  // UTF-8 on disk
    CaseIndex case_ = index();
    case_.refresh();
    const auto hits = case_.find("waiter");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].recordNumber, 3);
}

TEST_F(CaseIndexTest, aFileRenamedOrMadeLaterIsFoundThoughTheRegisterIsUnchanged) {
    CaseIndex case_ = index();
    case_.refresh();
    fs::rename(drive / "Case/letter.doc.txt", drive / "Case/Letter.Doc.TXT");
    writeFile(drive / "Case/call.txt", rtf("Rang the bailiff."));  // the Dummy record's notes
    const RefreshStats stats = case_.refresh();
    // Two files are read: the renamed notes, indexed once under the new name, and the Dummy
    // record's new notes file, named file name plus ".txt".
    EXPECT_EQ(stats.filesRead, 2);
    EXPECT_EQ(case_.find("landlord").size(), 1u);  // once, not twice
    const auto hits = case_.find("bailiff");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].recordNumber, 2);
    EXPECT_EQ(case_.refresh().filesRead, 0);
}

TEST_F(CaseIndexTest, searchesStartedTogetherOnANewIndexAllSucceed) {
    for (int round = 0; round < 3; ++round) {
        fs::remove(drive / CaseIndex::kIndexFileName);
        std::string command;
        // Eight searches start at once on a missing index. A failing one echoes "failed", so any
        // output at all marks a failure.
        for (int i = 0; i < 8; ++i)
            command += "(" + std::string(VANTOR_SEARCH_PROGRAM) + " " + quoted(drive.path()) +
                       " landlord >/dev/null || echo failed) & ";
        int status = -1;
        EXPECT_EQ(shell(command + "wait", status), "") << "round " << round;
    }
}

TEST_F(CaseIndexTest, anIndexBusyWithAnotherSearchIsWaitedForAndNeverThrownAway) {
    CaseIndex case_ = index();
    case_.refresh();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((drive / CaseIndex::kIndexFileName).c_str(), &other), SQLITE_OK);
    // The second connection holds an exclusive lock for 400 ms. The refresh must wait for it
    // rather than fail or rebuild.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    writeFile(drive / "Case/call.txt", rtf("Rang the bailiff."));
    EXPECT_NO_THROW(case_.refresh());
    finisher.join();
    EXPECT_EQ(case_.find("bailiff").size(), 1u);

    // Held past the wait: an error, and the index is left as it was.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // With a 100 ms wait and the lock still held, refresh throws FileError. After the commit, only
    // the changed note is read, so the earlier content was kept.
    case_.setBusyTimeout(std::chrono::milliseconds(100));
    writeFile(drive / "Case/call.txt", rtf("Rang the sheriff."));
    EXPECT_THROW(case_.refresh(), vantor::FileError);
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(case_.refresh().filesRead, 1);  // only the note: nothing was lost
    EXPECT_EQ(case_.find("sheriff").size(), 1u);
}

TEST_F(CaseIndexTest, aDamagedIndexOfAnyKindIsSetAsideAndMadeAgain) {
    TempFolder outside;
    writeFile(outside / "precious.db", "not to be touched");
    const fs::path indexFile = drive / CaseIndex::kIndexFileName;
    const struct Case {
        const char* kind;
        std::function<void()> make;
    } cases[] = {
        {"garbage", [&] { writeFile(indexFile, std::string(5000, 'x')); }},
        {"folder", [&] { writeFile(indexFile / "inside", "a file"); }},
        {"link", [&] { fs::create_symlink(outside / "precious.db", indexFile); }},
        {"pipe", [&] { ::mkfifo(indexFile.c_str(), 0600); }},
        {"cut short", [&] {
             { CaseIndex(drive.path(), documentText).refresh(); }
             // Halving a valid index's file leaves it cut short.
             fs::resize_file(indexFile, fs::file_size(indexFile) / 2);
         }},
    };
    for (const auto& c : cases) {
        // Removes the index and everything starting with its name, such as journals and set-aside
        // copies, so each kind of damage leaves exactly one set-aside copy.
        for (const auto& entry : fs::directory_iterator(drive.path()))
            if (entry.path().filename().string().starts_with(CaseIndex::kIndexFileName))
                fs::remove_all(entry.path());
        c.make();
        CaseIndex case_ = index();
        case_.refresh();
        EXPECT_EQ(case_.find("landlord").size(), 1u) << c.kind;
        // symlink_status checks the new index itself, so a link left in its place would fail. The
        // link's target must stay unchanged.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(indexFile))) << c.kind;
        int setAside = 0;
        for (const auto& entry : fs::directory_iterator(drive.path()))
            setAside += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(setAside, 1) << c.kind;
        EXPECT_NE(case_.notice().find("set aside"), std::string::npos) << c.kind;
        EXPECT_EQ(platform::test::readFile(outside / "precious.db"), "not to be touched");
    }
}

// Indexes set aside do not pile up on a drive whose index keeps being damaged.
TEST_F(CaseIndexTest, onlyTheIndexSetAsideLastIsKept) {
    const fs::path indexFile = drive / CaseIndex::kIndexFileName;
    const std::string name(CaseIndex::kIndexFileName);
    // Older set-aside files with their journal, a set-aside folder, and a file in Case whose name
    // merely looks alike. Only the old set-aside files directly beside the index may be removed.
    writeFile(drive / (name + ".damaged-20250101-000000-11"), "older");
    writeFile(drive / (name + ".damaged-20250101-000000-11-journal"), "older");
    writeFile(drive / (name + ".damaged-20260101-000000-12"), "old");
    writeFile(drive / (name + ".damaged-20240101-000000-13/kept.txt"), "a folder");
    writeFile(drive / "Case/letter.doc.damaged-20250101-000000-11", "not an index");
    writeFile(indexFile, std::string(5000, 'x'));
    CaseIndex case_ = index();
    case_.refresh();
    EXPECT_EQ(case_.find("landlord").size(), 1u);

    std::vector<std::string> setAside;
    for (const auto& entry : fs::directory_iterator(drive.path()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            setAside.push_back(entry.path().filename().string());
    std::sort(setAside.begin(), setAside.end());
    // Left beside the index: the folder, and the copy set aside now, which the notice names and
    // which holds the damaged content.
    ASSERT_EQ(setAside.size(), 2u);
    EXPECT_EQ(setAside[0], name + ".damaged-20240101-000000-13");  // a folder stays
    EXPECT_NE(case_.notice().find(setAside[1]), std::string::npos) << case_.notice();
    EXPECT_EQ(platform::test::readFile(drive / setAside[1]), std::string(5000, 'x'));
    EXPECT_TRUE(fs::exists(drive / "Case/letter.doc.damaged-20250101-000000-11"));
}

// A drive that cannot be written: the index goes to the user's cache folder,
// or into memory when that cannot be written either, and the search says so.
TEST_F(CaseIndexTest, onADriveThatCannotBeWrittenTheIndexIsKeptElsewhere) {
    TempFolder home;
    const fs::path cache = home / "cache";
    std::string readOnly;
    // The superuser ignores permissions, so the drive is bind-mounted read-only in a private mount
    // namespace and the program runs inside it. Other users just lose write permission on the
    // folder.
    if (::geteuid() == 0) {
        // The superuser writes anywhere: a read-only mount of its own.
        int status = -1;
        shell("unshare -m true", status);
        if (status != 0)
            GTEST_SKIP() << "no read-only drive can be made here";
        readOnly = "unshare -m sh -c 'mount --bind " + quoted(drive.path()) + " " +
                   quoted(drive.path()) + " && mount -o remount,ro,bind " + quoted(drive.path()) +
                   " && exec \"$0\" \"$@\"' ";
    } else {
        fs::permissions(drive.path(), fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
    }
    const auto search = [&](const fs::path& cacheHome, int& status) {
        return shell("XDG_CACHE_HOME=" + quoted(cacheHome) + " " + readOnly +
                         VANTOR_SEARCH_PROGRAM + " " + quoted(drive.path()) + " landlord",
                     status);
    };
    int status = -1;
    // The second run reuses the cached index. Both runs must say where the index is kept and still
    // find the hit.
    for (int run = 0; run < 2; ++run) {
        const std::string out = search(cache, status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("kept in " + cache.string() + "/vantorwick/"), std::string::npos)
            << out;
        EXPECT_NE(out.find("[landlord]"), std::string::npos) << out;
    }
    EXPECT_FALSE(fs::exists(drive / CaseIndex::kIndexFileName));
    // cachedIndexFile reads XDG_CACHE_HOME, so it is set to the same folder the runs used.
    platform::test::ScopedEnvironment cacheSetting{"XDG_CACHE_HOME", cache.string()};
    EXPECT_TRUE(fs::is_regular_file(cachedIndexFile(drive.path())));
    EXPECT_EQ(cachedIndexFile(drive.path()).parent_path(), home / "cache/vantorwick");

    // XDG_CACHE_HOME names a plain file, so no cache folder can be made and the index must be kept
    // in memory.
    writeFile(home / "not-a-folder", "");
    const std::string out = search(home / "not-a-folder", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("kept in memory"), std::string::npos) << out;
    // Write permission is restored so the temporary folder can be removed.
    fs::permissions(drive.path(), fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace
}  // namespace vantor::search

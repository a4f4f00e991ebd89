#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "platform/tests/TestSupport.h"
#include "search/CaseIndex.h"
#include "search/DocumentText.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"

namespace vantor::search {
namespace {

namespace fs = std::filesystem;
using platform::test::TempFolder;
using platform::test::writeFile;

// A one-page PDF whose page shows `text` in Helvetica.
std::string pdfShowing(const std::string& text) {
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
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string rtf(const std::string& body) {
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "\\par}";
}

// A small case: three records with notes, a PDF document and a log entry.
class CaseIndexTest : public ::testing::Test {
protected:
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
        r.file_path = "R:\\Case\\";
        r.file_type = std::move(type);
        r.case_notes = "Yes";
        reg.append(r);
    }

    CaseIndex index() { return CaseIndex(drive.path(), documentText); }

    TempFolder drive;
    platform::test::ScopedEnvironment productFolder{"VANTORWICK_R", drive.path().string()};
};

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
    EXPECT_EQ(case_.find("Letter").at(0).title, "Letter to the court");
}

TEST_F(CaseIndexTest, readsAgainOnlyWhatChanged) {
    CaseIndex case_ = index();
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
    for (const char* hostile : {"\"", "\"\"", "AND", "OR NOT", "title:court", "NEAR(a b)", "*",
                                "^court", "court*", "'); DROP TABLE words; --", "(", "-"}) {
        EXPECT_NO_THROW(case_.find(hostile)) << hostile;
    }
    EXPECT_TRUE(case_.find("court*").size() <= 1u);
    EXPECT_EQ(case_.find("\"urgent\"").size(), 1u);
    EXPECT_TRUE(case_.find("NOT").empty());
    EXPECT_TRUE(case_.find("title:court").empty());
}

TEST(LiteralQueryTest, quotesEveryWord) {
    EXPECT_EQ(literalQuery("  a  \"b\"  "), "\"a\" \"\"\"b\"\"\"");
    EXPECT_EQ(literalQuery("   "), "");
}

TEST_F(CaseIndexTest, commandLinePrintsOneLinePerHitAndTellsWhenNothingIsFound) {
    const auto run = [&](const std::string& words, int& status) {
        const std::string command = std::string(VANTOR_SEARCH_PROGRAM) + " '" +
                                    drive.path().string() + "' " + words + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        status = WEXITSTATUS(::pclose(pipe));
        return out;
    };
    int status = -1;
    EXPECT_EQ(run("landlord", status),
              "0\tLetter to the court\tnotes\tThe [landlord] refused the repair.\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run("nowhere", status), "");
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace vantor::search

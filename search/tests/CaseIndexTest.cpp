#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Errors.h"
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

// Runs a shell command; its standard output and error together.
std::string shell(const std::string& command, int& status) {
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
        return shell(std::string(VANTOR_SEARCH_PROGRAM) + " " + quoted(drive.path()) + " " + words,
                     status);
    };
    int status = -1;
    EXPECT_EQ(run("landlord", status),
              "0\tLetter to the court\tnotes\tThe [landlord] refused the repair.\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run("nowhere", status), "");
    EXPECT_EQ(status, 1);
}

// Stored paths in another letter case than the files, the search run from
// another drive laid out the same way: only this drive's files are found.
TEST_F(CaseIndexTest, findsTheCasesOwnFilesFromAnyFolderWhateverTheLetterCase) {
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
             fs::resize_file(indexFile, fs::file_size(indexFile) / 2);
         }},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(drive.path()))
            if (entry.path().filename().string().starts_with(CaseIndex::kIndexFileName))
                fs::remove_all(entry.path());
        c.make();
        CaseIndex case_ = index();
        case_.refresh();
        EXPECT_EQ(case_.find("landlord").size(), 1u) << c.kind;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(indexFile))) << c.kind;
        int setAside = 0;
        for (const auto& entry : fs::directory_iterator(drive.path()))
            setAside += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(setAside, 1) << c.kind;
        EXPECT_NE(case_.notice().find("set aside"), std::string::npos) << c.kind;
        EXPECT_EQ(platform::test::readFile(outside / "precious.db"), "not to be touched");
    }
}

// A drive that cannot be written: the index goes to the user's cache folder,
// or into memory when that cannot be written either, and the search says so.
TEST_F(CaseIndexTest, onADriveThatCannotBeWrittenTheIndexIsKeptElsewhere) {
    TempFolder home;
    const fs::path cache = home / "cache";
    std::string readOnly;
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
    for (int run = 0; run < 2; ++run) {
        const std::string out = search(cache, status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("kept in " + cache.string() + "/vantorwick/"), std::string::npos)
            << out;
        EXPECT_NE(out.find("[landlord]"), std::string::npos) << out;
    }
    EXPECT_FALSE(fs::exists(drive / CaseIndex::kIndexFileName));
    platform::test::ScopedEnvironment cacheSetting{"XDG_CACHE_HOME", cache.string()};
    EXPECT_TRUE(fs::is_regular_file(cachedIndexFile(drive.path())));
    EXPECT_EQ(cachedIndexFile(drive.path()).parent_path(), home / "cache/vantorwick");

    writeFile(home / "not-a-folder", "");
    const std::string out = search(home / "not-a-folder", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("kept in memory"), std::string::npos) << out;
    fs::permissions(drive.path(), fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace
}  // namespace vantor::search

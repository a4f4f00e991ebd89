/*
 * Tests drive the vantor command-line tool end to end against temporary case folders. Each test
 * builds store files through the store classes, runs a subcommand (list, export, check, generate,
 * repair) through runVantor or its library entry points, and compares stdout, stderr, exit status
 * and the bytes left on disk. The fixture swaps in an in-memory file-attribute store and a fixed
 * clock, so hidden flags can be checked and dated names are predictable. Tests that fill disk or
 * move the R: drive do so through scoped helpers that undo their effect when they leave scope.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Clock.h"
#include "testsupport/FixedClock.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/AccessCodeFile.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/ReminderFile.h"
#include "store/WorkingFiles.h"
#include "store/tests/StoreTestSupport.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

using store::CaseRecord;
using store::testing::readBytes;
using store::testing::TempFolder;
using store::testing::writeBytes;

// Builds an open register record for a client; file_path "/case/" names no folder on disk, so
// documents for these records are never found. file_name is the title plus ".pdf".
CaseRecord record(std::string client, std::string title) {
    CaseRecord r;
    r.client_name = std::move(client);
    r.client_ref = "A1000AZ";
    r.status = "OPEN";
    r.title = std::move(title);
    r.file_name = r.title + ".pdf";
    r.file_path = "/case/";
    r.file_type = "Document";
    r.case_notes = "No";
    r.created_by = "demo";
    r.created_date = "01/02/2024";
    r.created_at = "09:05";
    return r;
}

class VantorTest : public ::testing::Test {
protected:
    // Installs the in-memory attributes and the fixed clock before each test and removes them in
    // TearDown, so no test sees another's hook. The clock reads 2026-03-09 14:07:30, which is
    // where the repair copy suffix 20260309-140730 comes from.
    void SetUp() override {
        platform::setFileAttributes(&attributes);
        platform::setClock(&clock);
    }
    void TearDown() override {
        platform::setFileAttributes(nullptr);
        platform::setClock(nullptr);
    }

    // 0 open, 1 closed, 2 deleted (open), 3 modified and closed, 4 another client.
    void writeRegister() {
        // Record numbers follow append order, so the comment above is the list tests' key: for
        // example, --closed selects 1 and 3. The deleted record keeps status OPEN, so --open also
        // lists it.
        store::CaseRegister reg(folder.path());
        reg.createEmpty();
        auto closed = record("Ann Smith", "Closed one");
        closed.status = "CLOSED";
        closed.closed_by = "demo";
        auto deleted = record("Ann Smith", "Deleted one");
        deleted.deleted_by = "clerk";
        auto modified = record("Ann Smith", "Modified one");
        modified.status = "CLOSED";
        modified.modified_by = "clerk";
        for (const auto& r : {record("Ann Smith", "Open one"), closed, deleted, modified,
                              record("Zo\xEB Green", "Hers")})
            reg.append(r);
    }

    // Fails the test on an unexpected exit status and shows stderr with the failure. stderr is
    // kept in lastError for later checks, and stdout is returned.
    std::string run(const std::vector<std::string>& args, int expectedStatus) {
        std::ostringstream out, err;
        EXPECT_EQ(runVantor(args, out, err), expectedStatus) << err.str();
        lastError = err.str();
        return out.str();
    }

    std::string path(std::string_view name = "") const { return (folder / name).string(); }

    TempFolder folder;
    platform::MemoryFileAttributes attributes;
    platform::FixedClock clock{{2026, 3, 9, 14, 7, 30}};
    std::string lastError;
};

// Reads the RecordNumber column of CSV text: it skips the header line and keeps the text before
// the first comma on each later line.
std::vector<std::string> recordNumbers(const std::string& csv) {
    std::vector<std::string> numbers;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line))
        numbers.push_back(line.substr(0, line.find(',')));
    return numbers;
}

TEST_F(VantorTest, listFiltersCombine) {
    writeRegister();
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> expected;
    };
    // Filters combine as a conjunction: --closed with --modified gives only 3. The client filter
    // compares exact names, so the lower-case "ann smith" matches nothing. The UTF-8 client name
    // on the command line matches the single-byte name stored by writeRegister.
    for (const Case& c : std::vector<Case>{
             {{}, {"0", "1", "2", "3", "4"}},
             {{"--open"}, {"0", "2", "4"}},
             {{"--closed"}, {"1", "3"}},
             {{"--deleted"}, {"2"}},
             {{"--modified"}, {"3"}},
             {{"--closed", "--modified"}, {"3"}},
             {{"--client", "Zo\xC3\xAB Green"}, {"4"}},
             {{"--client", "ann smith"}, {}},
         }) {
        std::vector<std::string> args{"list", path(), "--csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(recordNumbers(run(args, 0)), c.expected) << ::testing::PrintToString(c.options);
    }
}

TEST_F(VantorTest, listTableShowsRecordNumbersAndStamps) {
    writeRegister();
    // Only record 2 carries a deleted_by stamp, so the table must hold exactly a header and one
    // row.
    const std::string table = run({"list", path(), "--deleted"}, 0);
    std::istringstream lines(table);
    std::string header, row, extra;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(header.rfind("RecordNumber", 0), 0u);
    EXPECT_EQ(row.rfind("2 ", 0), 0u) << row;
    EXPECT_NE(row.find("Deleted one"), std::string::npos);
    // The creator stamp is shown as user, date and time joined by spaces.
    EXPECT_NE(row.find("demo 01/02/2024 09:05"), std::string::npos);
    // Columns line up: the title starts where its header does.
    EXPECT_EQ(row.find("Deleted one"), header.find("Title"));
}

// One record packs a comma, doubled quotes and a CRLF into its title, which exercises CSV quoting.
// Every store file gets an entry so the test can show that all five are exported and the
// access-code file is not.
TEST_F(VantorTest, exportWritesUtf8CsvOfEveryDataFileButTheAccessCode) {
    store::CaseRegister reg(folder.path());
    reg.createEmpty();
    auto tricky = record("Zo\xEB \x93Q\x94 Green", "Smith, \"Ann\"\r\nstatement");
    tricky.deleted_by = "clerk";
    reg.append(tricky);
    store::ClientFiles clients(folder.path());
    clients.appendDetails({"Zo\xEB Green", "A1", "", "", "", "", "", "", "", "", "", ""});
    clients.appendReference({"Zo\xEB Green", "REF/1", "DELETED"});
    store::ReminderFile(folder.path())
        .append({"Hers", "", "", "a\r\nb", "demo", "09/03/2026", "10:00", "20260309", "", "", ""});
    store::AmendmentLog(folder.path())
        .append({"Zo\xEB Green", "A1", "Hers", "jo", "09/03/2026", "14:07:30", "typo, fixed"});
    store::AccessCodeFile(folder.path()).write({"secret", "Case"});

    // The output folder is two levels below a folder that does not exist yet, so export has to
    // create the whole chain.
    const fs::path out = folder / "out" / "nested";
    const auto written = exportFolder(folder.path(), out);

    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(out))
        names.insert(file.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{kRegisterCsv, kClientDetailsCsv, kClientReferencesCsv,
                                            kRemindersCsv, kAmendmentsCsv}));
    EXPECT_EQ(written.size(), 5u);

    // Expected output has CRLF line ends and the record number as the first column, and empty
    // stamps stay as empty cells. Cells holding a comma, quote or line break are quoted, with
    // their inner quotes doubled; stored text appears in UTF-8.
    EXPECT_EQ(readBytes(out / kRegisterCsv),
              "RecordNumber,client_name,client_ref,status,title,file_name,file_path,file_type,"
              "case_notes,created_by,created_date,created_at,modified_by,modified_date,modified_at,"
              "deleted_by,deleted_date,deleted_at,closed_by,closed_date,closed_at\r\n"
              "0,Zo\xC3\xAB \xE2\x80\x9CQ\xE2\x80\x9D Green,A1000AZ,OPEN,"
              "\"Smith, \"\"Ann\"\"\r\nstatement\",\"Smith, \"\"Ann\"\"\r\nstatement.pdf\",/case/,"
              "Document,No,demo,01/02/2024,09:05,,,,clerk,,,,,\r\n");
    EXPECT_EQ(
        readBytes(out / kClientReferencesCsv),
        "Position,client_name,client_ref,deleted_mark\r\n0,Zo\xC3\xAB Green,REF/1,DELETED\r\n");
    EXPECT_EQ(readBytes(out / kAmendmentsCsv),
              "client_name,client_ref,record_name,user_name,date_amended,time_amended,reason\r\n"
              "Zo\xC3\xAB Green,A1,Hers,jo,09/03/2026,14:07:30,\"typo, fixed\"\r\n");
    // Only the start of the reminders file is checked: the Position header and position 0, whose
    // note holds a CRLF and therefore comes out quoted.
    EXPECT_EQ(readBytes(out / kRemindersCsv).substr(0, 9), "Position,");
    EXPECT_NE(readBytes(out / kRemindersCsv).find("\r\n0,Hers,,,\"a\r\nb\",demo,"),
              std::string::npos);
}

TEST_F(VantorTest, exportNeedsARegister) {
    // The library call throws FileError when there is no register. The command reports the same
    // case as exactly one error line that names the folder, with exit status 1.
    EXPECT_THROW(exportFolder(folder.path(), folder / "out"), FileError);
    run({"export", path("nowhere"), path("out")}, 1);
    EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << lastError;
    EXPECT_NE(lastError.find("nowhere"), std::string::npos);
}

TEST_F(VantorTest, checkReportsEachKindOfProblemWithFileRecordAndField) {
    // One folder for every case, so that the expected paths can name it; drive
    // R: is the folder checked.
    static const TempFolder* caseFolder = nullptr;
    // caseFolder is static so the capture-free f0 lambda can name the shared folder while the
    // expected strings are built. Every case rebuilds that folder with five "Dummy" records, so a
    // clean folder reports nothing.
    const TempFolder shared;
    caseFolder = &shared;
    const auto f0 = [] { return caseFolder->path(); };
    struct Case {
        std::string name;
        std::function<void(const TempFolder&)> damage;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"partial record",
         [](const TempFolder& f) {
             // Five records of 1010 bytes make 5050 bytes. Ten extra bytes give a 5060-byte file
             // whose sixth record, record 5, holds 10 of its 1010 bytes.
             writeBytes(f / "vantorwick.dat", readBytes(f / "vantorwick.dat") + "0123456789");
         },
         "vantorwick.dat: record 5: cut short: 10 of its 1010 bytes (file size 5060)"},
        {"length above capacity",
         [](const TempFolder& f) {
             std::string bytes = readBytes(f / "vantorwick.dat");
             // Offset 1010 + 102 is the status length byte of record 1; the message gives the
             // field's capacity as 10.
             bytes[1010 + 102] = 11;
             writeBytes(f / "vantorwick.dat", bytes);
         },
         "vantorwick.dat: record 1: field status: length byte 11 above capacity 10"},
        {"empty client names are values like any other",
         [](const TempFolder& f) {
             auto unnamed = record("", "Modified one");
             unnamed.file_type = "Dummy";
             // Record 3 gets an empty client name, and an empty detail row and an empty-named
             // reference are added; none of them may be reported.
             store::CaseRegister(f.path()).rewrite(3, unnamed);
             store::ClientFiles(f.path()).appendDetails({});
             store::ClientFiles(f.path()).appendReference({"", "R", ""});
         },
         ""},
        {"document not found",
         [](const TempFolder& f) {
             auto r = record("Ann Smith", "Statement");
             // The lower-case drive letter still maps to the checked folder, so the missing
             // document is reported under that folder's Case directory.
             r.file_path = "r:\\Case\\";
             store::CaseRegister(f.path()).rewrite(2, r);
         },
         "vantorwick.dat: record 2: field file_name: document not found: " +
             (f0() / "Case/Statement.pdf").string()},
        {"notes file not found",
         [](const TempFolder& f) {
             auto r = record("Ann Smith", "Letter");
             r.file_path = "R:\\Case\\";
             r.case_notes = "Yes";
             // The document exists only as CASE/letter.PDF, yet only the notes file is reported.
             // So the document is found despite the different letter case, and the notes path uses
             // the on-disk folder name with the record's file name plus ".txt".
             fs::create_directory(f / "CASE");
             writeBytes(f / "CASE/letter.PDF", "%PDF");
             store::CaseRegister(f.path()).rewrite(4, r);
         },
         "vantorwick.dat: record 4: field case_notes: notes file not found: " +
             (f0() / "CASE/Letter.pdf.txt").string()},
        {"reminder length above capacity",
         [](const TempFolder& f) {
             // One all-zero reminder record of 1088 bytes, with the status length byte at 1061 set
             // one above its capacity of 6.
             std::string bytes(1088, '\0');
             bytes[1061] = 7;  // status holds 6
             writeBytes(f / "Reminders.dat", bytes);
         },
         "Reminders.dat: record 0: field status: length byte 7 above capacity 6"},
        {"unreadable file", [](const TempFolder& f) { fs::create_directory(f / "Reminders.dat"); },
         "Reminders.dat: cannot be read: not a regular file"},
        {"access-code file without a record",
         [](const TempFolder& f) { writeBytes(f / "vantorwick.dll", ""); },
         "vantorwick.dll: holds no access-code record"},
        {"missing register", [](const TempFolder& f) { fs::remove(f / "vantorwick.dat"); },
         "vantorwick.dat: missing: the folder holds no register"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder& f = *caseFolder;
        fs::remove_all(f.path());
        fs::create_directory(f.path());
        const store::CaseRegister reg(f.path());
        reg.createEmpty();
        for (int i = 0; i < 5; ++i) {
            auto r = record("Ann Smith", "Title " + std::to_string(i));
            r.file_type = "Dummy";  // no document to look for
            reg.append(r);
        }
        c.damage(f);
        const auto problems = checkFolder(f.path());
        // Each damage must yield exactly one problem, or none for the case with an empty expected
        // message.
        ASSERT_EQ(problems.size(), c.expected.empty() ? 0u : 1u);
        if (!c.expected.empty()) {
            EXPECT_EQ(describe(problems[0]), c.expected);
        }

        std::ostringstream out, err;
        // The command form prints each problem as one stdout line and exits 1, or prints nothing
        // and exits 0 when the folder is sound.
        EXPECT_EQ(runVantor({"check", f.path().string()}, out, err), c.expected.empty() ? 0 : 1);
        EXPECT_EQ(out.str(), c.expected.empty() ? "" : c.expected + "\n");
    }
}

TEST_F(VantorTest, generatedFolderPassesCheckAndHoldsEveryKindOfRecord) {
    // The title is given in UTF-8; further down, the access-code file returns it in single-byte
    // form.
    run({"generate", path("case"), "120", "--code", "s3cret", "--title", "R v Caf\xC3\xA9"}, 0);
    EXPECT_EQ(run({"check", path("case")}, 0), "");

    const fs::path dir = folder / "case";
    const store::CaseRegister reg(dir);
    const auto records = reg.readAll();
    ASSERT_EQ(records.size(), 120u);
    auto count = [&](auto predicate) {
        return std::count_if(records.begin(), records.end(), predicate);
    };
    EXPECT_GT(count(store::isModified), 0);
    EXPECT_GT(count(store::isClosed), 0);
    EXPECT_GT(count(store::isDeleted), 0);
    EXPECT_GT(count([](const CaseRecord& r) { return r.file_type == "Dummy"; }), 0);
    std::set<std::string> titles, fileNames;
    for (const auto& r : records) {
        titles.insert(r.title);
        fileNames.insert(r.file_name);
        EXPECT_EQ(r.file_path, "R:\\Case\\");
        // A notes file exists exactly when case_notes is "Yes", and a document exists exactly when
        // file_type is not "Dummy". Every stored folder is R:\Case\.
        EXPECT_EQ(fs::exists(dir / "Case" / (r.file_name + ".txt")), r.case_notes == "Yes")
            << r.title;
        EXPECT_EQ(fs::exists(dir / "Case" / r.file_name), r.file_type != "Dummy") << r.title;
    }
    // Titles and file names must be unique across all 120 records, so no two records share a
    // document.
    EXPECT_EQ(titles.size(), records.size());
    EXPECT_EQ(fileNames.size(), records.size());
    EXPECT_EQ(records[0].created_date.size(), 10u);

    const store::AccessCodeFile access(dir);
    EXPECT_TRUE(access.codeMatches("s3cret"));
    EXPECT_EQ(access.read().case_title, "R v Caf\xE9");
    EXPECT_EQ(store::readSetting(dir, store::kEditCfg), "VantorEdit.exe");
    EXPECT_TRUE(store::markerExists(dir, store::kLogAmendments));
    EXPECT_GT(store::ClientFiles(dir).detailsCount(), 0u);
    EXPECT_EQ(store::AmendmentLog(dir).readEntries().size(), 3u);

    // The generated reminders must include ones due on the fixed clock's day, ones due later, and
    // ones no longer open.
    const auto today = store::todayKey(clock.now());
    const auto reminders = store::ReminderFile(dir).readAll();
    EXPECT_GT(std::count_if(reminders.begin(), reminders.end(),
                            [&](const auto& m) { return m.due_key == today; }),
              0);
    EXPECT_GT(std::count_if(reminders.begin(), reminders.end(),
                            [&](const auto& m) { return m.due_key > today; }),
              0);
    EXPECT_GT(std::count_if(reminders.begin(), reminders.end(),
                            [](const auto& m) { return !store::isOpenReminder(m); }),
              0);

    // Every data file and every notes file is marked hidden through the attribute hook installed
    // in SetUp.
    for (const char* hidden : {"vantorwick.dat", "vantorwick.dll", "clientsdetails.dat",
                               "clients_refs.dat", "Reminders.dat", "Amendment.csv"})
        EXPECT_TRUE(attributes.isHidden(dir / hidden)) << hidden;
    for (const auto& r : records) {
        if (r.case_notes == "Yes") {
            EXPECT_TRUE(attributes.isHidden(dir / "Case" / (r.file_name + ".txt")));
        }
    }
}

TEST_F(VantorTest, generateIsRepeatableAndNeverOverwritesARegister) {
    generateFolder(folder / "a", {30});
    generateFolder(folder / "b", {30});
    auto a = store::CaseRegister(folder / "a").readAll();
    auto b = store::CaseRegister(folder / "b").readAll();
    // file_path names the folder each register was made in, so it is cleared before the two runs
    // are compared.
    for (auto* records : {&a, &b})
        for (auto& r : *records)
            r.file_path.clear();
    EXPECT_EQ(a, b);

    const std::string before = readBytes(folder / "a" / "vantorwick.dat");
    // A folder that already has a register is refused with FileError, and its register bytes are
    // left unchanged.
    EXPECT_THROW(generateFolder(folder / "a", {5}), FileError);
    EXPECT_TRUE(readBytes(folder / "a" / "vantorwick.dat") == before);

    fs::create_directory(folder / "partly");
    writeBytes(folder / "partly" / "Reminders.dat", "");
    // Even a lone empty Reminders.dat is enough to refuse generation, and no register is created
    // in that case.
    EXPECT_THROW(generateFolder(folder / "partly", {5}), FileError);
    EXPECT_FALSE(fs::exists(folder / "partly" / "vantorwick.dat"));

    GenerateOptions named{12};
    // With documents turned off, every problem check reports must be a missing document.
    named.documents = false;
    generateFolder(folder / "named", named);
    const auto problems = checkFolder(folder / "named");
    EXPECT_FALSE(problems.empty());
    for (const auto& p : problems)
        EXPECT_NE(p.reason.find("document not found"), std::string::npos) << describe(p);

    // A count of zero still creates the register, as an empty file that passes check.
    generateFolder(folder / "empty", {0});
    EXPECT_EQ(fs::file_size(folder / "empty" / "vantorwick.dat"), 0u);
    EXPECT_TRUE(checkFolder(folder / "empty").empty());
}

// A register made here and one made on Windows are interchangeable: the
// folders inside the drive are stored as R:\..., so the drive may move.
TEST_F(VantorTest, aGeneratedDriveMovedElsewhereStillOpensItsDocumentsAndNotes) {
    run({"generate", path("first mount"), "12"}, 0);
    fs::rename(folder / "first mount", folder / "moved");
    const fs::path drive = folder / "moved";
    platform::test::ScopedEnvironment product("VANTORWICK_R", drive.string());

    const auto records = store::CaseRegister(drive).readAll();
    const auto withNotes = std::find_if(records.begin(), records.end(),
                                        [](const CaseRecord& r) { return r.case_notes == "Yes"; });
    ASSERT_NE(withNotes, records.end());
    // As the main window opens them: through the R: mapping of the product folder.
    const fs::path document =
        platform::resolveSystemPath(withNotes->file_path + withNotes->file_name, drive);
    const fs::path notes = platform::resolveSystemPath(store::notesFileName(*withNotes), drive);
    EXPECT_EQ(document, drive / "Case" / withNotes->file_name);
    EXPECT_NE(readBytes(document).find("Demonstration document"), std::string::npos) << document;
    // Generated notes files hold RTF text, while documents hold a demonstration text.
    EXPECT_EQ(readBytes(notes).substr(0, 6), "{\\rtf1");
    EXPECT_EQ(run({"check", drive.string()}, 0), "");
    EXPECT_EQ(run({"check", "r:\\"}, 0), "");
}

TEST_F(VantorTest, generateStoresFoldersInWindows1252AndRefusesWhatCannotBeStored) {
    // Outside drive R: the full path is stored, converted like the windows do.
    platform::test::ScopedEnvironment product("VANTORWICK_R", path("elsewhere"));
    run({"generate", path("caf\xC3\xA9"), "3"}, 0);
    const auto records = store::CaseRegister(folder / "caf\xC3\xA9").readAll();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].file_path, path("caf\xE9") + "/Case/");

    const std::string tooLong(240, 'x');
    // One name holds characters the single-byte encoding cannot store, and one is 240 characters
    // long. Both must fail with exit 1, name the bad folder in the error, and leave no trace of
    // "deep".
    for (const std::string& name : {std::string("\xC5\x81\xC3\xB3"
                                                "d\xC5\xBA"),
                                    tooLong}) {
        run({"generate", path("deep") + "/" + name, "3"}, 1);
        EXPECT_NE(lastError.find(name), std::string::npos) << lastError;
        EXPECT_FALSE(fs::exists(folder / "deep")) << "a refused run leaves nothing behind";
    }
}

TEST_F(VantorTest, aFailedGenerateLeavesNothingThatBlocksTheNextRun) {
    fs::create_directory(folder / "case");
    writeBytes(folder / "case" / "edit.cfg", "MyEditor.exe\r\n");
    // A budget of 0 fails on the first write, while 4000 and 30000 bytes fail partway through.
    // After each failure no access-code file, register or Case folder is left, and the existing
    // edit.cfg keeps its contents.
    for (std::uint64_t budget : {0u, 4000u, 30000u}) {
        SCOPED_TRACE(budget);
        {
            store::testing::FaultyFileSystem full;
            full.failAfterBytes(budget);
            run({"generate", path("case"), "40"}, 1);
        }
        EXPECT_FALSE(fs::exists(folder / "case" / "vantorwick.dll"));
        EXPECT_FALSE(fs::exists(folder / "case" / "vantorwick.dat"));
        EXPECT_FALSE(fs::exists(folder / "case" / "Case"));
        EXPECT_EQ(readBytes(folder / "case" / "edit.cfg"), "MyEditor.exe\r\n");
    }
    // After the failed runs, a normal run on the same folder succeeds, which shows that nothing
    // left behind blocks it.
    run({"generate", path("case"), "40"}, 0);
    EXPECT_EQ(store::CaseRegister(folder / "case").count(), 40u);
}

TEST_F(VantorTest, listTableShowsControlCharactersEscaped) {
    store::CaseRegister reg(folder.path());
    reg.createEmpty();
    reg.append(record("Ann\x1B[2J Smith", "Two\r\nlines\tand \\ \x81"));
    const std::string table = run({"list", path()}, 0);
    // Two newlines mean a header and a single row: the embedded CR and LF are escaped, so they
    // cannot break the row.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << table;
    EXPECT_EQ(table.find('\x1B'), std::string::npos);
    EXPECT_EQ(table.find('\r'), std::string::npos);
    EXPECT_NE(table.find("Ann\\x1b[2J Smith"), std::string::npos) << table;
    EXPECT_NE(table.find("Two\\r\\nlines\\tand \\\\ \\x81"), std::string::npos) << table;
}

TEST_F(VantorTest, exportWritesFormulaLikeCellsSafelyUnlessRawIsAsked) {
    store::CaseRegister reg(folder.path());
    reg.createEmpty();
    auto r = record("=cmd|' /C calc'!A0", "+1");
    r.client_ref = "-2";
    r.file_type = "@SUM(A1)";
    r.case_notes = "\tx";
    r.created_by = "\rx";
    reg.append(r);
    // Cells beginning with =, -, +, @, a tab or a CR get a leading apostrophe in the default
    // output. The CR cell is also quoted because it holds a line break, while file_path "/case/"
    // and status are left as stored. --raw turns the prefixing off for both export and list --csv.
    const std::string safeRow =
        "0,'=cmd|' /C calc'!A0,'-2,OPEN,'+1,'+1.pdf,/case/,'@SUM(A1),'\tx,\"'\rx\",";
    const std::string rawRow =
        "0,=cmd|' /C calc'!A0,-2,OPEN,+1,+1.pdf,/case/,@SUM(A1),\tx,\"\rx\",";

    run({"export", path(), path("safe")}, 0);
    run({"export", path(), path("raw"), "--raw"}, 0);
    EXPECT_NE(readBytes(folder / "safe" / kRegisterCsv).find("\r\n" + safeRow), std::string::npos)
        << readBytes(folder / "safe" / kRegisterCsv);
    EXPECT_NE(readBytes(folder / "raw" / kRegisterCsv).find("\r\n" + rawRow), std::string::npos);
    EXPECT_NE(run({"list", path(), "--csv"}, 0).find("\r\n" + safeRow), std::string::npos);
    EXPECT_NE(run({"list", path(), "--csv", "--raw"}, 0).find("\r\n" + rawRow), std::string::npos);
}

TEST_F(VantorTest, aFailedExportLeavesNoPartWrittenCsv) {
    writeRegister();
    {
        store::testing::FaultyFileSystem full;
        // The 100-byte budget runs out while the register CSV is being written. The output folder
        // is still made, but it must hold no part-written file, and the error must name
        // register.csv.
        full.failAfterBytes(100);
        run({"export", path(), path("out")}, 1);
    }
    EXPECT_TRUE(fs::is_empty(folder / "out"));
    EXPECT_NE(lastError.find("register.csv"), std::string::npos) << lastError;
}

TEST_F(VantorTest, theDriveFormNamesTheFolderEverywhere) {
    writeRegister();
    platform::test::ScopedEnvironment product("VANTORWICK_R", path());
    // Each spelling of the drive names the folder pointed to by VANTORWICK_R. check exits 1
    // because the fixture's documents are absent, and its problems go to stdout, which is why
    // stderr stays empty.
    for (const char* drive : {"r:\\", "R:\\", "R:"}) {
        EXPECT_EQ(recordNumbers(run({"list", drive, "--csv"}, 0)).size(), 5u) << drive;
        run({"check", drive}, 1);  // the fixture's documents are not on disk
        EXPECT_EQ(lastError, "");
    }
    run({"export", "r:\\", path("out")}, 0);
    EXPECT_TRUE(fs::exists(folder / "out" / kRegisterCsv));
}

TEST_F(VantorTest, aFolderThatCannotBeSearchedIsNamedAsSuch) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root searches every folder";
    writeRegister();
    // Dropping the execute bit makes the folder unsearchable. Each command must then fail with the
    // system's permission message, and the bits are restored before the fixture's folder is torn
    // down.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_write);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", path()}, {"check", path()}, {"export", path(), path("../out")}}) {
        run(args, 1);
        EXPECT_NE(lastError.find("Permission denied"), std::string::npos) << lastError;
    }
    fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST_F(VantorTest, repairKeepsADatedCopyAndRewritesWholeRecordsWithinCapacity) {
    writeRegister();
    std::string bytes = readBytes(folder / "vantorwick.dat");
    // Record 1's status length is set to 11 against a capacity of 10, and 9 bytes are appended.
    // The file becomes 5059 bytes, with a partial record 5.
    bytes[1010 + 102] = 11;  // record 1: status holds 10
    bytes += "torn tail";
    writeBytes(folder / "vantorwick.dat", bytes);
    writeBytes(folder / "Reminders.dat", std::string(1088, '\0'));  // whole and sound

    const std::string report = run({"repair", path()}, 0);
    // The damaged file is copied whole under a name that ends with the fixed clock's stamp. The
    // report lists the torn record first and the capacity problem second.
    const fs::path copy = folder / "vantorwick.dat.damaged-20260309-140730";
    EXPECT_EQ(report, path("vantorwick.dat") +
                          ": damaged, copy kept as vantorwick.dat.damaged-20260309-140730\n"
                          "  record 5: cut short: 9 of its 1010 bytes (file size 5059): left out "
                          "(kept in the copy)\n"
                          "  record 1: field status: length byte 11 above capacity 10: lowered "
                          "to the capacity\n");
    EXPECT_TRUE(readBytes(copy) == bytes);
    const std::string mended = readBytes(folder / "vantorwick.dat");
    // Only the five whole records remain. Record 1's length byte is lowered to 10, and records 0
    // and 2 to 4 are byte-for-byte unchanged.
    ASSERT_EQ(mended.size(), 5u * 1010);
    EXPECT_EQ(mended[1010 + 102], 10);
    EXPECT_TRUE(mended.substr(0, 1010) == bytes.substr(0, 1010));
    EXPECT_TRUE(mended.substr(2020) == bytes.substr(2020, 3 * 1010));
    // The sound reminders file gets no dated copy.
    EXPECT_FALSE(fs::exists(folder / "Reminders.dat.damaged-20260309-140730"));
    EXPECT_EQ(run({"check", path()}, 1).find("above capacity"), std::string::npos);

    // A second repair finds nothing; a purge accepts the register again.
    EXPECT_EQ(run({"repair", path()}, 0), "nothing to repair\n");
}

TEST_F(VantorTest, wrongUsageExitsWithTwoAndTheUsage) {
    // Each of these arguments is a usage error: missing arguments, an unknown command or option,
    // --client without a value, a count that is not a non-negative number, two --code values that
    // are refused, and --raw without --csv. Each must exit 2 and print the usage text on stderr.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {},
             {"frobnicate"},
             {"list"},
             {"list", "x", "--sorted"},
             {"list", "x", "--client"},
             {"export", "x"},
             {"generate", "x", "ten"},
             {"generate", "x", "-1"},
             {"generate", "x", "5", "--code", "\xC5\x81"},
             {"generate", "x", "5", "--code", "a\xC0\x80"},
             {"list", "x", "--raw"},
         }) {
        run(args, 2);
        EXPECT_NE(lastError.find("usage: vantor list"), std::string::npos)
            << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace vantor::tools

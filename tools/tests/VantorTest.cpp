#include <gtest/gtest.h>

#include <sstream>

#include "platform/Clock.h"
#include "testsupport/FixedClock.h"
#include "platform/FileAttributes.h"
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
    const std::string table = run({"list", path(), "--deleted"}, 0);
    std::istringstream lines(table);
    std::string header, row, extra;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(header.rfind("RecordNumber", 0), 0u);
    EXPECT_EQ(row.rfind("2 ", 0), 0u) << row;
    EXPECT_NE(row.find("Deleted one"), std::string::npos);
    EXPECT_NE(row.find("demo 01/02/2024 09:05"), std::string::npos);
    // Columns line up: the title starts where its header does.
    EXPECT_EQ(row.find("Deleted one"), header.find("Title"));
}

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

    const fs::path out = folder / "out" / "nested";
    const auto written = exportFolder(folder.path(), out);

    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(out))
        names.insert(file.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{kRegisterCsv, kClientDetailsCsv, kClientReferencesCsv,
                                            kRemindersCsv, kAmendmentsCsv}));
    EXPECT_EQ(written.size(), 5u);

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
    EXPECT_EQ(readBytes(out / kRemindersCsv).substr(0, 9), "Position,");
    EXPECT_NE(readBytes(out / kRemindersCsv).find("\r\n0,Hers,,,\"a\r\nb\",demo,"),
              std::string::npos);
}

TEST_F(VantorTest, exportNeedsARegister) {
    EXPECT_THROW(exportFolder(folder.path(), folder / "out"), FileError);
    run({"export", path("nowhere"), path("out")}, 1);
    EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << lastError;
    EXPECT_NE(lastError.find("nowhere"), std::string::npos);
}

TEST_F(VantorTest, checkReportsEachKindOfProblemWithFileRecordAndField) {
    struct Case {
        std::string name;
        std::function<void(const TempFolder&)> damage;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"partial record",
         [](const TempFolder& f) {
             writeBytes(f / "vantorwick.dat", readBytes(f / "vantorwick.dat") + "0123456789");
         },
         "vantorwick.dat: size 5060 is not a whole number of 1010-byte records (10 bytes left "
         "over)"},
        {"length above capacity",
         [](const TempFolder& f) {
             std::string bytes = readBytes(f / "vantorwick.dat");
             bytes[1010 + 102] = 11;
             writeBytes(f / "vantorwick.dat", bytes);
         },
         "vantorwick.dat: record 1: field status: length byte 11 above capacity 10"},
        {"empty client name in the register",
         [](const TempFolder& f) {
             store::CaseRegister(f.path()).rewrite(3, record("", "Modified one"));
         },
         "vantorwick.dat: record 3: field client_name: empty client name"},
        {"empty client name in the details",
         [](const TempFolder& f) {
             store::ClientFiles(f.path()).appendDetails(
                 {"Ann", "A1", "", "", "", "", "", "", "", "", "", ""});
             store::ClientFiles(f.path()).appendDetails({});
         },
         "clientsdetails.dat: record 1: field client_name: empty client name"},
        {"empty client name in the references",
         [](const TempFolder& f) {
             store::ClientFiles(f.path()).appendReference({"", "R", ""});
         },
         "clients_refs.dat: record 0: field client_name: empty client name"},
        {"reminder length above capacity",
         [](const TempFolder& f) {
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
        TempFolder f;
        const store::CaseRegister reg(f.path());
        reg.createEmpty();
        for (int i = 0; i < 5; ++i)
            reg.append(record("Ann Smith", "Title " + std::to_string(i)));
        c.damage(f);
        const auto problems = checkFolder(f.path());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(describe(problems[0]), c.expected);

        std::ostringstream out, err;
        EXPECT_EQ(runVantor({"check", f.path().string()}, out, err), 1);
        EXPECT_EQ(out.str(), c.expected + "\n");
    }
}

TEST_F(VantorTest, generatedFolderPassesCheckAndHoldsEveryKindOfRecord) {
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
        EXPECT_EQ(r.file_path, (dir / "Case").string() + "/");
        EXPECT_EQ(fs::exists(store::notesFileName(r)), r.case_notes == "Yes") << r.title;
    }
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

    for (const char* hidden : {"vantorwick.dat", "vantorwick.dll", "clientsdetails.dat",
                               "clients_refs.dat", "Reminders.dat", "Amendment.csv"})
        EXPECT_TRUE(attributes.isHidden(dir / hidden)) << hidden;
    for (const auto& r : records) {
        if (r.case_notes == "Yes") {
            EXPECT_TRUE(attributes.isHidden(store::notesFileName(r)));
        }
    }
}

TEST_F(VantorTest, generateIsRepeatableAndNeverOverwritesARegister) {
    generateFolder(folder / "a", {30});
    generateFolder(folder / "b", {30});
    auto a = store::CaseRegister(folder / "a").readAll();
    auto b = store::CaseRegister(folder / "b").readAll();
    for (auto* records : {&a, &b})
        for (auto& r : *records)
            r.file_path.clear();
    EXPECT_EQ(a, b);

    const std::string before = readBytes(folder / "a" / "vantorwick.dat");
    EXPECT_THROW(generateFolder(folder / "a", {5}), FileError);
    EXPECT_TRUE(readBytes(folder / "a" / "vantorwick.dat") == before);

    fs::create_directory(folder / "partly");
    writeBytes(folder / "partly" / "Reminders.dat", "");
    EXPECT_THROW(generateFolder(folder / "partly", {5}), FileError);
    EXPECT_FALSE(fs::exists(folder / "partly" / "vantorwick.dat"));

    generateFolder(folder / "empty", {0});
    EXPECT_EQ(fs::file_size(folder / "empty" / "vantorwick.dat"), 0u);
    EXPECT_TRUE(checkFolder(folder / "empty").empty());
}

TEST_F(VantorTest, wrongUsageExitsWithTwoAndTheUsage) {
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
         }) {
        run(args, 2);
        EXPECT_NE(lastError.find("usage: vantor list"), std::string::npos)
            << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace vantor::tools

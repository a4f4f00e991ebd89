// vantor new: a new, empty case, the access code asked (twice) and never
// taken from the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <sstream>

#include "platform/FileAttributes.h"
#include "store/AccessCodeFile.h"
#include "store/tests/StoreTestSupport.h"
#include "tools/vantor/NewCase.h"

namespace vantor::tools {
namespace {

namespace fs = std::filesystem;
using store::testing::readBytes;
using store::testing::TempFolder;
using store::testing::writeBytes;

// Each test gets its own memory store for file attributes and a data folder holding only the
// spelling dictionary, which `vantor new` copies into the case it makes.
class NewCaseTest : public ::testing::Test {
protected:
    NewCaseTest() {
        // Installed before anything runs and removed in the destructor, so no later test sees this
        // object.
        platform::setFileAttributes(&attributes_);
        // The installed share folder: the dictionary and nothing else.
        fs::create_directories(data_ / "addict");
        writeBytes(data_ / "addict" / "American.dic", "1\nword\n");
        writeBytes(data_ / "addict" / "American.aff", "SET UTF-8\n");
    }
    ~NewCaseTest() override { platform::setFileAttributes(nullptr); }

    // Runs `vantor new` with the codes typed in order; the prompts are kept.
    int run(std::vector<std::string> args, std::deque<std::string> typed) {
        // "new" is prepended so that each test lists only the command's own arguments.
        args.insert(args.begin(), "new");
        // Both streams are cleared so that each check reads only this run's output.
        out_.str("");
        err_.str("");
        // Every prompt is recorded, even when nothing is left to type; an empty queue answers
        // nullopt, which the command reports as "no access code". `typed` is captured by reference
        // and lives only for this call.
        const CodeAsker ask = [&](const std::string& prompt) -> std::optional<std::string> {
            prompts_.push_back(prompt);
            if (typed.empty())
                return std::nullopt;
            std::string next = typed.front();
            typed.pop_front();
            return next;
        };
        // The data folder is where the command copies the dictionary from.
        return newCaseCommand(args, out_, err_, ask, data_.path());
    }

    platform::MemoryFileAttributes attributes_;
    TempFolder data_;
    TempFolder drives_;
    std::ostringstream out_, err_;
    std::vector<std::string> prompts_;
};

TEST_F(NewCaseTest, makesAnEmptyCaseTheGateOpensWithTheCodeTypedTwice) {
    const fs::path folder = drives_ / "Case";
    ASSERT_EQ(run({folder.string(), "--title", "Smith v Jones \xC3\xA9t\xC3\xA9"}, {"s3cret", "s3cret"}), 0)
        << err_.str();
    // Exactly two prompts: the code and its confirmation.
    EXPECT_EQ(prompts_.size(), 2u);

    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the permission bits are compared: 0700 means only the owner may read, write or enter.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a folder made for the case is the user's alone";

    const store::AccessCodeFile codeFile(folder);
    EXPECT_TRUE(codeFile.codeMatches("s3cret"));
    EXPECT_FALSE(codeFile.codeMatches("S3cret"));
    // Given in UTF-8 on the command line and read back in Windows-1252 from the access-code file.
    EXPECT_EQ(codeFile.read().case_title, "Smith v Jones \xE9t\xE9") << "stored in Windows-1252";
    // The four data files exist and are empty.
    for (const char* empty : {"vantorwick.dat", "clientsdetails.dat", "clients_refs.dat", "Reminders.dat"}) {
        ASSERT_TRUE(fs::exists(folder / empty)) << empty;
        EXPECT_EQ(fs::file_size(folder / empty), 0u) << empty;
    }
    EXPECT_EQ(readBytes(folder / "edit.cfg"), "VantorEdit.exe\r\n");
    EXPECT_TRUE(fs::exists(folder / "viewreminders.txt"));
    // Copied unchanged from the data folder.
    EXPECT_EQ(readBytes(folder / "addict" / "American.dic"), "1\nword\n");
    EXPECT_NE(out_.str().find("vantorwick-drive " + folder.string()), std::string::npos);
}

TEST_F(NewCaseTest, refusesBadTitlesAndCodesAndMakesNothing) {
    struct Case {
        const char* name;
        std::string title;
        std::deque<std::string> typed;
        const char* says;
    };
    // Each case fails with status 1, names its reason on `err` and leaves no folder; only the
    // three spellings listed are refused as reserved names.
    const std::vector<Case> cases = {
        {"empty code", "T", {"", ""}, "valid authorisation code"},
        {"Admin", "T", {"Admin", "Admin"}, "valid authorisation code"},
        {"ADMIN", "T", {"ADMIN", "ADMIN"}, "valid authorisation code"},
        {"admin", "T", {"admin", "admin"}, "valid authorisation code"},
        {"codes differ", "T", {"alpha1", "alpha2"}, "differ"},
        {"code too long", "T", {"elevenchars", "elevenchars"}, "at most 10"},
        {"no code typed", "T", {}, "no access code"},
        {"second code missing", "T", {"alpha1"}, "no access code"},
        {"empty title", "", {"alpha1", "alpha1"}, "title"},
        {"title too long", std::string(61, 'x'), {"alpha1", "alpha1"}, "at most 60"},
        {"title not storable", "\xE2\x82\xAC\xE4\xB8\xAD", {"alpha1", "alpha1"}, "Windows-1252"},
        {"code not storable", "T", {"\xE4\xB8\xAD", "\xE4\xB8\xAD"}, "Windows-1252"},
    };
    for (const Case& c : cases) {
        const fs::path folder = drives_ / "Case";
        EXPECT_EQ(run({folder.string(), "--title", c.title}, c.typed), 1) << c.name;
        // Checked against the whole error text, so any mention of the reason passes.
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.name << ": " << err_.str();
        EXPECT_FALSE(fs::exists(folder)) << c.name;
    }
    // "aDmin" is no refused spelling at the gate, so it is none here either.
    EXPECT_EQ(run({(drives_ / "Other").string(), "--title", "T"}, {"aDmin", "aDmin"}), 0) << err_.str();
}

TEST_F(NewCaseTest, takesNoCodeFromTheCommandLineAndNeedsFolderAndTitle) {
    const fs::path folder = drives_ / "Case";
    // Status 2 for any unsound command line, including a code given there; nothing is asked and
    // nothing is made.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {folder.string(), "--title", "T", "--code", "s3cret"},
             {folder.string(), "--title", "T", "--code=s3cret"},
             {folder.string()},
             {"--title", "T"},
             {folder.string(), "--title"},
             {folder.string(), "other", "--title", "T"},
         }) {
        EXPECT_EQ(run(args, {"s3cret", "s3cret"}), 2) << args.back();
        EXPECT_TRUE(prompts_.empty()) << "nothing is asked before the command line is sound";
        EXPECT_FALSE(fs::exists(folder));
    }
    EXPECT_NE(err_.str().find("usage: vantor new"), std::string::npos);
}

TEST_F(NewCaseTest, leavesAFolderThatHoldsACaseAsItIs) {
    // Any data file counts: a register without its access-code file is a
    // damaged case, not an empty folder.
    for (const char* file : {"vantorwick.dll", "vantorwick.dat", "Amendment.csv", "VANTORWICK.DAT"}) {
        TempFolder folder;
        writeBytes(folder / file, "keep");
        EXPECT_EQ(run({folder.path().string(), "--title", "T"}, {"s3cret", "s3cret"}), 1) << file;
        EXPECT_NE(err_.str().find("already holds a case"), std::string::npos);
        EXPECT_EQ(readBytes(folder / file), "keep");
        // Counts the folder's entries: the refused run added nothing.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    }
    // An existing folder with other things in it is fine, and they stay.
    TempFolder other;
    writeBytes(other / "shopping.txt", "milk");
    // A folder without case files is used in place, and its other files are kept.
    EXPECT_EQ(run({other.path().string(), "--title", "T"}, {"s3cret", "s3cret"}), 0) << err_.str();
    EXPECT_EQ(readBytes(other / "shopping.txt"), "milk");
    EXPECT_TRUE(store::AccessCodeFile(other.path()).codeMatches("s3cret"));
}

TEST_F(NewCaseTest, aFailedWriteRemovesTheFolderItMade) {
    store::testing::FaultyFileSystem disk;
    // Writes fail once 100 bytes have been written, midway through making the case.
    disk.failAfterBytes(100);
    const fs::path folder = drives_ / "Case";
    // The failure escapes as an exception, and the folder the command created is removed.
    EXPECT_THROW(run({folder.string(), "--title", "T"}, {"s3cret", "s3cret"}), std::exception);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace vantor::tools

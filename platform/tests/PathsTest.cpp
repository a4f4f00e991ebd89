/*
 * Tests the path helpers that let names written in Windows form be found on a case-sensitive file
 * system. They cover whole-name lookup that ignores letter case, the product folder taken from
 * VANTORWICK_R, and the mapping of R: to the product folder and C:\temp to the private scratch
 * folder. They also cover the saved form of a folder, the listing cache behind StoredPaths and
 * FolderIndex, and the checks scratchFolder makes. Settings go through ScopedEnvironment, so each
 * test sees its own environment and leaves it as it found it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/Paths.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;
using test::writeFile;

// A match must cover the whole name: a shorter prefix, an empty name or a folder that does not
// exist gives nullopt rather than an error.
TEST(PathsTest, findsEntryWhateverItsLetterCase) {
    TempFolder folder;
    writeFile(folder / "Vantorwick.DAT", "");
    EXPECT_EQ(findEntryIgnoringCase(folder.path(), "vantorwick.dat"), folder / "Vantorwick.DAT");
    EXPECT_EQ(findEntryIgnoringCase(folder.path(), "VANTORWICK.DAT"), folder / "Vantorwick.DAT");
    EXPECT_EQ(findEntryIgnoringCase(folder.path(), "vantorwick.da"), std::nullopt);
    EXPECT_EQ(findEntryIgnoringCase(folder.path(), ""), std::nullopt);
    EXPECT_EQ(findEntryIgnoringCase(folder / "missing", "x"), std::nullopt);
}

// With three case twins on disk, the exact spelling wins; otherwise the expected EDIT.CFG is the
// twin that sorts first bytewise, since capitals come before small letters ('D' 0x44 before 'd'
// 0x64).
TEST(PathsTest, prefersExactSpellingThenFirstInOrderAmongCaseTwins) {
    TempFolder folder;
    writeFile(folder / "edit.cfg", "");
    writeFile(folder / "EDIT.CFG", "");
    writeFile(folder / "Edit.cfg", "");
    EXPECT_EQ(findEntryIgnoringCase(folder.path(), "Edit.cfg"), folder / "Edit.cfg");
    EXPECT_EQ(findEntryIgnoringCase(folder.path(), "eDIT.cfg"), folder / "EDIT.CFG");
}

TEST(PathsTest, fileInFolderKeepsTheSystemsSpellingForNewFiles) {
    TempFolder folder;
    writeFile(folder / "reminders.DAT", "");
    EXPECT_EQ(fileInFolder(folder.path(), "Reminders.dat"), folder / "reminders.DAT");
    EXPECT_EQ(fileInFolder(folder.path(), "Amendment.csv"), folder / "Amendment.csv");
}

// Unset gives the current folder, an absolute setting is used as it is, and a relative one is
// joined onto the current folder.
TEST(PathsTest, productFolderIsTheSettingElseTheWorkingFolder) {
    TempFolder folder;
    {
        ScopedEnvironment product("VANTORWICK_R", std::nullopt);
        EXPECT_EQ(productFolder(), fs::current_path());
    }
    {
        ScopedEnvironment product("VANTORWICK_R", folder.path().string());
        EXPECT_EQ(productFolder(), folder.path());
    }
    {
        ScopedEnvironment product("VANTORWICK_R", "relative/drive");
        EXPECT_EQ(productFolder(), fs::current_path() / "relative/drive");
    }
}

class ResolveSystemPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(product / "Case/Letter.DOC", "");
        writeFile(working / "Notes/A.TXT", "");
        fs::create_directories(runtime / "vantorwick");
        // Owner-only, mode 0700, the rights scratchFolder is shown below to require of its folder.
        fs::permissions(runtime / "vantorwick", fs::perms::owner_all, fs::perm_options::replace);
        writeFile(runtime / "vantorwick/Scratch.RTF", "");
    }

    TempFolder product;
    TempFolder working;
    TempFolder runtime;
    // Declared after the TempFolder members, which are built first in declaration order, so their
    // paths already exist here; destroyed in reverse, the settings are put back before the folders
    // are removed.
    ScopedEnvironment productSetting{"VANTORWICK_R", product.path().string()};
    ScopedEnvironment runtimeSetting{"XDG_RUNTIME_DIR", runtime.path().string()};
};

// R or r means the product folder, with either slash, and a leading backslash means the same
// drive. Components that match nothing keep their written spelling. '..' stops at the drive root,
// so R:\..\..\etc\passwd stays inside product and c:\temp\..\..\x stays inside scratch. A relative
// name starts at the working folder and may climb above it. POSIX absolute paths, other drives,
// and C: outside \temp come back unchanged.
TEST_F(ResolveSystemPathTest, mapsDrivesAndMatchesEachComponentIgnoringCase) {
    const fs::path scratch = runtime / "vantorwick";
    struct Case {
        std::string written;
        fs::path expected;
    } cases[] = {
        {"R:\\case\\letter.doc", product / "Case/Letter.DOC"},
        {"r:\\CASE\\LETTER.doc", product / "Case/Letter.DOC"},
        {"R:/Case/letter.doc", product / "Case/Letter.DOC"},
        {"r:\\", product.path()},
        {"R:", product.path()},
        {"R:\\case\\New File.doc", product / "Case/New File.doc"},
        {"R:\\Missing\\Sub\\x.doc", product / "Missing/Sub/x.doc"},
        {"\\case\\letter.doc", product / "Case/Letter.DOC"},
        {"c:\\temp\\scratch.rtf", scratch / "Scratch.RTF"},
        {"C:\\TEMP\\new.html", scratch / "new.html"},
        {"c:\\temp", scratch},
        {"notes\\a.txt", working / "Notes/A.TXT"},
        {"R:\\..\\..\\etc\\passwd", product / "etc/passwd"},
        {"R:\\Case\\..\\case\\.\\letter.doc", product / "Case/Letter.DOC"},
        {"c:\\temp\\..\\..\\x", scratch / "x"},
        {"..\\x.doc", working.path().parent_path() / "x.doc"},
        {"a.doc", working / "a.doc"},
        {"", working.path()},
        {"/home/someone/Case/a.doc", "/home/someone/Case/a.doc"},
        {"D:\\Case\\a.doc", "D:\\Case\\a.doc"},
        {"c:\\windows\\a.txt", "c:\\windows\\a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveSystemPath(c.written, working.path()), c.expected) << c.written;
}

// working.path() / "" ends in a separator; taken as it is, the parent of ".../w/" would be ".../w"
// itself, so '..' must still reach the real parent.
TEST_F(ResolveSystemPathTest, acceptsTheWorkingFolderWrittenWithATrailingSlash) {
    EXPECT_EQ(resolveSystemPath("notes\\a.txt", working.path() / ""), working / "Notes/A.TXT");
    EXPECT_EQ(resolveSystemPath("..\\x.doc", working.path() / ""),
              working.path().parent_path() / "x.doc");
}

// A folder inside the product folder is saved as R: with backslashes and a trailing backslash,
// whether it is reached directly, through a link, or through '.' and '..'. Any other folder keeps
// its local path with a trailing '/'. The -other folder shares product's text as a prefix yet
// counts as outside, so containment goes by whole components.
TEST_F(ResolveSystemPathTest, storedFolderUsesTheDriveFormInsideTheProductFolder) {
    fs::create_directories(product / "My Case/Sub");
    fs::create_symlink(product.path(), working / "drive");
    struct Case {
        fs::path local;
        std::string stored;
    } cases[] = {
        {product / "Case", "R:\\Case\\"},
        {product / "Case/", "R:\\Case\\"},
        {product / "My Case/Sub", "R:\\My Case\\Sub\\"},
        {product / "Case/../My Case/./Sub", "R:\\My Case\\Sub\\"},
        {product.path(), "R:\\"},
        {working / "drive/Case", "R:\\Case\\"},
        {working / "Notes", (working / "Notes").string() + "/"},
        {product.path().string() + "-other/Case", product.path().string() + "-other/Case/"},
        {product / "../x", (product.path().parent_path() / "x").string() + "/"},
    };
    // Resolves links and dot parts, then drops trailing slashes but keeps a lone '/', so "/tmp/a/"
    // and "/tmp/a" compare equal while "/" stays "/".
    const auto real = [](const fs::path& folder) {
        std::string text = fs::weakly_canonical(folder).string();
        while (text.size() > 1 && text.ends_with('/'))
            text.pop_back();
        return text;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedFolder(c.local, product.path()), c.stored) << c.local;
        // Read back through the mapping, either form names the same folder.
        EXPECT_EQ(real(resolveSystemPath(c.stored, working.path())), real(c.local)) << c.stored;
    }
}

// The case's records are resolved against the folder worked on, not the
// folder a command-line tool is started from, even when that folder is
// another drive laid out the same way.
class StoredPathsTest : public ::testing::Test {
protected:
    // Two look-alike drives with different spellings and contents; the current folder moves to the
    // second, so a lookup that wrongly used it would return the other file.
    void SetUp() override {
        writeFile(drive / "CASE/Letter.PDF", "this drive");
        writeFile(elsewhere / "Case/letter.pdf", "another drive");
        ::chdir(elsewhere.path().c_str());
    }
    void TearDown() override { ::chdir(startedIn.c_str()); }

    fs::path startedIn = fs::current_path();
    TempFolder drive;
    TempFolder elsewhere;
    ScopedEnvironment noSetting{"VANTORWICK_R", std::nullopt};
};

TEST_F(StoredPathsTest, driveRIsTheFolderWorkedOnUnlessTheSettingSaysOtherwise) {
    EXPECT_EQ(driveFor(drive.path()), drive.path());
    EXPECT_EQ(driveFor("sub"), elsewhere / "sub");  // always absolute
    EXPECT_EQ(resolveSystemPath("r:\\case\\letter.pdf", drive.path()), drive / "CASE/Letter.PDF");
    EXPECT_EQ(StoredPaths(drive.path()).resolve("R:\\Case\\LETTER.pdf"),
              drive / "CASE/Letter.PDF");
    {
        ScopedEnvironment setting{"VANTORWICK_R", elsewhere.path().string()};
        EXPECT_EQ(driveFor(drive.path()), elsewhere.path());
        EXPECT_EQ(StoredPaths(drive.path()).resolve("R:\\Case\\LETTER.pdf"),
                  elsewhere / "Case/letter.pdf");
    }
}

// A hundred lookups through one StoredPaths list just two folders: half are found only by ignoring
// case, and half are missing names that keep their written spelling under the folder's real one.
TEST_F(StoredPathsTest, listsEachFolderOnceWhateverTheNumberOfLookups) {
    for (int n = 0; n < 50; ++n)
        writeFile(drive / ("CASE/Doc" + std::to_string(n) + ".pdf"), "");
    StoredPaths paths(drive.path());
    for (int n = 0; n < 50; ++n) {
        const std::string name = "Doc" + std::to_string(n) + ".pdf";
        EXPECT_EQ(paths.resolve("r:\\case\\" + platform::upperCase(name)), drive / "CASE" / name);
        EXPECT_EQ(paths.resolve("R:\\Case\\missing" + std::to_string(n) + ".pdf"),
                  drive / "CASE" / ("missing" + std::to_string(n) + ".pdf"));
    }
    EXPECT_EQ(paths.folders().listings(), 2u);  // the drive and CASE
    // What the listing saw answers whether a file is there, without a stat.
    EXPECT_TRUE(paths.folders().listedAsFile(drive / "CASE/Doc7.pdf"));
    EXPECT_FALSE(paths.folders().listedAsFile(drive / "CASE/missing7.pdf"));
    EXPECT_FALSE(paths.folders().listedAsFile(drive / "CASE"));  // a folder
    // A file made after its folder was listed is still found by its name.
    writeFile(drive / "CASE/Late.pdf", "");
    // Late.pdf is spelled as on disk, so it is found even though the cached listing of CASE
    // predates it.
    EXPECT_EQ(paths.resolve("R:\\case\\Late.pdf"), drive / "CASE/Late.pdf");
}

// Exact names are checked directly and cost no listing; the first name that needs case folding
// lists CASE once, and after that the exact twin letter.pdf still wins over Letter.PDF.
TEST_F(StoredPathsTest, anExactNameCostsNoListingAndWinsOverItsCaseTwins) {
    writeFile(drive / "CASE/letter.pdf", "twin");
    FolderIndex folders;
    EXPECT_EQ(folders.find(drive / "CASE", "letter.pdf"), drive / "CASE/letter.pdf");
    EXPECT_EQ(folders.find(drive / "CASE", "Letter.PDF"), drive / "CASE/Letter.PDF");
    EXPECT_EQ(folders.listings(), 0u);
    EXPECT_EQ(folders.find(drive / "CASE", "LETTER.pdf"), drive / "CASE/Letter.PDF");
    EXPECT_EQ(folders.find(drive / "CASE", "letter.pdf"), drive / "CASE/letter.pdf");
    EXPECT_EQ(folders.listings(), 1u);
    // Empty, dot, dot-dot and names holding a separator find nothing, so a lookup cannot leave or
    // skip past the folder asked about.
    for (const char* odd : {"", ".", "..", "CASE/letter.pdf"})
        EXPECT_EQ(folders.find(drive.path(), odd), std::nullopt) << odd;
}

class ScratchFolderTest : public ::testing::Test {
protected:
    TempFolder runtime;
    ScopedEnvironment runtimeSetting{"XDG_RUNTIME_DIR", runtime.path().string()};
    fs::path expected = runtime / "vantorwick";
};

// The folder is made as a directory with mode 0700, owned by the effective user, and a second call
// accepts it as it stands.
TEST_F(ScratchFolderTest, isCreatedPrivateToTheUser) {
    EXPECT_EQ(scratchFolder(), expected);
    struct stat info {};
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(scratchFolder(), expected) << "an existing private folder is used again";
}

TEST_F(ScratchFolderTest, fallsBackToTmpdirWithTheUserId) {
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment tmp("TMPDIR", runtime.path().string());
    // Example: with effective uid 1000 the folder is TMPDIR/vantorwick-1000.
    EXPECT_EQ(scratchFolder(), runtime / ("vantorwick-" + std::to_string(::geteuid())));
}

TEST_F(ScratchFolderTest, refusesAFolderOpenToOthers) {
    fs::create_directory(expected);
    // Mode 0707 gives others full rights, so the call throws.
    fs::permissions(expected, fs::perms::owner_all | fs::perms::others_all,
                    fs::perm_options::replace);
    EXPECT_THROW(scratchFolder(), std::runtime_error);
}

TEST_F(ScratchFolderTest, refusesASymbolicLinkOrAFile) {
    TempFolder elsewhere;
    fs::permissions(elsewhere.path(), fs::perms::owner_all, fs::perm_options::replace);
    // A link to a private folder is refused, and so is a plain file in its place.
    fs::create_directory_symlink(elsewhere.path(), expected);
    EXPECT_THROW(scratchFolder(), std::runtime_error);
    fs::remove(expected);
    writeFile(expected, "");
    EXPECT_THROW(scratchFolder(), std::runtime_error);
}

TEST_F(ScratchFolderTest, refusesAFolderOfAnotherUser) {
    fs::create_directory(expected);
    fs::permissions(expected, fs::perms::owner_all, fs::perm_options::replace);
    // Handing the folder to another uid needs privileges; without them the test is skipped rather
    // than failed.
    if (::chown(expected.c_str(), ::geteuid() + 1000, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "giving a folder away needs privileges";
    EXPECT_THROW(scratchFolder(), std::runtime_error);
}

}  // namespace
}  // namespace vantor::platform

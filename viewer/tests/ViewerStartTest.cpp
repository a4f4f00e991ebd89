// The viewer's start-up rules without a window: its command line, the folder
// it runs in, the record's document and the files it refuses; and the search
// that finds every match.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "viewer/SearchHits.h"
#include "viewer/ViewerStart.h"

namespace vantor::viewer {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(ViewerRequestTest, argumentsGiveFileAndSearchText) {
    struct Case {
        QStringList arguments;
        QString file, search;
    };
    const Case cases[] = {
        {{"R:\\Case\\Letter.doc.txt"}, "R:\\Case\\Letter.doc.txt", ""},
        {{"R:\\Case\\Letter.doc.txt", "hearing"}, "R:\\Case\\Letter.doc.txt", "hearing"},
        // A path with a blank is put together again when a search text follows.
        {{"/d/My", "Notes.doc.txt", "hearing"}, "/d/My Notes.doc.txt", "hearing"},
        {{"/d/My", "Notes.doc.txt", "two", "words"}, "/d/My Notes.doc.txt", "two words"},
        // A "." in the search text is taken for the file's: the file is then not found.
        {{"/d/a.doc.txt", "Mr.", "Smith"}, "/d/a.doc.txt Mr. Sm", "th"},
    };
    for (const Case& c : cases) {
        const std::optional<ViewerRequest> request = viewerRequest(c.arguments);
        ASSERT_TRUE(request) << c.arguments.join('|').toStdString();
        EXPECT_EQ(request->filePath, c.file);
        EXPECT_EQ(request->searchText, c.search);
        EXPECT_EQ(request->lastArgument, c.arguments.back());
    }
    EXPECT_FALSE(viewerRequest({}));
    EXPECT_FALSE(viewerRequest({""}));
    EXPECT_FALSE(viewerRequest({"", "hearing"}));
}

TEST(ViewerFolderTest, productIsTheMainProgramOrTheRegister) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    EXPECT_FALSE(holdsProduct(folder));
    fs::create_directory(folder / "VantorwickApp");  // a folder of that name is not it
    EXPECT_FALSE(holdsProduct(folder));
    for (const char* name : {"VantorwickApp.EXE", "vantorwickapp", "VANTORWICK.DAT"}) {
        const fs::path other = folder / "p" / name;
        touch(other);
        EXPECT_TRUE(holdsProduct(other.parent_path())) << name;
        fs::remove_all(folder / "p");
    }
}

TEST(ViewerFolderTest, openedFromTheDesktop_runsInNearestProductFolderAboveTheFile) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path home = root / "home";
    const fs::path drive = root / "drive";
    fs::create_directories(home);
    touch(drive / "vantorwick.dat");
    touch(drive / "Case" / "Sub" / "Letter.doc.txt");
    const QString file =
        QString::fromStdString((drive / "Case" / "Sub" / "Letter.doc.txt").string());

    EXPECT_EQ(viewerWorkingFolder(home, {file, "hearing"}), drive);
    touch(drive / "Case" / "VantorwickApp");  // a nearer copy of the product
    EXPECT_EQ(viewerWorkingFolder(home, {file}), drive / "Case");
    // Started in a product folder it stays there, as the system does.
    EXPECT_EQ(viewerWorkingFolder(drive, {file}), drive);
    // A relative name or a file outside any product changes nothing.
    EXPECT_EQ(viewerWorkingFolder(home, {"Case/Sub/Letter.doc.txt"}), home);
    touch(home / "loose.txt");
    EXPECT_EQ(viewerWorkingFolder(home, {QString::fromStdString((home / "loose.txt").string())}),
              home);
    EXPECT_EQ(viewerWorkingFolder(home, {}), home);
}

TEST(ViewerDocumentTest, onlyARecordsNotesNameTheirDocument) {
    EXPECT_EQ(documentOfRecordNotes("R:\\Case\\Letter.doc.txt"), "R:\\Case\\Letter.doc");
    EXPECT_EQ(documentOfRecordNotes(".pdf.txt"), ".pdf");
    EXPECT_FALSE(documentOfRecordNotes("R:\\Case\\notes.txt"));
    EXPECT_FALSE(documentOfRecordNotes("a.txt"));
    EXPECT_FALSE(documentOfRecordNotes(""));
}

TEST(ViewableFileTest, missingSpecialAndHugeFilesAreRefusedWithTheReason) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    touch(folder / "ok.txt");
    EXPECT_NO_THROW(requireViewableFile(folder / "ok.txt"));

    const auto reason = [](const fs::path& path) -> std::string {
        try {
            requireViewableFile(path);
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), path);
            return error.reason();
        }
        return "accepted";
    };
    EXPECT_EQ(reason(folder / "gone.txt"), "No such file or directory");
    ASSERT_EQ(mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(reason(folder / "pipe.txt"), "It is not a file that can be shown.");
    fs::create_directory(folder / "dir.txt");
    EXPECT_EQ(reason(folder / "dir.txt"), "It is not a file that can be shown.");
    { std::ofstream(folder / "huge.txt"); }
    fs::resize_file(folder / "huge.txt", kLargestViewableFile + 1);  // sparse: costs nothing
    EXPECT_EQ(reason(folder / "huge.txt"),
              "The file is 32 MB; the viewer shows files of up to 32 MB.");
}

TEST(SearchHitsTest, findsEveryMatchWithTheDialogsOptions) {
    const SearchText text(QStringLiteral("Cat concat cat_x cat. CAT9 cat"));
    EXPECT_EQ(findAll(text, "cat", false, false), (std::vector<int>{0, 7, 11, 17, 22, 27}));
    EXPECT_EQ(findAll(text, "cat", true, false), (std::vector<int>{7, 11, 17, 27}));
    // '_' counts as a word break, as the find dialog takes it.
    EXPECT_EQ(findAll(text, "cat", false, true), (std::vector<int>{0, 11, 17, 27}));
    EXPECT_EQ(findAll(SearchText("aaaa"), "aa", false, false), (std::vector<int>{0, 2}));
    EXPECT_TRUE(findAll(text, "", false, false).empty());
    EXPECT_TRUE(findAll(text, "dog", false, false).empty());

    const std::vector<int> hits{3, 10, 20};
    EXPECT_EQ(firstHitFrom(hits, 0), 3);
    EXPECT_EQ(firstHitFrom(hits, 10), 10);
    EXPECT_EQ(firstHitFrom(hits, 11), 20);
    EXPECT_EQ(firstHitFrom(hits, 21), -1);
    EXPECT_EQ(hitCountText(0, "x"), "No matches for \"x\"");
    EXPECT_EQ(hitCountText(1, "x"), "1 match for \"x\"");
    EXPECT_EQ(hitCountText(12, "x"), "12 matches for \"x\"");
}

}  // namespace
}  // namespace vantor::viewer

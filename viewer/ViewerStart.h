#pragma once
// What the viewer works out before it shows anything: the file and search
// text from its command line, the working folder it runs in, and the record's
// document beside a notes file.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vantor::viewer {

struct ViewerRequest {
    QString filePath;
    QString searchText;
    QString lastArgument;  // what the pop-up "Find" offers
    bool joined = false;   // three or more arguments were put together
};

// `arguments` without the program. Nothing when argument 1 is missing or
// empty. One or two arguments: the file, then the search text. Three or more
// are joined with blanks and split after the third character that follows
// the last "." (a notes name ends in ".txt"), so a path with blanks is
// accepted when a search text follows it.
std::optional<ViewerRequest> viewerRequest(const QStringList& arguments);

// A folder holds the product when the main program or the case register lies
// in it: "VantorwickApp" (or "VantorwickApp.exe", the name the drive keeps
// when it was made on Windows) or "vantorwick.dat", in any letter case.
bool holdsProduct(const std::filesystem::path& folder);

// The folder the viewer runs in: the current folder when it holds the
// product; else, for a file named by a full path (as the desktop's "Open
// with" names it), the nearest folder above the file that holds the product;
// else the current folder, where the installation check then fails.
std::filesystem::path viewerWorkingFolder(const std::filesystem::path& current,
                                          const QStringList& arguments);

// The record's document for "Open Physical File": the notes path less ".txt",
// or nothing when the name does not end in a dot, three characters and
// ".txt" (a file that is not a record's notes).
std::optional<QString> documentOfRecordNotes(const QString& filePath);

// Largest file the viewer loads; beyond it the text control would take
// minutes and most of the memory.
inline constexpr std::uintmax_t kLargestViewableFile = 32ull * 1024 * 1024;

// Refuses, with vantor::FileError naming the file and why, what the viewer
// cannot show: a missing file, one that is no regular file (a FIFO would
// never finish reading), or one larger than kLargestViewableFile.
void requireViewableFile(const std::filesystem::path& path);

}  // namespace vantor::viewer

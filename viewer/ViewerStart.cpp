/*
 * Works out the viewer's start-up facts from its arguments and the file system: the file and
 * search text, the folder holding the product to run in, the document beside a record's notes, and
 * whether a file may be loaded. The functions share no state, and requireViewableFile signals a
 * refusal only by throwing FileError.
 */
#include "viewer/ViewerStart.h"

#include <system_error>

#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vantor::viewer {

namespace fs = std::filesystem;

std::optional<ViewerRequest> viewerRequest(const QStringList& arguments) {
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return std::nullopt;
    ViewerRequest request;
    request.lastArgument = arguments.back();
    if (arguments.size() <= 2) {
        request.filePath = arguments[0];
        request.searchText = arguments.value(1);
        return request;
    }
    const QString joined = arguments.join(u' ');
    // With no "." at all the split falls after the third character.
    const qsizetype end = joined.lastIndexOf(u'.') + 4;
    request.filePath = joined.left(end);
    // For example, "/d/My Notes.doc.txt hearing" has its last "." at 15, so end is 19: the path is
    // the first 19 characters and the search text begins after the blank at 19.
    request.searchText = joined.mid(end + 1);
    request.joined = true;
    return request;
}

bool holdsProduct(const fs::path& folder) {
    for (const char* name : {"VantorwickApp", "VantorwickApp.exe", "vantorwick.dat"}) {
        const std::optional<fs::path> entry = platform::findEntryIgnoringCase(folder, name);
        std::error_code error;
        // The error_code form reports failure as false, so a directory or an unreadable entry of
        // that name does not count.
        if (entry && fs::is_regular_file(*entry, error))
            return true;
    }
    return false;
}

fs::path viewerWorkingFolder(const fs::path& current, const QStringList& arguments) {
    if (holdsProduct(current) || arguments.isEmpty())
        return current;
    const fs::path file = arguments[0].toStdString();
    if (!file.is_absolute())
        return current;
    for (fs::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (holdsProduct(folder))
            return folder;
        // A root is its own parent, so the loop would never end without this stop.
        if (folder == folder.root_path())
            break;
    }
    return current;
}

std::optional<QString> documentOfRecordNotes(const QString& filePath) {
    // Only the character eight from the end is checked. "R:\Case\Letter.doc.txt" has its dot there
    // and yields "R:\Case\Letter.doc".
    if (filePath.size() < 8 || filePath[filePath.size() - 8] != u'.')
        return std::nullopt;
    return filePath.left(filePath.size() - 4);
}

void requireViewableFile(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        throw FileError("open", path,
                        error ? error.message() : std::string("No such file or directory"));
    if (!fs::is_regular_file(status))
        throw FileError("open", path, "It is not a file that can be shown.");
    const std::uintmax_t size = fs::file_size(path, error);
    // A failed size lookup skips the limit. Sizes round down to whole MB, so one byte over 32 MB
    // still reads "The file is 32 MB".
    if (!error && size > kLargestViewableFile)
        throw FileError("open", path,
                        "The file is " + std::to_string(size / (1024 * 1024)) +
                            " MB; the viewer shows files of up to " +
                            std::to_string(kLargestViewableFile / (1024 * 1024)) + " MB.");
}

}  // namespace vantor::viewer

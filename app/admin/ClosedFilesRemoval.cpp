#include "app/admin/ClosedFilesRemoval.h"

#include <algorithm>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/CaseRegister.h"
#include "store/DeletedFilesBackup.h"
#include "store/FileSystem.h"
#include "store/Text.h"
#include "store/Windows1252.h"

namespace vantor::app {

namespace fs = std::filesystem;

bool isClosedRecordOf(const store::CaseRecord& record, std::string_view clientName,
                      std::string_view clientRef) {
    return record.client_name == clientName && record.client_ref == clientRef &&
           !record.closed_by.empty();
}

namespace {

void deleteQuietly(const fs::path& path) {
    try {
        store::fileSystem().remove(path);
    } catch (const FileError&) {
        // A locked document is left, as the system leaves it.
    }
}

// Whether `path` lies inside `folder`, its folders' links resolved (the file
// itself may be a link: deleting it deletes only the link).
bool liesInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path parent = fs::weakly_canonical(fs::absolute(path).parent_path(), error);
    const fs::path root = fs::weakly_canonical(fs::absolute(folder), error);
    // The whole file system is no drive of a case.
    if (error || root.empty() || !root.has_relative_path())
        return false;
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..")
        return false;
    auto [rootEnd, parentAt] = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
    return rootEnd == root.end();
}

// Only files of the case are deleted: the working folder's and drive R:'s.
// A record naming a file elsewhere (typed by hand, or damaged) leaves it be.
bool isCaseFile(const fs::path& path, const fs::path& folder, const fs::path& drive) {
    return liesInside(path, folder) || liesInside(path, drive);
}

}  // namespace

std::size_t deleteClosedRecordFiles(const fs::path& folder, std::string_view clientName,
                                    std::string_view clientRef,
                                    const std::function<void(const std::string&)>& onRecord,
                                    const fs::path& backup) {
    platform::StoredPaths paths(folder);  // each folder listed once for all the records
    // What is deleted is kept in the backup first; what cannot be kept stays.
    auto kept = [&](const fs::path& file) {
        if (backup.empty() || !store::fileSystem().exists(file))
            return true;
        try {
            store::keepDeletedFile(backup, file, paths.drive());
            return true;
        } catch (const FileError&) {
            return false;
        }
    };
    std::size_t visited = 0;
    store::CaseRegister(folder).file().scan([&](std::size_t, const char* bytes) {
        const auto record = store::decodeRecord<store::CaseRecord>(bytes);
        if (!isClosedRecordOf(record, clientName, clientRef))
            return true;
        ++visited;
        if (onRecord)
            onRecord(record.file_name);
        // Records store Windows-1252; names on this disk are UTF-8.
        if (record.file_type != "Dummy" && !record.file_name.empty()) {
            const fs::path document =
                paths.resolve(store::windows1252ToUtf8(record.file_path + record.file_name));
            if (isCaseFile(document, folder, paths.drive()) && kept(document))
                deleteQuietly(document);
        }
        const fs::path notes = paths.resolve(store::windows1252ToUtf8(store::notesFileName(record)));
        if (isCaseFile(notes, folder, paths.drive()) && store::fileSystem().exists(notes) &&
            kept(notes)) {
            platform::fileAttributes().clear(notes);
            deleteQuietly(notes);
        }
        return true;
    });
    return visited;
}

void dropClosedRecords(const fs::path& folder, std::string_view clientName,
                       std::string_view clientRef) {
    store::CaseRegister(folder).replaceWhole("vantorwick.ndl", [&](char* bytes) {
        return !isClosedRecordOf(store::decodeRecord<store::CaseRecord>(bytes), clientName,
                                 clientRef);
    });
}

std::string baseFolderText(const fs::path& folder) {
    std::error_code error;
    if (fs::equivalent(folder, platform::productFolder(), error))
        return "R:\\";
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

std::size_t deleteHtmlPages(const fs::path& folder) {
    const fs::path batch = platform::fileInFolder(folder, "Shredd_Files.bat");
    platform::fileAttributes().clear(batch);
    store::writeLines(batch, {"del " + baseFolderText(folder) + "*.html"});
    platform::fileAttributes().setHidden(batch);

    std::size_t deleted = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 5 || !entry.is_regular_file() ||
            !platform::equalsIgnoringCase(name.substr(name.size() - 5), ".html"))
            continue;
        platform::fileAttributes().clear(entry.path());
        deleteQuietly(entry.path());
        ++deleted;
    }
    return deleted;
}

}  // namespace vantor::app

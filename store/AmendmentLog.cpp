#include "store/AmendmentLog.h"

#include "platform/Paths.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/Text.h"

namespace vantor::store {

std::string flattenReason(std::string_view reason) {
    std::string out;
    out.reserve(reason.size());
    for (std::size_t i = 0; i < reason.size(); ++i) {
        const char c = reason[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < reason.size() && reason[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatAmendmentLine(const AmendmentLogEntry& e) {
    std::string line;
    for (const std::string* field : {&e.client_name, &e.client_ref, &e.record_name, &e.user_name,
                                     &e.date_amended, &e.time_amended}) {
        // A line break inside a field would split the entry; keep it one line.
        line += flattenReason(*field);
        line += kAmendmentSeparator;
    }
    line += flattenReason(e.reason);
    return line;
}

AmendmentLogEntry parseAmendmentLine(std::string_view line) {
    AmendmentLogEntry e;
    std::string* fields[] = {&e.client_name,  &e.client_ref,   &e.record_name, &e.user_name,
                             &e.date_amended, &e.time_amended, &e.reason};
    std::size_t field = 0;
    for (char c : line) {
        if (c == kAmendmentSeparator) {
            ++field;
        } else if (field < 7) {
            *fields[field] += c;
        }
    }
    return e;
}

AmendmentLog::AmendmentLog(const std::filesystem::path& folder)
    : path_(platform::fileInFolder(folder, kAmendmentLogFileName)) {}

bool AmendmentLog::exists() const {
    return fileSystem().exists(path_);
}

void AmendmentLog::append(const AmendmentLogEntry& entry) const {
    const FolderLock lock(folderOf(path_));
    std::string text;
    const bool created = !exists();
    if (created) {
        text += kAmendmentHeader;
        text += "\r\n";
        text += kAmendmentPlaceholder;
        text += "\r\n";
    }
    text += formatAmendmentLine(entry);
    text += "\r\n";
    // One write at the end of the file, so a failed append adds nothing.
    auto file = fileSystem().open(path_, OpenMode::CreateReadWrite);
    const std::uint64_t end = file->size();
    try {
        file->writeAt(end, text.data(), text.size());
    } catch (...) {
        try {
            file->truncate(end);  // leave no half line behind
        } catch (...) {
        }
        throw;
    }
}

std::vector<AmendmentLogEntry> AmendmentLog::readEntries() const {
    const std::vector<std::string> lines = splitLines(readWholeFile(path_));
    std::vector<AmendmentLogEntry> entries;
    for (std::size_t i = 2; i < lines.size(); ++i)
        entries.push_back(parseAmendmentLine(lines[i]));
    return entries;
}

}  // namespace vantor::store

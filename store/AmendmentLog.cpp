#include "store/AmendmentLog.h"

#include <algorithm>
#include <cstring>

#include "platform/Paths.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"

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
            // Leave no half line behind, and no empty log made by this
            // append: the next one would not write the two heading lines,
            // which readers skip, and so its entry would be lost.
            if (created)
                fileSystem().remove(path_);
            else
                file->truncate(end);
        } catch (...) {
        }
        throw;
    }
}

std::vector<AmendmentLogEntry> AmendmentLog::readEntries() const {
    std::vector<AmendmentLogEntry> entries;
    forEachEntry([&](std::size_t, const AmendmentLogEntry& entry, bool) {
        entries.push_back(entry);
        return true;
    });
    return entries;
}

void AmendmentLog::forEachEntry(
    const std::function<bool(std::size_t, const AmendmentLogEntry&, bool)>& visit) const {
    constexpr std::size_t kBlockBytes = 1 << 20;
    auto file = fileSystem().open(path_, OpenMode::Read);
    std::vector<char> block(kBlockBytes);
    std::string line;
    bool cut = false;      // the line is longer than kept; it was visited then
    bool started = false;  // bytes seen since the last line end
    bool afterCr = false;  // an LF right after a CR ends nothing more
    std::size_t number = 1;
    // False when the visitor asked to stop.
    const auto visitLine = [&] {
        return number < 3 || visit(number, parseAmendmentLine(line), cut);
    };
    const auto endLine = [&] {
        const bool goOn = cut || visitLine();
        ++number;
        line.clear();
        cut = false;
        started = false;
        return goOn;
    };
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = file->readAt(offset, block.data(), block.size());
        if (got == 0)
            break;
        offset += got;
        const char* at = block.data();
        const char* const end = at + got;
        if (afterCr && *at == '\n')
            ++at;
        afterCr = false;
        while (at < end) {
            const auto left = static_cast<std::size_t>(end - at);
            const char* cr = static_cast<const char*>(std::memchr(at, '\r', left));
            const char* lf = static_cast<const char*>(std::memchr(at, '\n', cr ? cr - at : left));
            const char* stop = lf ? lf : cr ? cr : end;
            const auto length = static_cast<std::size_t>(stop - at);
            if (length > 0 && !cut) {
                started = true;
                const std::size_t room = kMaxAmendmentLineBytes - line.size();
                line.append(at, std::min(length, room));
                // Visited at once, so that a reader can stop before the rest.
                if (length > room) {
                    cut = true;
                    if (!visitLine())
                        return;
                }
            }
            if (stop == end)
                break;
            if (!endLine())
                return;
            at = stop + 1;
            if (*stop == '\r') {
                if (at == end)
                    afterCr = true;
                else if (*at == '\n')
                    ++at;
            }
        }
    }
    if (started)
        endLine();
}

}  // namespace vantor::store

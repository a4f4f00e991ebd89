/*
 * Carries out the tool's reading work on a case folder: it lists register records, exports each
 * data file to CSV, and checks the folder for damage and for documents or notes that are not where
 * recorded. Each entry point first checks that the folder can be searched. It then builds the
 * store objects for the files and walks their records with scan callbacks that return true to go
 * on. Exports write through OutputFile, so a CSV appears under its real name only once complete.
 * Checks gather Problem entries rather than stopping at the first, and describe turns one into a
 * line of text.
 */
#include "tools/vantor/Vantor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "purge/Purge.h"
#include "store/AccessCodeFile.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/ClientFiles.h"
#include "store/FileSystem.h"
#include "store/ReminderFile.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"
#include "tools/vantor/Csv.h"

namespace vantor::tools {
namespace {

using store::CaseRecord;

// Writes a file through the store in large pieces, to a temporary of its own
// (created exclusively, never through a link) that takes the real name only
// once the file is complete; a file left unfinished is removed.
class OutputFile {
public:
    // The temporary is made in the target's own folder, so the final rename stays within one file
    // system.
    explicit OutputFile(fs::path path)
        : path_(std::move(path)),
          temp_(path_.parent_path(), path_.filename().string()) {}
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Text collects in memory and goes to the file once 1 << 20 bytes have gathered, so a large
    // export makes few writes.
    void write(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= 1 << 20)
            flush();
    }
    // The file appears only when finish is called. Its steps run in order: write the tail, sync so
    // the data is on disk before the name points at it, close, rename over the target, and only
    // then keep the temporary.
    void finish() {
        flush();
        temp_.file().sync();
        temp_.close();
        store::fileSystem().rename(temp_.path(), path_);
        temp_.keep();
    }

private:
    // Each flush writes at the running offset, so the pieces land end to end; offset_ counts every
    // byte written so far.
    void flush() {
        temp_.file().writeAt(offset_, buffer_.data(), buffer_.size());
        offset_ += buffer_.size();
        buffer_.clear();
    }

    fs::path path_;
    store::TemporaryFile temp_;
    std::uint64_t offset_ = 0;
    std::string buffer_;
};

// A folder the tool can work in; a folder it may not search is named as such
// rather than taken for one without data.
void requireUsableFolder(const fs::path& folder) {
    store::requireFolder(folder);
    // X_OK on a folder is search permission; without it the folder's files could not be opened and
    // would look absent.
    if (::access(folder.c_str(), X_OK) != 0)
        throw FileError::fromErrno("open folder", folder, errno);
}

// The first cell is the caller's own column name, then each field's name in layout order, matching
// the cells of recordRow.
template <class Record>
std::vector<std::string> headerRow(std::string firstColumn) {
    std::vector<std::string> row{std::move(firstColumn)};
    for (const auto& f : store::RecordLayout<Record>::fields)
        row.emplace_back(f.spec.name);
    return row;
}

// The first cell is the record's position as scan passes it; the rest are its fields in layout
// order, turned into UTF-8.
template <class Record>
std::vector<std::string> recordRow(std::size_t position, const char* bytes) {
    std::vector<std::string> row{std::to_string(position)};
    for (const auto& f : store::RecordLayout<Record>::fields)
        row.push_back(windows1252ToUtf8(store::readField(bytes, f.spec)));
    return row;
}

// Every filter that is set must hold, so setting both open and closed passes only records that are
// both. The client must match the converted name exactly.
bool passes(const ListOptions& options, const CaseRecord& r) {
    if (options.open && !store::isOpen(r))
        return false;
    if (options.closed && !store::isClosed(r))
        return false;
    if (options.deleted && !store::isDeleted(r))
        return false;
    if (options.modified && !store::isModified(r))
        return false;
    return !options.client || windows1252ToUtf8(r.client_name) == *options.client;
}

// For example, by "X", an empty date and at "T" give "X  T" with two spaces; only when all three
// are empty is the cell empty rather than two spaces.
std::string stampText(const std::string& by, const std::string& date, const std::string& at) {
    if (by.empty() && date.empty() && at.empty())
        return "";
    return windows1252ToUtf8(by + " " + date + " " + at);
}

template <class Record>
void exportRecordFile(const store::RecordFile& file, const fs::path& out, const char* firstColumn,
                      CsvCells cells) {
    OutputFile csv(out);
    csv.write(csvRow(headerRow<Record>(firstColumn), cells));
    file.scan([&](std::size_t index, const char* bytes) {
        csv.write(csvRow(recordRow<Record>(index, bytes), cells));
        return true;
    });
    csv.finish();
}

// Returns false only when the file could not be read at all, telling the caller not to look
// further into it; damage found in readable records still returns true.
template <class Record>
bool checkRecordFile(const store::RecordFile& file, std::vector<Problem>& problems) {
    const std::string name = file.path().filename().string();
    std::error_code error;
    // A folder or other entry that is not a regular file in the file's place is reported instead
    // of read.
    if (!fs::is_regular_file(file.path(), error)) {
        problems.push_back({name, std::nullopt, {}, "cannot be read: not a regular file"});
        return false;
    }
    try {
        for (const auto& damage : purge::findDamage<Record>(file))
            problems.push_back({name, damage.record, damage.field, damage.reason});
    } catch (const FileError& e) {
        problems.push_back({name, std::nullopt, {}, "cannot be read: " + e.reason()});
        return false;
    }
    return true;
}

// Whether the file a record names is there; `looked` gets the local path.
// One resolver serves the whole check, so each folder is listed at most once
// and what its listing saw needs no stat.
std::optional<std::string> recordedFileProblem(std::string_view systemPath,
                                               platform::StoredPaths& paths, fs::path& looked) {
    // Stays Unknown when the resolver learned nothing about the entry from a folder listing.
    platform::EntryKind kind = platform::EntryKind::Unknown;
    try {
        looked = paths.resolve(systemPath, &kind);
    } catch (const FileError& e) {
        looked = e.path();
        return "cannot be checked (" + e.reason() + ")";
    }
    std::error_code error;
    // A known kind means a listing already saw the entry, so no stat is made; otherwise exists
    // decides.
    if (kind != platform::EntryKind::Unknown || fs::exists(looked, error))
        return std::nullopt;
    // Only a missing entry is "not found"; any other error, such as a denied permission, is
    // reported as a failure to check.
    return error && error != std::errc::no_such_file_or_directory
               ? "cannot be checked (" + error.message() + ")"
               : "not found";
}

// Appends the UTF-8 form of Windows-1252 `bytes`; names are mostly ASCII,
// which is the same in both.
void appendUtf8(std::string& out, std::string_view bytes) {
    // When every byte is below 0x80 the bytes are already UTF-8, so they are appended as they are
    // without conversion.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        out += bytes;
    else
        out += windows1252ToUtf8(bytes);
}

// Records whose document or notes file is not where the record says. Only
// the four fields it needs are read from each record.
void checkRecordedFiles(const store::CaseRegister& reg, const fs::path& folder,
                        std::vector<Problem>& problems) {
    using store::CaseField;
    using store::caseField;
    const std::string name = reg.path().filename().string();
    platform::StoredPaths paths(folder, driveOf(folder));
    std::string document, notes;
    fs::path looked;
    reg.file().scan([&](std::size_t index, const char* bytes) {
        // Records of type "Dummy" are passed over without any look for a file.
        if (store::readField(bytes, caseField(CaseField::file_type)) == "Dummy")
            return true;
        const std::string_view fileName = store::readField(bytes, caseField(CaseField::file_name));
        document.clear();
        // The document's full name is the recorded path with the file name appended directly,
        // nothing put between.
        appendUtf8(document, store::readField(bytes, caseField(CaseField::file_path)));
        appendUtf8(document, fileName);
        auto problem = recordedFileProblem(document, paths, looked);
        // An empty file name leaves just the path, which may resolve to something that exists;
        // such a record is still reported, as not named.
        if (!problem && fileName.empty())
            problem = "not named";
        if (problem)
            problems.push_back(
                {name, index, "file_name", "document " + *problem + ": " + looked.string()});
        // A notes file is looked for only when the notes field is exactly "Yes".
        if (store::readField(bytes, caseField(CaseField::case_notes)) == "Yes") {
            // The notes file: the document's full name with ".txt" appended.
            notes = document;
            notes += ".txt";
            problem = recordedFileProblem(notes, paths, looked);
            if (problem)
                problems.push_back(
                    {name, index, "case_notes", "notes file " + *problem + ": " + looked.string()});
        }
        return true;
    });
}

std::string overlongLine(std::size_t line) {
    return "line " + std::to_string(line) + " is longer than " +
           std::to_string(store::kMaxAmendmentLineBytes) + " bytes, so it is no amendment entry";
}

}  // namespace

fs::path driveOf(const fs::path& folder) {
    return platform::driveFor(folder).lexically_normal();
}

void listRecords(const fs::path& folder, const ListOptions& options, std::ostream& out) {
    requireUsableFolder(folder);
    const store::CaseRegister reg(folder);
    // The CSV form streams each passing record straight to out, so it needs only one pass.
    if (options.csv) {
        const CsvCells cells = options.raw ? CsvCells::Raw : CsvCells::Safe;
        out << csvRow(headerRow<CaseRecord>("RecordNumber"), cells);
        reg.file().scan([&](std::size_t index, const char* bytes) {
            if (passes(options, store::decodeRecord<CaseRecord>(bytes)))
                out << csvRow(recordRow<CaseRecord>(index, bytes), cells);
            return true;
        });
        return;
    }
    // Two passes over the register, one for the columns' widths and one to
    // print: memory grows with a row, not with the register.
    const std::vector<std::string> header{"RecordNumber", "Client",   "Reference", "Status",
                                          "Title",        "Type",     "Created",   "Modified",
                                          "Deleted",      "Closed"};
    // Each call runs the same scan and filter again and hands every row, header first, to use.
    const auto forEachRow = [&](const std::function<void(const std::vector<std::string>&)>& use) {
        use(header);
        reg.file().scan([&](std::size_t index, const char* bytes) {
            const auto r = store::decodeRecord<CaseRecord>(bytes);
            if (!passes(options, r))
                return true;
            std::vector<std::string> row{std::to_string(index),
                                         windows1252ToUtf8(r.client_name),
                                         windows1252ToUtf8(r.client_ref),
                                         windows1252ToUtf8(r.status),
                                         windows1252ToUtf8(r.title),
                                         windows1252ToUtf8(r.file_type),
                                         stampText(r.created_by, r.created_date, r.created_at),
                                         stampText(r.modified_by, r.modified_date, r.modified_at),
                                         stampText(r.deleted_by, r.deleted_date, r.deleted_at),
                                         stampText(r.closed_by, r.closed_date, r.closed_at)};
            // Cells are escaped before they are measured, so the widths count what the terminal
            // will show.
            for (auto& cell : row)
                cell = escapedForTerminal(cell);
            use(row);
            return true;
        });
    };
    // Every column starts at zero and widens to its widest cell.
    std::vector<std::size_t> widths(header.size(), 0);
    forEachRow([&](const std::vector<std::string>& row) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    });
    std::string line;
    forEachRow([&](const std::vector<std::string>& row) {
        line.clear();
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Each cell but the last is padded to its column's width plus two spaces. A cell 4
            // wide in a 6-wide column gets 4 spaces, and a cell wider than its column still gets
            // 2.
            line += row[c];
            // A register that grew between the passes may bring a wider cell.
            if (c + 1 < row.size())
                line += std::string(widths[c] - std::min(widths[c], displayWidth(row[c])) + 2, ' ');
        }
        // Trailing spaces left by empty last cells are trimmed; a line of spaces alone becomes
        // empty, since npos plus one wraps to zero.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    });
}

std::vector<fs::path> exportFolder(const fs::path& folder, const fs::path& outDir, bool raw) {
    requireUsableFolder(folder);
    const CsvCells cells = raw ? CsvCells::Raw : CsvCells::Safe;
    const store::CaseRegister reg(folder);
    // The register is required; a folder without one fails with ENOENT before any output folder is
    // made.
    if (!reg.exists())
        throw FileError::fromErrno("export", reg.path(), ENOENT);
    std::error_code error;
    // With the error_code form, a failure becomes a FileError that names the output folder.
    fs::create_directories(outDir, error);
    if (error)
        throw FileError("create folder", outDir, error.message());

    std::vector<fs::path> written;
    exportRecordFile<CaseRecord>(reg.file(), outDir / kRegisterCsv, "RecordNumber", cells);
    written.push_back(outDir / kRegisterCsv);

    const store::ClientFiles clients(folder);
    // The other files are optional; written lists only the CSVs actually made, in the order they
    // were made.
    if (clients.detailsFile().exists()) {
        exportRecordFile<store::ClientDetailsRecord>(clients.detailsFile(),
                                                     outDir / kClientDetailsCsv, "Position", cells);
        written.push_back(outDir / kClientDetailsCsv);
    }
    if (clients.refsFile().exists()) {
        exportRecordFile<store::ClientRefRecord>(clients.refsFile(), outDir / kClientReferencesCsv,
                                                 "Position", cells);
        written.push_back(outDir / kClientReferencesCsv);
    }
    const store::ReminderFile reminders(folder);
    if (reminders.exists()) {
        exportRecordFile<store::ReminderRecord>(reminders.file(), outDir / kRemindersCsv,
                                                "Position", cells);
        written.push_back(outDir / kRemindersCsv);
    }
    const store::AmendmentLog log(folder);
    if (log.exists()) {
        // The amendment log has no record layout, so its columns are named here in the order of
        // the entry's fields.
        OutputFile csv(outDir / kAmendmentsCsv);
        csv.write(csvRow({"client_name", "client_ref", "record_name", "user_name", "date_amended",
                          "time_amended", "reason"},
                         cells));
        log.forEachEntry([&](std::size_t line, const store::AmendmentLogEntry& e, bool cut) {
            // An overlong line stops the export by throwing, and the unfinished amendments CSV
            // never takes its name.
            if (cut)
                throw FileError("export", log.path(), overlongLine(line));
            csv.write(csvRow({windows1252ToUtf8(e.client_name), windows1252ToUtf8(e.client_ref),
                              windows1252ToUtf8(e.record_name), windows1252ToUtf8(e.user_name),
                              windows1252ToUtf8(e.date_amended), windows1252ToUtf8(e.time_amended),
                              windows1252ToUtf8(e.reason)},
                             cells));
            return true;
        });
        csv.finish();
        written.push_back(outDir / kAmendmentsCsv);
    }
    return written;
}

std::string describe(const Problem& problem) {
    std::string text = problem.file + ": ";
    // A Problem reads as "file: record N: field F: reason", with the record and field parts left
    // out when unset.
    if (problem.record)
        text += "record " + std::to_string(*problem.record) + ": ";
    if (!problem.field.empty())
        text += "field " + problem.field + ": ";
    return text + problem.reason;
}

std::vector<Problem> checkFolder(const fs::path& folder) {
    requireUsableFolder(folder);
    std::vector<Problem> problems;

    // Temporaries of programs that were cut off: removed, and named when
    // they cannot be.
    for (const fs::path& leftover : store::removeLeftoverTemporaries(folder)) {
        // Leftovers are named relative to the case folder.
        problems.push_back({fs::relative(leftover, folder).string(),
                            std::nullopt,
                            {},
                            "a temporary left by a program that was cut off; it cannot be "
                            "removed"});
    }

    const store::CaseRegister reg(folder);
    if (reg.exists()) {
        // Recorded documents and notes are checked only when the register itself could be read.
        if (checkRecordFile<CaseRecord>(reg.file(), problems))
            checkRecordedFiles(reg, folder, problems);
    } else {
        // A folder without a register still has its other files checked.
        problems.push_back({std::string(store::kRegisterFileName),
                            std::nullopt,
                            {},
                            "missing: the folder holds no register"});
    }

    const store::ClientFiles clients(folder);
    if (clients.detailsFile().exists())
        checkRecordFile<store::ClientDetailsRecord>(clients.detailsFile(), problems);
    if (clients.refsFile().exists())
        checkRecordFile<store::ClientRefRecord>(clients.refsFile(), problems);

    const store::ReminderFile reminders(folder);
    if (reminders.exists())
        checkRecordFile<store::ReminderRecord>(reminders.file(), problems);

    const store::AccessCodeFile access(folder);
    if (access.exists()) {
        const auto file = store::recordFileOf<store::AccessCodeRecord>(access.path());
        // Comparing against the count before the check keeps an unreadable or damaged file from
        // also being reported as empty.
        const std::size_t before = problems.size();
        checkRecordFile<store::AccessCodeRecord>(file, problems);
        if (problems.size() == before && file.count() == 0) {
            problems.push_back({access.path().filename().string(),
                                std::nullopt,
                                {},
                                "holds no access-code record"});
        }
    }

    const store::AmendmentLog log(folder);
    if (log.exists()) {
        const std::string name = log.path().filename().string();
        try {
            // Such a line means damage; reading on through gigabytes of it
            // would tell no more.
            log.forEachEntry([&](std::size_t line, const store::AmendmentLogEntry&, bool cut) {
                if (cut)
                    problems.push_back(
                        {name, std::nullopt, {}, overlongLine(line) + "; the rest was not read"});
                // Returning false at the first cut line stops the walk there.
                return !cut;
            });
        } catch (const FileError& e) {
            // A log that fails partway keeps the problems already found, and this one is added
            // after them.
            problems.push_back({name, std::nullopt, {}, "cannot be read: " + e.reason()});
        }
    }
    return problems;
}

}  // namespace vantor::tools

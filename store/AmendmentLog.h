#pragma once
// The amendment log Amendment.csv: Windows-1252 text, lines ended by CR LF,
// fields separated by the byte 0xAC ("¬"), no quoting and no escaping.
//   line 1: the header
//   line 2: a placeholder row of seven single spaces
//   line 3 on: one entry per line, oldest first
// Readers skip the first two lines whatever they hold.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::store {

inline constexpr std::string_view kAmendmentLogFileName = "Amendment.csv";
inline constexpr char kAmendmentSeparator = '\xAC';
inline constexpr std::string_view kAmendmentHeader =
    "Client's Name\xAC"
    "Client's Ref\xAC"
    "Record Name\xAC"
    "User Name\xAC"
    "Date Amended\xAC"
    "Time_Amended\xAC"
    "Reason For Amendment";
inline constexpr std::string_view kAmendmentPlaceholder = " \xAC \xAC \xAC \xAC \xAC \xAC ";
// The longest line read whole. An entry holds a reason of at most 1024
// characters and six short fields, so a longer line is no entry; reading it
// whole would let a damaged file take all memory.
inline constexpr std::size_t kMaxAmendmentLineBytes = 64 * 1024;

struct AmendmentLogEntry {
    std::string client_name;
    std::string client_ref;
    std::string record_name;  // the record's title after the amendment
    std::string user_name;    // the logon name, whole
    std::string date_amended;
    std::string time_amended;  // with seconds
    std::string reason;
    bool operator==(const AmendmentLogEntry&) const = default;
};

// The reason as it is stored: every line break (CR LF, or a lone CR or LF)
// becomes one space, so that an entry is always one line.
std::string flattenReason(std::string_view reason);

// One log line without its line end.
std::string formatAmendmentLine(const AmendmentLogEntry& entry);
// Splits a line by the separator: bytes go to fields 1 to 7; what follows a
// seventh separator is dropped; fields a line does not reach stay empty.
AmendmentLogEntry parseAmendmentLine(std::string_view line);

class AmendmentLog {
public:
    explicit AmendmentLog(const std::filesystem::path& folder);

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;

    // Appends one entry, creating the file with its header and placeholder
    // row when it does not exist. Nothing is written when this throws.
    void append(const AmendmentLogEntry& entry) const;

    // Every entry from line 3 on, in file order (over-long lines cut, see
    // forEachEntry). A missing file throws FileError.
    std::vector<AmendmentLogEntry> readEntries() const;

    // Visits every entry from line 3 on, in file order, reading the file in
    // blocks: memory stays bounded by kMaxAmendmentLineBytes whatever the
    // file's size. `line` counts from 1. A longer line is visited as soon as
    // it is known to be longer, with its first kMaxAmendmentLineBytes bytes
    // and `cut` true. `visit` returns false to stop. A missing file throws
    // FileError.
    void forEachEntry(const std::function<bool(std::size_t line, const AmendmentLogEntry& entry,
                                               bool cut)>& visit) const;

private:
    std::filesystem::path path_;
};

}  // namespace vantor::store

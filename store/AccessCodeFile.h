#pragma once
// The access-code file vantorwick.dll (a data file despite its name): 72-byte
// AccessCodeRecords, of which the system writes exactly one; readers use the
// last whole record in the file.
//
// The code is never stored as typed: each character is replaced by one
// computed from it (transformAccessCode). This hides the code from a casual
// look at the file; it is not encryption, and the field's 10 bytes leave no
// room for a proper hash.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/Records.h"

namespace vantor::store {

inline constexpr std::string_view kAccessCodeFileName = "vantorwick.dll";

// The per-character transform applied wherever a code is written or compared.
std::string transformAccessCode(std::string_view typed);

class AccessCodeFile {
public:
    explicit AccessCodeFile(const std::filesystem::path& folder);

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;

    // The last whole record; an empty record when the file holds none.
    // A missing file throws FileError.
    AccessCodeRecord read() const;

    // Recreates the file with this one record and sets it hidden.
    void write(const AccessCodeRecord& record) const;

    // Whether the typed code matches the stored one (compared exactly on the
    // stored field's 10 characters).
    bool codeMatches(std::string_view typed) const;

private:
    std::filesystem::path path_;
};

}  // namespace vantor::store

#pragma once
// The case register vantorwick.dat: 1010-byte CaseRecords in creation order,
// no header. A record's position (0-based) is its RecordNumber.

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "store/RecordFile.h"
#include "store/Records.h"

namespace vantor::store {

inline constexpr std::string_view kRegisterFileName = "vantorwick.dat";

// The states a record can be in; they are independent of each other.
inline bool isDeleted(const CaseRecord& r) {
    return !r.deleted_by.empty();
}
inline bool isClosed(const CaseRecord& r) {
    return r.status == "CLOSED";
}
inline bool isOpen(const CaseRecord& r) {
    return r.status == "OPEN";
}
inline bool isModified(const CaseRecord& r) {
    return !r.modified_by.empty();
}

// The record's notes file: the document's full name with ".txt" appended.
inline std::string notesFileName(const CaseRecord& r) {
    return r.file_path + r.file_name + ".txt";
}

// The filtered lists of one client; the numbers are the views' positions in
// the main window's view menu.
enum class RecordView {
    Open = 0,
    Closed = 1,
    Modified = 2,
    Deleted = 3,
    OpenBy = 6,
    ClosedBy = 7,
    ModifiedBy = 8,
    DeletedBy = 9,
};

// Whether the record belongs in the client's view. Client name and reference
// match exactly, letter case included; the "by" views compare the StampName
// exactly. Deleted records are not excluded from the open, closed and modified views.
bool viewIncludes(RecordView view, const CaseRecord& record, std::string_view clientName,
                  std::string_view clientRef, std::string_view stampName);

// Sorts titles as the list controls do: by text, ignoring letter case.
void sortIgnoringCase(std::vector<std::string>& titles);

// A stamp's three fields from one reading of the clock: the StampName cut to
// 10, the short date cut to 10, the long time cut to 5 (hh:mm).
struct Stamp {
    std::string by, date, at;
};
Stamp makeStamp(std::string_view stampName, const platform::LocalDateTime& now);

// Every record's title in file order (entry i is record i), packed into one
// buffer: a register of 100,000 records needs two allocations, not 100,000.
class TitleList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TitleList* list, std::size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const TitleList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using value_type = std::string_view;
    using iterator = const_iterator;

    // Room for this many titles of a typical length, so that the buffer is
    // not copied while it grows.
    void reserve(std::size_t titles) {
        ends_.reserve(titles);
        bytes_.reserve(titles * 48);
    }
    void push_back(std::string_view title) {
        bytes_.append(title);
        ends_.push_back(bytes_.size());
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// Why a new record may not be created.
enum class CreationRefusal { None, DuplicateTitle, DuplicateFileName, NotesFileExists };

class CaseRegister {
public:
    // The register in `folder`, its name matched without regard to letter case.
    explicit CaseRegister(const std::filesystem::path& folder);

    const RecordFile& file() const { return file_; }
    const std::filesystem::path& path() const { return file_.path(); }

    bool exists() const { return file_.exists(); }
    // Creates the register empty (or empties it) and sets it hidden.
    void createEmpty() const;
    // Creates an empty register only when there is none (the list commands).
    void ensureExists() const;

    std::size_t count() const { return file_.count(); }
    std::vector<CaseRecord> readAll() const;
    // Every record's title in file order: entry i is record i.
    TitleList readAllTitles() const;
    // The titles of one client's view, sorted ignoring case.
    std::vector<std::string> viewTitles(RecordView view, std::string_view clientName,
                                        std::string_view clientRef,
                                        std::string_view stampName) const;
    CaseRecord readOne(std::size_t recordNumber) const;

    // The checks before a new record is appended: records are tested in file
    // order, title first, then file name, deleted ones too, exactly.
    CreationRefusal findDuplicate(std::string_view title, std::string_view fileName) const;

    // Appends and returns the new RecordNumber. The register must exist.
    std::size_t append(const CaseRecord& record) const;
    // Rewrites record n in place with all twenty fields.
    void rewrite(std::size_t recordNumber, const CaseRecord& record) const;

    // Whole-file replacement through `tempName` (see RecordFile::replaceWhole).
    void replaceWhole(std::string_view tempName,
                      const std::function<bool(char* record)>& keep) const {
        file_.replaceWhole(tempName, keep);
    }

private:
    RecordFile file_;
};

// The checks of record creation in the order the New command makes them: the
// notes file first (it blocks a second record for the same document), then
// the register. `localNotesFile`: the notes file as a local path, for a
// caller that maps the record's folder text itself.
CreationRefusal checkNewRecord(const CaseRegister& reg, const CaseRecord& candidate,
                               const std::optional<std::filesystem::path>& localNotesFile = {});

}  // namespace vantor::store

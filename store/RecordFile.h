#pragma once
// A file of fixed-size records with no header: record n starts at byte
// n × size, and the number of records is the file size divided by the record
// size. Trailing bytes that do not make a whole record are not a record: they
// are never read, the next append writes over them at count × size, and a
// whole-file replacement drops them.
//
// Every operation opens the file, does its work and closes it again, as every
// command of the system does; nothing is cached. Every write holds the
// folder's lock (FolderLock) while it works.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Layout.h"

namespace vantor::store {

class File;

namespace fs = std::filesystem;

class RecordFile {
public:
    RecordFile(fs::path path, std::size_t recordSize);

    const fs::path& path() const { return path_; }
    std::size_t recordSize() const { return recordSize_; }

    bool exists() const;
    // Whole records in the file; a missing file throws FileError.
    std::size_t count() const;

    // Visits every whole record in file order, reading in large blocks.
    // `visit` returns false to stop early. A missing file throws FileError.
    // `beforeFirst`, when given, learns the number of whole records first.
    void scan(const std::function<bool(std::size_t index, const char* record)>& visit,
              const std::function<void(std::size_t records)>& beforeFirst = nullptr) const;

    // Reads record n into `out` (recordSize bytes); throws FileError when
    // there is no record n.
    void read(std::size_t n, char* out) const;

    // Writes the record at count × size and returns its position. A missing
    // file throws FileError unless `createIfMissing`.
    std::size_t append(std::string_view record, bool createIfMissing = false) const;

    // Overwrites record n in place; n must be an existing record.
    void write(std::size_t n, std::string_view record, bool createIfMissing = false) const;

    // Creates the file empty, or empties it.
    void createEmpty() const;

    // Whole-file replacement through a temporary file in the same folder,
    // named `tempName` followed by a unique ending and created exclusively
    // (never through a link): every record is handed to `keep` (which may
    // alter it in place) and the kept ones are written to the temporary file,
    // which gets the old file's mode and owner and the hidden attribute, is
    // flushed to disk and then renamed over this file. The folder's lock is
    // held from reading the old file to the rename. A failure before the
    // rename leaves this file untouched and removes the temporary file. A
    // missing file counts as empty (the result is then the user's alone).
    void replaceWhole(std::string_view tempName,
                      const std::function<bool(char* record)>& keep) const;

private:
    // Reads the file's whole records in large blocks; `visit` gets the index
    // of the block's first record, the block and how many whole records it
    // holds, and returns false to stop. False when the file turned out
    // shorter than it was at the start.
    bool forEachBlock(File& file, const std::function<void(std::size_t records)>& beforeFirst,
                      const std::function<bool(std::size_t first, char* block,
                                               std::size_t records)>& visit) const;

    fs::path path_;
    std::size_t recordSize_;
};

// Typed forms over a record type with a RecordLayout.

template <class Record>
std::vector<Record> readAllRecords(const RecordFile& file) {
    std::vector<Record> records;
    file.scan(
        [&](std::size_t, const char* bytes) {
            records.push_back(decodeRecord<Record>(bytes));
            return true;
        },
        [&](std::size_t total) { records.reserve(total); });
    return records;
}

template <class Record>
Record readRecord(const RecordFile& file, std::size_t n) {
    std::string bytes(RecordLayout<Record>::size, '\0');
    file.read(n, bytes.data());
    return decodeRecord<Record>(bytes.data());
}

template <class Record>
std::size_t appendRecord(const RecordFile& file, const Record& record,
                         bool createIfMissing = false) {
    return file.append(encodeRecord(record), createIfMissing);
}

template <class Record>
void writeRecord(const RecordFile& file, std::size_t n, const Record& record) {
    file.write(n, encodeRecord(record));
}

template <class Record>
RecordFile recordFileOf(const fs::path& path) {
    return RecordFile(path, RecordLayout<Record>::size);
}

}  // namespace vantor::store

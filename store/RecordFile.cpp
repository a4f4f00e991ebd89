/*
 * Reads and writes a file of fixed-size records: record n lies at byte n × recordSize, and a
 * partial record at the end is not counted. Reads open the file for each call without the folder
 * lock. `append`, `write`, `createEmpty` and `replaceWhole` hold the FolderLock of the file's
 * folder for the whole change. `forEachBlock` is the shared reader, passing records on in blocks
 * of about 256 KB. `replaceWhole` uses it to copy the kept records into a TemporaryFile, which
 * then takes the file's name by rename.
 */
#include "store/RecordFile.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/FileAttributes.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"

namespace vantor::store {
namespace {

// About 256 KB per read, whatever the record size.
constexpr std::size_t kBlockBytes = 256 * 1024;

// For 300-byte records, 262144 / 300 gives 873 per block. A record larger than 256 KB still gives
// 1.
std::size_t recordsPerBlock(std::size_t recordSize) {
    return std::max<std::size_t>(1, kBlockBytes / recordSize);
}

}  // namespace

RecordFile::RecordFile(fs::path path, std::size_t recordSize)
    : path_(std::move(path)), recordSize_(recordSize) {}

bool RecordFile::exists() const {
    return fileSystem().exists(path_);
}

std::size_t RecordFile::count() const {
    auto file = fileSystem().open(path_, OpenMode::Read);
    // For example, 1000 bytes of 300-byte records counts 3; the last 100 bytes are ignored.
    return static_cast<std::size_t>(file->size() / recordSize_);
}

void RecordFile::scan(const std::function<bool(std::size_t, const char*)>& visit,
                      const std::function<void(std::size_t records)>& beforeFirst) const {
    auto file = fileSystem().open(path_, OpenMode::Read);
    // A visitor returning false stops the scan after that record.
    forEachBlock(*file, beforeFirst, [&](std::size_t first, char* block, std::size_t records) {
        for (std::size_t i = 0; i < records; ++i) {
            if (!visit(first + i, block + i * recordSize_))
                return false;
        }
        return true;
    });
}

// Returns false only when the file held fewer records than its size promised. It returns true both
// when every block was visited and when `visit` stopped the walk.
bool RecordFile::forEachBlock(
    File& file, const std::function<void(std::size_t records)>& beforeFirst,
    const std::function<bool(std::size_t first, char* block, std::size_t records)>& visit) const {
    const std::size_t total = static_cast<std::size_t>(file.size() / recordSize_);
    if (beforeFirst)
        beforeFirst(total);
    const std::size_t perBlock = recordsPerBlock(recordSize_);
    // The buffer is only as large as needed, so an empty file allocates nothing and the loop never
    // runs.
    std::vector<char> block(std::min(total, perBlock) * recordSize_);
    for (std::size_t first = 0; first < total; first += perBlock) {
        const std::size_t wanted = std::min(perBlock, total - first);
        const std::size_t got = file.readAt(static_cast<std::uint64_t>(first) * recordSize_,
                                            block.data(), wanted * recordSize_);
        // The file may shrink under us; only whole records count.
        const std::size_t records = got / recordSize_;
        if (!visit(first, block.data(), records))
            return true;
        // A short block means the file shrank; the walk ends there and reports it.
        if (records < wanted)
            return false;
    }
    return true;
}

void RecordFile::read(std::size_t n, char* out) const {
    auto file = fileSystem().open(path_, OpenMode::Read);
    const std::size_t got =
        file->readAt(static_cast<std::uint64_t>(n) * recordSize_, out, recordSize_);
    // A partial record at `n` is refused as well as a missing one.
    if (got < recordSize_) {
        throw FileError("read record " + std::to_string(n) + " of", path_,
                        "there is no such record (the file holds " +
                            std::to_string(file->size() / recordSize_) + ")");
    }
}

std::size_t RecordFile::append(std::string_view record, bool createIfMissing) const {
    const FolderLock lock(folderOf(path_));
    auto file =
        fileSystem().open(path_, createIfMissing ? OpenMode::CreateReadWrite : OpenMode::ReadWrite);
    // The new record starts after the last whole record, so a partial tail is overwritten. For
    // example, 1000 bytes of 300-byte records gives n = 3 and end = 900.
    const std::size_t n = static_cast<std::size_t>(file->size() / recordSize_);
    const std::uint64_t end = static_cast<std::uint64_t>(n) * recordSize_;
    try {
        // Exactly `recordSize_` bytes are taken from `record`, which must hold at least that many.
        file->writeAt(end, record.data(), recordSize_);
    } catch (const FileError&) {
        // A torn record would shift nothing but would be read as a record.
        file->truncate(end);
        throw;
    }
    return n;
}

void RecordFile::write(std::size_t n, std::string_view record, bool createIfMissing) const {
    const FolderLock lock(folderOf(path_));
    auto file =
        fileSystem().open(path_, createIfMissing ? OpenMode::CreateReadWrite : OpenMode::ReadWrite);
    const std::size_t total = static_cast<std::size_t>(file->size() / recordSize_);
    if (n >= total) {
        throw FileError("write record " + std::to_string(n) + " of", path_,
                        "there is no such record (the file holds " + std::to_string(total) + ")");
    }
    const std::uint64_t offset = static_cast<std::uint64_t>(n) * recordSize_;
    // The old contents are saved so they can be put back if the write fails part-way.
    std::string before(recordSize_, '\0');
    file->readAt(offset, before.data(), recordSize_);
    try {
        file->writeAt(offset, record.data(), recordSize_);
    } catch (const FileError&) {
        // Half a new record over half the old one is neither: put the old one
        // back when the file lets us.
        try {
            file->writeAt(offset, before.data(), recordSize_);
        } catch (const FileError&) {
        }
        throw;
    }
}

void RecordFile::createEmpty() const {
    const FolderLock lock(folderOf(path_));
    // A new empty file takes the name, hidden when the old one was.
    const bool hidden = platform::fileAttributes().isHidden(path_);
    replaceWholeFile(path_, {});
    if (hidden)
        platform::fileAttributes().setHidden(path_);
}

void RecordFile::replaceWhole(std::string_view tempName,
                              const std::function<bool(char* record)>& keep) const {
    FileSystem& files = fileSystem();
    const fs::path folder = folderOf(path_);
    const FolderLock lock(folder);
    // Read before copying: it supplies the mode and owner for the replacement and tells whether
    // there is a file to copy at all. A missing file yields an empty replacement.
    const std::optional<FileStatus> old = files.status(path_);
    TemporaryFile temp(folder, tempName);
    std::uint64_t written = 0;
    if (old) {
        auto in = files.open(path_, OpenMode::Read);
        const bool whole =
            forEachBlock(*in, nullptr, [&](std::size_t, char* block, std::size_t records) {
                // Kept records are packed to the front of the block, then
                // written in one go.
                std::size_t kept = 0;
                for (std::size_t i = 0; i < records; ++i) {
                    char* record = block + i * recordSize_;
                    if (!keep(record))
                        continue;
                    if (kept != i)
                        std::copy_n(record, recordSize_, block + kept * recordSize_);
                    ++kept;
                }
                // For example, a block of 873 records with 3 rejected writes 870 packed records at
                // `written`.
                temp.file().writeAt(written, block, kept * recordSize_);
                written += kept * recordSize_;
                return true;
            });
        // A file that shrank mid-copy would lose records in the replacement, so the change stops
        // before the rename.
        if (!whole)
            throw FileError("read", path_, "the file shrank while it was being copied");
        temp.file().takeModeAndOwner(*old);
    }
    // Flushed and closed before the rename, so the name never points at data still in memory.
    temp.file().sync();
    temp.close();
    // Hidden before it takes the name, so the register is never seen unhidden.
    platform::fileAttributes().setHidden(temp.path());
    platform::fileAttributes().clear(path_);
    try {
        files.rename(temp.path(), path_);
    } catch (...) {
        // After a failed rename, the old file keeps its name and gets its hidden mark back.
        if (old)
            platform::fileAttributes().setHidden(path_);
        throw;
    }
    // Reached only after the rename succeeded.
    temp.keep();
    // Flushing the folder makes the rename survive a crash.
    files.syncFolder(folder);
    // By name too, for keepers of the attribute that do not follow a rename.
    platform::fileAttributes().setHidden(path_);
}

}  // namespace vantor::store

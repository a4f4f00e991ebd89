/*
 * Keeps the access code in a single-record file. write replaces the whole file under the folder
 * lock and marks it hidden; read scans every record and returns the last one. codeMatches compares
 * the stored field with the transformed typed code, so the file never holds the typed bytes.
 */
#include "store/AccessCodeFile.h"

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/RecordFile.h"
#include "store/TemporaryFile.h"

namespace vantor::store {

std::string transformAccessCode(std::string_view typed) {
    // An odd multiplier makes the byte map one-to-one, so different codes
    // stay different. The position takes part so that "aaa" does not become
    // three equal bytes.
    std::string out(typed.size(), '\0');
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const auto c = static_cast<unsigned char>(typed[i]);
        // The & 0xFF keeps each result in one byte. For example, 'a' (97) at position 0 gives
        // (3589 + 101) & 255 = 106, and at position 1 it gives 117.
        out[i] = static_cast<char>((c * 37u + 101u + 11u * static_cast<unsigned>(i)) & 0xFFu);
    }
    return out;
}

AccessCodeFile::AccessCodeFile(const std::filesystem::path& folder)
    : path_(platform::fileInFolder(folder, kAccessCodeFileName)) {}

bool AccessCodeFile::exists() const {
    return fileSystem().exists(path_);
}

AccessCodeRecord AccessCodeFile::read() const {
    AccessCodeRecord last;
    // Each record overwrites `last`, so the final whole record wins; an empty file leaves the
    // default-constructed record.
    recordFileOf<AccessCodeRecord>(path_).scan([&](std::size_t, const char* bytes) {
        last = decodeRecord<AccessCodeRecord>(bytes);
        return true;
    });
    return last;
}

void AccessCodeFile::write(const AccessCodeRecord& record) const {
    const FolderLock lock(folderOf(path_));
    // The attribute is cleared before the replacement and set again after it, so the new file ends
    // up hidden like the old one.
    platform::fileAttributes().clear(path_);
    const std::string bytes = encodeRecord(record);
    replaceWholeFile(path_, bytes);
    platform::fileAttributes().setHidden(path_);
}

bool AccessCodeFile::codeMatches(std::string_view typed) const {
    const std::string stored = read().access_code;
    // Typed characters past the tenth are dropped before the transform, so only the field's width
    // is compared.
    return stored == transformAccessCode(typed.substr(0, 10));
}

}  // namespace vantor::store

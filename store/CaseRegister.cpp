/*
 * Reads and writes the case register through one RecordFile of fixed-size CaseRecords. Scans over
 * many records (all titles, a client's view, duplicates) read single fields from the raw bytes and
 * decode a whole record only when its client matches. Creating the register runs under the
 * folder's lock. checkNewRecord puts the notes-file test before findDuplicate.
 */
#include "store/CaseRegister.h"

#include <algorithm>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/Text.h"

namespace vantor::store {

// The client test comes first, so no view shows another client's records. Each case returns inside
// the switch; the final false covers any value no case names, such as 4 or 5, which the menu
// numbering skips.
bool viewIncludes(RecordView view, const CaseRecord& r, std::string_view clientName,
                  std::string_view clientRef, std::string_view stampName) {
    if (r.client_name != clientName || r.client_ref != clientRef)
        return false;
    switch (view) {
        case RecordView::Open:
            return isOpen(r);
        case RecordView::Closed:
            return isClosed(r);
        case RecordView::Modified:
            return isModified(r);
        case RecordView::Deleted:
            return isDeleted(r);
        case RecordView::OpenBy:
            return isOpen(r) && r.created_by == stampName;
        case RecordView::ClosedBy:
            return isClosed(r) && r.closed_by == stampName;
        case RecordView::ModifiedBy:
            return r.modified_by == stampName && isModified(r);
        case RecordView::DeletedBy:
            return r.deleted_by == stampName && isDeleted(r);
    }
    return false;
}

// The sort is stable: titles the comparison ranks equal keep the order they came in, which for
// viewTitles is file order.
void sortIgnoringCase(std::vector<std::string>& titles) {
    std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) {
        return lessIgnoringCase(a, b);
    });
}

// substr keeps shorter text whole and cuts longer text. A StampName of 12 letters keeps its first
// 10, and a long time of 14:05:09 becomes 14:05. Date and time both come from the one `now`.
Stamp makeStamp(std::string_view stampName, const platform::LocalDateTime& now) {
    return Stamp{std::string(stampName.substr(0, 10)), platform::shortDate(now).substr(0, 10),
                 platform::longTime(now).substr(0, 5)};
}

CaseRegister::CaseRegister(const std::filesystem::path& folder)
    : file_(platform::fileInFolder(folder, kRegisterFileName), RecordLayout<CaseRecord>::size) {}

// Attributes are cleared before the emptying and hidden is set after it. The folder lock keeps
// other users of the folder out in between.
void CaseRegister::createEmpty() const {
    const FolderLock lock(folderOf(path()));
    platform::fileAttributes().clear(path());
    file_.createEmpty();
    platform::fileAttributes().setHidden(path());
}

// The existence test and the creation share one lock, so a register created meanwhile by another
// user is not emptied again.
void CaseRegister::ensureExists() const {
    const FolderLock lock(folderOf(path()));
    if (!exists())
        file_.createEmpty();
}

std::vector<CaseRecord> CaseRegister::readAll() const {
    return readAllRecords<CaseRecord>(file_);
}

TitleList CaseRegister::readAllTitles() const {
    TitleList titles;
    const FieldSpec& title = caseField(CaseField::title);
    // The second callback receives the record total so both buffers are sized once. The first
    // always returns true, so every record is visited in order and entry i is record i.
    file_.scan(
        [&](std::size_t, const char* bytes) {
            titles.push_back(readField(bytes, title));
            return true;
        },
        [&](std::size_t total) { titles.reserve(total); });
    return titles;
}

std::vector<std::string> CaseRegister::viewTitles(RecordView view, std::string_view clientName,
                                                  std::string_view clientRef,
                                                  std::string_view stampName) const {
    std::vector<std::string> titles;
    const FieldSpec& name = caseField(CaseField::client_name);
    const FieldSpec& ref = caseField(CaseField::client_ref);
    file_.scan([&](std::size_t, const char* bytes) {
        // Most records belong to other clients: look at the name first.
        if (readField(bytes, name) != clientName || readField(bytes, ref) != clientRef)
            return true;
        // Only records of this client are decoded in full; viewIncludes then applies the view's
        // state and stamp tests.
        const CaseRecord record = decodeRecord<CaseRecord>(bytes);
        if (viewIncludes(view, record, clientName, clientRef, stampName))
            titles.push_back(record.title);
        return true;
    });
    sortIgnoringCase(titles);
    return titles;
}

CaseRecord CaseRegister::readOne(std::size_t recordNumber) const {
    return readRecord<CaseRecord>(file_, recordNumber);
}

CreationRefusal CaseRegister::findDuplicate(std::string_view title,
                                            std::string_view fileName) const {
    const FieldSpec& titleField = caseField(CaseField::title);
    const FieldSpec& fileField = caseField(CaseField::file_name);
    // Stored values are cut to their capacity, so compare with the cut form.
    title = title.substr(0, titleField.capacity);
    fileName = fileName.substr(0, fileField.capacity);
    CreationRefusal refusal = CreationRefusal::None;
    // The scan stops at the first record that matches either way, and within one record the title
    // wins. Example: record 3 has the same file name and record 7 the same title; the result is
    // DuplicateFileName, since record 3 is reached first.
    file_.scan([&](std::size_t, const char* bytes) {
        if (readField(bytes, titleField) == title) {
            refusal = CreationRefusal::DuplicateTitle;
        } else if (readField(bytes, fileField) == fileName) {
            refusal = CreationRefusal::DuplicateFileName;
        }
        return refusal == CreationRefusal::None;
    });
    return refusal;
}

std::size_t CaseRegister::append(const CaseRecord& record) const {
    return appendRecord(file_, record);
}

void CaseRegister::rewrite(std::size_t recordNumber, const CaseRecord& record) const {
    writeRecord(file_, recordNumber, record);
}

CreationRefusal checkNewRecord(const CaseRegister& reg, const CaseRecord& candidate,
                               const std::optional<std::filesystem::path>& localNotesFile) {
    const auto folder = reg.path().parent_path();
    // Without a local path, the notes file is resolved against the register's own folder.
    const auto notes = localNotesFile
                           ? *localNotesFile
                           : platform::resolveSystemPath(notesFileName(candidate), folder);
    if (fileSystem().exists(notes))
        return CreationRefusal::NotesFileExists;
    return reg.findDuplicate(candidate.title, candidate.file_name);
}

}  // namespace vantor::store

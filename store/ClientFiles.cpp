/*
 * Looks clients up in the details file and in the file of hand-added references, each a RecordFile
 * of fixed-size records, by scanning raw bytes and comparing single fields. The field specs are
 * taken from each layout by position: 0 and 1 of the details layout as name and Noms, 0 to 2 of
 * the reference layout as name, reference and mark. Only appends and in-place overwrites change
 * the files. A reference is retired by its mark, which the added-reference look-ups skip.
 */
#include "store/ClientFiles.h"

#include "platform/Paths.h"
#include "store/FolderLock.h"

namespace vantor::store {
namespace {

constexpr const FieldSpec& kDetailsName = RecordLayout<ClientDetailsRecord>::fields[0].spec;
constexpr const FieldSpec& kDetailsNoms = RecordLayout<ClientDetailsRecord>::fields[1].spec;
constexpr const FieldSpec& kRefName = RecordLayout<ClientRefRecord>::fields[0].spec;
constexpr const FieldSpec& kRefRef = RecordLayout<ClientRefRecord>::fields[1].spec;
constexpr const FieldSpec& kRefMark = RecordLayout<ClientRefRecord>::fields[2].spec;

}  // namespace

ClientFiles::ClientFiles(const std::filesystem::path& folder)
    : details_(platform::fileInFolder(folder, kClientDetailsFileName),
               RecordLayout<ClientDetailsRecord>::size),
      refs_(platform::fileInFolder(folder, kClientRefsFileName),
            RecordLayout<ClientRefRecord>::size) {}

std::optional<FoundClient> ClientFiles::findDetails(std::string_view clientName) const {
    std::optional<FoundClient> found;
    // Returning false at the first match ends the scan, so a later record of the same name is
    // never reached.
    details_.scan([&](std::size_t index, const char* bytes) {
        if (readField(bytes, kDetailsName) != clientName)
            return true;
        found = FoundClient{index, decodeRecord<ClientDetailsRecord>(bytes)};
        return false;
    });
    return found;
}

std::vector<std::string> ClientFiles::allClientNames() const {
    std::vector<std::string> names;
    details_.scan([&](std::size_t, const char* bytes) {
        names.emplace_back(readField(bytes, kDetailsName));
        return true;
    });
    return names;
}

std::size_t ClientFiles::appendDetails(const ClientDetailsRecord& record) const {
    return appendRecord(details_, record, /*createIfMissing=*/true);
}

// The position is written as given; nothing here checks which client it held before.
void ClientFiles::overwriteDetails(std::size_t position, const ClientDetailsRecord& record) const {
    details_.write(position, encodeRecord(record), /*createIfMissing=*/true);
}

// No mark is tested here, so each details record of that name adds its Noms, duplicates included.
std::vector<std::string> ClientFiles::defaultReferences(std::string_view clientName) const {
    std::vector<std::string> refs;
    details_.scan([&](std::size_t, const char* bytes) {
        if (readField(bytes, kDetailsName) == clientName)
            refs.emplace_back(readField(bytes, kDetailsNoms));
        return true;
    });
    return refs;
}

std::vector<std::string> ClientFiles::addedReferences(std::string_view clientName) const {
    std::vector<std::string> refs;
    refs_.scan([&](std::size_t, const char* bytes) {
        if (readField(bytes, kRefName) == clientName && readField(bytes, kRefMark) != kDeletedMark)
            refs.emplace_back(readField(bytes, kRefRef));
        return true;
    });
    return refs;
}

// Each file is scanned only when it exists, since a scan of a missing file throws. Defaults come
// before added references, which keeps the protected default at entry 0.
std::vector<std::string> ClientFiles::referenceList(std::string_view clientName) const {
    std::vector<std::string> list;
    if (details_.exists())
        list = defaultReferences(clientName);
    if (refs_.exists()) {
        auto added = addedReferences(clientName);
        list.insert(list.end(), added.begin(), added.end());
    }
    return list;
}

std::size_t ClientFiles::appendReference(const ClientRefRecord& record) const {
    return appendRecord(refs_, record, /*createIfMissing=*/true);
}

bool ClientFiles::overwriteReference(std::string_view clientName, std::string_view listedRef,
                                     const ClientRefRecord& replacement) const {
    // The lock spans the creation, the search and the write, so no other writer can change the
    // file between finding the position and overwriting it. A missing file is created empty, so it
    // is left in place even when false is returned.
    const FolderLock lock(folderOf(refs_.path()));
    if (!refs_.exists())
        refs_.createEmpty();
    std::optional<std::size_t> position;
    refs_.scan([&](std::size_t index, const char* bytes) {
        if (readField(bytes, kRefName) == clientName && readField(bytes, kRefRef) == listedRef &&
            readField(bytes, kRefMark) != kDeletedMark) {
            position = index;
            return false;
        }
        return true;
    });
    if (!position)
        return false;
    writeRecord(refs_, *position, replacement);
    return true;
}

}  // namespace vantor::store

#pragma once
// The client files: clientsdetails.dat (409-byte ClientDetailsRecords, one per
// client) and clients_refs.dat (110-byte ClientRefRecords added by hand).
// Clients are identified by the exact text of their name; names are not
// unique and every look-up takes the first record in file order. Records are
// only appended or overwritten in place; deleting sets the mark "DELETED".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/RecordFile.h"
#include "store/Records.h"

namespace vantor::store {

inline constexpr std::string_view kClientDetailsFileName = "clientsdetails.dat";
inline constexpr std::string_view kClientRefsFileName = "clients_refs.dat";
inline constexpr std::string_view kDeletedMark = "DELETED";

struct FoundClient {
    std::size_t position;
    ClientDetailsRecord details;
};

class ClientFiles {
public:
    explicit ClientFiles(const std::filesystem::path& folder);

    const RecordFile& detailsFile() const { return details_; }
    const RecordFile& refsFile() const { return refs_; }

    // The first details record whose name equals `clientName` exactly,
    // deleted ones included. A missing file throws FileError.
    std::optional<FoundClient> findDetails(std::string_view clientName) const;
    std::size_t detailsCount() const { return details_.count(); }
    // Every details record's name, deleted ones and duplicates included.
    std::vector<std::string> allClientNames() const;

    // Both create the file empty when it is missing.
    std::size_t appendDetails(const ClientDetailsRecord& record) const;
    void overwriteDetails(std::size_t position, const ClientDetailsRecord& record) const;

    // The Noms/prison number of every details record of that name, in file
    // order, deleted ones included.
    std::vector<std::string> defaultReferences(std::string_view clientName) const;
    // The references added by hand that are not deleted, in file order.
    std::vector<std::string> addedReferences(std::string_view clientName) const;
    // The client's reference list as the windows show it: defaults first, then
    // added ones. Entry 0 is the protected default. Missing files count as empty.
    std::vector<std::string> referenceList(std::string_view clientName) const;

    std::size_t appendReference(const ClientRefRecord& record) const;
    // Overwrites the first live record holding this client's listed reference;
    // false (and nothing written) when there is none.
    bool overwriteReference(std::string_view clientName, std::string_view listedRef,
                            const ClientRefRecord& replacement) const;

private:
    RecordFile details_;
    RecordFile refs_;
};

}  // namespace vantor::store

#pragma once
// The decisions of the client contact details windows, kept out of the
// windows: the edits and the record fields they show, the buttons an access
// level may use after New, when an e-mail can be sent and the mailto: address.

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "store/Records.h"
#include "store/WorkingFiles.h"

namespace vantor::app {

// The eleven edits in record order; the deleted mark has its own read-only edit.
inline constexpr std::size_t kDetailsEditCount = 11;
enum DetailsEdit : std::size_t {
    kNameEdit,
    kNomsEdit,
    kDateOfBirthEdit,
    kAddressEdit,
    kTownEdit,
    kCountyEdit,
    kPostcodeEdit,
    kHomeTelEdit,
    kMobileTelEdit,
    kEmailEdit,
    kWebsiteEdit,
};

struct DetailsEditSpec {
    const char* objectName;
    const char* label;
    std::string store::ClientDetailsRecord::*field;
    int capacity;
};
extern const std::array<DetailsEditSpec, kDetailsEditCount> kDetailsEdits;

struct ClientDetailsBoxes {
    std::array<QString, kDetailsEditCount> texts;
    const QString& operator[](DetailsEdit e) const { return texts[e]; }
    QString& operator[](DetailsEdit e) { return texts[e]; }
};

ClientDetailsBoxes boxesFromRecord(const store::ClientDetailsRecord& record);

// The record the edits make with the given deleted mark; values longer than
// a field are cut when stored.
struct DetailsToRecord {
    std::optional<store::ClientDetailsRecord> record;
    // When an edit holds a character Windows-1252 cannot hold: the message.
    QString refusal;
};
DetailsToRecord recordFromBoxes(const ClientDetailsBoxes& boxes, std::string_view deletedMark);

// "3 of 7": the position of the record shown (1-based) and the record count.
QString recordCountText(std::size_t position, std::size_t count);

struct DetailsButtons {
    bool newRecord = false;
    bool modify = false;
    bool remove = false;
    bool operator==(const DetailsButtons&) const = default;
};
// The buttons enabled after New, by the program's first argument compared
// whole and exactly: the administrator's token enables all three, "modify" and
// the first nine characters of the first restricted level's token enable
// Modify; anything else (no argument, the whole restricted token) none.
DetailsButtons buttonsAfterNew(const QString& firstArgument,
                               const store::AccessLevelTokens& tokens);

// No e-mail can be sent to an empty address, "N/A" or "n/a".
bool emailUsable(const QString& address);

// The address handed to the e-mail program. Every part is percent-encoded
// (UTF-8), so nothing typed in the edits can add a recipient, a header or
// another part: only '@' in the address stays as it is.
QString mailtoAddress(const ClientDetailsBoxes& boxes);

}  // namespace vantor::app

#pragma once
// The record types of the data files and their byte layouts. This is the only
// place that knows an offset. Every field is a length-prefixed string (see
// Layout.h); there is no padding between fields and no header in any file.

#include "store/Layout.h"

namespace vantor::store {

// vantorwick.dat: one record per case document, in creation order. A record's
// position (0-based) is its RecordNumber, its only identity.
struct CaseRecord {
    std::string client_name;
    std::string client_ref;
    std::string status;  // "OPEN", "CLOSED", or whatever the box held
    std::string title;
    std::string file_name;
    std::string file_path;   // the document's folder, ending in a separator
    std::string file_type;   // "Video", "Document" or "Dummy"
    std::string case_notes;  // "Yes" or "No"
    std::string created_by, created_date, created_at;
    std::string modified_by, modified_date, modified_at;
    std::string deleted_by, deleted_date, deleted_at;
    std::string closed_by, closed_date, closed_at;
    bool operator==(const CaseRecord&) const = default;
};

enum class CaseField {
    client_name,
    client_ref,
    status,
    title,
    file_name,
    file_path,
    file_type,
    case_notes,
    created_by,
    created_date,
    created_at,
    modified_by,
    modified_date,
    modified_at,
    deleted_by,
    deleted_date,
    deleted_at,
    closed_by,
    closed_date,
    closed_at,
};

template <>
struct RecordLayout<CaseRecord> {
    static constexpr std::size_t size = 1010;
    static constexpr std::array<Field<CaseRecord>, 20> fields{{
        {{"client_name", 0, 50}, &CaseRecord::client_name},
        {{"client_ref", 51, 50}, &CaseRecord::client_ref},
        {{"status", 102, 10}, &CaseRecord::status},
        {{"title", 113, 255}, &CaseRecord::title},
        {{"file_name", 369, 255}, &CaseRecord::file_name},
        {{"file_path", 625, 255}, &CaseRecord::file_path},
        {{"file_type", 881, 10}, &CaseRecord::file_type},
        {{"case_notes", 892, 5}, &CaseRecord::case_notes},
        {{"created_by", 898, 10}, &CaseRecord::created_by},
        {{"created_date", 909, 10}, &CaseRecord::created_date},
        {{"created_at", 920, 5}, &CaseRecord::created_at},
        {{"modified_by", 926, 10}, &CaseRecord::modified_by},
        {{"modified_date", 937, 10}, &CaseRecord::modified_date},
        {{"modified_at", 948, 5}, &CaseRecord::modified_at},
        {{"deleted_by", 954, 10}, &CaseRecord::deleted_by},
        {{"deleted_date", 965, 10}, &CaseRecord::deleted_date},
        {{"deleted_at", 976, 5}, &CaseRecord::deleted_at},
        {{"closed_by", 982, 10}, &CaseRecord::closed_by},
        {{"closed_date", 993, 10}, &CaseRecord::closed_date},
        {{"closed_at", 1004, 5}, &CaseRecord::closed_at},
    }};
    static_assert(fieldsFillRecord(fields, size));
};

constexpr const FieldSpec& caseField(CaseField f) {
    return RecordLayout<CaseRecord>::fields[static_cast<std::size_t>(f)].spec;
}

// vantorwick.dll: the access code (transformed) and the case title. The
// system writes one record; readers use the last one in the file.
struct AccessCodeRecord {
    std::string access_code;
    std::string case_title;
    bool operator==(const AccessCodeRecord&) const = default;
};

template <>
struct RecordLayout<AccessCodeRecord> {
    static constexpr std::size_t size = 72;
    static constexpr std::array<Field<AccessCodeRecord>, 2> fields{{
        {{"access_code", 0, 10}, &AccessCodeRecord::access_code},
        {{"case_title", 11, 60}, &AccessCodeRecord::case_title},
    }};
    static_assert(fieldsFillRecord(fields, size));
};

// clientsdetails.dat: one contact-details record per client. Names are not
// unique; look-ups take the first in file order.
struct ClientDetailsRecord {
    std::string client_name;
    std::string noms_number;  // also the client's default reference
    std::string date_of_birth;
    std::string home_address;
    std::string home_town;
    std::string home_county;
    std::string home_postcode;
    std::string home_tel;
    std::string mobile_tel;
    std::string email;
    std::string website;
    std::string deleted_mark;  // empty or "DELETED"
    bool operator==(const ClientDetailsRecord&) const = default;
};

template <>
struct RecordLayout<ClientDetailsRecord> {
    static constexpr std::size_t size = 409;
    static constexpr std::array<Field<ClientDetailsRecord>, 12> fields{{
        {{"client_name", 0, 50}, &ClientDetailsRecord::client_name},
        {{"noms_number", 51, 50}, &ClientDetailsRecord::noms_number},
        {{"date_of_birth", 102, 10}, &ClientDetailsRecord::date_of_birth},
        {{"home_address", 113, 50}, &ClientDetailsRecord::home_address},
        {{"home_town", 164, 50}, &ClientDetailsRecord::home_town},
        {{"home_county", 215, 30}, &ClientDetailsRecord::home_county},
        {{"home_postcode", 246, 10}, &ClientDetailsRecord::home_postcode},
        {{"home_tel", 257, 20}, &ClientDetailsRecord::home_tel},
        {{"mobile_tel", 278, 20}, &ClientDetailsRecord::mobile_tel},
        {{"email", 299, 50}, &ClientDetailsRecord::email},
        {{"website", 350, 50}, &ClientDetailsRecord::website},
        {{"deleted_mark", 401, 7}, &ClientDetailsRecord::deleted_mark},
    }};
    static_assert(fieldsFillRecord(fields, size));
};

// clients_refs.dat: references added to clients by hand.
struct ClientRefRecord {
    std::string client_name;
    std::string client_ref;
    std::string deleted_mark;  // empty or "DELETED"
    bool operator==(const ClientRefRecord&) const = default;
};

template <>
struct RecordLayout<ClientRefRecord> {
    static constexpr std::size_t size = 110;
    static constexpr std::array<Field<ClientRefRecord>, 3> fields{{
        {{"client_name", 0, 50}, &ClientRefRecord::client_name},
        {{"client_ref", 51, 50}, &ClientRefRecord::client_ref},
        {{"deleted_mark", 102, 7}, &ClientRefRecord::deleted_mark},
    }};
    static_assert(fieldsFillRecord(fields, size));
};

// Reminders.dat: dated reminders, tied to a case record by its title.
struct ReminderRecord {
    std::string description;  // the case record's title
    std::string document_file_name;
    std::string document_folder;
    std::string comments;  // line breaks as CR LF
    std::string author;    // StampName
    std::string due_date;  // dd/mm/yyyy
    std::string due_time;  // hh:mm
    std::string due_key;   // yyyymmdd, so that dates compare as text
    std::string status;    // empty while open, "CLOSED" once closed
    std::string closed_date;
    std::string closed_time;  // with seconds
    bool operator==(const ReminderRecord&) const = default;
};

template <>
struct RecordLayout<ReminderRecord> {
    static constexpr std::size_t size = 1088;
    static constexpr std::array<Field<ReminderRecord>, 11> fields{{
        {{"description", 0, 255}, &ReminderRecord::description},
        {{"document_file_name", 256, 255}, &ReminderRecord::document_file_name},
        {{"document_folder", 512, 255}, &ReminderRecord::document_folder},
        {{"comments", 768, 255}, &ReminderRecord::comments},
        {{"author", 1024, 10}, &ReminderRecord::author},
        {{"due_date", 1035, 10}, &ReminderRecord::due_date},
        {{"due_time", 1046, 5}, &ReminderRecord::due_time},
        {{"due_key", 1052, 8}, &ReminderRecord::due_key},
        {{"status", 1061, 6}, &ReminderRecord::status},
        {{"closed_date", 1068, 10}, &ReminderRecord::closed_date},
        {{"closed_time", 1079, 8}, &ReminderRecord::closed_time},
    }};
    static_assert(fieldsFillRecord(fields, size));
};

}  // namespace vantor::store

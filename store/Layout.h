#pragma once
// Fixed-size records made of length-prefixed strings.
//
// A string of capacity N takes N+1 bytes: one unsigned length byte, then N
// single-byte (Windows-1252) characters of which only the first `length`
// count. Values longer than N are cut to N when stored; bytes after the
// length are ignored when read and written as zeros. A damaged length byte
// above N reads as N, so a damaged file never reads past its field.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vantor::store {

struct FieldSpec {
    std::string_view name;
    std::size_t offset;  // of the length byte, from the start of the record
    std::size_t capacity;
};

inline std::string_view readField(const char* record, const FieldSpec& field) {
    std::size_t length = static_cast<unsigned char>(record[field.offset]);
    return {record + field.offset + 1, std::min(length, field.capacity)};
}

inline void writeField(char* record, const FieldSpec& field, std::string_view value) {
    const std::size_t length = std::min(value.size(), field.capacity);
    record[field.offset] = static_cast<char>(length);
    std::memcpy(record + field.offset + 1, value.data(), length);
    std::memset(record + field.offset + 1 + length, 0, field.capacity - length);
}

// Whether the stored length byte claims more than the field can hold.
inline bool fieldLengthDamaged(const char* record, const FieldSpec& field) {
    return static_cast<unsigned char>(record[field.offset]) > field.capacity;
}

// One field of a record type: where it lies and which member holds it.
template <class Record>
struct Field {
    FieldSpec spec;
    std::string Record::*member;
};

// Fields follow each other without gaps and fill the record exactly.
template <class Record, std::size_t N>
constexpr bool fieldsFillRecord(const std::array<Field<Record>, N>& fields, std::size_t size) {
    std::size_t next = 0;
    for (const auto& f : fields) {
        if (f.spec.offset != next)
            return false;
        next = f.spec.offset + 1 + f.spec.capacity;
    }
    return next == size;
}

// Specialised beside each record type: `size` and `fields`.
template <class Record>
struct RecordLayout;

template <class Record>
Record decodeRecord(const char* bytes) {
    Record record;
    for (const auto& f : RecordLayout<Record>::fields)
        record.*(f.member) = std::string(readField(bytes, f.spec));
    return record;
}

template <class Record>
void encodeRecord(const Record& record, char* bytes) {
    for (const auto& f : RecordLayout<Record>::fields)
        writeField(bytes, f.spec, record.*(f.member));
}

template <class Record>
std::string encodeRecord(const Record& record) {
    std::string bytes(RecordLayout<Record>::size, '\0');
    encodeRecord(record, bytes.data());
    return bytes;
}

}  // namespace vantor::store

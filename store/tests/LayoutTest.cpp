// Pins every record layout to bytes laid out by hand, so that a slip in the
// layout tables cannot go unnoticed.

#include <gtest/gtest.h>

#include <string>

#include "store/Records.h"

namespace vantor::store {
namespace {

// Puts a length-prefixed value at a hand-written offset.
void put(std::string& bytes, std::size_t offset, std::string_view value) {
    // The first byte holds the value's length and the characters follow it. replace swaps exactly
    // value.size() bytes, so the buffer keeps its hand-made size.
    bytes[offset] = static_cast<char>(value.size());
    bytes.replace(offset + 1, value.size(), value);
}

// The three empty strings before "carol" leave bytes 954 through 981 of the hand-made record zero,
// because nothing is put there.
CaseRecord sampleCaseRecord() {
    return {"Jane Doe",
            "REF/001",
            "OPEN",
            "Witness statement",
            "statement.doc",
            "R:\\Case\\",
            "Document",
            "Yes",
            "alice",
            "25/12/2008",
            "14:07",
            "bob",
            "26/12/2008",
            "09:05",
            "",
            "",
            "",
            "carol",
            "27/12/2008",
            "10:00"};
}

// 1010 bytes is one whole case record. Each offset is the previous one plus a length byte plus the
// previous field's capacity. For example, the name at 0 holds 50 characters, so the reference
// starts at 51, and the title at 113 is followed by the file name at 369, which gives the title
// 255 characters.
std::string handMadeCaseRecordBytes() {
    std::string b(1010, '\0');
    put(b, 0, "Jane Doe");
    put(b, 51, "REF/001");
    put(b, 102, "OPEN");
    put(b, 113, "Witness statement");
    put(b, 369, "statement.doc");
    put(b, 625, "R:\\Case\\");
    put(b, 881, "Document");
    put(b, 892, "Yes");
    put(b, 898, "alice");
    put(b, 909, "25/12/2008");
    put(b, 920, "14:07");
    put(b, 926, "bob");
    put(b, 937, "26/12/2008");
    put(b, 948, "09:05");
    put(b, 982, "carol");
    put(b, 993, "27/12/2008");
    put(b, 1004, "10:00");
    return b;
}

TEST(Layout, caseRecordMatchesHandMadeBytes) {
    // Encoding must reproduce every byte, zero padding included, and decoding the same bytes must
    // give back each field.
    EXPECT_EQ(encodeRecord(sampleCaseRecord()), handMadeCaseRecordBytes());
    EXPECT_EQ(decodeRecord<CaseRecord>(handMadeCaseRecordBytes().data()), sampleCaseRecord());
}

// The code slot runs from 0 to 10 and the title from 11 to 71, so the title holds up to 60
// characters. The code holds non-printing bytes, and they must round-trip unchanged.
TEST(Layout, accessCodeRecordMatchesHandMadeBytes) {
    std::string b(72, '\0');
    put(b, 0, "\x01\x02\x03");
    put(b, 11, "Demonstration Case");
    AccessCodeRecord r{"\x01\x02\x03", "Demonstration Case"};
    EXPECT_EQ(encodeRecord(r), b);
    EXPECT_EQ(decodeRecord<AccessCodeRecord>(b.data()), r);
}

// The last slot starts at 401 in a 409-byte record, so the deletion mark holds 7 characters and
// "DELETED" fills it exactly.
TEST(Layout, clientDetailsRecordMatchesHandMadeBytes) {
    std::string b(409, '\0');
    const std::pair<std::size_t, const char*> cells[] = {
        {0, "Jane Doe"},    {51, "A1234BC"},           {102, "01/02/1970"},  {113, "1 High St"},
        {164, "Leeds"},     {215, "Yorkshire"},        {246, "LS1 1AA"},     {257, "0113 000"},
        {278, "07700 900"}, {299, "jane@example.org"}, {350, "example.org"}, {401, "DELETED"}};
    for (auto [offset, value] : cells)
        put(b, offset, value);
    ClientDetailsRecord r{"Jane Doe",  "A1234BC",          "01/02/1970",  "1 High St",
                          "Leeds",     "Yorkshire",        "LS1 1AA",     "0113 000",
                          "07700 900", "jane@example.org", "example.org", "DELETED"};
    EXPECT_EQ(encodeRecord(r), b);
    EXPECT_EQ(decodeRecord<ClientDetailsRecord>(b.data()), r);
}

// 51 + 51 + 8 = 110: two 50-character fields and a 7-character mark, each with its own length
// byte.
TEST(Layout, clientRefRecordMatchesHandMadeBytes) {
    std::string b(110, '\0');
    put(b, 0, "Jane Doe");
    put(b, 51, "Appeal 2");
    put(b, 102, "DELETED");
    ClientRefRecord r{"Jane Doe", "Appeal 2", "DELETED"};
    EXPECT_EQ(encodeRecord(r), b);
    EXPECT_EQ(decodeRecord<ClientRefRecord>(b.data()), r);
}

// Description, file name, path and note each take 256 bytes, so each holds 255 characters. The
// note carries CR LF as ordinary bytes. The due key at 1052 takes 8 characters, and "09:05:07" at
// 1079 ends the record at byte 1087.
TEST(Layout, reminderRecordMatchesHandMadeBytes) {
    std::string b(1088, '\0');
    const std::pair<std::size_t, const char*> cells[] = {
        {0, "Witness statement"}, {256, "statement.doc"}, {512, "R:\\Case\\"},
        {768, "Call\r\nback"},    {1024, "alice"},        {1035, "25/12/2008"},
        {1046, "14:07"},          {1052, "20081225"},     {1061, "CLOSED"},
        {1068, "26/12/2008"},     {1079, "09:05:07"}};
    for (auto [offset, value] : cells)
        put(b, offset, value);
    ReminderRecord r{
        "Witness statement", "statement.doc", "R:\\Case\\", "Call\r\nback", "alice",
        "25/12/2008",        "14:07",         "20081225",   "CLOSED",       "26/12/2008",
        "09:05:07"};
    EXPECT_EQ(encodeRecord(r), b);
    EXPECT_EQ(decodeRecord<ReminderRecord>(b.data()), r);
}

// The buffer starts as 0xEE, so any byte encodeRecord failed to write would show. The
// 300-character title is cut to 255 and the 60-character name to 50.
TEST(LengthPrefixedString, cutsLongValuesAndZeroesTheRest) {
    std::string bytes(1010, '\xEE');
    CaseRecord r;
    r.title = std::string(300, 'T');
    r.client_name = std::string(60, 'N');
    encodeRecord(r, bytes.data());
    const CaseRecord back = decodeRecord<CaseRecord>(bytes.data());
    EXPECT_EQ(back.title, std::string(255, 'T'));
    EXPECT_EQ(back.client_name, std::string(50, 'N'));
    // The status field is empty: its length byte and every character byte are zero.
    EXPECT_EQ(bytes.substr(102, 11), std::string(11, '\0'));
}

// Byte 107 lies just past "OPEN" (the length byte at 102 and characters at 103 to 106). The length
// 200 exceeds the file type's capacity of 10, so decoding keeps the slot's 10 bytes and
// fieldLengthDamaged flags it.
TEST(LengthPrefixedString, ignoresBytesAfterTheLengthAndClampsDamagedLengths) {
    std::string bytes(1010, '\0');
    put(bytes, 102, "OPEN");
    bytes[107] = 'X';                     // left over by another writer: not part of the value
    bytes[881] = static_cast<char>(200);  // file_type, capacity 10
    std::memset(bytes.data() + 882, 'V', 10);
    const CaseRecord r = decodeRecord<CaseRecord>(bytes.data());
    EXPECT_EQ(r.status, "OPEN");
    EXPECT_EQ(r.file_type, std::string(10, 'V'));
    EXPECT_TRUE(fieldLengthDamaged(bytes.data(), caseField(CaseField::file_type)));
}

}  // namespace
}  // namespace vantor::store

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/AmendmentLog.h"

namespace vantor::store {
namespace {

using testing::FaultyFileSystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

AmendmentLogEntry entry(std::string reason) {
    return {"Jane Doe",   "REF1",     "Statement",      "alice.smith",
            "13/12/2026", "14:07:09", std::move(reason)};
}

TEST(AmendmentLog, creationWritesTheHeaderAndPlaceholderThenOneLinePerEntry) {
    TempFolder folder;
    AmendmentLog log(folder.path());
    log.append(entry("first"));
    log.append(entry("second"));
    const std::string expected =
        "Client's Name\xAC"
        "Client's Ref\xAC"
        "Record Name\xAC"
        "User Name\xAC"
        "Date Amended\xAC"
        "Time_Amended\xAC"
        "Reason For Amendment\r\n"
        " \xAC \xAC \xAC \xAC \xAC \xAC \r\n"
        "Jane Doe\xAC"
        "REF1\xAC"
        "Statement\xAC"
        "alice.smith\xAC"
        "13/12/2026\xAC"
        "14:07:09\xAC"
        "first\r\n"
        "Jane Doe\xAC"
        "REF1\xAC"
        "Statement\xAC"
        "alice.smith\xAC"
        "13/12/2026\xAC"
        "14:07:09\xAC"
        "second\r\n";
    EXPECT_EQ(readBytes(log.path()), expected);
    EXPECT_EQ(kAmendmentHeader.size(), 95u);
    EXPECT_EQ(kAmendmentPlaceholder.size(), 13u);
    ASSERT_EQ(log.readEntries().size(), 2u);
    EXPECT_EQ(log.readEntries()[1], entry("second"));
}

TEST(AmendmentLog, lineBreaksInTheReasonBecomeSpaces) {
    EXPECT_EQ(flattenReason("one\r\n\r\nthree"), "one  three");
    EXPECT_EQ(flattenReason("unix\nline\rend"), "unix line end");
}

TEST(AmendmentLog, readingSplitsOnTheSeparatorByteAndSkipsTheFirstTwoLines) {
    TempFolder folder;
    writeBytes(folder / "amendment.CSV",
               "anything\r\n"
               "at all\r\n"
               "a\xAC"
               "b\xAC"
               "c\xAC"
               "d\xAC"
               "e\xAC"
               "f\xAC"
               "g\xAC"
               "lost\r\n"
               "\r\n"
               "only\xAC"
               "two\r\n"
               "x\xAC\xAC\xAC\xAC\xAC"
               "y\xAC"
               "reason with \xAC inside");
    const auto entries = AmendmentLog(folder.path()).readEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].reason, "g");  // what follows a seventh separator is lost
    EXPECT_EQ(entries[1], AmendmentLogEntry{});
    EXPECT_EQ(entries[2].client_ref, "two");
    EXPECT_EQ(entries[2].record_name, "");
    EXPECT_EQ(entries[3].time_amended, "y");
    EXPECT_EQ(entries[3].reason, "reason with ");  // the separator shifts the rest out
}

TEST(AmendmentLog, anExistingEmptyFileGetsNoHeaderAndAMissingOneCannotBeRead) {
    TempFolder folder;
    AmendmentLog log(folder.path());
    EXPECT_THROW(log.readEntries(), FileError);
    writeBytes(log.path(), "");
    log.append(entry("r"));
    EXPECT_EQ(readBytes(log.path()), formatAmendmentLine(entry("r")) + "\r\n");
    EXPECT_TRUE(log.readEntries().empty());
}

TEST(AmendmentLog, aFailedAppendLeavesTheFileAsItWas) {
    TempFolder folder;
    AmendmentLog log(folder.path());
    log.append(entry("kept"));
    const std::string before = readBytes(log.path());
    {
        FaultyFileSystem faulty;
        faulty.failAfterBytes(10);
        EXPECT_THROW(log.append(entry("lost")), FileError);
    }
    EXPECT_EQ(readBytes(log.path()), before);
}

}  // namespace
}  // namespace vantor::store

/*
 * Tests transformAccessCode and AccessCodeFile in temporary folders: that the transform keeps
 * length and keeps single-byte codes apart, that a written record is hidden and matches its code
 * exactly, that the last whole record wins over earlier and partial ones, and what an empty or
 * absent file gives.
 */
#include <gtest/gtest.h>

#include <set>

#include "StoreTestSupport.h"
#include "platform/FileAttributes.h"
#include "store/AccessCodeFile.h"

namespace vantor::store {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

TEST(AccessCodeTransform, keepsTheLengthNeverStoresTheCodeAsTypedAndKeepsCodesApart) {
    EXPECT_EQ(transformAccessCode("").size(), 0u);
    EXPECT_EQ(transformAccessCode("demo").size(), 4u);
    EXPECT_NE(transformAccessCode("demo"), "demo");
    // Letter case counts; so does the position of a character.
    EXPECT_NE(transformAccessCode("Demo"), transformAccessCode("demo"));
    EXPECT_NE(transformAccessCode("ab"), transformAccessCode("ba"));
    std::set<std::string> seen;
    // All 256 single-byte codes give different results, so the transform is one-to-one on single
    // bytes.
    for (int c = 0; c < 256; ++c)
        seen.insert(transformAccessCode(std::string(1, static_cast<char>(c))));
    EXPECT_EQ(seen.size(), 256u);
}

TEST(AccessCodeFile, writesOneHiddenRecordAndMatchesTheCodeExactly) {
    TempFolder folder;
    platform::MemoryFileAttributes attributes;
    // In-memory attributes record the hidden flag during the write. Resetting to nullptr
    // afterwards keeps them out of later tests.
    platform::setFileAttributes(&attributes);
    AccessCodeFile file(folder.path());
    file.write({transformAccessCode("Secret"), "Regina v Smith"});
    platform::setFileAttributes(nullptr);

    EXPECT_EQ(fs::file_size(file.path()), 72u);
    EXPECT_TRUE(attributes.isHidden(file.path()));
    EXPECT_EQ(file.read().case_title, "Regina v Smith");
    EXPECT_TRUE(file.codeMatches("Secret"));
    // Letter case counts, and an empty code fails against a stored non-empty one.
    EXPECT_FALSE(file.codeMatches("secret"));
    EXPECT_FALSE(file.codeMatches(""));
}

TEST(AccessCodeFile, theLastWholeRecordCounts) {
    TempFolder folder;
    const std::string first = encodeRecord(AccessCodeRecord{transformAccessCode("old"), "Old"});
    const std::string last = encodeRecord(AccessCodeRecord{transformAccessCode("new"), "New"});
    // Two whole records followed by trailing partial bytes: read takes the later whole record.
    writeBytes(folder / "Vantorwick.DLL", first + last + "partial");
    AccessCodeFile file(folder.path());
    EXPECT_EQ(file.read().case_title, "New");
    EXPECT_TRUE(file.codeMatches("new"));
    // Rewriting leaves exactly one record.
    file.write({transformAccessCode("x"), "X"});
    // The old records and the partial tail are gone after a rewrite, leaving exactly one record.
    EXPECT_EQ(readBytes(file.path()).size(), 72u);
}

TEST(AccessCodeFile, anEmptyStoredCodeAcceptsOnlyAnEmptyCode) {
    TempFolder folder;
    AccessCodeFile file(folder.path());
    // An empty file stores an empty code, which only an empty typed code matches.
    writeBytes(file.path(), "");
    EXPECT_TRUE(file.codeMatches(""));
    EXPECT_FALSE(file.codeMatches("a"));
    TempFolder empty;
    // A folder without the file makes read throw FileError.
    EXPECT_THROW(AccessCodeFile(empty.path()).read(), FileError);
}

}  // namespace
}  // namespace vantor::store

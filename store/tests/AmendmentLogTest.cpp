/*
 * Tests the amendment log, a text file whose first line is a header and second a placeholder row,
 * and whose later lines each hold one entry of seven fields split by the separator byte and ended
 * by CR LF. The helper entry() fixes six fields, so only the reason tells entries apart. The tests
 * check the bytes append() writes, how readEntries() splits and skips lines, how reasons lose
 * their line breaks and what a failed append leaves. They also check that forEachEntry(), reading
 * in blocks, sees the same lines as a split of the whole text.
 */
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/AmendmentLog.h"
#include "store/Text.h"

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
    // Both sizes leave out the CR LF. The seven column names take 13+12+11+9+12+12+20 = 89 bytes,
    // and six separators make 95; seven spaces and six separators make 13.
    EXPECT_EQ(kAmendmentHeader.size(), 95u);
    EXPECT_EQ(kAmendmentPlaceholder.size(), 13u);
    ASSERT_EQ(log.readEntries().size(), 2u);
    EXPECT_EQ(log.readEntries()[1], entry("second"));
}

TEST(AmendmentLog, lineBreaksInTheReasonBecomeSpaces) {
    // Each CR LF pair, lone CR or lone LF becomes one space, so the two CR LF pairs between "one"
    // and "three" leave two spaces.
    EXPECT_EQ(flattenReason("one\r\n\r\nthree"), "one  three");
    EXPECT_EQ(flattenReason("unix\nline\rend"), "unix line end");
}

TEST(AmendmentLog, readingSplitsOnTheSeparatorByteAndSkipsTheFirstTwoLines) {
    TempFolder folder;
    // The first two lines are skipped whatever they hold, an empty line still counts as an entry,
    // and the last line needs no CR LF.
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
    // An empty line gives an entry with every field empty, and a short line leaves its missing
    // fields empty.
    EXPECT_EQ(entries[1], AmendmentLogEntry{});
    EXPECT_EQ(entries[2].client_ref, "two");
    EXPECT_EQ(entries[2].record_name, "");
    // x and five separators leave four empty fields between x and y, which lands in the sixth
    // field.
    EXPECT_EQ(entries[3].time_amended, "y");
    EXPECT_EQ(entries[3].reason, "reason with ");  // the separator shifts the rest out
}

TEST(AmendmentLog, anExistingEmptyFileGetsNoHeaderAndAMissingOneCannotBeRead) {
    TempFolder folder;
    AmendmentLog log(folder.path());
    // With no file yet, reading throws FileError rather than returning no entries.
    EXPECT_THROW(log.readEntries(), FileError);
    writeBytes(log.path(), "");
    log.append(entry("r"));
    EXPECT_EQ(readBytes(log.path()), formatAmendmentLine(entry("r")) + "\r\n");
    // Appending to a file that exists, even an empty one, writes no header, and the only line is
    // then skipped as if it were the header.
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
        // The throw comes partway through the line, yet the file must still match the bytes saved
        // before.
        EXPECT_THROW(log.append(entry("lost")), FileError);
    }
    EXPECT_EQ(readBytes(log.path()), before);
}

TEST(AmendmentLog, aFailedFirstAppendLeavesNoLogSoTheNextOneWritesTheHeader) {
    TempFolder folder;
    AmendmentLog log(folder.path());
    {
        FaultyFileSystem faulty;
        faulty.failAfterBytes(10);
        EXPECT_THROW(log.append(entry("lost")), FileError);
    }
    // The failed first append removes the file it began, so the next append writes the header and
    // placeholder again.
    EXPECT_FALSE(log.exists());
    log.append(entry("kept"));
    ASSERT_EQ(log.readEntries().size(), 1u);
    EXPECT_EQ(log.readEntries()[0].reason, "kept");
}

// Streaming reads the lines splitLines() finds in the whole text, wherever
// the blocks end (a CR LF may straddle two of them).
TEST(AmendmentLog, streamingSplitsLinesAsTheWholeTextDoes) {
    // The cases below place a CR, an LF or an entry at or across the end of a block of this size.
    const std::size_t block = 1 << 20;  // the reader's block
    const std::string texts[] = {
        "h\r\np\r\na\xAC"
        "b\r\nc\nd\re\r\n\r\nlast",
        // a header that ends with a CR LF across the first block's end
        std::string(block - 1, 'h') + "\r\np\r\nnext\r\n",
        // a lone CR at the block's end
        std::string(block - 1, 'h') + "\rp\rnext",
        // an entry across the block's end
        std::string(block - 10, 'h') + "\r\np\r\nabcdefgh\xACref\r\n\n",
        "only a header",
        "",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.size());
        TempFolder folder;
        writeBytes(folder / "Amendment.csv", text);
        std::vector<std::string> expected;
        const auto lines = splitLines(text);
        for (std::size_t i = 2; i < lines.size(); ++i)
            expected.push_back(parseAmendmentLine(lines[i]).client_name);
        std::vector<std::string> streamed;
        std::vector<std::size_t> numbers;
        AmendmentLog(folder.path()).forEachEntry([&](std::size_t line, const auto& e, bool cut) {
            EXPECT_FALSE(cut);
            streamed.push_back(e.client_name);
            numbers.push_back(line);
            return true;
        });
        EXPECT_EQ(streamed, expected);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], i + 3);
    }
}

TEST(AmendmentLog, aLineLongerThanAnyEntryIsCutAndFlagged) {
    TempFolder folder;
    writeBytes(folder / "Amendment.csv", "h\r\np\r\n" +
                                             std::string(kMaxAmendmentLineBytes + 5, 'y') +
                                             "\r\nshort\xAC"
                                             "ref\r\n");
    std::vector<std::pair<std::size_t, bool>> seen;
    AmendmentLog(folder.path()).forEachEntry([&](std::size_t line, const auto& e, bool cut) {
        seen.emplace_back(line, cut);
        if (cut) {
            // A cut line keeps its first kMaxAmendmentLineBytes bytes, and they all land in
            // client_name because the line has no separator.
            EXPECT_EQ(e.client_name.size(), kMaxAmendmentLineBytes);
        }
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, bool>>{{3, true}, {4, false}}));
    // readEntries() also keeps the cut line, as entry 0, so the short line is entry 1.
    EXPECT_EQ(AmendmentLog(folder.path()).readEntries().at(1).client_ref, "ref");
}

}  // namespace
}  // namespace vantor::store

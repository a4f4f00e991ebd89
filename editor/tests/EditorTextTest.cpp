// The editor's decisions without its window: display lines, what a reading
// tick does with a line, the word counts and their text, Goto Line, the
// ruler's markers, the hand-off and the stamp.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <fstream>
#include <sstream>

#include "editor/EditorText.h"
#include "editor/Ruler.h"
#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"
#include "store/tests/StoreTestSupport.h"

using namespace vantor;
using namespace vantor::editor;
namespace fs = std::filesystem;

namespace {

using store::testing::TempFolder;

TEST(ReadingStep, SpeaksOrdinaryLinesAndPassesMarkedOnes) {
    struct Case {
        const char* line;
        bool speak;
        int scrolls;
    };
    for (const Case& c : {Case{"Hearing on Monday", true, 1}, Case{"_underlined heading", false, 0},
                          Case{"_", false, 0}, Case{"file:///R:/Case/a.pdf", false, 1},
                          Case{"*****", false, 0}, Case{"****", true, 1}, Case{"file", true, 1},
                          Case{"File:///x", true, 1}, Case{"", false, 1}}) {
        const ReadingStep step = readingStep(QString::fromUtf8(c.line));
        // The line is streamed into the failure message so that a failing row names itself.
        EXPECT_EQ(step.speak, c.speak) << c.line;
        EXPECT_EQ(step.scrollsAfter, c.scrolls) << c.line;
    }
}

// Each number is padded on the left to three characters. 1234 is wider and is written whole, so
// the text grows rather than being cut.
TEST(LineColumn, NumbersAreRightAlignedInThreeCharacters) {
    EXPECT_EQ(lineColumnText(1, 1), QStringLiteral("Line:   1   Col:   1"));
    EXPECT_EQ(lineColumnText(1234, 56), QStringLiteral("Line: 1234   Col:  56"));
}

// Newlines are not counted as characters. "Two words" gives 9 and "  three  more words\t!" gives
// 21, and without the spaces and the tab these become 8 and 15. The lone "!" counts as the sixth
// word, and the empty middle line is no paragraph. The line count is the 4 passed in, not one
// worked out from the text.
TEST(WordCounts, CountWordsCharactersParagraphsAndLines) {
    const WordCounts counts =
        countWords(QStringLiteral("Two words\n\n  three  more words\t!\n"), 4);
    EXPECT_EQ(counts.words, 6);
    EXPECT_EQ(counts.characters, 9 + 21);
    EXPECT_EQ(counts.charactersWithoutBlanks, 8 + 15);
    EXPECT_EQ(counts.paragraphs, 2);
    EXPECT_EQ(counts.lines, 4);
    // Empty text yields no words.
    EXPECT_EQ(countWords(QString(), 1).words, 0);
}

TEST(WordCounts, TheWindowsTextNamesWhatWasCountedThenEachFigure) {
    // The figures fill the fields in order: words, characters, characters without blanks,
    // paragraphs, lines.
    const WordCounts counts{5, 24, 20, 2, 3};
    // The heading names either the whole note or the selection, a blank line follows, and then
    // each figure gets its own line with no newline after the last.
    EXPECT_EQ(wordCountText(counts, false),
              QStringLiteral("Whole note\n\nWords: 5\nCharacters (with blanks): 24\n"
                             "Characters (without blanks): 20\nParagraphs: 2\nLines: 3"));
    EXPECT_TRUE(wordCountText(counts, true).startsWith(QStringLiteral("Selected text\n\n")));
}

// With 10 lines, typed numbers from 1 to 10 select the line one lower, empty text gives NoNumber
// and a leading space is accepted. 11 gives Stay, while 12 and anything larger all give line index
// 10.
TEST(GotoLine, ANumberSelectsItsLineTheLastAtMostOnePastTheLastStays) {
    using Kind = GotoLineChoice::Kind;
    struct Case {
        const char* typed;
        GotoLineChoice choice;
    };
    // Notes of 10 display lines, counted from 0.
    for (const Case& c : {Case{"", {Kind::NoNumber, 0}}, Case{"1", {Kind::SelectLine, 0}},
                          Case{"5", {Kind::SelectLine, 4}}, Case{"10", {Kind::SelectLine, 9}},
                          Case{"11", {Kind::Stay, 0}}, Case{"12", {Kind::SelectLine, 10}},
                          Case{"99999", {Kind::SelectLine, 10}}, Case{" 7", {Kind::SelectLine, 6}}}) {
        EXPECT_EQ(gotoLineChoice(QString::fromUtf8(c.typed), 10), c.choice) << c.typed;
    }
    // Letters anywhere in the text, even after digits, throw rather than being read as a partial
    // number.
    EXPECT_THROW(gotoLineChoice(QStringLiteral("five"), 10), ConversionError);
    EXPECT_THROW(gotoLineChoice(QStringLiteral("5a"), 10), ConversionError);
}

// Worked for the second case: 30 points are 40 pixels, so the first marker stands at 2 + 40 = 42.
// The second value adds 15 points, or 20 pixels, for 62. The third, 12 points or 16 pixels, moves
// the right marker in from 586 to 570.
TEST(Ruler, MarkersStandAtTheIndentsInRulerPixels) {
    // 4/3 pixels per point, a 2-pixel margin at the left, the gutter of 6
    // at the right.
    EXPECT_EQ(markerPlaces({0, 0, 0}, 600), (MarkerPlaces{2, 2, 586}));
    EXPECT_EQ(markerPlaces({30, 15, 12}, 600), (MarkerPlaces{42, 62, 570}));
}

// Each drag passes the marker let go and the three places where the markers now stand. The result
// is the indents, in points, that those places stand for.
TEST(Ruler, LettingAMarkerGoGivesTheIndentsWhereItStands) {
    const int width = 600;
    const int grip = 5;
    const Indents none{0, 0, 0};
    // The left marker dragged 40 pixels: 30 points of hanging indent.
    EXPECT_EQ(indentsAfterDrag(none, IndentMarker::Left, {2, 42, 586}, grip, width),
              (Indents{0, 30, 0}));
    // The first-line marker dragged 40 pixels: the left marker stays, so the
    // hanging indent shrinks by as much.
    EXPECT_EQ(indentsAfterDrag({0, 30, 0}, IndentMarker::First, {42, 42, 586}, grip, width),
              (Indents{30, 0, 0}));
    // The right marker dragged 40 pixels to the left.
    EXPECT_EQ(indentsAfterDrag(none, IndentMarker::Right, {2, 2, 546}, grip, width),
              (Indents{0, 0, 30}));
    // Where the markers stand for some indents, letting one go there changes nothing.
    const Indents some{30, 15, 12};
    // Places made by markerPlaces and read back by indentsAfterDrag must give the same indents for
    // every marker, so the two conversions stay inverse at these values.
    for (const IndentMarker marker :
         {IndentMarker::First, IndentMarker::Left, IndentMarker::Right}) {
        EXPECT_EQ(indentsAfterDrag(some, marker, markerPlaces(some, width), grip, width), some)
            << static_cast<int>(marker);
    }
}

TEST(DisplayLines, FollowParagraphsAndWrapping) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("first\n\nthird line"));
    // A width this wide keeps every paragraph on one display line, so display lines here match
    // paragraphs.
    document.setTextWidth(2000);
    ASSERT_EQ(displayLineCount(document), 3);
    const auto third = displayLine(document, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(displayLineText(document, *third), QStringLiteral("third line"));
    // The empty middle paragraph still counts as a display line, with empty text.
    EXPECT_EQ(displayLineText(document, *displayLine(document, 1)), QString());
    // Index 3 is past the last line and yields an empty optional.
    EXPECT_FALSE(displayLine(document, 3));
    EXPECT_EQ(displayLineOf(document, third->start + 3), 2);

    // A narrow page wraps the paragraph into several display lines.
    document.setPlainText(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"));
    document.setTextWidth(60);
    const int lines = displayLineCount(document);
    ASSERT_GT(lines, 2);
    QString joined;
    for (int i = 0; i < lines; ++i) {
        joined += displayLineText(document, *displayLine(document, i));
    }
    // Spaces at wrap points may fall on either side of a break, so they are dropped before
    // comparing. The lines must still hold every word once and in order.
    EXPECT_EQ(joined.simplified().remove(' '),
              QStringLiteral("alphabetagammadeltaepsilonzetaetatheta"));
    // characterCount includes the closing paragraph separator, so one less is the last position,
    // and it must sit on the last wrapped line.
    EXPECT_EQ(displayLineOf(document, document.characterCount() - 1), lines - 1);
}

TEST(DisplayLines, TheIndexAgreesWithACountAfterEdits) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    document.setTextWidth(2000);
    // The index is built once and then told which paragraphs changed, instead of being rebuilt.
    DisplayLineIndex index(document);
    ASSERT_EQ(index.lineOf(document.characterCount() - 1), 3);

    // Two paragraphs more in the second one: only what follows it changes.
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.insertText(QStringLiteral("new\nlines\n"));
    // Paragraphs before 1 are unchanged, so the index only needs to recount from there.
    index.invalidateFrom(1);
    EXPECT_EQ(index.count(), displayLineCount(document));
    EXPECT_EQ(index.lineOf(document.characterCount() - 1), 5);
    EXPECT_EQ(displayLineText(document, *index.line(4)), QStringLiteral("three"));
    EXPECT_EQ(index.lineStartOf(index.line(4)->start + 2), index.line(4)->start);

    // A narrower page wraps anew.
    document.setTextWidth(10);
    // A width change can rewrap every paragraph, so the index is invalidated from the first one.
    index.invalidateFrom(0);
    EXPECT_EQ(index.count(), displayLineCount(document));
    EXPECT_GT(index.count(), 6);
}

// Each test gets a temporary folder with a register of three records, First, Letter and Third,
// read back by number from 0, so record 1 is Letter. In-memory file attributes are installed for
// the test and removed in TearDown, so later tests do not see them.
class StampTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setFileAttributes(&attributes);
        const store::CaseRegister reg(folder.path());
        reg.createEmpty();
        for (const char* title : {"First", "Letter", "Third"}) {
            store::CaseRecord r;
            r.client_name = "Smith";
            r.title = title;
            r.file_name = std::string(title) + ".doc";
            r.file_path = "R:\\";
            r.created_by = "anne";
            r.modified_by = "bob";
            r.modified_date = "01/01/2001";
            r.modified_at = "09:00";
            reg.append(r);
        }
    }
    void TearDown() override { platform::setFileAttributes(nullptr); }

    fs::path registerPath() const { return store::CaseRegister(folder.path()).path(); }

    TempFolder folder;
    platform::MemoryFileAttributes attributes;
    // The stamp tests show this moment written day first as 07/06/2010 and to the minute as 08:09.
    const platform::LocalDateTime now{2010, 6, 7, 8, 9, 10};
};

// The hand-off names record 1 and its title. The user name "a-very-long-name" is cut to its first
// ten characters, and the register keeps its size because the fields are rewritten in place.
TEST_F(StampTest, RewritesOnlyTheModifiedStampOfTheHandedOffRecord) {
    const std::string before = store::testing::readBytes(registerPath());
    store::CaseRecord written;
    ASSERT_EQ(stampRecord(folder.path(), {"1", "Letter", "R:\\Letter.doc.txt", "Document"},
                          "a-very-long-name", now, &written),
              StampResult::Stamped);
    const std::string after = store::testing::readBytes(registerPath());
    ASSERT_EQ(after.size(), before.size());
    const store::CaseRecord record = store::CaseRegister(folder.path()).readOne(1);
    EXPECT_EQ(record.modified_by, "a-very-lon");
    EXPECT_EQ(record.modified_date, "07/06/2010");
    EXPECT_EQ(record.modified_at, "08:09");
    EXPECT_EQ(written.title, "Letter");
    // Every byte outside the three fields of record 1 is as it was.
    const std::size_t begin = 1010 + 926, end = 1010 + 954;
    EXPECT_EQ(after.substr(0, begin), before.substr(0, begin));
    EXPECT_EQ(after.substr(end), before.substr(end));
}

// Record 0 holds "First", so a hand-off naming it with the title "Letter" is refused and the
// register stays the same byte for byte.
TEST_F(StampTest, RefusesARecordNumberThatNoLongerNamesTheTitle) {
    const std::string before = store::testing::readBytes(registerPath());
    EXPECT_EQ(stampRecord(folder.path(), {"0", "Letter", "R:\\Letter.doc.txt", "Document"},
                          "jsmith", now),
              StampResult::RecordChanged);
    EXPECT_EQ(store::testing::readBytes(registerPath()), before);
}

// "x1" is no number, and record 7 is past the three written; neither failure writes to the
// register.
TEST_F(StampTest, ABadNumberOrAMissingRecordStopsWithAnError) {
    const std::string before = store::testing::readBytes(registerPath());
    EXPECT_THROW(stampRecord(folder.path(), {"x1", "Letter", "", ""}, "jsmith", now),
                 ConversionError);
    EXPECT_THROW(stampRecord(folder.path(), {"7", "Letter", "", ""}, "jsmith", now), FileError);
    EXPECT_EQ(store::testing::readBytes(registerPath()), before);
}

// Taking the hand-off returns its four fields in order and deletes the file it was read from, so a
// second take finds nothing.
TEST_F(StampTest, TheHandOffIsTakenOnceAndDeleted) {
    store::handOff(folder.path(), store::kEditorHandOff,
                   {"2", "Third", "R:\\Third.doc.txt", "Dummy"});
    const auto taken = takeEditorHandOff(folder.path());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->recordNumberText, "2");
    EXPECT_EQ(taken->title, "Third");
    EXPECT_EQ(taken->notesFile, "R:\\Third.doc.txt");
    EXPECT_EQ(taken->fileType, "Dummy");
    EXPECT_FALSE(fs::exists(folder.path() / "record_number.dat"));
    EXPECT_FALSE(takeEditorHandOff(folder.path()));
}

}  // namespace

int main(int argc, char** argv) {
    // Display lines need fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A platform the caller already set is kept, so the tests can still run on a real display
        // when asked.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication takes argc and argv first; InitGoogleTest then removes the test flags that
    // remain.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

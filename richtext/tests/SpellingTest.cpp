/*
 * Tests the spell checker and the editor support built on it. SpellingTest installs the system
 * Hunspell dictionary into a fresh "addict" folder. It creates the SpellChecker only on first use,
 * so a test can first write user word lists (.adu and .adl files) for it to read.
 * SpellingSupportTest puts a QTextEdit over that checker and runs context-menu actions by object
 * name. Marks are compared as (position, length) pairs. The tests cover how marks follow the
 * options, the file formats and modes of the user lists, live correction, background marking of
 * long notes, and failed writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <ctime>
#include <filesystem>

#include "platform/Errors.h"
#include "richtext/SpellingChecker.h"
#include "richtext/SpellingSupport.h"
#include "store/tests/StoreTestSupport.h"
#include "testsupport/ScriptedPrompts.h"

namespace vantor::richtext {
namespace {

namespace fs = std::filesystem;
using Kind = SpellingMark::Kind;

using store::testing::readBytes;
using store::testing::writeBytes;

// An addict folder with the system's dictionary and whatever user files a test writes.
class SpellingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        addict_ = fs::path(dir_.path().toStdString()) / "addict";
        // The system dictionary is copied in, not referred to, so tests can change the folder's
        // files freely.
        ASSERT_TRUE(installMainDictionary(addict_, VANTOR_SYSTEM_HUNSPELL));
    }
    SpellChecker& checker() {
        if (!checker_) {
            // Created lazily so that user files written earlier in a test are read when it starts.
            checker_ = std::make_unique<SpellChecker>(addict_);
        }
        return *checker_;
    }

    QTemporaryDir dir_;
    fs::path addict_;
    std::unique_ptr<SpellChecker> checker_;
};

TEST_F(SpellingTest, installCopiesTheSystemPairOnceAndNeedsOne) {
    EXPECT_TRUE(fs::exists(addict_ / "American.aff"));
    EXPECT_TRUE(fs::exists(addict_ / "American.dic"));
    // A dictionary already there is the product's own: left alone.
    writeBytes(addict_ / "American.dic", "1\nzzyzx\n");
    // Installing again still succeeds, but leaves the dictionary that is already there unchanged.
    EXPECT_TRUE(installMainDictionary(addict_, VANTOR_SYSTEM_HUNSPELL));
    EXPECT_EQ(readBytes(addict_ / "American.dic"), "1\nzzyzx\n");

    const fs::path empty = addict_.parent_path() / "elsewhere";
    // With no source dictionary nothing can be installed, and a checker over a folder without one
    // throws FileError.
    EXPECT_FALSE(installMainDictionary(empty, addict_.parent_path() / "no-hunspell"));
    EXPECT_THROW(SpellChecker{empty}, FileError);
}

TEST_F(SpellingTest, marksFollowTheOptions) {
    struct Case {
        const char* text;
        std::vector<SpellingMark> expected;
        void (*setOptions)(SpellingOptions&) = nullptr;
    };
    const Case cases[] = {
        {"The clinet signed", {{4, 6, Kind::Misspelt}}},
        {"see the the letter", {{8, 3, Kind::Repeated}}},
        {"The the letter", {{4, 3, Kind::Repeated}}},
        {"that, that letter", {}},
        {"don't, isn’t, the students' files", {}},
        {"the 21st and 3x4 items", {}},
        {"see www.exmaple.com, http://qq.zz/xyzzy and bob@exmaple.org", {}},
        {"sent to the NHS and DVLA", {}},
        {"the DVLA",
         {{4, 4, Kind::Misspelt}},
         [](SpellingOptions& o) { o.skipAbbreviations = false; }},
        {"the the", {}, [](SpellingOptions& o) { o.reportRepeatedWords = false; }},
        {"see www.exmaple.com",
         {{4, 3, Kind::Misspelt}, {8, 7, Kind::Misspelt}},
         [](SpellingOptions& o) { o.skipInternetAddresses = false; }},
    };
    for (const Case& c : cases) {
        // Options are reset before every case, so one case's change does not carry into the next.
        checker().options = SpellingOptions{};
        if (c.setOptions) {
            c.setOptions(checker().options);
        }
        EXPECT_EQ(checker().marks(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST_F(SpellingTest, userFilesAreReadInTheirFormat) {
    // Files use CRLF line ends and Windows-1252 bytes, so \xe9 is é. Blank lines are skipped.
    // Autocorrect.adu also accepts a lone LF, and .adl holds "typed TAB replacement" pairs.
    writeBytes(addict_ / "Vantorwick.adu", "Vantorwick\r\ncaf\xe9sk\r\n\r\n");
    writeBytes(addict_ / "Autocorrect.adu", "teh\tthe\r\nrecieve\treceive\nadn\tand\r\n");
    writeBytes(addict_ / "Vantorwick_sp.adl", "clinet\tclient\r\nclinet\tclinic\r\n");

    EXPECT_TRUE(checker().isKnown("Vantorwick"));
    // A user word also matches when typed in capitals.
    EXPECT_TRUE(checker().isKnown("VANTORWICK"));
    EXPECT_TRUE(checker().isKnown(QString::fromUtf8("cafésk")));
    EXPECT_EQ(checker().autoCorrection("recieve"), QString("receive"));
    EXPECT_EQ(checker().autoCorrection("adn"), QString("and"));
    const QStringList suggestions = checker().suggestions("clinet");
    ASSERT_GE(suggestions.size(), 2);
    EXPECT_EQ(suggestions[0], "clinic");  // learned last, offered first
    EXPECT_EQ(suggestions[1], "client");
    // "client" is offered once even though the dictionary would suggest it too.
    EXPECT_EQ(suggestions.count("client"), 1);
}

TEST_F(SpellingTest, autoCorrectionKeepsTheTypedForm) {
    writeBytes(addict_ / "Autocorrect.adu", "teh\tthe\r\n");
    // The correction takes the capitals of the typed word: "Teh" becomes "The" and "TEH" becomes
    // "THE". A word with two initial capitals, such as "THis", is fixed even without an entry. An
    // abbreviation such as "NHS" and a known word such as "Then" are left alone.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"teh", "the"}, {"Teh", "The"},        {"TEH", "THE"},        {"THis", "This"},
        {"THe", "The"}, {"the", std::nullopt}, {"NHS", std::nullopt}, {"Then", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(checker().autoCorrection(typed), expected) << typed;
    }
    checker().options.correctTwoInitialCapitals = false;
    EXPECT_EQ(checker().autoCorrection("THis"), std::nullopt);
}

TEST_F(SpellingTest, storingWritesWindows1252LinesWithCrLf) {
    checker().addWord(QString::fromUtf8("Müller"));
    checker().addAutoCorrection("teh", "the");
    checker().learnReplacement("clinet", "client");
    // Each add or learn writes its file straight away, in Windows-1252 with CRLF, so ü is written
    // as the byte \xfc.
    EXPECT_EQ(readBytes(addict_ / "Vantorwick.adu"), "M\xfcller\r\n");
    EXPECT_EQ(readBytes(addict_ / "Autocorrect.adu"), "teh\tthe\r\n");
    EXPECT_EQ(readBytes(addict_ / "Vantorwick_sp.adl"), "clinet\tclient\r\n");

    // Ł and ź have no Windows-1252 byte, so the word cannot go in the user list.
    EXPECT_FALSE(SpellChecker::canStore(QString::fromUtf8("Łódź")));
    EXPECT_TRUE(SpellChecker::canStore(QString::fromUtf8("Müller")));

    // A new session reads them back.
    SpellChecker next(addict_);
    EXPECT_TRUE(next.isKnown(QString::fromUtf8("Müller")));
    EXPECT_EQ(next.autoCorrection("teh"), QString("the"));
    EXPECT_EQ(next.suggestions("clinet").value(0), "client");
}

// The user's own lists are private, and a second word keeps the first; a link
// planted at a list's name is replaced, never written through.
TEST_F(SpellingTest, userListsArePrivateAndNeverWrittenThroughALink) {
    struct stat st {};
    ASSERT_EQ(::stat(addict_.c_str(), &st), 0);
    // The folder must be owner-only (0700) and the dictionary file 0600.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((addict_ / "American.dic").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const fs::path outside = addict_.parent_path() / "outside.txt";
    writeBytes(outside, "outside");
    // Autocorrect.adu is a symbolic link to a file outside the folder. Writing the list must
    // replace the link with a real file and leave the outside file untouched.
    fs::create_symlink(outside, addict_ / "Autocorrect.adu");
    checker().addWord("Vantor");
    checker().addWord("Wick");
    checker().addAutoCorrection("teh", "the");

    EXPECT_EQ(readBytes(outside), "outside");
    // The second word is appended after the first, not written over it.
    EXPECT_EQ(readBytes(addict_ / "Vantorwick.adu"), "Vantor\r\nWick\r\n");
    EXPECT_FALSE(fs::is_symlink(addict_ / "Autocorrect.adu"));
    EXPECT_EQ(readBytes(addict_ / "Autocorrect.adu"), "teh\tthe\r\n");
    ASSERT_EQ(::stat((addict_ / "Vantorwick.adu").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

class SpellingSupportTest : public SpellingTest {
protected:
    // Tests that need user files write them first.
    QTextEdit& edit() {
        if (!edit_) {
            edit_ = std::make_unique<QTextEdit>();
            // SpellingSupport is given the edit as its parent, so the edit owns it and deletes it.
            support_ = new SpellingSupport(edit_.get(), &checker());
        }
        return *edit_;
    }

    // Runs the menu entry called `name` (in a submenu: `name` under `submenu`)
    // whose text is `text` (any text when empty), for the word at `position`.
    bool trigger(int position, const QString& name, const QString& text = {},
                 const QString& submenu = {}) {
        QMenu menu;
        // A menu entry is added beforehand, as a real context menu would have.
        menu.addAction("Cut");
        // Returns false for a word that is not marked. The later checks return false if the
        // submenu is missing, if the entry is disabled, or if no entry matches.
        if (!support_->addSpellingActions(menu, position)) {
            return false;
        }
        QMenu* holder = submenu.isEmpty() ? &menu : menu.findChild<QMenu*>(submenu);
        if (!holder) {
            return false;
        }
        for (QAction* action : holder->actions()) {
            if (action->objectName() == name && (text.isEmpty() || action->text() == text)) {
                if (!action->isEnabled()) {
                    return false;
                }
                action->trigger();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<QTextEdit> edit_;
    SpellingSupport* support_ = nullptr;
};

using Marks = std::vector<std::pair<int, int>>;

TEST_F(SpellingSupportTest, marksAppearOnLoadAndGoWhenTheWordIsFixed) {
    edit().setPlainText("The clinet wrote.\nA second paragarph here.");
    // "The clinet wrote.\n" is 18 characters and "A second " is 9 more, so "paragarph" starts at
    // 27 and is 9 long.
    EXPECT_EQ(support_->shownMarks(), (Marks{{4, 6}, {27, 9}}));

    QTextCursor cursor(edit().document());
    cursor.setPosition(4);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    // Replacing the word with the right spelling removes its mark straight away, without a new
    // pass.
    cursor.insertText("client");
    EXPECT_EQ(support_->shownMarks(), (Marks{{27, 9}}));
    // Marks are decoration only: the text's own formats carry no underline.
    cursor.setPosition(29);
    EXPECT_EQ(cursor.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
}

// A long note is marked partly at once and the rest in the background;
// once the background pass ends every misspelling carries its mark, and
// edits made meanwhile are marked too.
TEST_F(SpellingSupportTest, everyMisspellingIsMarkedOnceTheBackgroundPassEnds) {
    constexpr int kParagraphs = 3000;
    QString note;
    for (int i = 0; i < kParagraphs; ++i)
        note +=
            QStringLiteral("The clinet wrote about the hearing on Monday, paragarph %1.\n").arg(i);
    // With 3000 paragraphs, not all the marking happens inside setPlainText. The typed text is
    // added while the background pass is still running.
    edit().setPlainText(note);
    QTextCursor cursor(edit().document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("Typed meanwhile: adjurnment."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !support_->markingPending(); }, 60000));
    const Marks marks = support_->shownMarks();
    // Each paragraph has two misspellings, and the typed line adds one more: 2 × 3000 + 1 = 6001.
    ASSERT_EQ(marks.size(), std::size_t(2 * kParagraphs + 1));
    const QString text = edit().toPlainText();
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const QString word = text.mid(marks[i].first, marks[i].second);
        EXPECT_TRUE(word == u"clinet" || word == u"paragarph") << i << word.toStdString();
    }
    EXPECT_EQ(text.mid(marks.back().first, marks.back().second), QStringLiteral("adjurnment"));
}

// A 5 MB note in a shown window: finding the paragraphs in view costs more
// than a slice, and once did every slice, so the pass never moved on and kept
// a core busy. It must end, and then nothing more runs.
TEST_F(SpellingSupportTest, backgroundMarkingOfAHugeNoteEndsAndThenRests) {
    const QString paragraph =
        "The clinet wrote to the court about the hearing on Monday and asked for an "
        "adjournment becuase of illness; see www.example.org/case for the order. ";
    QString note;
    // Each line is two copies of the paragraph and an entry number, repeated until the note passes
    // 5 MiB of characters.
    for (int n = 0; note.size() < 5 * 1024 * 1024; ++n)
        note += paragraph + paragraph + "Entry " + QString::number(n) + ".\n";
    // Showing the window makes paragraphs visible, and the pass looks for those paragraphs during
    // marking.
    edit().resize(800, 600);
    edit().show();
    QSignalSpy finished(support_, &SpellingSupport::markingFinished);
    edit().setPlainText(note);
    // The pass may take up to four minutes here, and it must finish once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 240000));
    EXPECT_FALSE(support_->markingPending());
    // The last paragraph was reached too.
    EXPECT_EQ(edit().document()->lastBlock().previous().userState(), -1);

    // At rest: half a second of events costs next to no processor time.
    const std::clock_t before = std::clock();
    QTest::qWait(500);
    const double busySeconds = double(std::clock() - before) / CLOCKS_PER_SEC;
    // CPU time used, not wall time: under 0.1 s over half a second of waiting means no marking
    // work is still being scheduled.
    EXPECT_LT(busySeconds, 0.1);
    // markingFinished is emitted once for the whole pass, not again while at rest.
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(SpellingSupportTest, liveCorrectionFixesTheWordWhenItEnds) {
    writeBytes(addict_ / "Autocorrect.adu", "teh\tthe\r\n");
    // A word is corrected when a space or full stop ends it. "THis" is fixed by the two-capitals
    // rule. The "teh" inside the web address is left alone.
    QTest::keyClicks(&edit(), "teh THis www.teh.com teh.");
    EXPECT_EQ(edit().toPlainText(), "the This www.teh.com the.");

    edit().clear();
    support_->setLiveCorrection(false);
    QTest::keyClicks(&edit(), "teh THis ");
    EXPECT_EQ(edit().toPlainText(), "teh THis ");
}

TEST_F(SpellingSupportTest, suggestionReplacesHereAndIsLearned) {
    edit().setPlainText("The clinet and the clinet.");
    // Position 5 is inside the first "clinet". Only that occurrence is replaced, and the pair is
    // written to the learned list as the first suggestion.
    ASSERT_TRUE(trigger(5, "spellingSuggestion", "client"));
    EXPECT_EQ(edit().toPlainText(), "The client and the clinet.");
    EXPECT_EQ(readBytes(addict_ / "Vantorwick_sp.adl"), "clinet\tclient\r\n");
    EXPECT_EQ(checker().suggestions("clinet").value(0), "client");
}

TEST_F(SpellingSupportTest, autoCorrectLearnsThePairAndReplaces) {
    edit().setPlainText("The clinet");
    ASSERT_TRUE(trigger(5, "spellingAutoCorrectTo", "client", "spellingAutoCorrect"));
    EXPECT_EQ(edit().toPlainText(), "The client");
    EXPECT_EQ(readBytes(addict_ / "Autocorrect.adu"), "clinet\tclient\r\n");

    edit().moveCursor(QTextCursor::End);
    // The pair just learned now corrects the word as it is typed.
    QTest::keyClicks(&edit(), " clinet ");
    EXPECT_EQ(edit().toPlainText(), "The client client ");
}

TEST_F(SpellingSupportTest, changeAllReplacesEveryWholeWordAsOneStep) {
    edit().setPlainText("clinet, clinets and clinet\nclinet");
    // Only whole words are changed, so "clinets" stays. A single undo reverses all three
    // replacements.
    ASSERT_TRUE(trigger(0, "spellingChangeAllTo", "client", "spellingChangeAll"));
    EXPECT_EQ(edit().toPlainText(), "client, clinets and client\nclient");
    edit().undo();
    EXPECT_EQ(edit().toPlainText(), "clinet, clinets and clinet\nclinet");
}

TEST_F(SpellingSupportTest, addWritesTheUserWordAndUnmarksEveryEdit) {
    QTextEdit other;
    // A second edit sharing the same checker, so adding a word from one edit must unmark it in the
    // other.
    SpellingSupport otherSupport(&other, &checker());
    edit().setPlainText("Ask Smythers now\nSmythers said\nand Smythers left");
    other.setPlainText("Smythers again");
    ASSERT_EQ(otherSupport.shownMarks(), (Marks{{0, 8}}));
    ASSERT_EQ(support_->shownMarks().size(), 3u);

    ASSERT_TRUE(trigger(6, "spellingAdd"));
    EXPECT_EQ(readBytes(addict_ / "Vantorwick.adu"), "Smythers\r\n");
    EXPECT_TRUE(support_->shownMarks().empty());
    EXPECT_TRUE(otherSupport.shownMarks().empty());
    EXPECT_TRUE(SpellChecker(addict_).isKnown("Smythers"));
}

TEST_F(SpellingSupportTest, aListThatCannotBeWrittenIsToldInTheCommandAndTheWordStaysMarked) {
    edit().setPlainText("Ask Smythers now");
    ScriptedPrompts prompts;
    prompts.answer(Answer::Ok);
    store::testing::FaultyFileSystem faulty;
    // The write fails after 3 bytes. The user is told once with a message naming the file, and the
    // partial file must not be left behind. The word stays unknown and marked.
    faulty.failOnceAfterBytes(3);

    ASSERT_TRUE(trigger(6, "spellingAdd"));

    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains("Vantorwick.adu"))
        << prompts.messages()[0].text.toStdString();
    EXPECT_FALSE(fs::exists(addict_ / "Vantorwick.adu"));
    EXPECT_EQ(support_->shownMarks(), (Marks{{4, 8}}));
    EXPECT_FALSE(checker().isKnown("Smythers"));
    // Exactly the one queued answer was used, so there was no second prompt.
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

TEST_F(SpellingSupportTest, ignoreAllLastsForTheSessionOnly) {
    edit().setPlainText("Smythers and Smythers");
    ASSERT_TRUE(trigger(0, "spellingIgnoreAll"));
    EXPECT_TRUE(support_->shownMarks().empty());
    EXPECT_FALSE(fs::exists(addict_ / "Vantorwick.adu"));
    // Ignore All is kept only in this checker: nothing is written, and a new checker still marks
    // the word.
    EXPECT_FALSE(SpellChecker(addict_).isKnown("Smythers"));
}

TEST_F(SpellingSupportTest, ignoreLeavesOnlyThisOccurrenceUnmarked) {
    edit().setPlainText("Smythers and Smythers");
    // Position 14 is inside the second "Smythers", so only the first mark at 0 remains.
    ASSERT_TRUE(trigger(14, "spellingIgnore"));
    EXPECT_EQ(support_->shownMarks(), (Marks{{0, 8}}));
    EXPECT_FALSE(support_->markedWordAt(14).has_value());

    // Text typed before it moves the ignored word along with it.
    QTextCursor cursor(edit().document());
    cursor.insertText("So ");
    // Inserting "So " shifts the remaining mark by 3, and the ignored occurrence stays unmarked
    // after it moves.
    EXPECT_EQ(support_->shownMarks(), (Marks{{3, 8}}));
}

TEST_F(SpellingSupportTest, repeatedWordCanBeDeleted) {
    // The text has two spaces between the words. The second "the" starts at 10, and deleting it
    // also removes the spaces before it, leaving one space.
    edit().setPlainText("Send the  the letter");
    const auto marked = support_->markedWordAt(11);
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(marked->kind, Kind::Repeated);
    ASSERT_TRUE(trigger(11, "spellingDeleteRepeated"));
    EXPECT_EQ(edit().toPlainText(), "Send the letter");
}

TEST_F(SpellingSupportTest, menuIsLeftAloneOnAWordThatIsNotMarked) {
    edit().setPlainText("The client");
    QMenu menu;
    menu.addAction("Cut");
    // On a correct word nothing is added and the menu keeps only its one entry.
    EXPECT_FALSE(support_->addSpellingActions(menu, 5));
    EXPECT_EQ(menu.actions().size(), 1);

    edit().setPlainText("The clinet");
    EXPECT_TRUE(support_->addSpellingActions(menu, 5));
    // Spelling entries go in front of the existing entries, so "Cut" stays last and the first
    // suggestion comes first.
    EXPECT_EQ(menu.actions().constLast()->text(), "Cut");
    EXPECT_EQ(menu.actions().constFirst()->objectName(), "spellingSuggestion");
}

}  // namespace
}  // namespace vantor::richtext

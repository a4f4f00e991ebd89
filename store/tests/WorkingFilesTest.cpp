/*
 * Tests the small files in a working folder: settings, markers, the speech-rate file and hand-off
 * files, each in a fresh TempFolder. A setting is read from the first line of its file, with a
 * table default when the file is missing. It is written back as a single CRLF-ended line, and file
 * names match whatever their letter case. The hand-off test installs an in-memory attribute store
 * while it runs, so that it can check the file was hidden.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "store/WorkingFiles.h"

namespace vantor::store {
namespace {

using ::testing::ElementsAre;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

TEST(Settings, readLineOneWithDefaultsAndWriteOneLine) {
    TempFolder folder;
    EXPECT_FALSE(readSetting(folder.path(), kEditCfg));
    // With no BROWSER file, the default program is returned.
    EXPECT_EQ(browserProgram(folder.path()), "explorer.exe");
    // Only the first line counts: its CRLF ending and the second line are dropped.
    writeBytes(folder / "BROWSER", "firefox\r\nignored\r\n");
    EXPECT_EQ(browserProgram(folder.path()), "firefox");
    // An empty file reads as an empty string, not as a missing setting, so an existing but empty
    // file differs from no file.
    writeBytes(folder / "edit.cfg", "");
    EXPECT_EQ(readSetting(folder.path(), kEditCfg), std::string());

    writeSetting(folder.path(), kBleep, "True");
    EXPECT_EQ(readBytes(folder / "Bleep"), "True\r\n");
    // Writing replaces the file's contents instead of adding a line.
    writeSetting(folder.path(), "bleep", "False");  // the existing file keeps its spelling
    EXPECT_EQ(readBytes(folder / "Bleep"), "False\r\n");
}

TEST(Settings, theTableGivesEachSettingItsFileAndDefault) {
    TempFolder folder;
    // These two settings have no default, so a missing file gives an empty optional.
    EXPECT_FALSE(readSetting(folder.path(), Setting::Editor));
    EXPECT_FALSE(readSetting(folder.path(), Setting::LoaderArgument));
    EXPECT_EQ(readSetting(folder.path(), Setting::Browser), "explorer.exe");
    EXPECT_EQ(readSpeechRate(folder.path()), 1);
    const AccessLevelTokens tokens = readAccessLevelTokens(folder.path());
    EXPECT_EQ(tokens.administrator, "3bzmoeltrai");
    EXPECT_EQ(tokens.restrictedA, "2mobzalepcrixn");
    EXPECT_EQ(tokens.restrictedB, "1opnrkae");
    // Returning a default does not create the setting's file.
    EXPECT_FALSE(fs::exists(folder / "Browser"));

    // The warning beep's default is written when its file is missing.
    EXPECT_EQ(readSetting(folder.path(), Setting::WarningBeep), "False");
    // The written default has the same one-line CRLF form that writeSetting produces.
    EXPECT_EQ(readBytes(folder / "Bleep"), "False\r\n");
    writeSetting(folder.path(), Setting::WarningBeep, "True");
    EXPECT_EQ(readSetting(folder.path(), Setting::WarningBeep), "True");

    // Each row must be the row that settingInfo returns for its own setting. If two rows shared a
    // setting with different files, one of them would show a mismatch.
    for (const SettingInfo& info : settingsTable()) {
        EXPECT_EQ(settingInfo(info.setting).file, info.file);
    }
}

TEST(Settings, markersAreFoundWhateverTheirLetterCase) {
    TempFolder folder;
    EXPECT_FALSE(markerExists(folder.path(), kLogAmendments));
    // The file's presence under this spelling is enough for the marker to be found.
    writeBytes(folder / "Logamendments.txt", "explanation");
    EXPECT_TRUE(markerExists(folder.path(), kLogAmendments));
}

TEST(SpeechRate, defaultsToOneAndRefusesWhatIsNotAWholeNumber) {
    TempFolder folder;
    // A missing file gives the rate 1.
    EXPECT_EQ(readSpeechRate(folder.path()), 1);
    struct Case {
        const char* line;
        std::optional<int> rate;
    };
    // Surrounding spaces and a CRLF are stripped, and a leading plus sign is accepted. Words, an
    // empty line, a fraction, and a number above the int maximum of 2147483647 all throw
    // ConversionError.
    for (const Case& c :
         {Case{"5", 5}, Case{"-6\r\n", -6}, Case{" 3 ", 3}, Case{"+2", 2}, Case{"fast", {}},
          Case{"", {}}, Case{"2.5", {}}, Case{"99999999999", {}}}) {
        writeBytes(folder / "voice_rate.dat", c.line);
        if (c.rate) {
            EXPECT_EQ(readSpeechRate(folder.path()), *c.rate) << c.line;
        } else {
            EXPECT_THROW(readSpeechRate(folder.path()), ConversionError) << c.line;
        }
    }
}

TEST(SpeechRate, pausesFollowTheTableForBothPrograms) {
    struct Case {
        int rate, editor, readAloud;
    };
    // The two programs differ by rate. At -6 and -4 the editor stays at 1000 while read-aloud uses
    // 1750 and 1650. From -3 to 3 the two agree. From 4 to 6 the editor is back at 1000 while
    // read-aloud falls 350, 300, 250. At 7 and -7, outside the table, both are 1000.
    for (const Case& c :
         {Case{-6, 1000, 1750}, Case{-4, 1000, 1650}, Case{-3, 1600, 1600}, Case{0, 1000, 1000},
          Case{1, 800, 800}, Case{3, 400, 400}, Case{4, 1000, 350}, Case{5, 1000, 300},
          Case{6, 1000, 250}, Case{7, 1000, 1000}, Case{-7, 1000, 1000}}) {
        EXPECT_EQ(speechPause(c.rate).editorMs, c.editor) << c.rate;
        EXPECT_EQ(speechPause(c.rate).readAloudMs, c.readAloud) << c.rate;
    }
}

TEST(HandOff, isWrittenHiddenAndReadOnceThenGone) {
    TempFolder folder;
    platform::MemoryFileAttributes attributes;
    // The in-memory store is removed again before the ASSERT below. That way an early return
    // cannot leave it installed for other tests.
    platform::setFileAttributes(&attributes);
    // Each item becomes one CRLF-ended line, in the order given.
    handOff(folder.path(), kEditorHandOff, {"3", "Statement", "R:\\Case\\s.doc.txt", "Document"});
    EXPECT_TRUE(attributes.isHidden(folder / "record_number.dat"));
    EXPECT_EQ(readBytes(folder / "record_number.dat"),
              "3\r\nStatement\r\nR:\\Case\\s.doc.txt\r\nDocument\r\n");

    // The file is found though the name is asked for in another letter case. Taking it returns the
    // lines and deletes it, so a second take gives nothing.
    auto lines = takeHandOff(folder.path(), "Record_Number.Dat");
    platform::setFileAttributes(nullptr);
    ASSERT_TRUE(lines);
    EXPECT_THAT(*lines, ElementsAre("3", "Statement", "R:\\Case\\s.doc.txt", "Document"));
    EXPECT_FALSE(fs::exists(folder / "record_number.dat"));
    EXPECT_FALSE(takeHandOff(folder.path(), kEditorHandOff));
}

TEST(AccessLevels, areSettingsWithTheBuiltInValuesAsDefaults) {
    TempFolder folder;
    const AccessLevelTokens defaults = readAccessLevelTokens(folder.path());
    EXPECT_EQ(defaults.administrator, "3bzmoeltrai");
    EXPECT_EQ(defaults.restrictedA, "2mobzalepcrixn");
    EXPECT_EQ(defaults.restrictedB, "1opnrkae");
    // Only the first line sets a token. The empty second line leaves restrictedA at its built-in
    // default.
    writeBytes(folder / "access_levels.cfg", "chief\r\n\r\n");
    const AccessLevelTokens set = readAccessLevelTokens(folder.path());
    EXPECT_EQ(set.administrator, "chief");
    EXPECT_EQ(set.restrictedA, "2mobzalepcrixn");
}

}  // namespace
}  // namespace vantor::store

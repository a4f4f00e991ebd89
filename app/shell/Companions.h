#pragma once
// The main window's side of the companion programs: the editor choice of
// edit.cfg, the hand-off lines written for the case-notes editor and the
// read-aloud program, and the watch that notices when the editor has saved
// the shown record.

#include <QString>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantor::app {

// The values edit.cfg may hold, in the order of the editor menu's entries.
inline constexpr std::array<const char*, 3> kEditorPrograms{"VantorEdit.exe", "WordPad.exe",
                                                            "WinWord.exe"};
inline constexpr int kVantorEditEntry = 0;

// The menu entry a value of edit.cfg names (compared exactly), or -1.
int editorEntryOf(const QString& choice);

// The caption of the edit button for an entry: when it is read from edit.cfg
// (at start-up and at each edit), or right after it was chosen in the menu.
enum class CaptionMoment { FromSetting, JustChosen };
QString editorCaption(int entry, CaptionMoment moment);

// Lines 1 to 4 of both hand-off files, in Windows-1252; nothing when one of
// the texts has a character Windows-1252 cannot hold.
std::optional<std::vector<std::string>> handOffLines(int recordNumber, const QString& title,
                                                     const QString& notesFile,
                                                     const QString& fileType);

// What the main window saw of a record when it handed it to the editor, to
// tell later whether the editor has saved it meanwhile.
struct CompanionEditWatch {
    int recordNumber = -1;
    QString title;
    std::filesystem::path notesFile;
    std::optional<std::filesystem::file_time_type> notesWritten;
};

// When the notes file was last written, or nothing when it is missing.
std::optional<std::filesystem::file_time_type> lastWritten(const std::filesystem::path& file);

}  // namespace vantor::app

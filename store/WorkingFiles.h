#pragma once
// The small text files of the working folder: one-line settings, markers whose
// presence switches a feature on, and hand-off files that tell a companion
// program which record to work on. Windows-1252 text, lines ended by CR LF,
// names looked up without regard to letter case. See settingsTable() for every
// setting with its file and default.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::store {

namespace fs = std::filesystem;

// Settings, each the first line of its file.
inline constexpr std::string_view kEditCfg = "edit.cfg";
inline constexpr std::string_view kBrowser = "Browser";
inline constexpr std::string_view kVoiceRate = "voice_rate.dat";
inline constexpr std::string_view kBleep = "Bleep";  // in the product folder (drive R:)
// Markers.
inline constexpr std::string_view kLogAmendments = "LogAmendments.txt";
inline constexpr std::string_view kViewReminders = "viewreminders.txt";
inline constexpr std::string_view kWelcome = "welcomee.txt";
// Hand-off files.
inline constexpr std::string_view kEditorHandOff = "record_number.dat";
inline constexpr std::string_view kReadAloudHandOff = "record_file.dat";
// The access levels of the main program's first argument. They were built into
// the program; here they are settings with those values as defaults, one per
// line of this file: administrator, then the two restricted levels.
inline constexpr std::string_view kAccessLevels = "access_levels.cfg";
// The loader's access-level argument, used when it is started without one.
inline constexpr std::string_view kLoaderCfg = "loader.cfg";
// The languages the keyword search recognises scanned pages in.
inline constexpr std::string_view kRecognitionCfg = "recognition.cfg";

// Every setting, in the one table that gives its file, its folder, its
// default and its reader (see settingsTable()).
enum class Setting {
    Editor,
    Browser,
    SpeechRate,
    WarningBeep,
    AccessLevels,
    LoaderArgument,
    RecognitionLanguages
};
enum class SettingFolder { Working, Product };  // the working folder, or drive R:

struct SettingInfo {
    Setting setting;
    std::string_view file;
    SettingFolder folder;
    // Used when the file is missing; nothing: the absence is its own case.
    std::optional<std::string_view> defaultValue;
    // The default is written to the file when it is missing.
    bool writtenWhenMissing;
    // The typed reader of the value (readSetting() reads every one as text).
    std::string_view reader;
    std::string_view meaning;
};
const std::vector<SettingInfo>& settingsTable();
const SettingInfo& settingInfo(Setting setting);

// Line 1 of the setting's file in `folder` (the folder the table names);
// when the file is missing, the setting's default, written to the file when
// the table says so, or nothing for a setting without one.
std::optional<std::string> readSetting(const fs::path& folder, Setting setting);
// Replaces the setting's file with the value as its only line.
void writeSetting(const fs::path& folder, Setting setting, std::string_view value);

// Line 1 of the file, or nothing when the file does not exist.
std::optional<std::string> readSetting(const fs::path& folder, std::string_view name);
std::string readSetting(const fs::path& folder, std::string_view name,
                        std::string_view defaultValue);
// Creates or truncates the file with the value as its only line.
void writeSetting(const fs::path& folder, std::string_view name, std::string_view value);

bool markerExists(const fs::path& folder, std::string_view name);

// The browser program: line 1 of Browser, else its default "explorer.exe".
std::string browserProgram(const fs::path& folder);

// Line 1 of voice_rate.dat as a whole number, its default 1 when the file is missing;
// throws ConversionError when the line is not a whole number.
int readSpeechRate(const fs::path& folder);

// Parses a whole decimal number as the system's conversion does (optional
// sign, surrounding blanks allowed); nothing when it is not one.
std::optional<int> parseWholeNumber(std::string_view text);

// The pause between two spoken lines for a speech rate.
struct SpeechPause {
    int editorMs;
    int readAloudMs;
};
SpeechPause speechPause(int rate);

// Writes the lines to the hand-off file (attributes cleared first, hidden after).
void handOff(const fs::path& folder, std::string_view name, const std::vector<std::string>& lines);
// Reads and deletes the hand-off file; nothing when it does not exist.
std::optional<std::vector<std::string>> takeHandOff(const fs::path& folder, std::string_view name);

// The access-level tokens (administrator first), from access_levels.cfg with
// the built-in values as defaults.
struct AccessLevelTokens {
    std::string administrator;
    std::string restrictedA;
    std::string restrictedB;
};
AccessLevelTokens readAccessLevelTokens(const fs::path& folder);

}  // namespace vantor::store

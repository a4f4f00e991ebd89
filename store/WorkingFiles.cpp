#include "store/WorkingFiles.h"

#include <charconv>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "store/FileSystem.h"
#include "store/Text.h"

namespace vantor::store {
namespace {

std::optional<std::vector<std::string>> readLinesIfExists(const fs::path& path) {
    // A file that vanishes between this check and the read makes readWholeFile throw instead of
    // giving nothing.
    if (!fileSystem().exists(path))
        return std::nullopt;
    return splitLines(readWholeFile(path));
}

}  // namespace

const std::vector<SettingInfo>& settingsTable() {
    using F = SettingFolder;
    // Built once, on first use. settingInfo searches it linearly, so row order does not matter,
    // and reader and meaning are only text here.
    static const std::vector<SettingInfo> table = {
        {Setting::Editor, kEditCfg, F::Working, std::nullopt, false, "readSetting",
         "notes editor: VantorEdit.exe, WordPad.exe or WinWord.exe"},
        {Setting::Browser, kBrowser, F::Working, "explorer.exe", false, "browserProgram",
         "program that opens documents and links"},
        {Setting::SpeechRate, kVoiceRate, F::Working, "1", false, "readSpeechRate",
         "speech rate, -6 to 6"},
        {Setting::WarningBeep, kBleep, F::Product, "False", true, "readSetting",
         "length-warning beep: True or False"},
        // One token a line: administrator, then the two restricted levels.
        {Setting::AccessLevels, kAccessLevels, F::Working,
         "3bzmoeltrai\r\n2mobzalepcrixn\r\n1opnrkae", false, "readAccessLevelTokens",
         "access-level arguments: administrator, then the two restricted levels"},
        {Setting::LoaderArgument, kLoaderCfg, F::Working, std::nullopt, false, "readSetting",
         "the loader's access-level argument when it is given none"},
        {Setting::RecognitionLanguages, kRecognitionCfg, F::Working, "eng", false,
         "recognitionLanguages",
         "languages of scanned pages for the keyword search, as eng or eng+deu"},
    };
    return table;
}

const SettingInfo& settingInfo(Setting setting) {
    for (const SettingInfo& info : settingsTable()) {
        if (info.setting == setting)
            return info;
    }
    // Each Setting value needs a row; a missing one is found only when that setting is first used.
    throw std::logic_error("a setting missing from the settings table");
}

std::optional<std::string> readSetting(const fs::path& folder, Setting setting) {
    const SettingInfo& info = settingInfo(setting);
    // The table's folder column is not consulted: the caller's folder is used for reading and for
    // writing the default.
    if (auto value = readSetting(folder, info.file))
        return value;
    if (!info.defaultValue)
        return std::nullopt;
    const std::string value(splitLines(*info.defaultValue).front());
    if (info.writtenWhenMissing)
        writeSetting(folder, info.file, value);
    return value;
}

void writeSetting(const fs::path& folder, Setting setting, std::string_view value) {
    writeSetting(folder, settingInfo(setting).file, value);
}

std::optional<std::string> readSetting(const fs::path& folder, std::string_view name) {
    auto lines = readLinesIfExists(platform::fileInFolder(folder, name));
    if (!lines)
        return std::nullopt;
    // An existing empty file reads as an empty string, not nothing, so no default replaces it.
    return lines->empty() ? std::string() : (*lines)[0];
}

std::string readSetting(const fs::path& folder, std::string_view name,
                        std::string_view defaultValue) {
    auto value = readSetting(folder, name);
    // The default applies only when the file is missing, never for an empty one.
    return value ? *value : std::string(defaultValue);
}

void writeSetting(const fs::path& folder, std::string_view name, std::string_view value) {
    writeLines(platform::fileInFolder(folder, name), {std::string(value)});
}

bool markerExists(const fs::path& folder, std::string_view name) {
    // Only presence counts, with the name matched regardless of case; the contents are never read.
    return platform::findEntryIgnoringCase(folder, name).has_value();
}

std::string browserProgram(const fs::path& folder) {
    // Browser has a default, so readSetting gives a value whenever it returns.
    return *readSetting(folder, Setting::Browser);
}

std::optional<int> parseWholeNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Example: " +12\t" gives 12 and "-5" gives -5. "12a", blank text and values beyond int give
    // nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int readSpeechRate(const fs::path& folder) {
    // The path serves only the error message.
    const fs::path path = platform::fileInFolder(folder, kVoiceRate);
    const std::string line = *readSetting(folder, Setting::SpeechRate);
    auto rate = parseWholeNumber(line);
    if (!rate)
        throw ConversionError(line, path);
    return *rate;
}

SpeechPause speechPause(int rate) {
    // The editor knows only the rates -3 to 3; beyond them it keeps 1000 ms.
    switch (rate) {
        case -6:
            return {1000, 1750};
        case -5:
            return {1000, 1700};
        case -4:
            return {1000, 1650};
        case -3:
            return {1600, 1600};
        case -2:
            return {1400, 1400};
        case -1:
            return {1200, 1200};
        case 0:
            return {1000, 1000};
        case 1:
            return {800, 800};
        case 2:
            return {600, 600};
        case 3:
            return {400, 400};
        case 4:
            return {1000, 350};
        case 5:
            return {1000, 300};
        case 6:
            return {1000, 250};
        default:
            return {1000, 1000};
    }
}

void handOff(const fs::path& folder, std::string_view name, const std::vector<std::string>& lines) {
    const fs::path path = platform::fileInFolder(folder, name);
    // Attributes are set hidden only after the write succeeds; a failed write throws before
    // setHidden.
    platform::fileAttributes().clear(path);
    writeLines(path, lines);
    platform::fileAttributes().setHidden(path);
}

std::optional<std::vector<std::string>> takeHandOff(const fs::path& folder, std::string_view name) {
    const fs::path path = platform::fileInFolder(folder, name);
    auto lines = readLinesIfExists(path);
    if (!lines)
        return std::nullopt;
    platform::fileAttributes().clear(path);
    // A removal that throws loses the lines already read: the caller gets the exception instead.
    fileSystem().remove(path);
    return lines;
}

AccessLevelTokens readAccessLevelTokens(const fs::path& folder) {
    const SettingInfo& info = settingInfo(Setting::AccessLevels);
    const std::vector<std::string> defaults = splitLines(*info.defaultValue);
    // at() throws when the table's default has fewer than three lines.
    AccessLevelTokens tokens{defaults.at(0), defaults.at(1), defaults.at(2)};
    auto lines = readLinesIfExists(platform::fileInFolder(folder, info.file));
    if (!lines)
        return tokens;
    std::string* slots[] = {&tokens.administrator, &tokens.restrictedA, &tokens.restrictedB};
    // A line replaces its default only when it is non-empty. A one-line file changes only the
    // administrator, and lines after the third are ignored.
    for (std::size_t i = 0; i < 3 && i < lines->size(); ++i) {
        if (!(*lines)[i].empty())
            *slots[i] = (*lines)[i];
    }
    return tokens;
}

}  // namespace vantor::store

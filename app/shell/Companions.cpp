/*
 * Maps an edit.cfg value to an editor menu entry and its button caption. It builds the four
 * hand-off lines converted through richtext::toAnsi and reads a notes file's write time without
 * throwing.
 */
#include "app/shell/Companions.h"

#include "richtext/Ansi.h"

namespace vantor::app {

// Exact, case-sensitive match against kEditorPrograms. For example, "wordpad.exe" gives -1.
int editorEntryOf(const QString& choice) {
    for (std::size_t entry = 0; entry < kEditorPrograms.size(); ++entry) {
        if (choice == QLatin1String(kEditorPrograms[entry])) {
            return static_cast<int>(entry);
        }
    }
    return -1;
}

// Only entry 1 depends on the moment. Any entry outside 0 to 2, including -1, gives an empty
// caption.
QString editorCaption(int entry, CaptionMoment moment) {
    switch (entry) {
        case 0:
            return QStringLiteral("VantorEdit");
        case 1:
            return moment == CaptionMoment::JustChosen ? QStringLiteral("WordPad")
                                                       : QStringLiteral("MS WordPad");
        case 2:
            return QStringLiteral("MS Word");
        default:
            return {};
    }
}

// The first line is the decimal record number (42 gives "42"). The first text that toAnsi cannot
// convert makes the whole result nothing, never a partial list.
std::optional<std::vector<std::string>> handOffLines(int recordNumber, const QString& title,
                                                     const QString& notesFile,
                                                     const QString& fileType) {
    std::vector<std::string> lines{std::to_string(recordNumber)};
    for (const QString* text : {&title, &notesFile, &fileType}) {
        std::optional<std::string> bytes = richtext::toAnsi(*text);
        if (!bytes) {
            return std::nullopt;
        }
        lines.push_back(std::move(*bytes));
    }
    return lines;
}

// The error_code overload turns a missing or unreadable file into nothing instead of an exception.
std::optional<std::filesystem::file_time_type> lastWritten(const std::filesystem::path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return written;
}

}  // namespace vantor::app

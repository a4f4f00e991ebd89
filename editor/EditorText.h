#pragma once
// The case-notes editor's decisions that need no window: display lines of the
// notes, what a reading tick does with a line, the word-count window's figures
// and text, what Goto Line does with a number, and stamping the record the
// editor was started for.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "store/Records.h"

class QTextDocument;

namespace vantor::editor {

// One display line of the notes as the control wraps them.
struct DisplayLine {
    int start = 0;   // document position of its first character
    int length = 0;  // characters, without the paragraph end
};

// The display lines of a document, counted from 0. A document always has at
// least one (possibly empty) line. The index keeps each paragraph's first
// line while the text before it is unchanged, so that finding the caret's
// line after a key costs no count of the whole note.
class DisplayLineIndex {
public:
    explicit DisplayLineIndex(const QTextDocument& document) : document_(&document) {}
    // The paragraphs from `blockNumber` on may have changed (0: all of them,
    // as after loading or when the width changes).
    void invalidateFrom(int blockNumber);
    int count();
    // Line `line`, or nothing beyond the last line.
    std::optional<DisplayLine> line(int line);
    // The line holding the character position.
    int lineOf(int position);
    // Where that line starts; needs no count of the lines before it.
    int lineStartOf(int position) const;

private:
    void extendTo(int blockNumber);

    const QTextDocument* document_;
    std::vector<int> firstLines_;  // first display line of paragraphs 0, 1, ...
};

// One-off forms of the index's questions.
int displayLineCount(const QTextDocument& document);
std::optional<DisplayLine> displayLine(const QTextDocument& document, int line);
int displayLineOf(const QTextDocument& document, int position);
QString displayLineText(const QTextDocument& document, const DisplayLine& line);

// "Line: %3d   Col: %3d"
QString lineColumnText(int line, int column);

// What one tick of the reading timer does with a non-empty line.
struct ReadingStep {
    bool speak = false;    // lines led by "_", "file:" or "*****" are only highlighted
    int scrollsAfter = 0;  // lines scrolled after the line was spoken or passed
};
ReadingStep readingStep(const QString& line);

// The word-count window's figures for the whole note or the selection.
struct WordCounts {
    int words = 0;
    int characters = 0;               // blanks included, line ends not
    int charactersWithoutBlanks = 0;  // neither blanks nor tabs
    int paragraphs = 0;               // paragraphs holding anything
    int lines = 0;                    // display lines
};
WordCounts countWords(const QString& plainText, int displayLines);
// The word-count window's text: what was counted, then one figure a line.
QString wordCountText(const WordCounts& counts, bool ofSelection);

// What "Goto Line" does with the number typed, in notes of `lineCount`
// display lines: complain of an empty edit, select a line (the last one for a
// number beyond it), or leave the caret where it is for the number one past
// the last line. Throws vantor::ConversionError when the text is no number.
struct GotoLineChoice {
    enum class Kind { NoNumber, SelectLine, Stay };
    Kind kind = Kind::NoNumber;
    int line = 0;  // counted from 0, for SelectLine
    bool operator==(const GotoLineChoice&) const = default;
};
GotoLineChoice gotoLineChoice(const QString& typed, int lineCount);

// The hand-off of the editor: record_number.dat's four lines.
struct EditorHandOff {
    std::string recordNumberText;
    std::string title;
    std::string notesFile;
    std::string fileType;
};
// Nothing when the file is missing; lines it lacks are empty.
std::optional<EditorHandOff> takeEditorHandOff(const std::filesystem::path& folder);

// Rewrites the record's modified stamp, and nothing else of it, when the
// record at the handed-off position still has the handed-off title. Throws
// vantor::ConversionError when the number is not one, FileError when the
// register cannot be read or written there.
enum class StampResult { Stamped, RecordChanged };
StampResult stampRecord(const std::filesystem::path& folder, const EditorHandOff& handOff,
                        std::string_view stampName, const platform::LocalDateTime& now,
                        store::CaseRecord* written = nullptr);

}  // namespace vantor::editor

#pragma once
// What the reader makes of an RTF file before it becomes a QTextDocument:
// paragraphs of formatted runs, tables of cells, pictures kept byte for
// byte. Plain-text extraction works on this directly, without the cost of
// building a document.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vantor::richtext {
struct ColouredLine;
}

namespace vantor::richtext::rtf {

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    std::int8_t vertical = 0;  // 1 superscript, -1 subscript
    int font = -1;             // index into the font table, -1 none
    int halfPoints = 0;        // 0: the reader's default size
    int foreground = 0;        // colour table index, 0 automatic
    int background = 0;        // colour table index, 0 none

    bool operator==(const CharState&) const = default;
};

enum class Alignment : std::uint8_t { Left, Right, Center, Justify };

// Numbering kinds shared by \pn and \levelnfc.
enum class ListKind : std::uint8_t {
    None,
    Bullet,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

// The glyph of a bullet list: what RichEdit, Word and LibreOffice draw for
// their first three levels.
enum class BulletShape : std::uint8_t { Disc, Circle, Square };

enum class TabKind : std::uint8_t { Left, Right, Center, Decimal };

struct TabStop {
    int position = 0;  // twips
    TabKind kind = TabKind::Left;
    bool operator==(const TabStop&) const = default;
};

struct ParaState {
    Alignment alignment = Alignment::Left;
    int firstIndent = 0;  // twips
    int leftIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;        // \sl: twips, at least (or exactly when negative); 0 single
    bool lineMultiple = false;  // \slmult1: \sl is in 240ths of a line
    std::vector<TabStop> tabs;
    bool inTable = false;
    bool pageBreakBefore = false;      // \pagebb, or after \page
    ListKind pnKind = ListKind::None;  // from {\*\pn ...}
    int pnStart = 1;
    int pnLevel = 0;             // \pnlvlN: 1-9; 0 for \pnlvlbody and \pnlvlblt
    bool pnContinues = false;    // \pnlvlcont: indented like the item above, no number
    int pnFont = -1;             // \pnfN: the font of the number or bullet
    QString pnBefore;            // \pntxtb
    QString pnAfter;             // \pntxta
    int listOverride = kNoList;  // \lsN (\ls0 is a list like any other)
    int listLevel = 0;           // \ilvlN
    static constexpr int kNoList = -1;
};

struct Picture {
    QByteArray kind;  // control word naming the format: "pngblip", "wmetafile8", ...
    int kindParam = -1;
    QByteArray data;  // the picture's bytes, hex-decoded
    int picw = 0, pich = 0, picwGoal = 0, pichGoal = 0;
    int scaleX = 100, scaleY = 100;
    // Groups kept verbatim because we cannot edit them (embedded objects,
    // drawing shapes); empty for an ordinary picture.
    QByteArray rawGroup;
    int displayWidthTwips() const;
    int displayHeightTwips() const;
};

struct Field {
    QString instruction;
    QString href;  // set for HYPERLINK fields
    bool hasResult = false;
};

struct Run {
    QString text;
    CharState chr;
    int field = -1;    // index into Model::fields
    int picture = -1;  // index into Model::pictures; text is then U+FFFC
    // Index into Model::keptInline: what is written back in place of the
    // run. With text U+FFFC the run shows nothing (a footnote, a comment);
    // otherwise its text is shown (a footnote's automatic number).
    int kept = -1;
    bool shown() const { return picture < 0 && !chr.hidden && !(kept >= 0 && isObject()); }
    bool isObject() const {
        return text.size() == 1 && text.at(0) == QChar::ObjectReplacementCharacter;
    }
};

// The number a list paragraph shows, worked out in document order as Word
// and LibreOffice count: every level of a list keeps its own count, which
// starts again after an item of a shallower level.
struct ListNumber {
    ListKind kind = ListKind::None;  // None: not a list item
    BulletShape bullet = BulletShape::Disc;
    int level = 0;
    // Items of one group and level that follow one another without a
    // restart make one running list (in the editor, one QTextList).
    int group = 0;  // \ls lists: 1 + the \ls number that began the count; 0 for \pn
    int value = 1;
    int start = 1;         // the value of the first item of the running list
    bool fresh = false;    // the count starts again at this item
    QString prefix;        // the number text around this level's own number,
    QString suffix;        // other levels' numbers filled in
    QString levelText;     // the list table's level text, numbers as U+0000-U+0008
    bool showsOwn = true;  // false when the level text leaves this level's number out
    // The marker as shown: "2.1.", "iv)", or the bullet.
    QString text() const;
};

struct Paragraph {
    ParaState para;
    std::vector<Run> runs;
    QString marker;  // list number text as the writer rendered it (\pntext, \listtext)
    bool hasMarker = false;
    ListNumber number;  // the number the list tables give, in document order
    // Hidden text alone does not make a paragraph.
    bool empty() const {
        return std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.chr.hidden; });
    }
};

struct Cell {
    std::vector<Paragraph> paragraphs;
};

// How a cell joins its neighbours (\clmgf, \clmrg, \clvmgf, \clvmrg).
enum CellMerge : std::uint8_t {
    kMergeNone = 0,
    kMergeFirst = 1,      // first of cells merged across
    kMergeAcross = 2,     // merged into the cell on its left
    kMergeDownFirst = 4,  // first of cells merged down
    kMergeDown = 8,       // merged into the cell above
};

struct Row {
    std::vector<Cell> cells;
    std::vector<int> cellRight;           // \cellx positions, twips
    std::vector<std::uint8_t> cellMerge;  // CellMerge bits, one per \cellx
};

struct Block {
    bool isTable = false;
    Paragraph paragraph;
    std::vector<Row> rows;
};

struct Font {
    QString name;
    int codepage = 0;   // 0: the document's
    QByteArray family;  // "froman", "fswiss", ...; empty when the table gives none
    int charset = -1;   // \fcharsetN, -1 when the table gives none
};

// One level of a list table. Its number text as \leveltext gives it: the
// characters U+0000-U+0008 stand for the numbers of levels 1-9 ("\x00." is
// "1.", "\x00.\x01" is "1.1"); empty when the file gives none.
struct ListLevel {
    ListKind kind = ListKind::Decimal;
    QString text;
    int start = 1;
    int font = -1;         // the font of the number or bullet
    bool restart = false;  // an override's \listoverridestartat: counts again from start
};

struct ListLevels {
    int overrideNumber = 0;
    int listId = 0;
    std::vector<ListLevel> levels;
};

struct Model {
    std::vector<Block> blocks;
    std::vector<QColor> colors;  // index 0 may be invalid: "automatic"
    std::map<int, Font> fonts;
    std::vector<Picture> pictures;
    std::vector<Field> fields;
    std::vector<ListLevels> lists;       // by \ls number
    QByteArray keptGroups;               // headers and footers, as read
    std::vector<QByteArray> keptInline;  // footnotes, comments: see Run::kept
    int documentCodepage = 1252;
    int defaultFont = -1;
    qint64 sourceBytes = 0;

    const Font* font(int number) const;
    const QColor* color(int index) const;
    // The override table's entry of a paragraph numbered by \ls, if any.
    const ListLevels* listOverride(const ParaState& para) const;
};

Model parse(const QByteArray& bytes);
// Hands each finished block to the sink instead of keeping it; the model
// passed holds the tables of the header (fonts, colours, lists, fields).
using BlockSink = std::function<void(const Model&, const Block&)>;
void parse(const QByteArray& bytes, const BlockSink& sink);
// A file that is not RTF: one paragraph per line.
Model parsePlainText(const QByteArray& bytes);
bool looksLikeRtf(const QByteArray& bytes);

// The shape a bullet glyph stands for, in the font it is drawn in.
BulletShape bulletShape(QStringView glyph, const Font* font);
// A list number in the given kind: 4 as "4", "d", "D", "iv" or "IV".
QString formatListNumber(int value, ListKind kind);
// The text of a footnote or comment group kept inline.
QString keptGroupText(const Model& model, const QByteArray& group);

QString plainText(const Model& model);
void appendBlockText(QString& out, const Model& model, const Block& block);

// plainText() split into lines, each with the colour of its first character.
std::vector<ColouredLine> colouredLines(const Model& model);

}  // namespace vantor::richtext::rtf

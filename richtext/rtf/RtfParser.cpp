// The RTF reader: a tokenizer feeding a stack of group states. Each group
// saves the character and paragraph state and the destination its text goes
// to; closing the group restores them. Limits keep hostile input cheap: past
// a nesting depth no state is saved (the text is still read, in the
// formatting in force there), \binN never reaches past the end of the input,
// numbers are clamped, and everything the reader keeps is in proportion to
// the bytes read.

#include <QStringDecoder>
#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "richtext/rtf/Codepage.h"
#include "richtext/rtf/ListNumbering.h"
#include "richtext/rtf/RtfModel.h"

namespace vantor::richtext::rtf {

namespace {

// Groups nested deeper than this are not pushed on stack_; openGroup only counts them in
// overflow_, so the stack holds at most 300 saved Group states however deep the input nests.
constexpr std::size_t kMaxGroupDepth = 300;
// Letters past the 32nd are consumed but not stored, and controlWord drops such a word whole, so a
// very long name never overruns the fixed name buffer.
constexpr int kMaxWordLength = 32;
// Digits past the tenth are consumed but no longer change the value. Ten digits always fit a long
// long, and the result is then clamped to the int range: "\fs99999999999" reads 9999999999 and
// becomes 2147483647.
constexpr int kMaxParamDigits = 10;

enum class Dest : std::uint8_t {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    FieldInstruction,
    Marker,
    Pn,
    Picture,
    Object,
    ListTable,
    ListOverrideTable,
    LevelText,
    PnText,
    Upr,
};

// What a group opened, so that closing it can finish the thing.
enum class Owner : std::uint8_t {
    None,
    Kept,
    Picture,
    Object,
    Field,
    FieldInstruction,
    Pn,
    LevelText,
    PnTextBefore,
    PnTextAfter,
    KeptInline
};

// One level of group state. cur_ is the open group's; openGroup pushes a copy and closeGroup
// restores it, so formatting set inside braces ends with them. start is the byte offset of the
// group's '{', from which kept groups and objects are copied verbatim on close.
struct Group {
    CharState chr;
    ParaState para;
    int uc = 1;
    Dest dest = Dest::Normal;
    Dest uprDest = Dest::Normal;
    Owner owner = Owner::None;
    // Inherited by nested groups, so the \fldinst and \fldrslt groups inside a field find the
    // field's entry in Model::fields.
    int field = -1;    // the \field group we are in
    // Copied from field only by \fldrslt; every run made while it is set carries it as Run::field,
    // which is how result text is tied to its hyperlink.
    int link = -1;     // set inside \fldrslt
    int picture = -1;  // the picture being read
    qsizetype start = 0;
};

// Every control word the reader acts on, looked up by name through words(). Any other name becomes
// Unknown and falls through all handlers without effect, except after \* where handleWord turns
// the group into Skip.
enum class Word : std::uint8_t {
    Unknown,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    // destinations
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    SkipDest,
    HeaderFooter,
    Picture,
    Object,
    Shape,
    Field,
    FieldInstruction,
    FieldResult,
    PnText,
    Pn,
    Upr,
    Ud,
    ShapePicture,
    KeptInline,
    // font and colour tables
    Font,
    Charset,
    Cpg,
    Red,
    Green,
    Blue,
    FontFamily,
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    StrikeDouble,
    Hidden,
    FontSize,
    ColorFore,
    ColorBack,
    Highlight,
    Super,
    Sub,
    NoSuperSub,
    // paragraph formatting
    Pard,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    FirstIndent,
    LeftIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabRight,
    TabCenter,
    TabDecimal,
    TabStop,
    InTable,
    ListOverride,
    ListLevel,
    PageBreakBefore,
    // \pn and list tables
    PnBullet,
    PnBody,
    PnDecimal,
    PnLowerAlpha,
    PnUpperAlpha,
    PnLowerRoman,
    PnUpperRoman,
    PnStart,
    PnTextBefore,
    PnTextAfter,
    PnLevel,
    PnContinues,
    PnFont,
    List,
    ListLevelDef,
    LevelNfc,
    LevelText,
    LevelStartAt,
    ListId,
    ListOverrideEntry,
    LfoLevel,
    ListOverrideStartAt,
    // breaks and special characters
    Par,
    Line,
    Tab,
    Cell,
    Row,
    NestCell,
    RowDefaults,
    CellX,
    CellMergeFirst,
    CellMergeAcross,
    CellMergeDownFirst,
    CellMergeDown,
    Page,
    Sect,
    EmDash,
    EnDash,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
    Bullet,
    EmSpace,
    EnSpace,
    QmSpace,
    Zwj,
    Zwnj,
    FootnoteNumber,
    CommentMark,
    Unicode,
    UnicodeSkip,
    // pictures and objects
    PngBlip,
    JpegBlip,
    EmfBlip,
    WMetafile,
    MacPict,
    PmMetafile,
    DiBitmap,
    WBitmap,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    ObjW,
    ObjH,
};

using WordEntry = std::pair<std::string_view, Word>;
// The document's code page and default font.
constexpr WordEntry kDocumentWords[] = {
    {"ansi", Word::Ansi}, {"mac", Word::Mac},         {"pc", Word::Pc},
    {"pca", Word::Pca},   {"ansicpg", Word::AnsiCpg}, {"deff", Word::Deff},
};

// Words that open a destination; groups kept whole.
constexpr WordEntry kDestinationWords[] = {
    {"fonttbl", Word::FontTable},
    {"colortbl", Word::ColorTable},
    {"listtable", Word::ListTable},
    {"listoverridetable", Word::ListOverrideTable},
    {"stylesheet", Word::SkipDest},
    {"info", Word::SkipDest},
    {"header", Word::HeaderFooter},
    {"headerl", Word::HeaderFooter},
    {"headerr", Word::HeaderFooter},
    {"headerf", Word::HeaderFooter},
    {"footer", Word::HeaderFooter},
    {"footerl", Word::HeaderFooter},
    {"footerr", Word::HeaderFooter},
    {"footerf", Word::HeaderFooter},
    {"footnote", Word::KeptInline},
    {"annotation", Word::KeptInline},
    {"xe", Word::SkipDest},
    {"tc", Word::SkipDest},
    {"txe", Word::SkipDest},
    {"rxe", Word::SkipDest},
    {"filetbl", Word::SkipDest},
    {"revtbl", Word::SkipDest},
    {"pgdsctbl", Word::SkipDest},
    {"rsidtbl", Word::SkipDest},
    {"nonshppict", Word::SkipDest},
    {"bkmkstart", Word::SkipDest},
    {"bkmkend", Word::SkipDest},
    {"template", Word::SkipDest},
    {"do", Word::SkipDest},
    {"nonesttables", Word::SkipDest},
    {"author", Word::SkipDest},
    {"operator", Word::SkipDest},
    {"title", Word::SkipDest},
    {"subject", Word::SkipDest},
    {"keywords", Word::SkipDest},
    {"comment", Word::SkipDest},
    {"doccomm", Word::SkipDest},
    {"company", Word::SkipDest},
    {"creatim", Word::SkipDest},
    {"revtim", Word::SkipDest},
    {"printim", Word::SkipDest},
    {"generator", Word::SkipDest},
    {"buptim", Word::SkipDest},
    {"objdata", Word::SkipDest},
    {"pict", Word::Picture},
    {"object", Word::Object},
    {"shp", Word::Shape},
    {"field", Word::Field},
    {"fldinst", Word::FieldInstruction},
    {"fldrslt", Word::FieldResult},
    {"pntext", Word::PnText},
    {"listtext", Word::PnText},
    {"pn", Word::Pn},
    {"upr", Word::Upr},
    {"ud", Word::Ud},
    {"shppict", Word::ShapePicture},
    {"atnid", Word::KeptInline},
    {"atnauthor", Word::KeptInline},
    {"atntime", Word::KeptInline},
    {"atnref", Word::KeptInline},
    {"atndate", Word::KeptInline},
    {"atrfstart", Word::KeptInline},
    {"atrfend", Word::KeptInline},
    {"atnparent", Word::KeptInline},
    {"atnicn", Word::KeptInline},
};

// Font and colour tables.
constexpr WordEntry kTableWords[] = {
    {"f", Word::Font},
    {"fcharset", Word::Charset},
    {"cpg", Word::Cpg},
    {"red", Word::Red},
    {"green", Word::Green},
    {"blue", Word::Blue},
    {"fnil", Word::FontFamily},
    {"froman", Word::FontFamily},
    {"fswiss", Word::FontFamily},
    {"fmodern", Word::FontFamily},
    {"fscript", Word::FontFamily},
    {"fdecor", Word::FontFamily},
    {"ftech", Word::FontFamily},
    {"fbidi", Word::FontFamily},
};

// Character formatting.
constexpr WordEntry kCharacterWords[] = {
    {"plain", Word::Plain},
    {"b", Word::Bold},
    {"i", Word::Italic},
    {"ul", Word::Underline},
    {"uld", Word::Underline},
    {"uldash", Word::Underline},
    {"uldashd", Word::Underline},
    {"uldashdd", Word::Underline},
    {"uldb", Word::Underline},
    {"ulhwave", Word::Underline},
    {"ulldash", Word::Underline},
    {"ulth", Word::Underline},
    {"ulthd", Word::Underline},
    {"ulthdash", Word::Underline},
    {"ulthdashd", Word::Underline},
    {"ulthdashdd", Word::Underline},
    {"ulthldash", Word::Underline},
    {"ululdbwave", Word::Underline},
    {"ulw", Word::Underline},
    {"ulwave", Word::Underline},
    {"ulnone", Word::UnderlineNone},
    {"strike", Word::Strike},
    {"striked", Word::StrikeDouble},
    {"v", Word::Hidden},
    {"fs", Word::FontSize},
    {"cf", Word::ColorFore},
    {"cb", Word::ColorBack},
    {"chcbpat", Word::ColorBack},
    {"highlight", Word::Highlight},
    {"super", Word::Super},
    {"sub", Word::Sub},
    {"nosupersub", Word::NoSuperSub},
};

// Paragraph formatting.
constexpr WordEntry kParagraphWords[] = {
    {"pard", Word::Pard},        {"ql", Word::AlignLeft},
    {"qr", Word::AlignRight},    {"qc", Word::AlignCenter},
    {"qj", Word::AlignJustify},  {"fi", Word::FirstIndent},
    {"li", Word::LeftIndent},    {"lin", Word::LeftIndent},
    {"ri", Word::RightIndent},   {"rin", Word::RightIndent},
    {"sb", Word::SpaceBefore},   {"sa", Word::SpaceAfter},
    {"sl", Word::LineSpacing},   {"slmult", Word::LineMultiple},
    {"tqr", Word::TabRight},     {"tqc", Word::TabCenter},
    {"tqdec", Word::TabDecimal}, {"tx", Word::TabStop},
    {"intbl", Word::InTable},    {"ls", Word::ListOverride},
    {"ilvl", Word::ListLevel},   {"pagebb", Word::PageBreakBefore},
};

// Old-style numbering (\\pn), list and override tables.
constexpr WordEntry kListWords[] = {
    {"pnlvlblt", Word::PnBullet},
    {"pnlvlbody", Word::PnBody},
    {"pndec", Word::PnDecimal},
    {"pnlcltr", Word::PnLowerAlpha},
    {"pnucltr", Word::PnUpperAlpha},
    {"pnlcrm", Word::PnLowerRoman},
    {"pnucrm", Word::PnUpperRoman},
    {"pnstart", Word::PnStart},
    {"pntxtb", Word::PnTextBefore},
    {"pntxta", Word::PnTextAfter},
    {"list", Word::List},
    {"listlevel", Word::ListLevelDef},
    {"levelnfc", Word::LevelNfc},
    {"levelnfcn", Word::LevelNfc},
    {"leveltext", Word::LevelText},
    {"levelstartat", Word::LevelStartAt},
    {"listid", Word::ListId},
    {"listoverride", Word::ListOverrideEntry},
    {"lfolevel", Word::LfoLevel},
    {"listoverridestartat", Word::ListOverrideStartAt},
    {"pnlvl", Word::PnLevel},
    {"pnlvlcont", Word::PnContinues},
    {"pnf", Word::PnFont},
};

// Breaks, table structure and special characters.
constexpr WordEntry kTextWords[] = {
    {"par", Word::Par},
    {"line", Word::Line},
    {"tab", Word::Tab},
    {"cell", Word::Cell},
    {"row", Word::Row},
    {"nestcell", Word::NestCell},
    {"nestrow", Word::Par},
    {"trowd", Word::RowDefaults},
    {"cellx", Word::CellX},
    {"page", Word::Page},
    {"sect", Word::Sect},
    {"emdash", Word::EmDash},
    {"endash", Word::EnDash},
    {"lquote", Word::LQuote},
    {"rquote", Word::RQuote},
    {"ldblquote", Word::LDblQuote},
    {"rdblquote", Word::RDblQuote},
    {"bullet", Word::Bullet},
    {"emspace", Word::EmSpace},
    {"enspace", Word::EnSpace},
    {"qmspace", Word::QmSpace},
    {"zwj", Word::Zwj},
    {"zwnj", Word::Zwnj},
    {"chftn", Word::FootnoteNumber},
    {"u", Word::Unicode},
    {"uc", Word::UnicodeSkip},
    {"chatn", Word::CommentMark},
    {"clmgf", Word::CellMergeFirst},
    {"clmrg", Word::CellMergeAcross},
    {"clvmgf", Word::CellMergeDownFirst},
    {"clvmrg", Word::CellMergeDown},
};

// Pictures and objects.
constexpr WordEntry kPictureWords[] = {
    {"pngblip", Word::PngBlip},     {"jpegblip", Word::JpegBlip},
    {"emfblip", Word::EmfBlip},     {"wmetafile", Word::WMetafile},
    {"macpict", Word::MacPict},     {"pmmetafile", Word::PmMetafile},
    {"dibitmap", Word::DiBitmap},   {"wbitmap", Word::WBitmap},
    {"picw", Word::PicW},           {"pich", Word::PicH},
    {"picwgoal", Word::PicWGoal},   {"pichgoal", Word::PicHGoal},
    {"picscalex", Word::PicScaleX}, {"picscaley", Word::PicScaleY},
    {"objw", Word::ObjW},           {"objh", Word::ObjH},
};

// Merges all the name tables into one hash map, built once on first use by the static's
// initializer. The keys view string literals, so they stay valid for the program's life; were a
// name listed in two tables, insert would keep the entry of the earlier table.
const std::unordered_map<std::string_view, Word>& words() {
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> all;
        for (const auto& group :
             {std::span<const WordEntry>(kDocumentWords),
              std::span<const WordEntry>(kDestinationWords),
              std::span<const WordEntry>(kTableWords), std::span<const WordEntry>(kCharacterWords),
              std::span<const WordEntry>(kParagraphWords), std::span<const WordEntry>(kListWords),
              std::span<const WordEntry>(kTextWords), std::span<const WordEntry>(kPictureWords)}) {
            all.insert(group.begin(), group.end());
        }
        return all;
    }();
    return table;
}

// Destinations we read even when marked ignorable with \*.
bool readWhenStarred(Word word) {
    switch (word) {
        case Word::FieldInstruction:
        case Word::ListTable:
        case Word::ListOverrideTable:
        case Word::Pn:
        case Word::Ud:
        case Word::ShapePicture:
        case Word::Picture:
        case Word::KeptInline:
            return true;
        default:
            return false;
    }
}

// Past the depth limit, where no group's state is saved: words that would
// change the state for good are passed over.
bool changesStateForGood(Word word) {
    // Past the depth limit no Group is saved, so a formatting word would still be in force after
    // the closing brace. Only words that add text, end paragraphs, cells or rows, or start a field
    // or its result return false here and are still handled; everything else is passed over.
    switch (word) {
        case Word::Par:
        case Word::Line:
        case Word::Tab:
        case Word::Cell:
        case Word::Row:
        case Word::NestCell:
        case Word::Page:
        case Word::Sect:
        case Word::EmDash:
        case Word::EnDash:
        case Word::LQuote:
        case Word::RQuote:
        case Word::LDblQuote:
        case Word::RDblQuote:
        case Word::Bullet:
        case Word::EmSpace:
        case Word::EnSpace:
        case Word::QmSpace:
        case Word::Zwj:
        case Word::Zwnj:
        case Word::Unicode:
        case Word::FieldResult:
        case Word::Field:
        case Word::Ud:
            return false;
        default:
            return true;
    }
}

// Past the depth limit, a group that opens a destination is skipped whole.
bool opensDestination(Word word) {
    // The words that switch a group's destination; deepWord marks their group for skipping because
    // past the limit there is no saved state to restore the destination from.
    switch (word) {
        case Word::FontTable:
        case Word::ColorTable:
        case Word::ListTable:
        case Word::ListOverrideTable:
        case Word::SkipDest:
        case Word::HeaderFooter:
        case Word::Picture:
        case Word::Object:
        case Word::Shape:
        case Word::FieldInstruction:
        case Word::PnText:
        case Word::Pn:
        case Word::Upr:
        case Word::KeptInline:
            return true;
        default:
            return false;
    }
}

// Returns -1 for any non-hex byte, which lets hexData step over whitespace in picture data and
// lets a malformed \' escape be refused.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Maps a \levelnfc code to a ListKind: only the six cases listed are told apart, and every other
// code is read as Decimal.
ListKind kindForNfc(int nfc) {
    switch (nfc) {
        case 0:
            return ListKind::Decimal;
        case 1:
            return ListKind::UpperRoman;
        case 2:
            return ListKind::LowerRoman;
        case 3:
            return ListKind::UpperAlpha;
        case 4:
            return ListKind::LowerAlpha;
        case 23:
            return ListKind::Bullet;
        default:
            return ListKind::Decimal;
    }
}

// ASCII letters only, so a control word's name ends at the first digit, hyphen, space or other
// byte.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads one field argument: "quoted" (backslash escapes \\ and \") or bare.
QString fieldArgument(const QString& text, qsizetype& pos) {
    // Leading whitespace is skipped; pos then stops either at a quote or at the start of a bare
    // word.
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    QString arg;
    // Inside quotes a backslash escapes only another backslash or a quote; any other backslash is
    // kept. `"a\"b" c` gives a"b and leaves pos at the space.
    if (pos < text.size() && text.at(pos) == u'"') {
        ++pos;
        while (pos < text.size() && text.at(pos) != u'"') {
            if (text.at(pos) == u'\\' && pos + 1 < text.size() &&
                (text.at(pos + 1) == u'\\' || text.at(pos + 1) == u'"')) {
                ++pos;
            }
            arg += text.at(pos++);
        }
        // Steps over the closing quote. With no closing quote the loop stopped at the end, so pos
        // ends one past text.size(), and callers looping on pos < size still stop.
        ++pos;
    } else {
        while (pos < text.size() && !text.at(pos).isSpace())
            arg += text.at(pos++);
    }
    return arg;
}

// Returns the target of a HYPERLINK instruction, or an empty string for any other field. The first
// plain argument is the URL; \l supplies an anchor joined with '#'; \o and \t swallow their
// argument; other switches skip only themselves. `HYPERLINK "doc" \l "part2"` gives "doc#part2",
// and `HYPERLINK \l "part2"` gives "#part2".
QString hyperlinkTarget(const QString& instruction) {
    qsizetype pos = 0;
    if (fieldArgument(instruction, pos).compare(u"HYPERLINK", Qt::CaseInsensitive) != 0) {
        return {};
    }
    QString url;
    QString anchor;
    bool haveUrl = false;
    while (pos < instruction.size()) {
        const QString arg = fieldArgument(instruction, pos);
        // An empty quoted argument or trailing spaces still moved pos forward, so skipping it
        // cannot loop forever.
        if (arg.isEmpty())
            continue;
        if (arg.startsWith(u'\\') && arg.size() == 2) {
            const QChar sw = arg.at(1).toLower();
            if (sw == u'l') {
                anchor = fieldArgument(instruction, pos);
            } else if (sw == u'o' || sw == u't') {
                fieldArgument(instruction, pos);
            }
        } else if (!haveUrl) {
            url = arg;
            haveUrl = true;
        }
    }
    return anchor.isEmpty() ? url : url + u'#' + anchor;
}

// A single-use reader over one byte buffer: run() walks the input once, building model_ and, when
// a sink is given, handing finished blocks to it as it goes.
class Parser {
public:
    Parser(const QByteArray& bytes, const BlockSink* sink)
        : begin_(bytes.constData()), p_(begin_), end_(begin_ + bytes.size()), sink_(sink) {}

    // Dispatches on each byte: braces open and close groups, a backslash starts a control word or
    // symbol, source line breaks are ignored, and any other bytes up to the next special one are
    // one text run.
    Model run() {
        // done_ is set when the document's own group closes, so bytes after it are never read.
        while (p_ < end_ && !done_) {
            const char c = *p_;
            if (c == '{') {
                // Pending bytes are decoded before the brace so they take the font and destination
                // of the group they were written in, not those of the next group.
                flush();
                // The offset of the '{' itself becomes Group::start.
                openGroup(p_ - begin_);
                ++p_;
            } else if (c == '}') {
                flush();
                ++p_;
                // The offset passed is one past the '}', so a group copied from start to it
                // includes both of its braces.
                closeGroup(p_ - begin_);
            } else if (c == '\\') {
                controlWord();
            } else if (c == '\r' || c == '\n') {
                ++p_;
            } else {
                const char* start = p_;
                while (p_ < end_ && !isSpecial(*p_))
                    ++p_;
                text(start, p_ - start);
            }
        }
        // Decodes any text left at end of input; finishDocument then closes the last paragraph,
        // row and lists and hands the remaining blocks over.
        flush();
        finishDocument();
        return std::move(model_);
    }

private:
    static bool isSpecial(char c) {
        return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
    }

    // Text and words are dropped while inside a Skip destination, or while overflowSkip_ marks a
    // deep group as skipped.
    bool ignoring() const { return overflowSkip_ > 0 || cur_.dest == Dest::Skip; }

    // ---- groups

    void openGroup(qsizetype offset) {
        // \* applies only to the control word that follows it; a brace in between cancels it.
        star_ = false;
        // Once one group has overflowed, every group inside it also only counts, even if the stack
        // could take it, so overflow_ matches the braces to close before normal handling resumes.
        if (stack_.size() >= kMaxGroupDepth || overflow_ > 0) {
            ++overflow_;
            return;
        }
        stack_.push_back(cur_);
        // The child inherits all formatting and the destination, but not the owner: closing the
        // child must not finish what its parent opened.
        cur_.owner = Owner::None;
        cur_.start = offset;
        skip_ = 0;
    }

    // Closes the innermost group: restores the saved state, then finishes whatever the closed
    // group owned, using the parent's state.
    void closeGroup(qsizetype endOffset) {
        star_ = false;
        skip_ = 0;
        if (overflow_ > 0) {
            // Closing the deep group whose destination was being skipped ends the skip. If a
            // starred group opened with overflow_ 2 set overflowSkip_ to 2, its '}' finds 2 == 2,
            // clears the skip and leaves overflow_ at 1.
            if (overflow_ == overflowSkip_)
                overflowSkip_ = 0;
            --overflow_;
            return;
        }
        if (stack_.empty()) {
            return;  // a stray brace before the document opened
        }
        // The last font entry may lack its ';', so it is committed before the table's group ends.
        if (cur_.dest == Dest::FontTable)
            commitFont();
        // The outermost group is never popped, so cur_ still holds its formatting, which
        // finishDocument uses for the last paragraph.
        if (stack_.size() == 1) {
            // The document's own group: what follows is not RTF. The last
            // paragraph keeps the formatting in force inside the group.
            done_ = true;
            return;
        }
        // The parent's state is restored before the owner cases below, so a picture, footnote or
        // symbol is added with the parent's formatting, destination and link.
        Group closing = std::move(cur_);
        cur_ = std::move(stack_.back());
        stack_.pop_back();
        // Nested groups of the override table inherit its destination, so lists are resolved once,
        // when the outermost table group closes.
        if (closing.dest == Dest::ListOverrideTable && cur_.dest != Dest::ListOverrideTable)
            resolveLists();
        switch (closing.owner) {
            case Owner::Picture:
                // A picture becomes a run only when its parent writes to the paragraph; otherwise
                // it stays in Model::pictures without a run.
                finishPicture(closing, cur_.dest == Dest::Normal);
                break;
            case Owner::Object: {
                Picture& pict = model_.pictures[closing.picture];
                // The whole object or shape group is kept byte for byte, braces included, so it
                // can be written back unchanged.
                pict.rawGroup = QByteArray(begin_ + closing.start, endOffset - closing.start);
                finishPicture(closing, cur_.dest == Dest::Normal);
                break;
            }
            case Owner::FieldInstruction: {
                Field& field = model_.fields[closing.field];
                // href is empty for any instruction that is not HYPERLINK.
                field.href = hyperlinkTarget(field.instruction.trimmed());
                break;
            }
            case Owner::Field:
                symbolField(model_.fields[closing.field]);
                break;
            // \pn words changed the \pn group's own ParaState, which closing discards; only the
            // numbering fields are copied up, so other formatting inside \pn does not reach the
            // paragraph.
            case Owner::Pn:
                cur_.para.pnKind = closing.para.pnKind;
                cur_.para.pnStart = closing.para.pnStart;
                cur_.para.pnLevel = closing.para.pnLevel;
                cur_.para.pnContinues = closing.para.pnContinues;
                cur_.para.pnFont = closing.para.pnFont;
                cur_.para.pnBefore = closing.para.pnBefore;
                cur_.para.pnAfter = closing.para.pnAfter;
                break;
            case Owner::PnTextBefore:
                // Takes the text and leaves numberText_ empty for the next number text.
                cur_.para.pnBefore = std::exchange(numberText_, QString());
                break;
            case Owner::PnTextAfter:
                cur_.para.pnAfter = std::exchange(numberText_, QString());
                break;
            case Owner::LevelText:
                commitLevelText();
                break;
            case Owner::Kept:
                // Header and footer groups are concatenated in the order read, each with its
                // braces.
                model_.keptGroups.append(begin_ + closing.start, endOffset - closing.start);
                break;
            case Owner::KeptInline:
                // Only a footnote or comment standing in paragraph text gets a run; keepInline
                // stores the group and places it at the current position.
                if (cur_.dest == Dest::Normal)
                    keepInline(QByteArray(begin_ + closing.start, endOffset - closing.start), {});
                break;
            case Owner::None:
                break;
        }
    }

    // ---- tokens

    void controlWord() {
        // A trailing backslash at the end of input is dropped.
        ++p_;  // the backslash
        if (p_ >= end_)
            return;
        // A backslash followed by a non-letter is a control symbol of one byte.
        if (!isLetter(*p_)) {
            controlSymbol(*p_++);
            return;
        }
        char name[kMaxWordLength + 1];
        int length = 0;
        while (p_ < end_ && isLetter(*p_)) {
            if (length < kMaxWordLength)
                name[length] = *p_;
            ++length;
            ++p_;
        }
        const bool tooLong = length > kMaxWordLength;
        length = std::min(length, kMaxWordLength);
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // A hyphen is a sign only when a digit follows; otherwise it is left for the text that
        // comes next.
        if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9') {
            negative = true;
            ++p_;
        }
        int digits = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            if (digits < kMaxParamDigits)
                value = value * 10 + (*p_ - '0');
            ++digits;
            ++p_;
            hasParam = true;
        }
        // One space after a word is its delimiter and belongs to the word, not to the text.
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        value = std::clamp(negative ? -value : value, -2147483647LL, 2147483647LL);
        const std::string_view word(name, length);
        // \bin is recognised before the long-word check and is never handed to handleWord: its
        // bytes must be stepped over whatever the state, or they would be read as RTF. Without a
        // parameter it covers no bytes.
        if (word == "bin") {
            binary(hasParam ? static_cast<long long>(value) : 0);
            return;
        }
        // An over-long word is dropped, and the \* before it is cancelled so it cannot apply to
        // the next word.
        if (tooLong) {
            star_ = false;
            return;
        }
        // Bytes before the word are decoded in the state in force before it: in "ab\b cd" the "ab"
        // is flushed as not bold before \b takes effect.
        flush();
        handleWord(word, hasParam, static_cast<int>(value));
    }

    // Handles the byte after a backslash. \'hh yields one raw byte; escaped braces and backslash
    // are literal text; \* marks the next word; the rest are one-character symbols.
    void controlSymbol(char c) {
        switch (c) {
            case '\'': {
                // Both hex digits are required; otherwise the \' is dropped and the bytes after it
                // are read as ordinary text.
                if (end_ - p_ >= 2) {
                    const int hi = hexValue(p_[0]);
                    const int lo = hexValue(p_[1]);
                    if (hi >= 0 && lo >= 0) {
                        p_ += 2;
                        byte(char(hi * 16 + lo));
                        return;
                    }
                }
                return;
            }
            case '\\':
            case '{':
            case '}':
                // p_ has already passed the symbol, so p_ - 1 points at the brace or backslash
                // itself.
                text(p_ - 1, 1);
                return;
            case '*':
                // star_ is only set here, not flushed: text before \* is flushed by the word that
                // follows.
                star_ = true;
                return;
            default:
                break;
        }
        flush();
        if (ignoring())
            return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (c) {
            case '~':
                appendChar(0x00A0);
                break;
            case '_':
                appendChar(0x2011);
                break;
            case '-':
                appendChar(0x00AD);  // optional hyphen: a break only at a line's end
                break;
            // A backslash directly before a source line break ends the paragraph.
            case '\n':
            case '\r':
                breakParagraph();
                break;
            default:
                break;  // \| \: index and formula marks
        }
    }

    // The count is clamped to the bytes left, so \bin never reads past the end. The bytes go into
    // the picture's data only inside a \pict; anywhere else they are stepped over unread.
    void binary(long long count) {
        flush();
        const long long available = end_ - p_;
        const qsizetype n = static_cast<qsizetype>(std::clamp(count, 0LL, available));
        if (!ignoring() && cur_.dest == Dest::Picture && cur_.picture >= 0) {
            model_.pictures[cur_.picture].data.append(p_, n);
        }
        p_ += n;
        if (skip_ > 0)
            --skip_;
    }

    // A run of literal bytes.
    void text(const char* s, qsizetype n) {
        if (ignoring())
            return;
        if (skip_ > 0) {
            const qsizetype skipped = std::min<qsizetype>(skip_, n);
            skip_ -= static_cast<int>(skipped);
            s += skipped;
            n -= skipped;
            if (n == 0)
                return;
        }
        switch (cur_.dest) {
            case Dest::Normal:
            case Dest::FieldInstruction:
            case Dest::Marker:
            case Dest::LevelText:
            case Dest::PnText:
                // Text destinations collect raw bytes; flush decodes them in the current font's
                // code page.
                pending_.append(s, n);
                break;
            case Dest::FontTable:
                for (qsizetype i = 0; i < n; ++i) {
                    // Each ';' ends a font entry; any other byte is part of the name, decoded only
                    // on commit.
                    if (s[i] == ';') {
                        commitFont();
                    } else {
                        fontName_.append(s[i]);
                    }
                }
                break;
            case Dest::ColorTable:
                // Only the ';' matters here; the colour components arrive as \red, \green and
                // \blue words.
                for (qsizetype i = 0; i < n; ++i) {
                    if (s[i] == ';')
                        commitColor();
                }
                break;
            case Dest::Picture:
                hexData(s, n);
                break;
            default:
                break;
        }
    }

    // A \'hh byte.
    void byte(char b) {
        if (ignoring())
            return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (cur_.dest == Dest::FontTable) {
            fontName_.append(b);
        } else if (cur_.dest == Dest::Normal || cur_.dest == Dest::FieldInstruction ||
                   cur_.dest == Dest::Marker || cur_.dest == Dest::LevelText ||
                   cur_.dest == Dest::PnText) {
            pending_.append(b);
        }
    }

    // Pairs hex digits into bytes, ignoring anything that is not hex. nibble_ carries a half byte
    // across calls and whitespace: "8" then "9a" appends one byte from 8 and 9 and leaves 'a'
    // waiting.
    void hexData(const char* s, qsizetype n) {
        if (cur_.picture < 0)
            return;
        QByteArray& data = model_.pictures[cur_.picture].data;
        for (qsizetype i = 0; i < n; ++i) {
            const int v = hexValue(s[i]);
            if (v < 0)
                continue;
            if (nibble_ < 0) {
                nibble_ = v;
            } else {
                data.append(char(nibble_ * 16 + v));
                nibble_ = -1;
            }
        }
    }

    // ---- text

    int codepageOfFont(int number) const {
        const Font* font = model_.font(number);
        return font != nullptr && font->codepage != 0 ? font->codepage : model_.documentCodepage;
    }

    // Each Codepage is built once per number and cached; std::map keeps the returned reference
    // valid as more entries are added.
    const Codepage& codepage(int number) {
        auto found = codepages_.find(number);
        if (found == codepages_.end()) {
            found = codepages_.emplace(number, Codepage(number)).first;
        }
        return found->second;
    }

    // Decodes the bytes gathered since the last control word in the code page
    // of the font in force.
    void flush() {
        if (pending_.isEmpty())
            return;
        decoded_.clear();
        const char* s = pending_.constData();
        const qsizetype n = pending_.size();
        qsizetype ascii = 0;
        while (ascii < n && static_cast<unsigned char>(s[ascii]) < 0x80)
            ++ascii;
        // Input that is all below 0x80 skips the code-page decoder and is read as Latin-1.
        if (ascii == n) {
            decoded_.append(QLatin1StringView(s, n));
        } else {
            codepage(codepageOfFont(cur_.chr.font)).appendDecoded(decoded_, s, n);
        }
        pending_.clear();
        appendText(decoded_);
    }

    void appendChar(char16_t ch) {
        const QChar c(ch);
        appendText(QStringView(&c, 1));
    }

    // Routes decoded text to the current destination. cur_.field is valid under FieldInstruction
    // because that destination is entered only when the group has a field.
    void appendText(QStringView s) {
        switch (cur_.dest) {
            case Dest::Normal:
                appendRunText(s);
                break;
            case Dest::FieldInstruction:
                model_.fields[cur_.field].instruction += s;
                break;
            case Dest::Marker:
                para_.marker += s;
                break;
            case Dest::LevelText:
            case Dest::PnText:
                numberText_ += s;
                break;
            default:
                break;
        }
    }

    // Hidden text is kept in runs of its own; it is not shown nor extracted,
    // only written back.
    void appendRunText(QStringView s) {
        auto& runs = para_.runs;
        if (runs.empty() || runs.back().picture >= 0 || runs.back().kept >= 0 ||
            runs.back().field != cur_.link || !(runs.back().chr == cur_.chr)) {
            runs.push_back(Run{QString(), cur_.chr, cur_.link, -1});
        }
        QString& target = runs.back().text;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            // Control characters other than tab are dropped. U+2029 and U+FFFC become spaces, so
            // U+FFFC in a run's text only ever comes from a picture or kept group, as
            // Run::isObject expects.
            if (u >= 0x20 || u == u'\t') {
                target += (u == 0x2029 || u == 0xFFFC) ? QChar(u' ') : c;
            }
        }
        // A run that received only dropped characters is removed; a field whose result gained text
        // is marked as having one, which symbolField checks.
        if (target.isEmpty()) {
            runs.pop_back();
        } else if (cur_.link >= 0) {
            model_.fields[cur_.link].hasResult = true;
        }
    }

    // Word's SYMBOL field may come without a result: the character is then
    // the field's number.
    void symbolField(const Field& field) {
        if (field.hasResult || cur_.dest != Dest::Normal)
            return;
        qsizetype pos = 0;
        const QString instruction = field.instruction.trimmed();
        if (fieldArgument(instruction, pos).compare(u"SYMBOL", Qt::CaseInsensitive) != 0)
            return;
        const QString number = fieldArgument(instruction, pos);
        bool ok = false;
        const uint code = number.startsWith(u"0x", Qt::CaseInsensitive)
                              ? number.mid(2).toUInt(&ok, 16)
                              : number.toUInt(&ok, 10);
        if (ok && code >= 0x20 && code < 0xFFFE)
            appendChar(static_cast<char16_t>(code));
    }

    // ---- paragraphs and tables

    // Groups the reader cannot show but must give back (footnotes,
    // comments): kept in the paragraph where they stand. A run with text
    // shows it and is written back as the group.
    void keepInline(QByteArray group, const QString& shownText) {
        model_.keptInline.push_back(std::move(group));
        Run run;
        run.text = shownText.isEmpty() ? QString(QChar::ObjectReplacementCharacter) : shownText;
        run.chr = cur_.chr;
        run.field = cur_.link;
        run.kept = static_cast<int>(model_.keptInline.size() - 1);
        para_.runs.push_back(std::move(run));
    }

    // The paragraph's own state as it ends, and its number in the lists.
    void settleParagraph(bool inTable) {
        para_.para = cur_.para;
        para_.para.inTable = para_.para.inTable || inTable;
        if (pageBreakPending_) {
            para_.para.pageBreakBefore = true;
            pageBreakPending_ = false;
        }
        para_.number = numbering_.next(model_, para_.para);
    }

    // \page ends the paragraph it is in (not an empty one: LibreOffice does
    // not make one) and puts the next on a new page.
    void pageBreak() {
        if (cur_.dest != Dest::Normal)
            return;
        // An empty paragraph before \page is not ended; its following text simply starts on the
        // new page.
        if (!para_.runs.empty() || para_.hasMarker)
            breakParagraph();
        pageBreakPending_ = true;
    }

    // Ends the paragraph. Inside a table it becomes part of the open cell; otherwise any rows
    // waiting are closed into a table block first, so the table keeps its place before the
    // paragraph.
    void breakParagraph() {
        if (cur_.dest != Dest::Normal)
            return;
        settleParagraph(false);
        if (para_.para.inTable) {
            cell_.paragraphs.push_back(std::move(para_));
            cellOpen_ = true;
        } else {
            finishRow();
            Block block;
            block.paragraph = std::move(para_);
            model_.blocks.push_back(std::move(block));
            handOver();
        }
        para_ = Paragraph();
    }

    // With a sink, finished blocks leave as soon as they are complete, so
    // memory holds one paragraph or table at a time however long the file.
    void handOver() {
        if (sink_ == nullptr)
            return;
        for (const Block& block : model_.blocks)
            (*sink_)(model_, block);
        model_.blocks.clear();
    }

    // "text\par\cell" is a cell of two paragraphs, the last empty, as
    // LibreOffice reads it.
    void finishCell() {
        if (cur_.dest != Dest::Normal)
            return;
        settleParagraph(true);
        cell_.paragraphs.push_back(std::move(para_));
        para_ = Paragraph();
        cells_.push_back(std::move(cell_));
        cell_ = Cell();
        cellOpen_ = false;
    }

    // Closes a row: a non-empty in-table paragraph not yet ended by \cell becomes a last cell, and
    // a cell with only \par paragraphs is closed too. A row with no cells adds nothing.
    void finishRow() {
        if (!para_.empty() && para_.para.inTable)
            finishCell();
        if (cellOpen_) {
            cells_.push_back(std::move(cell_));
            cell_ = Cell();
            cellOpen_ = false;
        }
        if (cells_.empty())
            return;
        Row row;
        row.cells = std::move(cells_);
        // Copied, not moved: \cellx boundaries set after \trowd stay in force for further rows
        // until the next \trowd.
        row.cellRight = cellRight_;
        row.cellMerge = cellMerge_;
        cells_.clear();
        // Consecutive rows go into one table block; after a paragraph block a new table begins.
        if (model_.blocks.empty() || !model_.blocks.back().isTable) {
            Block block;
            block.isTable = true;
            model_.blocks.push_back(std::move(block));
        }
        model_.blocks.back().rows.push_back(std::move(row));
    }

    // Closes what is open at the end of input. para_.para is set first so inTable can be tested
    // before settling. A paragraph of only hidden runs and no marker is dropped.
    void finishDocument() {
        para_.para = cur_.para;
        if (!para_.empty() || para_.hasMarker) {
            if (para_.para.inTable) {
                finishCell();
            } else {
                settleParagraph(false);
                finishRow();
                Block block;
                block.paragraph = std::move(para_);
                model_.blocks.push_back(std::move(block));
            }
        }
        finishRow();
        // Lists are resolved again so an override table whose group never closed still reaches
        // Model::lists.
        resolveLists();
        handOver();
    }

    // Adds the picture's run in the parent's formatting and link, with U+FFFC as its text.
    void finishPicture(const Group& closing, bool show) {
        if (!show || closing.picture < 0)
            return;
        para_.runs.push_back(
            Run{QString(QChar::ObjectReplacementCharacter), cur_.chr, cur_.link, closing.picture});
    }

    // ---- tables of the header

    void commitFont() {
        if (fontNumber_ < 0)
            return;
        Font font;
        font.codepage = fontCpg_ > 0 ? fontCpg_ : codepageForCharset(fontCharset_);
        font.family = fontFamily_;
        font.charset = fontCharset_;
        const int cp = font.codepage != 0 ? font.codepage : model_.documentCodepage;
        QString name = std::move(fontNameText_);
        fontNameText_.clear();
        codepage(cp).appendDecoded(name, fontName_.constData(), fontName_.size());
        font.name = name.trimmed();
        model_.fonts[fontNumber_] = std::move(font);
        // Cleared so a second ';' or the table's closing brace commits nothing more.
        fontNumber_ = -1;
        fontName_.clear();
    }

    // Each ';' adds one entry. An entry with no component words is an invalid QColor, which
    // Model::color reads as automatic; missing components are 0, so "\red255;" gives red 255,
    // green 0, blue 0.
    void commitColor() {
        if (colorSet_) {
            model_.colors.emplace_back(red_, green_, blue_);
        } else {
            model_.colors.emplace_back();  // automatic
        }
        colorSet_ = false;
        red_ = green_ = blue_ = 0;
    }

    // "\'02\'00.;": a length, then the text with level numbers as 0-8.
    void commitLevelText() {
        QString text = std::exchange(numberText_, QString());
        // Nothing is stored before a \listlevel exists, or for an empty text.
        if (listDefs_.empty() || listDefs_.back().second.empty() || text.isEmpty())
            return;
        const qsizetype length = std::min<qsizetype>(text.at(0).unicode(), text.size() - 1);
        listDefs_.back().second.back().text = text.mid(1, length);
    }

    // Rebuilds Model::lists from scratch, one entry per override in table order. Each takes the
    // levels of the list with its \listid; if several lists share that id, the last one wins.
    void resolveLists() {
        model_.lists.clear();
        for (const Override& entry : overrides_) {
            ListLevels list;
            list.overrideNumber = entry.ls;
            list.listId = entry.listId;
            for (const auto& def : listDefs_) {
                if (def.first == entry.listId)
                    list.levels = def.second;
            }
            // Only levels marked by \listoverridestartat change the list: they count again, from
            // the override's \levelstartat when given and otherwise from the list's own start.
            // Levels are added when the override names more than the list defines.
            for (std::size_t k = 0; k < entry.levels.size(); ++k) {
                if (!entry.levels[k].restart)
                    continue;
                if (list.levels.size() <= k)
                    list.levels.resize(k + 1);
                list.levels[k].restart = true;
                if (entry.levels[k].start >= 0)
                    list.levels[k].start = entry.levels[k].start;
            }
            model_.lists.push_back(std::move(list));
        }
    }

    // ---- control words

    void enterDestination(Dest dest) { cur_.dest = dest; }

    void handleWord(std::string_view name, bool hasParam, int param) {
        const auto found = words().find(name);
        const Word word = found == words().end() ? Word::Unknown : found->second;
        const bool starred = star_;
        star_ = false;
        if (ignoring())
            return;
        if (overflow_ > 0 && !deepWord(word, starred))
            return;
        if (cur_.dest == Dest::Upr) {
            if (word == Word::Ud)
                cur_.dest = cur_.uprDest;
            return;
        }
        if (starred && !readWhenStarred(word)) {
            cur_.dest = Dest::Skip;
            return;
        }
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (cur_.dest) {
            case Dest::FontTable:
                fontTableWord(name, word, param);
                return;
            case Dest::ColorTable:
                colorTableWord(word, param);
                return;
            case Dest::Picture:
                pictureWord(word, param);
                return;
            case Dest::Object:
                // Only \objw and \objh are read; everything else, nested \pict included, stays in
                // the raw copy made on close.
                if (word == Word::ObjW)
                    model_.pictures[cur_.picture].picwGoal = param;
                if (word == Word::ObjH)
                    model_.pictures[cur_.picture].pichGoal = param;
                // Everything inside is kept raw; nested groups need not be read.
                return;
            case Dest::ListTable:
                listTableWord(word, param);
                return;
            case Dest::ListOverrideTable:
                listOverrideWord(word, param);
                return;
            case Dest::Pn:
                pnWord(word, param);
                return;
            default:
                break;
        }
        // A word without a parameter, or with a nonzero one, turns its setting on: "\b" and "\b1"
        // set bold, "\b0" clears it.
        const bool on = !hasParam || param != 0;
        if (documentWord(word, param) || destinationWord(word) ||
            characterWord(word, hasParam, param, on) || paragraphWord(word, param, on)) {
            return;
        }
        textWord(word, param);
    }

    // Past the depth limit: a destination's group is skipped, words that
    // would change the state for good are passed over, text is kept.
    bool deepWord(Word word, bool starred) {
        if (starred || opensDestination(word)) {
            overflowSkip_ = overflow_;
            return false;
        }
        return !changesStateForGood(word);
    }

    // The document's code page and default font.
    bool documentWord(Word word, int param) {
        switch (word) {
            case Word::Ansi:
                model_.documentCodepage = 1252;
                break;
            case Word::Mac:
                model_.documentCodepage = 10000;
                break;
            case Word::Pc:
                model_.documentCodepage = 437;
                break;
            case Word::Pca:
                model_.documentCodepage = 850;
                break;
            case Word::AnsiCpg:
                // \ansicpg is taken only between 1 and 99999; other values leave the code page
                // unchanged.
                if (param > 0 && param < 100000)
                    model_.documentCodepage = param;
                break;
            case Word::Deff:
                model_.defaultFont = param;
                // Text before any \f uses the default font.
                if (cur_.chr.font < 0)
                    cur_.chr.font = param;
                break;
            default:
                return false;
        }
        return true;
    }

    // Words that open a destination: tables of the header, pictures, fields, list markers.
    bool destinationWord(Word word) {
        switch (word) {
            case Word::FontTable:
                enterDestination(Dest::FontTable);
                // A font table group may start without an \f; commitFont does nothing until one is
                // read.
                fontNumber_ = -1;
                break;
            case Word::ColorTable:
                enterDestination(Dest::ColorTable);
                // A second colour table replaces the first rather than adding to it.
                model_.colors.clear();
                break;
            case Word::ListTable:
                enterDestination(Dest::ListTable);
                break;
            case Word::ListOverrideTable:
                enterDestination(Dest::ListOverrideTable);
                break;
            case Word::HeaderFooter:
                // Not shown, but given back as it was when the notes are saved.
                if (cur_.dest == Dest::Normal)
                    cur_.owner = Owner::Kept;
                enterDestination(Dest::Skip);
                break;
            case Word::SkipDest:
                enterDestination(Dest::Skip);
                break;
            case Word::KeptInline:
                // Footnotes and comments: not shown, written back where they stand.
                if (cur_.dest == Dest::Normal)
                    cur_.owner = Owner::KeptInline;
                enterDestination(Dest::Skip);
                break;
            case Word::Picture:
                // The picture entry exists from here on, whether or not a run is made for it when
                // the group closes.
                model_.pictures.emplace_back();
                cur_.picture = static_cast<int>(model_.pictures.size() - 1);
                cur_.owner = Owner::Picture;
                nibble_ = -1;
                enterDestination(Dest::Picture);
                break;
            case Word::Object:
            case Word::Shape:
                // Objects and shapes outside normal text are skipped, so every Object-owned group
                // has its picture entry.
                if (cur_.dest != Dest::Normal) {
                    enterDestination(Dest::Skip);
                    break;
                }
                model_.pictures.emplace_back();
                model_.pictures.back().kind = word == Word::Object ? "object" : "shp";
                cur_.picture = static_cast<int>(model_.pictures.size() - 1);
                cur_.owner = Owner::Object;
                enterDestination(Dest::Object);
                break;
            case Word::Field:
                // Fields are tracked only in normal text; elsewhere their whole group is skipped.
                if (cur_.dest != Dest::Normal) {
                    enterDestination(Dest::Skip);
                    break;
                }
                model_.fields.emplace_back();
                cur_.field = static_cast<int>(model_.fields.size() - 1);
                cur_.owner = Owner::Field;
                break;
            case Word::FieldInstruction:
                if (cur_.field < 0) {
                    enterDestination(Dest::Skip);
                    break;
                }
                cur_.owner = Owner::FieldInstruction;
                enterDestination(Dest::FieldInstruction);
                break;
            case Word::FieldResult:
                // No destination change: the result text flows into the paragraph, tagged with the
                // field through link.
                if (cur_.field >= 0)
                    cur_.link = cur_.field;
                break;
            case Word::PnText:
                if (cur_.dest != Dest::Normal) {
                    enterDestination(Dest::Skip);
                    break;
                }
                // \pntext and \listtext hold the marker as the writer drew it; an earlier marker
                // of the same paragraph is replaced.
                para_.hasMarker = true;
                para_.marker.clear();
                enterDestination(Dest::Marker);
                break;
            case Word::Pn:
                // Each \pn group says all of the paragraph's numbering.
                cur_.owner = Owner::Pn;
                cur_.para.pnKind = ListKind::Decimal;
                cur_.para.pnStart = 1;
                cur_.para.pnLevel = 0;
                cur_.para.pnContinues = false;
                cur_.para.pnFont = -1;
                cur_.para.pnBefore.clear();
                cur_.para.pnAfter.clear();
                enterDestination(Dest::Pn);
                break;
            case Word::Upr:
                cur_.uprDest = cur_.dest;
                enterDestination(Dest::Upr);
                break;
            case Word::Ud:
            case Word::ShapePicture:
                break;
            default:
                return false;
        }
        return true;
    }

    // Character formatting.
    bool characterWord(Word word, bool hasParam, int param, bool on) {
        switch (word) {
            case Word::Font:
                cur_.chr.font = param;
                break;
            case Word::Plain: {
                // \plain resets all character formatting but keeps the document's default font.
                const int font = model_.defaultFont;
                cur_.chr = CharState();
                cur_.chr.font = font;
                break;
            }
            case Word::Bold:
                cur_.chr.bold = on;
                break;
            case Word::Italic:
                cur_.chr.italic = on;
                break;
            case Word::Underline:
                cur_.chr.underline = on;
                break;
            case Word::UnderlineNone:
                cur_.chr.underline = false;
                break;
            case Word::Strike:
            case Word::StrikeDouble:
                cur_.chr.strike = on;
                break;
            case Word::Hidden:
                cur_.chr.hidden = on;
                break;
            case Word::FontSize:
                // \fs without a number means 24 half points.
                cur_.chr.halfPoints = hasParam ? std::clamp(param, 0, 3276) : 24;
                break;
            case Word::ColorFore:
                // A negative colour index is read as 0, automatic.
                cur_.chr.foreground = std::max(param, 0);
                break;
            case Word::ColorBack:
            case Word::Highlight:
                cur_.chr.background = std::max(param, 0);
                break;
            case Word::Super:
                cur_.chr.vertical = on ? 1 : 0;
                break;
            case Word::Sub:
                cur_.chr.vertical = on ? -1 : 0;
                break;
            case Word::NoSuperSub:
                cur_.chr.vertical = 0;
                break;
            default:
                return false;
        }
        return true;
    }

    // Paragraph formatting.
    bool paragraphWord(Word word, int param, bool on) {
        switch (word) {
            case Word::Pard:
                // \pard resets everything, including table membership, tabs and list settings.
                cur_.para = ParaState();
                break;
            case Word::AlignLeft:
                cur_.para.alignment = Alignment::Left;
                break;
            case Word::AlignRight:
                cur_.para.alignment = Alignment::Right;
                break;
            case Word::AlignCenter:
                cur_.para.alignment = Alignment::Center;
                break;
            case Word::AlignJustify:
                cur_.para.alignment = Alignment::Justify;
                break;
            case Word::FirstIndent:
                cur_.para.firstIndent = twips(param);
                break;
            case Word::LeftIndent:
                cur_.para.leftIndent = twips(param);
                break;
            case Word::RightIndent:
                cur_.para.rightIndent = twips(param);
                break;
            case Word::SpaceBefore:
                cur_.para.spaceBefore = std::max(0, twips(param));
                break;
            case Word::SpaceAfter:
                cur_.para.spaceAfter = std::max(0, twips(param));
                break;
            case Word::LineSpacing:
                cur_.para.lineSpacing = twips(param);
                break;
            case Word::LineMultiple:
                cur_.para.lineMultiple = on;
                break;
            case Word::TabRight:
                tabKind_ = TabKind::Right;
                break;
            case Word::TabCenter:
                tabKind_ = TabKind::Center;
                break;
            case Word::TabDecimal:
                tabKind_ = TabKind::Decimal;
                break;
            case Word::TabStop:
                // At most 64 tab stops are kept. A \tqr, \tqc or \tqdec applies only to the next
                // \tx and is then reset to left.
                if (cur_.para.tabs.size() < 64)
                    cur_.para.tabs.push_back(TabStop{twips(param), tabKind_});
                tabKind_ = TabKind::Left;
                break;
            case Word::InTable:
                cur_.para.inTable = on;
                break;
            case Word::PageBreakBefore:
                cur_.para.pageBreakBefore = on;
                break;
            case Word::ListOverride:
                // A negative \ls is read as \ls0, which is a list like any other.
                cur_.para.listOverride = std::max(param, 0);
                break;
            case Word::ListLevel:
                cur_.para.listLevel = std::clamp(param, 0, 8);
                break;
            default:
                return false;
        }
        return true;
    }

    // Breaks, table structure and special characters.
    void textWord(Word word, int param) {
        switch (word) {
            case Word::Par:
            case Word::Sect:
                // A \par inside a marker group does not end the paragraph the marker belongs to.
                if (cur_.dest == Dest::Marker)
                    break;
                breakParagraph();
                break;
            case Word::Page:
                pageBreak();
                break;
            case Word::NestCell:
                // A nested cell only ends a paragraph, so a nested table's text reads as
                // paragraphs of the outer cell.
                breakParagraph();
                break;
            case Word::Line:
                appendChar(0x2028);
                break;
            case Word::Tab:
                appendChar(u'\t');
                break;
            case Word::Cell:
                finishCell();
                break;
            case Word::Row:
                finishRow();
                break;
            case Word::RowDefaults:
                cellRight_.clear();
                cellMerge_.clear();
                nextCellMerge_ = kMergeNone;
                break;
            case Word::CellMergeFirst:
                nextCellMerge_ |= kMergeFirst;
                break;
            case Word::CellMergeAcross:
                nextCellMerge_ |= kMergeAcross;
                break;
            case Word::CellMergeDownFirst:
                nextCellMerge_ |= kMergeDownFirst;
                break;
            case Word::CellMergeDown:
                nextCellMerge_ |= kMergeDown;
                break;
            case Word::CellX:
                // At most 64 boundaries per row are kept. Merge words seen since the last \cellx
                // belong to this boundary: "\clmgf\cellx1000\clmrg\cellx2000" gives First then
                // Across.
                if (cellRight_.size() < 64) {
                    cellRight_.push_back(twips(param));
                    cellMerge_.push_back(nextCellMerge_);
                }
                nextCellMerge_ = kMergeNone;
                break;
            case Word::EmDash:
                appendChar(0x2014);
                break;
            case Word::EnDash:
                appendChar(0x2013);
                break;
            case Word::LQuote:
                appendChar(0x2018);
                break;
            case Word::RQuote:
                appendChar(0x2019);
                break;
            case Word::LDblQuote:
                appendChar(0x201C);
                break;
            case Word::RDblQuote:
                appendChar(0x201D);
                break;
            case Word::Bullet:
                appendChar(0x2022);
                break;
            case Word::EmSpace:
                appendChar(0x2003);
                break;
            case Word::EnSpace:
                appendChar(0x2002);
                break;
            case Word::QmSpace:
                appendChar(0x2005);
                break;
            case Word::Zwj:
                appendChar(0x200D);
                break;
            case Word::Zwnj:
                appendChar(0x200C);
                break;
            case Word::FootnoteNumber:
                // The automatic number shows; the word goes back as it was.
                if (cur_.dest == Dest::Normal) {
                    // The bytes before it are flushed so the number lands after them. Numbers
                    // count every \chftn in document order, from 1.
                    flush();
                    keepInline("\\chftn ", QString::number(++footnotes_));
                } else {
                    // Outside normal text the number goes in as plain text of the current
                    // destination.
                    appendText(QString::number(++footnotes_));
                }
                break;
            case Word::CommentMark:
                if (cur_.dest == Dest::Normal)
                    keepInline("\\chatn ", {});
                break;
            case Word::Unicode: {
                const int code = std::clamp(param, -32768, 65535);
                appendChar(static_cast<char16_t>(code < 0 ? code + 65536 : code));
                skip_ = cur_.uc;
                break;
            }
            case Word::UnicodeSkip:
                // The fallback count is kept per group, so it ends with the group that set it.
                cur_.uc = std::clamp(param, 0, 16);
                break;
            default:
                break;
        }
    }

    // Component words take values clamped to 0-255 and mark the entry as set; words for entries
    // not yet ended by ';' accumulate.
    void colorTableWord(Word word, int param) {
        int* component = word == Word::Red     ? &red_
                         : word == Word::Green ? &green_
                         : word == Word::Blue  ? &blue_
                                               : nullptr;
        if (component != nullptr) {
            *component = std::clamp(param, 0, 255);
            colorSet_ = true;
        }
    }

    // Each \listoverride starts a new entry; words before the first one are ignored. \ls here
    // names the entry, not a paragraph's list, because the table destination claims it.
    void listOverrideWord(Word word, int param) {
        if (word == Word::ListOverrideEntry)
            overrides_.emplace_back();
        if (overrides_.empty())
            return;
        Override& entry = overrides_.back();
        switch (word) {
            case Word::ListId:
                entry.listId = param;
                break;
            case Word::ListOverride:
                entry.ls = std::max(param, 0);
                break;
            case Word::LfoLevel:
                // At most nine level entries per override.
                if (entry.levels.size() < 9)
                    entry.levels.emplace_back();
                break;
            case Word::ListOverrideStartAt:
                if (!entry.levels.empty())
                    entry.levels.back().restart = true;
                break;
            case Word::LevelStartAt:
                if (!entry.levels.empty())
                    entry.levels.back().start = std::clamp(param, 0, 32767);
                break;
            default:
                break;
        }
    }

    // Clamps distances and positions to plus or minus 31680.
    static int twips(int value) { return std::clamp(value, -31680, 31680); }

    // Reads one font entry's words. \fN commits the previous entry first, so entries without a ';'
    // are still kept.
    void fontTableWord(std::string_view name, Word word, int param) {
        switch (word) {
            case Word::Font:
                commitFont();
                fontNumber_ = param;
                fontCharset_ = -1;
                fontCpg_ = 0;
                fontFamily_.clear();
                fontName_.clear();
                fontNameText_.clear();
                break;
            case Word::Charset:
                fontCharset_ = param;
                break;
            case Word::FontFamily:
                // The family is the word's own name, "froman" and so on.
                fontFamily_ = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
                break;
            // The bytes gathered so far are decoded in the font's code page before the Unicode
            // character is added, so they keep their order; the fallback bytes that follow are
            // then dropped through skip_.
            case Word::Unicode: {
                // Names outside the font's code page: bytes so far, then the character.
                const int cp = fontCpg_ > 0 ? fontCpg_ : codepageForCharset(fontCharset_);
                codepage(cp != 0 ? cp : model_.documentCodepage)
                    .appendDecoded(fontNameText_, fontName_.constData(), fontName_.size());
                fontName_.clear();
                const int code = std::clamp(param, -32768, 65535);
                fontNameText_ += QChar(static_cast<char16_t>(code < 0 ? code + 65536 : code));
                skip_ = cur_.uc;
                break;
            }
            case Word::Cpg:
                fontCpg_ = param;
                break;
            default:
                break;
        }
    }

    // Reads the words inside \pict. A format word records its name and parameter, so \wmetafile8
    // gives kind "wmetafile" with kindParam 8. Sizes cannot be negative and scales stay within
    // 1-1000 percent.
    void pictureWord(Word word, int param) {
        Picture& pict = model_.pictures[cur_.picture];
        auto setKind = [&](const char* kind) {
            pict.kind = kind;
            pict.kindParam = param;
        };
        switch (word) {
            case Word::PngBlip:
                setKind("pngblip");
                break;
            case Word::JpegBlip:
                setKind("jpegblip");
                break;
            case Word::EmfBlip:
                setKind("emfblip");
                break;
            case Word::WMetafile:
                setKind("wmetafile");
                break;
            case Word::MacPict:
                setKind("macpict");
                break;
            case Word::PmMetafile:
                setKind("pmmetafile");
                break;
            case Word::DiBitmap:
                setKind("dibitmap");
                break;
            case Word::WBitmap:
                setKind("wbitmap");
                break;
            case Word::PicW:
                pict.picw = std::max(param, 0);
                break;
            case Word::PicH:
                pict.pich = std::max(param, 0);
                break;
            case Word::PicWGoal:
                pict.picwGoal = std::max(param, 0);
                break;
            case Word::PicHGoal:
                pict.pichGoal = std::max(param, 0);
                break;
            case Word::PicScaleX:
                pict.scaleX = std::clamp(param, 1, 1000);
                break;
            case Word::PicScaleY:
                pict.scaleY = std::clamp(param, 1, 1000);
                break;
            default:
                break;
        }
    }

    // Builds list definitions. Each \list starts one with id 0 until its \listid; it takes at most
    // nine \listlevel entries, and level words apply to the last of them.
    void listTableWord(Word word, int param) {
        switch (word) {
            case Word::List:
                listDefs_.emplace_back(0, std::vector<ListLevel>());
                break;
            case Word::ListLevelDef:
                if (!listDefs_.empty() && listDefs_.back().second.size() < 9) {
                    listDefs_.back().second.emplace_back();
                }
                break;
            case Word::LevelNfc:
                if (!listDefs_.empty() && !listDefs_.back().second.empty()) {
                    listDefs_.back().second.back().kind = kindForNfc(param);
                }
                break;
            case Word::LevelStartAt:
                if (!listDefs_.empty() && !listDefs_.back().second.empty())
                    listDefs_.back().second.back().start = std::clamp(param, 0, 32767);
                break;
            case Word::Font:
                if (!listDefs_.empty() && !listDefs_.back().second.empty())
                    listDefs_.back().second.back().font = param;
                break;
            // The number text is read as raw bytes in its own destination and cut to length by
            // commitLevelText when its group closes.
            case Word::LevelText:
                numberText_.clear();
                cur_.owner = Owner::LevelText;
                enterDestination(Dest::LevelText);
                break;
            case Word::ListId:
                if (!listDefs_.empty())
                    listDefs_.back().first = param;
                break;
            default:
                break;
        }
    }

    // Reads the words inside \pn, changing the \pn group's ParaState; closeGroup copies the
    // numbering fields up when that group ends.
    void pnWord(Word word, int param) {
        ListKind& kind = cur_.para.pnKind;
        switch (word) {
            case Word::PnBullet:
                kind = ListKind::Bullet;
                break;
            case Word::PnBody:
                // Only sets a kind when none is set; \pn itself already set Decimal.
                if (kind == ListKind::None)
                    kind = ListKind::Decimal;
                break;
            case Word::PnDecimal:
                kind = ListKind::Decimal;
                break;
            case Word::PnLowerAlpha:
                kind = ListKind::LowerAlpha;
                break;
            case Word::PnUpperAlpha:
                kind = ListKind::UpperAlpha;
                break;
            case Word::PnLowerRoman:
                kind = ListKind::LowerRoman;
                break;
            case Word::PnUpperRoman:
                kind = ListKind::UpperRoman;
                break;
            case Word::PnStart:
                cur_.para.pnStart = std::max(param, 0);
                break;
            case Word::PnLevel:
                // \pnlvl takes levels 1-9; 0 stays for body and bullet paragraphs.
                cur_.para.pnLevel = std::clamp(param, 1, 9);
                break;
            case Word::PnContinues:
                cur_.para.pnContinues = true;
                break;
            case Word::PnFont:
                cur_.para.pnFont = param;
                break;
            case Word::PnTextBefore:
            case Word::PnTextAfter:
                numberText_.clear();
                // The text group's owner tells closeGroup whether it is the text before or after
                // the number; both land in the \pn group's state.
                cur_.owner = word == Word::PnTextBefore ? Owner::PnTextBefore : Owner::PnTextAfter;
                enterDestination(Dest::PnText);
                break;
            default:
                break;
        }
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    const BlockSink* sink_;
    bool done_ = false;
    // Set by \*, consumed by the next control word, cancelled by a brace.
    bool star_ = false;
    int skip_ = 0;          // \uN fallback characters still to drop
    int overflow_ = 0;      // groups opened past the depth limit
    // Holds the value overflow_ had when a deep group was marked skipped; ignoring() is true until
    // that group closes.
    int overflowSkip_ = 0;  // of those, the one whose destination is skipped (0 none)
    bool pageBreakPending_ = false;
    // A hex digit waiting for its pair, or -1.
    int nibble_ = -1;
    // Counts \chftn words, numbering footnotes from 1.
    int footnotes_ = 0;
    TabKind tabKind_ = TabKind::Left;  // of the next \tx

    Model model_;
    Group cur_;
    std::vector<Group> stack_;
    // Raw text bytes not yet decoded.
    QByteArray pending_;
    // Reused by flush for each decoded piece.
    QString decoded_;
    std::map<int, Codepage> codepages_;

    // The paragraph being read; replaced by a fresh one each time it is stored.
    Paragraph para_;
    Cell cell_;
    // True when \par has put a paragraph into cell_ before its \cell, so finishRow still closes
    // that cell.
    bool cellOpen_ = false;
    std::vector<Cell> cells_;
    // The \cellx boundaries and merge bits of the current row definition, copied into each Row.
    std::vector<int> cellRight_;
    std::vector<std::uint8_t> cellMerge_;
    std::uint8_t nextCellMerge_ = kMergeNone;
    // Gives each settled paragraph its list number, in document order.
    ListNumbering numbering_;

    int fontNumber_ = -1;
    int fontCharset_ = -1;
    int fontCpg_ = 0;
    // Undecoded name bytes of the font entry being read.
    QByteArray fontName_;
    QByteArray fontFamily_;
    QString fontNameText_;
    bool colorSet_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;

    // List definitions in table order, each with its \listid and up to nine levels.
    std::vector<std::pair<int, std::vector<ListLevel>>> listDefs_;  // listid, levels
    QString numberText_;  // \leveltext, \pntxtb or \pntxta being read
    // An entry of the override table and its levels' restarts.
    struct Override {
        int ls = 0;
        int listId = 0;
        struct Level {
            bool restart = false;
            // -1 when the override gives no start, so the list's own start stays.
            int start = -1;
        };
        std::vector<Level> levels;
    };
    std::vector<Override> overrides_;
};

}  // namespace

// \picw and \pich are pixels for bitmaps; the goal sizes are twips.
int Picture::displayWidthTwips() const {
    // Bitmaps give \picw in pixels, taken at 15 twips each when there is no goal size. \picw100
    // with \picscalex50 and no goal gives 15 × 100 × 50 / 100 = 750 twips; the result never
    // exceeds 126720.
    const long long base = picwGoal > 0 ? picwGoal : 15LL * picw;
    return static_cast<int>(std::min<long long>(base * scaleX / 100, 31680 * 4));
}

int Picture::displayHeightTwips() const {
    const long long base = pichGoal > 0 ? pichGoal : 15LL * pich;
    return static_cast<int>(std::min<long long>(base * scaleY / 100, 31680 * 4));
}

// nullptr for a number the font table does not define.
const Font* Model::font(int number) const {
    const auto found = fonts.find(number);
    return found == fonts.end() ? nullptr : &found->second;
}

// Index 0, indices outside the table and entries left automatic all give nullptr, so \cf0 means
// the default colour.
const QColor* Model::color(int index) const {
    if (index <= 0 || static_cast<std::size_t>(index) >= colors.size())
        return nullptr;
    return colors[index].isValid() ? &colors[index] : nullptr;
}

// Finds the first override with the paragraph's \ls number; a paragraph without \ls, or one naming
// no override, gets nullptr.
const ListLevels* Model::listOverride(const ParaState& para) const {
    if (para.listOverride < 0)
        return nullptr;
    for (const ListLevels& list : lists) {
        if (list.overrideNumber == para.listOverride)
            return &list;
    }
    return nullptr;
}

// A fixed three-byte prefix, when present, is dropped; then the bytes must begin with "{\rtf".
bool looksLikeRtf(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return view.startsWith("{\\rtf");
}

// The model built here is discarded; the sink has already received every block, and sourceBytes is
// not set.
void parse(const QByteArray& bytes, const BlockSink& sink) {
    Parser(bytes, &sink).run();
}

Model parse(const QByteArray& bytes) {
    Model model = Parser(bytes, nullptr).run();
    model.sourceBytes = bytes.size();
    return model;
}

// Reads the bytes as UTF-8; if that fails, the whole input is decoded again in code page 1252.
// Each line becomes one paragraph block, an empty block for an empty line.
Model parsePlainText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(view);
    if (utf8.hasError()) {
        text.clear();
        Codepage(1252).appendDecoded(text, view.data(), view.size());
    }
    Model model;
    qsizetype start = 0;
    auto addLine = [&](qsizetype end) {
        Block block;
        QString line = text.mid(start, end - start);
        // Control characters other than tab are removed from each line.
        line.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
        if (!line.isEmpty())
            block.paragraph.runs.push_back(Run{line, CharState(), -1, -1});
        model.blocks.push_back(std::move(block));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Lines end at LF, CR, CR LF or U+2029. A final line ending adds no extra block:
        // "a\r\nb\n" gives two blocks, and empty input gives none.
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            addLine(i);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        addLine(text.size());
    return model;
}

}  // namespace vantor::richtext::rtf

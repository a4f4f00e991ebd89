#pragma once
// Format properties the reader sets so that the writer can give back what
// Qt cannot show or edit: a picture's original bytes and kind, groups kept
// verbatim (embedded objects, drawing shapes, footnotes, comments),
// instructions of fields other than links, fonts' families and character
// sets, and the shape of tables.

#include <QTextFormat>

namespace vantor::richtext::rtf {

enum FormatProperty {
    kPictureData = QTextFormat::UserProperty + 0x5200,  // QByteArray
    kPictureKind,                                       // QByteArray: "pngblip", "wmetafile", ...
    kPictureKindParam,                                  // int: the kind word's number, -1 none
    kPictureSourceWidth,                                // int: \picw
    kPictureSourceHeight,                               // int: \pich
    kRawGroup,                                          // QByteArray: the group as read
    kFieldInstruction,                                  // QString
    // Lists: the number text of the level as the file gave it (U+0000-U+0008
    // stand for the numbers of levels 1-9), the first number, and the file's
    // list the level belongs to (levels of one list share it).
    kListLevelText,  // QString
    kListStart,      // int
    kListGroup,      // int
    // The root frame's: groups the control cannot show (headers, footers),
    // written back as read.
    kKeptGroups,  // QByteArray
    kHiddenText,  // QString: the text of a hidden-text object
    // The root frame's: each font's family and character set as the font
    // table gave them, by name ("Symbol" -> "\\ftech\\fcharset2").
    kFontTable,  // QVariantMap of QByteArray
    // Text written back as kRawGroup when it still reads kRawText (a
    // footnote's automatic number); with kFootnoteText, the footnote's own text.
    kRawText,       // QString
    kFootnoteText,  // QString
    // The paragraph Qt keeps before a table that starts the document.
    kLeadingBlock,  // bool
    // A table's rows as read: each row's cell count and right edges (twips),
    // for rows shorter than the table and edges Qt's columns cannot hold.
    kTableRowCells,   // QVariantList of int
    kTableRowRights,  // QVariantList of QVariantList of int
};

// Hidden text (\v) sits in the document as an object of no size.
inline constexpr int kHiddenTextObject = QTextFormat::UserObject + 1;

// The shared stand-in image for pictures Qt cannot decode.
inline constexpr char kPlaceholderName[] = "rtf-placeholder:";

}  // namespace vantor::richtext::rtf

#pragma once
// Format properties the reader sets so that the writer can give back what
// Qt cannot show or edit: a picture's original bytes and kind, groups kept
// verbatim (embedded objects, drawing shapes), and instructions of fields
// other than links.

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
};

// Hidden text (\v) sits in the document as an object of no size.
inline constexpr int kHiddenTextObject = QTextFormat::UserObject + 1;

// The shared stand-in image for pictures Qt cannot decode.
inline constexpr char kPlaceholderName[] = "rtf-placeholder:";

}  // namespace vantor::richtext::rtf

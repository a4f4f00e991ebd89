#pragma once
// The redirect page written for a link that carries an anchor ("#page=2"): the
// browser is sent to the target with its anchor, which a plain file: link to a
// PDF cannot do on its own. One line per entry of redirectPageLines(), each
// ended by CR LF, UTF-8 as the page's charset line says.
//
// Full form (27 lines): header, refresh and script lines pointing at the
// slashed target + anchor, the "Legally Confidential" banner, the client line,
// link styles, the visible link (target with its backslashes kept) and the
// closing line naming the anchor. Short form (23 lines, the editor's): no
// banner lines and no closing line; the client line asks to click the link.

#include <QString>
#include <QStringList>
#include <filesystem>

namespace vantor::richtext {

// A link text split at its '#': the target before it, the anchor from it to
// the end. Without '#' the link is not anchored and the anchor is empty.
struct LinkParts {
    QString target;
    QString anchor;
    bool anchored = false;
    bool operator==(const LinkParts&) const = default;
};

// Splits at the first '#', as a URL's fragment begins there; any later '#'
// stays part of the anchor.
LinkParts splitLink(const QString& linkText);

// The target with every backslash turned into '/'.
QString slashedTarget(const LinkParts& parts);

enum class PageForm { Full, Short };

struct RedirectPageOptions {
    PageForm form = PageForm::Full;
    QString clientName;               // full form's client line
    QString linkTarget = "iframe_a";  // the visible link's target attribute
};

// Whether the target may go into a page: an http, https, file or mailto
// address, or a path. Anything else (javascript:, data:, ...) would run or
// show what a notes file chose.
bool pageTargetAllowed(const LinkParts& parts);

// The page's lines without line ends. Link texts come from notes files that
// may have been made elsewhere: quotes and angle brackets are percent-encoded
// in addresses, '&' written as a reference in attributes, the script's
// address escaped as a JavaScript string and markup characters escaped in
// shown text, so no link or client name can end an attribute, a string or
// the script, or open a tag. Ordinary addresses are written unchanged.
// Throws std::invalid_argument, with a message for the user, for a target
// pageTargetAllowed() refuses.
QStringList redirectPageLines(const LinkParts& parts, const RedirectPageOptions& options);

// Writes the lines, each ended by CR LF, replacing the file. Throws
// vantor::FileError when it cannot be written (drive R: missing, no rights).
void writeRedirectPage(const std::filesystem::path& path, const QStringList& lines);

}  // namespace vantor::richtext

/*
 * Builds and writes the HTML redirect page for an anchored link. splitLink() and slashedTarget()
 * prepare the target, and pageTargetAllowed() gates it by the scheme that schemeOf() reads.
 * redirectPageLines() then assembles the page: each address goes through addressForPage() and then
 * the attribute or script step, and each shown text goes through shownText(). writeRedirectPage()
 * joins the lines with CR LF as UTF-8 and hands the bytes to the store, which replaces the file.
 */
#include "richtext/RedirectPage.h"

#include <stdexcept>

#include "platform/Errors.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"

namespace vantor::richtext {

namespace {

// Keeps an address inside its double-quoted attribute or script string.
QString addressForPage(const QString& address) {
    // Percent-encodes only the three characters that could close a double-quoted value or open a
    // tag. Every other character, '%' included, is copied as is, so a"b becomes a%22b.
    QString out;
    out.reserve(address.size());
    for (const QChar c : address) {
        if (c == u'"') {
            out += QStringLiteral("%22");
        } else if (c == u'<') {
            out += QStringLiteral("%3C");
        } else if (c == u'>') {
            out += QStringLiteral("%3E");
        } else {
            out += c;
        }
    }
    return out;
}

// In an attribute the browser reads character references first: "&#58;"
// would be a colon by the time it looks for a scheme.
QString addressForAttribute(const QString& address) {
    // Quotes and brackets are already percent-encoded here, so only '&' is left to write as a
    // reference: "a&b" becomes "a&amp;b", which the browser reads back as "a&b".
    QString out = addressForPage(address);
    out.replace(u'&', QStringLiteral("&amp;"));
    return out;
}

// A JavaScript string literal's inside: nothing can end the string or the
// script element, and a trailing backslash escapes nothing.
QString addressForScript(const QString& address) {
    QString out;
    for (const QChar c : addressForPage(address)) {
        const char16_t u = c.unicode();
        // A backslash, quote or apostrophe gets a backslash before it, so C:\x is written as C:\\x
        // and the string yields the single backslash again.
        if (u == u'\\' || u == u'"' || u == u'\'') {
            out += u'\\';
            out += c;
        } else if (u == u'<' || u == u'>') {
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x7F) {
            out += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// Escapes '<', '>', '&' and '"' with Qt's HTML escaping for text shown in the body.
QString shownText(const QString& text) {
    return text.toHtmlEscaped();
}

// The scheme a browser would see at the start of the target, lower-cased;
// empty for a path (one letter before the colon is a drive).
QString schemeOf(const QString& target) {
    QString seen;
    for (const QChar c : target) {
        // Browsers skip blanks and controls in front, and tabs and line
        // breaks anywhere.
        if ((seen.isEmpty() && c.unicode() <= 0x20) || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c == u':')
            return seen.size() >= 2 ? seen.toLower() : QString();
        if (c == u'/' || c == u'\\' || c == u'?' || c == u'#')
            return {};
        seen += c;
    }
    return {};
}

}  // namespace

bool pageTargetAllowed(const LinkParts& parts) {
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("file"), QStringLiteral("mailto")};
    const QString scheme = schemeOf(parts.target);
    // An empty scheme counts as a path and passes. "data:text/html,x" yields "data", which is not
    // in the list.
    return scheme.isEmpty() || allowed.contains(scheme);
}

LinkParts splitLink(const QString& linkText) {
    const qsizetype hash = linkText.indexOf(u'#');
    if (hash < 0) {
        return LinkParts{linkText, {}, false};
    }
    return LinkParts{linkText.left(hash), linkText.mid(hash), true};
}

QString slashedTarget(const LinkParts& parts) {
    QString slashed = parts.target;
    // Only backslashes change: C:\docs\a.pdf becomes C:/docs/a.pdf.
    slashed.replace(u'\\', u'/');
    return slashed;
}

QStringList redirectPageLines(const LinkParts& parts, const RedirectPageOptions& options) {
    // The check comes before any line is built, so a refused target yields an exception and no
    // page. The message is for the user, so the target appears there unescaped.
    if (!pageTargetAllowed(parts)) {
        throw std::invalid_argument(
            QStringLiteral("The link \"%1\" is not written into a page: only http, https, file "
                           "and mailto links are.")
                .arg(parts.target)
                .toStdString());
    }
    const bool full = options.form == PageForm::Full;
    // The refresh line and the script both use this slashed form. The visible link further down
    // keeps the target's own backslashes.
    const QString redirectTo = slashedTarget(parts) + parts.anchor;

    QStringList lines;
    // The refresh meta and the script are in every form, and both send the browser on at once.
    // Everything after them is only what shows while it goes.
    lines << "<html>"
          << "<head>"
          << "<meta charset=\"UTF-8\">"
          << "<meta http-equiv=\"refresh\" content=\"0; url=" + addressForAttribute(redirectTo) +
                 "\">"
          << "<script type=\"text/javascript\">"
          << "window.location.href = \"" + addressForScript(redirectTo) + "\""
          << "</script>"
          << "<title>Vantorwick - Created !!!!</title>"
          << "</head>"
          << "<body style=\"background-color:white;\">";
    // Only the full form carries the banner. The short form goes straight to the line asking for a
    // click.
    if (full) {
        lines << "<font size=\"5\">"
              << "<h1 style=\"color:Red;\">Legally Confidential</h1>"
              << "<p></p>";
    }
    lines << "<font size=\"4\">";
    if (full) {
        // The client name is escaped like all shown text. The short form names the anchor instead.
        lines << "<h2 style=\"color:blue;\">Client: " + shownText(options.clientName) + "</h3>";
    } else {
        lines << "<h2 style=\"color:blue;\">Please Click The Link Below To Display " +
                     shownText(parts.anchor) + "</h3>";
    }
    // The href joins the unslashed target and the anchor. options.linkTarget goes into the target
    // attribute as given.
    lines << "<hr>"
          << "<p></p>"
          << "<style>"
          << "a:link {color: Red; background-color: transparent; text-decoration: none;}"
          << "a:visited {color: BlueViolet; background-color: transparent; text-decoration: "
             "none;}"
          << "a:hover {color: green; background-color: transparent; text-decoration: underline;}"
          << "</style>"
          << "<a href=\"" + addressForAttribute(parts.target + parts.anchor) + "\" target=\"" +
                 options.linkTarget + "\">" + shownText(parts.target) + "</a>"
          << "<p></p>";
    // Only the full form has the closing line naming the anchor.
    if (full) {
        lines << "Click on the above link to goto \"" + shownText(parts.anchor) + "\"";
    }
    lines << "</body>"
          << "</html>";
    return lines;
}

void writeRedirectPage(const std::filesystem::path& path, const QStringList& lines) {
    QByteArray bytes;
    // Each line, the last one included, is encoded to UTF-8 separately and followed by CR LF.
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // The store replaces the whole file. Any error it throws passes on to the caller.
    store::replaceWholeFile(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace vantor::richtext

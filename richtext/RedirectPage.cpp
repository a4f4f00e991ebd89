#include "richtext/RedirectPage.h"

#include <QSaveFile>

#include "platform/Errors.h"

namespace vantor::richtext {

namespace {

// Keeps an address inside its double-quoted attribute or script string.
QString addressForPage(const QString& address) {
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

QString shownText(const QString& text) {
    return text.toHtmlEscaped();
}

}  // namespace

LinkParts splitLink(const QString& linkText) {
    const qsizetype hash = linkText.indexOf(u'#');
    if (hash < 0) {
        return LinkParts{linkText, {}, false};
    }
    return LinkParts{linkText.left(hash), linkText.mid(hash), true};
}

QString slashedTarget(const LinkParts& parts) {
    QString slashed = parts.target;
    slashed.replace(u'\\', u'/');
    return slashed;
}

QStringList redirectPageLines(const LinkParts& parts, const RedirectPageOptions& options) {
    const bool full = options.form == PageForm::Full;
    const QString redirectAddress = addressForPage(slashedTarget(parts) + parts.anchor);

    QStringList lines;
    lines << "<html>"
          << "<head>"
          << "<meta charset=\"UTF-8\">"
          << "<meta http-equiv=\"refresh\" content=\"0; url=" + redirectAddress + "\">"
          << "<script type=\"text/javascript\">"
          << "window.location.href = \"" + redirectAddress + "\""
          << "</script>"
          << "<title>Vantorwick - Created !!!!</title>"
          << "</head>"
          << "<body style=\"background-color:white;\">";
    if (full) {
        lines << "<font size=\"5\">"
              << "<h1 style=\"color:Red;\">Legally Confidential</h1>"
              << "<p></p>";
    }
    lines << "<font size=\"4\">";
    if (full) {
        lines << "<h2 style=\"color:blue;\">Client: " + shownText(options.clientName) + "</h3>";
    } else {
        lines << "<h2 style=\"color:blue;\">Please Click The Link Below To Display " +
                     shownText(parts.anchor) + "</h3>";
    }
    lines << "<hr>"
          << "<p></p>"
          << "<style>"
          << "a:link {color: Red; background-color: transparent; text-decoration: none;}"
          << "a:visited {color: BlueViolet; background-color: transparent; text-decoration: "
             "none;}"
          << "a:hover {color: green; background-color: transparent; text-decoration: underline;}"
          << "</style>"
          << "<a href=\"" + addressForPage(parts.target + parts.anchor) + "\" target=\"" +
                 options.linkTarget + "\">" + shownText(parts.target) + "</a>"
          << "<p></p>";
    if (full) {
        lines << "Click on the above link to goto \"" + shownText(parts.anchor) + "\"";
    }
    lines << "</body>"
          << "</html>";
    return lines;
}

void writeRedirectPage(const std::filesystem::path& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw FileError("write", path, file.errorString().toStdString());
    }
}

}  // namespace vantor::richtext

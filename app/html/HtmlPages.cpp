/*
 * Turns record lists and notes into UTF-8 HTML lines, writes them, and keeps a folder's page
 * listing. clientPageLines drives the work: pageHead starts the page, and one Linker resolves each
 * record's system path and makes its href. htmlEscaped and paragraphOpening turn titles and notes
 * lines into text and coloured paragraphs. pageBytes and writePage put the lines on disk under the
 * folder's lock. htmlPagesIn, writeHtmlListing and readHtmlListing make and read the listing that
 * mainMenuLines turns into the menu page.
 */
#include "app/html/HtmlPages.h"

#include <QStringBuilder>
#include <QUrl>
#include <algorithm>
#include <array>
#include <map>
#include <system_error>

#include "platform/Errors.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"

namespace vantor::app {

namespace {

// The page head: charset, a viewport for phones, and one small style block
// (the link colours of the page, a readable column, and clean printing).
QStringList pageHead(const char* linkColour, const char* hoverColour) {
    return {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html lang=\"en\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
        QStringLiteral("<title>Vantorwick - Created !!!!</title>"),
        QStringLiteral("<style>"),
        QStringLiteral("body {font-family: \"Times New Roman\", serif; font-size: 1.25em; "
                       "max-width: 50em; margin: 0 auto; padding: 0.5em;}"),
        QStringLiteral("p {overflow-wrap: anywhere;}"),
        QStringLiteral("a:link {color: %1; background-color: transparent; text-decoration: none;}")
            .arg(QLatin1String(linkColour)),
        QStringLiteral("a:visited {color: BlueViolet; background-color: transparent; "
                       "text-decoration: none;}"),
        QStringLiteral("a:hover {color: %1; background-color: transparent; "
                       "text-decoration: underline;}")
            .arg(QLatin1String(hoverColour)),
        QStringLiteral("@media print {body {font-size: 12pt; max-width: none; padding: 0;} "
                       "a:link, a:visited {text-decoration: underline;} "
                       "h1, h2 {break-after: avoid;} p {break-inside: avoid;}}"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body style=\"background-color:white;\">"),
        QStringLiteral("<h1 style=\"color:Red;\">Legally Confidential</h1>"),
        QStringLiteral("<p></p>"),
    };
}

// `keep` lists the bytes left as they are; everything outside the unreserved set is encoded as
// UTF-8 percent escapes.
QString percentEncoded(const QString& text, const QByteArray& keep) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// Lexical only. The relative path is empty when the two cannot be related (for example different
// roots), and starts with ".." when the path lies outside. A path equal to the folder gives ".",
// which counts as inside.
bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Follows the parts that exist to their real form. On any error it falls back to the path as
// given, so a path that cannot be inspected still compares lexically.
fs::path normalised(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path : canonical).lexically_normal();
}

// A letter then a colon, as in "R:" or "c:\x"; a text of one character is never a drive.
bool startsWithDrive(const QString& text) {
    return text.size() >= 2 && text[1] == u':' && text[0].isLetter();
}

}  // namespace

QString htmlEscaped(const QString& text) {
    const auto needsEscape = [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' ||
               (c.unicode() < 0x20 && c != u'\t');
    };
    // Most text has nothing to escape: it is shared, not copied.
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return text;
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    // plainFrom marks the first character not yet copied. Each special character first flushes the
    // run before it, then writes its replacement. Example: "a<b & 'c'" becomes "a&lt;b &amp;
    // &#39;c&#39;".
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!needsEscape(c))
            continue;
        escaped += QStringView(text).mid(plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c.unicode()) {
            case '&':
                escaped += QLatin1String("&amp;");
                break;
            case '<':
                escaped += QLatin1String("&lt;");
                break;
            case '>':
                escaped += QLatin1String("&gt;");
                break;
            case '"':
                escaped += QLatin1String("&quot;");
                break;
            case '\'':
                escaped += QLatin1String("&#39;");
                break;
            default:
                // Controls other than tab have no place in a page.
                escaped += u' ';
        }
    }
    // The run after the last special character, which is empty when the text ends in one.
    escaped += QStringView(text).mid(plainFrom);
    return escaped;
}

QString paragraphOpening(const QColor& colour) {
    struct Entry {
        QRgb rgb;
        const char* name;
    };
    // The colours the notes' colour menus give, by their red, green, blue.
    static constexpr std::array<Entry, 18> table{{
        {0x000000, "Black"},
        {0xFF0000, "Red"},
        {0x008000, "Green"},
        {0x808000, "Olive"},
        {0x00FF00, "LightGreen"},
        {0xFFFF00, "Yellow"},
        {0x000080, "Navy"},
        {0x800080, "Purple"},
        {0x008080, "Teal"},
        {0x808080, "Grey"},
        {0xA0A0A4, "LightGrey"},
        {0xC0C0C0, "Silver"},
        {0xC0DCC0, "LightGreen"},
        {0xA6CAF0, "SkyBlue"},
        {0xFFFBF0, "Beige"},
        {0x0000FF, "Blue"},
        {0xFF00FF, "Fuchsia"},
        {0x00FFFF, "Aqua"},
    }};
    // Made once: a page asks for one per notes line.
    static const std::array<QString, table.size()> openings = [] {
        // Built in table order, so openings[i] always belongs to table[i].
        std::array<QString, table.size()> made;
        for (std::size_t i = 0; i < table.size(); ++i)
            made[i] = QStringLiteral("<p style=\"color:%1;\">").arg(QLatin1String(table[i].name));
        return made;
    }();
    if (colour.isValid()) {
        // Alpha is dropped. Example: QColor(255, 0, 0) gives 0xFFFF0000, masked to 0xFF0000, which
        // matches Red.
        const QRgb rgb = colour.rgb() & 0xFFFFFF;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].rgb == rgb)
                return openings[i];
        }
    }
    // Invalid colours and colours not in the table both open a Black paragraph.
    return openings[0];
}

namespace {

// Makes the hrefs of one page. Folders are resolved (letter case, drive R:)
// and made canonical once each, as a page links many files of few folders.
class Linker {
public:
    // Both folders are normalised once. Relative links are used only when the page folder is the
    // product folder or lies inside it.
    explicit Linker(const PagePlace& place)
        : place_(place),
          product_(normalised(place.productFolder)),
          page_(normalised(place.pageFolder)),
          relativeLinks_(page_ == product_ || isInside(page_, product_)) {}

    // Example: page /p/Case and product /p. /p/Case/Docs/a b.pdf gives "Docs/a%20b.pdf" and
    // /p/Other/x.pdf gives "../Other/x.pdf". A file outside /p gets platform::fileUrl.
    QString href(const fs::path& file) const {
        const fs::path target = file.lexically_normal();
        if (relativeLinks_ && isInside(target, product_))
            return percentEncoded(
                QString::fromStdString(target.lexically_relative(page_).generic_string()), "/");
        return QString::fromStdString(platform::fileUrl(target));
    }

    // A path as the system writes it, as a local path.
    fs::path resolve(const QString& systemPath) {
        // cut is -1 when there is no separator; then the whole text is the name and the folder is
        // empty. Example: "R:\Case\Letter.pdf" has cut 7, folder "R:\Case\" and name "Letter.pdf".
        const qsizetype cut = std::max(systemPath.lastIndexOf(u'\\'), systemPath.lastIndexOf(u'/'));
        const QString name = systemPath.mid(cut + 1);
        // A text ending in a separator, ".", or ".." has no file name to look up, so it is
        // resolved whole and not cached.
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            return normalised(platform::resolveSystemPath(
                systemPath.toStdString(), place_.workingFolder, place_.productFolder, &entries_));
        const std::string folder = systemPath.left(cut + 1).toStdString();
        auto known = folders_.find(folder);
        // The cache key is the folder text as spelt, so each distinct spelling is resolved and
        // made canonical once per Linker.
        if (known == folders_.end()) {
            const fs::path local =
                folder.empty() ? place_.workingFolder
                               : platform::resolveSystemPath(folder, place_.workingFolder,
                                                             place_.productFolder, &entries_);
            known = folders_.emplace(folder, normalised(local)).first;
        }
        // Another letter case, or no such file (then linked as spelt).
        const std::string spelt = name.toStdString();
        // When the folder index yields an entry it is used as found; otherwise the name is
        // appended as written.
        const auto entry = entries_.find(known->second, spelt);
        return entry ? *entry : known->second / spelt;
    }

    QString documentHref(const QString& folder, const QString& fileName) {
        return href(resolve(folder + fileName));
    }

    QString notesLinkHref(const QString& linkAfterScheme) {
        const qsizetype hash = linkAfterScheme.indexOf(u'#');
        QString path = linkAfterScheme.left(hash < 0 ? linkAfterScheme.size() : hash);
        // Decoded before resolving so "%20" matches a real blank in a file name; href encodes the
        // result again.
        path = QUrl::fromPercentEncoding(path.toUtf8());
        // "///R:/Case/x.pdf" names a drive; "///home/x.pdf" a local path.
        qsizetype slashes = 0;
        // Example: "///R:/Case/Letter%201.pdf#page=2" decodes to "///R:/Case/Letter 1.pdf".
        // Skipping 3 slashes leaves "R:/Case/Letter 1.pdf", a drive. "///home/x.pdf" becomes
        // "/home/x.pdf".
        while (slashes < path.size() && (path[slashes] == u'/' || path[slashes] == u'\\'))
            ++slashes;
        if (startsWithDrive(path.mid(slashes)))
            path = path.mid(slashes);
        else if (slashes > 0)
            path = u'/' + path.mid(slashes);
        QString link = href(resolve(path));
        if (hash >= 0)
            link += u'#' + percentEncoded(linkAfterScheme.mid(hash + 1), "=&;:@!$'()*+,/?");
        return link;
    }

private:
    // A reference: a Linker must not outlive the PagePlace it was made from.
    const PagePlace& place_;
    fs::path product_;
    fs::path page_;
    bool relativeLinks_;
    std::map<std::string, fs::path> folders_;
    platform::FolderIndex entries_;  // each folder listed once per page
};

}  // namespace

// The file is made canonical here, because href itself only normalises lexically.
QString localHref(const fs::path& file, const PagePlace& place) {
    return Linker(place).href(normalised(file));
}

// Each free function makes a fresh Linker, so nothing is cached between calls. clientPageLines
// keeps one Linker for a whole page.
QString documentHref(const QString& folder, const QString& fileName, const PagePlace& place) {
    return Linker(place).documentHref(folder, fileName);
}

QString notesLinkHref(const QString& linkAfterScheme, const PagePlace& place) {
    return Linker(place).notesLinkHref(linkAfterScheme);
}

QStringList clientPageLines(const QString& clientName, const std::vector<PageRecord>& records,
                            bool includeNotes, const NotesReader& notes, const PagePlace& place) {
    // One Linker for the page, so each record's folder is resolved once however many documents and
    // notes files lie in it.
    Linker links(place);
    QStringList lines = pageHead("Red", "green");
    lines
        << QStringLiteral("<h2 style=\"color:blue;\">Client: %1</h2>").arg(htmlEscaped(clientName))
        << QStringLiteral("<hr>") << QStringLiteral("<p></p>");
    for (const PageRecord& record : records) {
        lines << QStringLiteral("<p>Record: <a href=\"%1\" target=\"iframe_a\">%2</a></p>")
                     .arg(htmlEscaped(links.documentHref(record.folder, record.fileName)),
                          htmlEscaped(record.title));
        lines << QStringLiteral(
            "<div style=\"text-align: center;\"><p style=\"color:Magenta;\">"
            "_______________________________</p></div>");
        if (!includeNotes)
            continue;
        // The notes file is the document's own path with ".txt" appended, resolved the same way.
        // Example: R:\Case\Letter.pdf becomes R:\Case\Letter.pdf.txt.
        const fs::path notesFile =
            links.resolve(record.folder + record.fileName + QStringLiteral(".txt"));
        for (const richtext::ColouredLine& line :
             notes(notesFile).value_or(std::vector<richtext::ColouredLine>{})) {
            // A notes line starting "file:" becomes a link. The text after those 5 characters is
            // used both for the href and for the shown text.
            if (line.text.startsWith(QLatin1String("file:"))) {
                const QString link = line.text.mid(5);
                lines << QStringLiteral("<p></p>")
                      << QStringLiteral("LINKED TO:-  <a href=\"%1\">%2</a>")
                             .arg(htmlEscaped(links.notesLinkHref(link)), htmlEscaped(link));
            } else {
                // QStringBuilder joins the three parts in one allocation.
                lines << paragraphOpening(line.colour) % htmlEscaped(line.text) %
                             QLatin1String("</p>");
            }
        }
        lines << QStringLiteral("<hr>") << QStringLiteral("<p></p>");
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

std::optional<std::vector<richtext::ColouredLine>> readNotesLines(const fs::path& notesFile) {
    // Only a missing file gives nothing; a file that exists is read and converted.
    if (!store::fileSystem().exists(notesFile))
        return std::nullopt;
    const std::string bytes = store::readWholeFile(notesFile);
    return richtext::rtfToColouredLines(QByteArray::fromStdString(bytes));
}

QStringList mainMenuLines(const QStringList& pageNames) {
    QStringList lines = pageHead("Black", "red");
    lines << QStringLiteral("<h2 style=\"color:blue;\">Client: </h2>") << QStringLiteral("<p></p>");
    for (const QString& name : pageNames) {
        // The menu page gets no link to itself, but its empty paragraph is still written.
        if (name != QLatin1String(kMainMenuPage)) {
            // Percent-encoded with nothing kept, so "Jo Smith.html" links as "Jo%20Smith.html",
            // relative to the menu's own folder.
            lines << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(htmlEscaped(percentEncoded(name, {})), htmlEscaped(name));
        }
        lines << QStringLiteral("<p></p>");
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QByteArray pageBytes(const QStringList& lines) {
    QByteArray bytes;
    // Counts UTF-16 units plus 2 per line for CR LF, and one eighth more is reserved for
    // multi-byte characters. Example: lines "a" and "bc" give 3 + 4 = 7. This is only a
    // reservation: the array still grows when UTF-8 needs more.
    qsizetype characters = 0;
    for (const QString& line : lines)
        characters += line.size() + 2;
    bytes.reserve(characters + characters / 8);
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void writePage(const fs::path& path, const QStringList& lines) {
    // The bytes are made before the lock is taken, so the lock covers only the write.
    const QByteArray bytes = pageBytes(lines);
    const store::FolderLock lock(store::folderOf(path));
    store::replaceWholeFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QStringList htmlPagesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // If the folder cannot be opened, the loop makes no pass and error is set; it is thrown after
    // the loop.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        // More than 5 characters, so a file named just ".html" is left out. An entry whose type
        // cannot be read is skipped rather than failing the listing.
        if (name.size() > 5 &&
            platform::equalsIgnoringCase(std::string_view(name).substr(name.size() - 5), ".html") &&
            entry.is_regular_file(typeError)) {
            names.push_back(name);
        }
    }
    if (error)
        throw FileError("list", folder, error.message());
    // Upper-case order, with the raw bytes breaking ties so the order is fixed. Example: "b.html",
    // "a.html", "A.html" sort to "A.html", "a.html", "b.html".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = platform::upperCase(a);
        const std::string ub = platform::upperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    QStringList pages;
    for (const std::string& name : names)
        pages << QString::fromStdString(name);
    return pages;
}

void writeHtmlListing(const fs::path& folder) {
    // Both files are written under the folder's lock, as every file of a
    // case folder is, and the listing names the pages as they are meanwhile.
    const store::FolderLock lock(folder);
    // The batch file holds exactly the one command line.
    store::writeLines(platform::fileInFolder(folder, kCreateHtmlListBatch),
                      {kCreateHtmlListCommand});
    // The listing holds htmlPagesIn's names, one per line, including the menu page when it exists;
    // mainMenuLines skips it.
    std::vector<std::string> names;
    for (const QString& name : htmlPagesIn(folder))
        names.push_back(name.toStdString());
    store::writeLines(platform::fileInFolder(folder, kHtmlListing), names);
}

std::optional<QStringList> readHtmlListing(const fs::path& folder) {
    // The listing is found under any letter case of its name.
    const auto listing = platform::findEntryIgnoringCase(folder, kHtmlListing);
    if (!listing)
        return std::nullopt;
    QStringList names;
    for (const std::string& line : store::splitLines(store::readWholeFile(*listing)))
        names << QString::fromStdString(line);
    return names;
}

}  // namespace vantor::app

#pragma once
// The HTML pages the main program writes: a client's link page (the records'
// documents, optionally with their notes as coloured paragraphs) and the menu
// page over every page of the folder; and the file links put into notes.
//
// Pages are HTML5 in UTF-8, which their meta line declares; every line ends
// in CR LF. Record data never becomes markup: shown text is escaped, and a
// link target is a URL. A document inside the product folder is linked
// relative to the page, so pages keep working wherever the drive is mounted
// (or on Windows); a document elsewhere gets a file:// URL.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "richtext/Rtf.h"

namespace vantor::app {

namespace fs = std::filesystem;

// Text for an element or a double-quoted attribute: & < > " ' escaped.
QString htmlEscaped(const QString& text);

// The opening of the paragraph written for a notes line of this colour
// (invalid: the automatic colour): `<p style="color:Red;">`.
QString paragraphOpening(const QColor& colour);

// Where links point from a page: the page's own folder and the product
// folder (drive R:), both local and absolute.
struct PagePlace {
    fs::path pageFolder;
    fs::path productFolder;
    fs::path workingFolder;  // relative system paths start here
};

// The href of a local file: relative to the page when both lie inside the
// product folder, else a file:// URL. Percent-encoded either way.
QString localHref(const fs::path& file, const PagePlace& place);

// The href of a document as a record holds it: folder (drive form "R:\Case\"
// or a local path) and file name joined with nothing between them.
QString documentHref(const QString& folder, const QString& fileName, const PagePlace& place);

// The href of a "file:" link found in notes, given without its "file:"
// ("///R:/Case/Letter%201.pdf#page=2"); the anchor is kept.
QString notesLinkHref(const QString& linkAfterScheme, const PagePlace& place);

// One record of a client page.
struct PageRecord {
    QString title;
    QString fileName;
    QString folder;
};

// The lines of a record's notes file (its local path); nothing when the
// record has no notes file.
using NotesReader =
    std::function<std::optional<std::vector<richtext::ColouredLine>>(const fs::path& notesFile)>;

// The client page's lines without line ends. `notes` is only called when
// notes are included.
QStringList clientPageLines(const QString& clientName, const std::vector<PageRecord>& records,
                            bool includeNotes, const NotesReader& notes, const PagePlace& place);

// Reads a notes file; nothing when it does not exist. Throws
// vantor::FileError when it cannot be read.
std::optional<std::vector<richtext::ColouredLine>> readNotesLines(const fs::path& notesFile);

// The menu page's lines over the listed page names; "main_menu.html" itself
// is not linked.
QStringList mainMenuLines(const QStringList& pageNames);

// The lines as the page file holds them: UTF-8, each ended by CR LF.
QByteArray pageBytes(const QStringList& lines);
// Writes the page through the store; throws vantor::FileError.
void writePage(const fs::path& path, const QStringList& lines);

// The batch file that lists a folder's pages on Windows, and its listing.
inline constexpr const char* kCreateHtmlListBatch = "createhtmllist.bat";
inline constexpr const char* kCreateHtmlListCommand = "dir *.html /b /on > htmllist.lst";
inline constexpr const char* kHtmlListing = "htmllist.lst";
inline constexpr const char* kMainMenuPage = "main_menu.html";

// The names of the folder's regular files ending in ".html" (any letter
// case), sorted by name ignoring case, as "dir *.html /b /on" lists them.
QStringList htmlPagesIn(const fs::path& folder);

// What the batch file does, done here: writes the batch file (so a Windows
// machine can run it) and the listing itself. Throws vantor::FileError.
void writeHtmlListing(const fs::path& folder);
// The listing's names; nothing when there is no listing. Throws vantor::FileError.
std::optional<QStringList> readHtmlListing(const fs::path& folder);

}  // namespace vantor::app

// The client link page, the menu page and the file links: pages pinned byte
// for byte, record data that tries to break out of a page, links that still
// resolve after the drive has moved, the menu over a folder of pages, and the
// windows that make them driven as the user does.

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "TestDrive.h"
#include "app/common/FileLinks.h"
#include "app/html/HtmlPages.h"
#include "app/html/HtmlWindows.h"
#include "app/html/LinkWindows.h"
#include "app/shell/AppWindows.h"
#include "platform/Paths.h"
#include "richtext/NotesEdit.h"
#include "store/AccessCodeFile.h"

using namespace vantor;
namespace fs = std::filesystem;

namespace {

// Gives the windows a fixed caps-lock state: read() returns a value-initialised CapsLockState, so
// nothing the windows do here depends on the real key. openWindows hands it to AppWindows.
class CapsLockOff : public app::CapsLockReader {
public:
    app::CapsLockState read() override { return {}; }
};

// Creates the parent folders first, so one call can place a file deep inside the test folder (for
// example "Case/Letter 1.pdf.txt"). The stream is a temporary that closes at the end of the
// statement, so the bytes are on disk before the next step reads them. Binary mode keeps CRLF and
// RTF escapes unchanged.
void writeFile(const fs::path& path, const QByteArray& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes.toStdString();
}

// A file that cannot be opened reads as an empty QByteArray rather than stopping the test, so
// "nothing was written" shows up as a failed comparison.
QByteArray readFile(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Notes in five colours, a link line, an empty line and a mixed line.
const QByteArray kNotes =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue255;\\red128\\green128\\blue0;"
    "\\red12\\green34\\blue56;}\n"
    "\\cf1 Red line\\par\n"
    "\\cf0 Automatic line\\par\n"
    "\\cf2 White line\\par\n"
    "\\cf3 Olive \\'e9t\\'e9 line\\par\n"
    "\\cf4 Odd colour\\par\n"
    "\\cf0 file:///R:/Case/Scan%20One.pdf#page=2\\par\n"
    "\\par\n"
    "\\cf1 Mixed \\cf3 colours\\par\n"
    "}";

// The page head both pages share; the link colours differ.
QStringList head(const char* link, const char* hover) {
    // Holds every line before the page body, in order. Only the a:link and a:hover colours vary:
    // the client page uses Red and green, the menu page Black and red.
    return {
        "<!DOCTYPE html>",
        "<html lang=\"en\">",
        "<head>",
        "<meta charset=\"utf-8\">",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
        "<title>Vantorwick - Created !!!!</title>",
        "<style>",
        "body {font-family: \"Times New Roman\", serif; font-size: 1.25em; max-width: 50em; "
        "margin: 0 auto; padding: 0.5em;}",
        "p {overflow-wrap: anywhere;}",
        QStringLiteral("a:link {color: %1; background-color: transparent; text-decoration: none;}")
            .arg(link),
        "a:visited {color: BlueViolet; background-color: transparent; text-decoration: none;}",
        QStringLiteral(
            "a:hover {color: %1; background-color: transparent; text-decoration: underline;}")
            .arg(hover),
        "@media print {body {font-size: 12pt; max-width: none; padding: 0;} a:link, a:visited "
        "{text-decoration: underline;} h1, h2 {break-after: avoid;} p {break-inside: avoid;}}",
        "</style>",
        "</head>",
        "<body style=\"background-color:white;\">",
        "<h1 style=\"color:Red;\">Legally Confidential</h1>",
        "<p></p>",
    };
}

// Joins with CRLF and adds one more CRLF, so every line ends in "\r\n", the last one included. For
// example {"a", "b"} becomes "a\r\nb\r\n", encoded as UTF-8.
QByteArray crlf(const QStringList& lines) {
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// The magenta rule the client page writes right after each record's link, whether or not notes
// follow.
const char* const kDivider =
    "<div style=\"text-align: center;\"><p style=\"color:Magenta;\">"
    "_______________________________</p></div>";

// The page as an HTML5 parser reads it.
QJsonObject parsed(const fs::path& page) {
    // Runs html_check.py under python3 on the page. It returns the script's JSON output as an
    // object; the tests read its keys errors, charset, viewport, scripts, handlers and links. If
    // the script is still running after 60 seconds or exits non-zero, its error output is logged
    // and an empty object is returned.
    QProcess python;
    python.start("/usr/bin/python3", {QStringLiteral(VANTOR_TEST_DATA "/html_check.py"),
                                      QString::fromStdString(page.string())});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

}  // namespace

// Each private slot is one test. Qt calls init before each slot and cleanup after it, so every
// test gets a fresh TestDrive with its own folder, prompt answers and launch record.
class HtmlPagesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { drive_ = std::make_unique<app::TestDrive>(); }
    // Destroying the TestDrive here ends each test, so no files, prompt answers or launch calls
    // carry over to the next one.
    void cleanup() { drive_.reset(); }

    void clientPage_isPinnedLineForLine();
    void clientPage_withoutNotes_holdsRecordLinesAndDividersOnly();
    void paragraphOpening_followsTheColourTable_data();
    void paragraphOpening_followsTheColourTable();
    void hostileRecordData_staysText();
    void links_resolveAfterTheDriveHasMoved();
    void menuPage_listsTheFolderSortedAndSkipsItself();
    void menuPage_isValidAndLinksNamesWithBlanks();
    void fileLinkText_data();
    void fileLinkText();

    void creationWindow_refusalsAndRemoval();
    void creation_savesCountsDownOpensAndEmpties();
    void mainMenuWindow_missingListingAndCountDown();
    void linkWindows_insertAndCopy();

private:
    fs::path folder() const { return drive_->folder(); }
    // All three members of the PagePlace are set to the test folder.
    app::PagePlace place() const { return {folder(), folder(), folder()}; }
    std::unique_ptr<app::AppWindows> openWindows();
    // Finds a QLineEdit by object name under the given widget. A missing box fails the test, with
    // the name as the message.
    static void setBox(QWidget* main, const char* name, const QString& text) {
        auto* box = main->findChild<QLineEdit*>(name);
        QVERIFY2(box, name);
        box->setText(text);
    }

    std::unique_ptr<app::TestDrive> drive_;
};

// Pins the client page byte for byte. The first record has a notes file, named after the document
// plus ".txt"; the second has none. The expected lines show the colour rules traced through
// kNotes: \cf0 gives Black, white (\cf2) gives Black, 128,128,0 gives Olive, and 12,34,56 is
// unlisted and gives Black. The file: line becomes a "LINKED TO:-" link whose href is relative to
// the page folder. The empty \par becomes an empty Black paragraph. The mixed line takes its first
// colour, Red.
void HtmlPagesTest::clientPage_isPinnedLineForLine() {
    writeFile(folder() / "Case" / "Letter 1.pdf.txt", kNotes);
    writeFile(folder() / "Case" / "Letter 1.pdf", "%PDF");
    const std::vector<app::PageRecord> records{{"Letter one", "Letter 1.pdf", "R:\\Case\\"},
                                               {"No notes", "gone.doc", "R:\\Case\\"}};
    // Passing true asks for notes. readNotesLines is the reader that turns the .txt beside each
    // document into lines.
    const QStringList lines = app::clientPageLines(QString::fromUtf8("Jo Bl\u00f6ggs"), records,
                                                   true, app::readNotesLines, place());
    const fs::path page = folder() / "Index.Html";
    app::writePage(page, lines);

    QStringList expected = head("Red", "green");
    expected << QString::fromUtf8("<h2 style=\"color:blue;\">Client: Jo Bl\u00f6ggs</h2>") << "<hr>"
             << "<p></p>"
             << "<p>Record: <a href=\"Case/Letter%201.pdf\" target=\"iframe_a\">Letter one</a></p>"
             << kDivider << "<p style=\"color:Red;\">Red line</p>"
             << "<p style=\"color:Black;\">Automatic line</p>"
             << "<p style=\"color:Black;\">White line</p>"
             << QString::fromUtf8("<p style=\"color:Olive;\">Olive \u00e9t\u00e9 line</p>")
             << "<p style=\"color:Black;\">Odd colour</p>"
             << "<p></p>"
             << "LINKED TO:-  <a "
                "href=\"Case/Scan%20One.pdf#page=2\">///R:/Case/Scan%20One.pdf#page=2</a>"
             << "<p style=\"color:Black;\"></p>"
             << "<p style=\"color:Red;\">Mixed colours</p>"
             << "<hr>"
             << "<p></p>"
             // A record without a notes file has no notes.
             << "<p>Record: <a href=\"Case/gone.doc\" target=\"iframe_a\">No notes</a></p>"
             << kDivider << "<hr>"
             << "<p></p>"
             << "</body>"
             << "</html>";
    // The line lists are compared first, so a failure names the differing line. The raw bytes are
    // compared after that to pin the CRLF endings and the UTF-8 form of ö and é.
    const QByteArray written = readFile(page);
    QCOMPARE(QString::fromUtf8(written).split("\r\n"),
             QString::fromUtf8(crlf(expected)).split("\r\n"));
    QCOMPARE(written, crlf(expected));

    // The parsed page must have no parse errors, exactly one charset (utf-8) and exactly one
    // viewport meta.
    const QJsonObject html = parsed(page);
    QCOMPARE(html["errors"].toArray(), QJsonArray());
    QCOMPARE(html["charset"].toArray(), QJsonArray({"utf-8"}));
    QCOMPARE(html["viewport"].toArray().size(), 1);
}

// With the notes flag false, the notes reader must never be called, and no <hr> follows a record.
// Each record is only its link plus the divider. Compare the first test, where notes end in <hr>
// and an empty paragraph.
void HtmlPagesTest::clientPage_withoutNotes_holdsRecordLinesAndDividersOnly() {
    int notesRead = 0;
    const QStringList lines = app::clientPageLines(
        "Client", {{"A", "a.doc", "R:\\"}, {"A", "a.doc", "R:\\"}}, false,
        [&notesRead](const fs::path&) {
            ++notesRead;
            // Returning nullopt is how a reader reports "no notes". The counter above is what this
            // test checks, so the value returned here is never used.
            return std::nullopt;
        },
        place());
    QCOMPARE(notesRead, 0);
    // Drops the shared head so only the body is compared. Its size comes from the same head() the
    // page builder is expected to match.
    const QStringList body = lines.mid(head("Red", "green").size());
    // The same record added twice is written twice.
    QCOMPARE(body,
             QStringList({"<h2 style=\"color:blue;\">Client: Client</h2>", "<hr>", "<p></p>",
                          "<p>Record: <a href=\"a.doc\" target=\"iframe_a\">A</a></p>", kDivider,
                          "<p>Record: <a href=\"a.doc\" target=\"iframe_a\">A</a></p>", kDivider,
                          "</body>", "</html>"}));
}

// The rows map notes colours to CSS names. An invalid QColor (automatic), pure white and any
// unlisted colour all give Black. Lime and 0xC0,0xDC,0xC0 both give LightGreen.
void HtmlPagesTest::paragraphOpening_followsTheColourTable_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("name");
    QTest::newRow("automatic") << QColor() << "Black";
    QTest::newRow("black") << QColor(0, 0, 0) << "Black";
    QTest::newRow("red") << QColor(255, 0, 0) << "Red";
    QTest::newRow("lime") << QColor(0, 255, 0) << "LightGreen";
    QTest::newRow("navy") << QColor(0, 0, 128) << "Navy";
    QTest::newRow("teal") << QColor(0, 128, 128) << "Teal";
    QTest::newRow("medium grey") << QColor(0xA0, 0xA0, 0xA4) << "LightGrey";
    QTest::newRow("money green") << QColor(0xC0, 0xDC, 0xC0) << "LightGreen";
    QTest::newRow("sky blue") << QColor(0xA6, 0xCA, 0xF0) << "SkyBlue";
    QTest::newRow("cream") << QColor(0xFF, 0xFB, 0xF0) << "Beige";
    QTest::newRow("blue") << QColor(0, 0, 255) << "Blue";
    QTest::newRow("aqua") << QColor(0, 255, 255) << "Aqua";
    QTest::newRow("white") << QColor(255, 255, 255) << "Black";
    QTest::newRow("unlisted") << QColor(1, 2, 3) << "Black";
}

// paragraphOpening returns the whole opening tag, not just the colour name. For example, red gives
// <p style="color:Red;">.
void HtmlPagesTest::paragraphOpening_followsTheColourTable() {
    QFETCH(QColor, colour);
    QFETCH(QString, name);
    QCOMPARE(app::paragraphOpening(colour), QStringLiteral("<p style=\"color:%1;\">").arg(name));
}

// Every field of the record carries markup. The title closes the link and adds a script, the file
// name holds a quote and an event attribute, the client name holds tags, quotes, an apostrophe and
// an ampersand, and the notes hold a raw img tag and a file link with a quote and a script tag.
// The folder name holds # and ?, which would start a fragment and a query if left unescaped in an
// href.
void HtmlPagesTest::hostileRecordData_staysText() {
    const QString title = "</a><script>alert(1)</script>";
    const QString name = "x\" onmouseover=\"alert(2).doc";
    const QString client = "<b>O'Neil & \"Sons\"</b></h2><h1>";
    const QByteArray notes =
        "{\\rtf1\\ansi <img src=x onerror=alert(3)>\\par "
        "file:///R:/a\">b<script>.pdf\\par </p></body><script>x</script>\\par}";
    // The notes file sits beside the document as "<name>.txt", inside the "Odd #1?" folder.
    writeFile(folder() / "Odd #1?" / (name.toStdString() + ".txt"), notes);
    const fs::path page = folder() / "hostile.html";
    app::writePage(page, app::clientPageLines(client, {{title, name, "R:\\Odd #1?\\"}}, true,
                                              app::readNotesLines, place()));

    const QJsonObject html = parsed(page);
    QCOMPARE(html["errors"].toArray(), QJsonArray());
    QCOMPARE(html["scripts"].toInt(), 0);
    QCOMPARE(html["handlers"].toArray(), QJsonArray());
    const QJsonArray links = html["links"].toArray();
    // Exactly two links are expected: the record's own link and the one made from the notes' file:
    // line.
    QCOMPARE(links.size(), 2);
    // The record's link: its shown text is the title, its target the file.
    QCOMPARE(links[0].toArray()[2].toString(), title);
    // The href is resolved against the page's own URL. Getting back the real path shows that the
    // #, ? and quote in the folder and file names were escaped inside the attribute.
    const QUrl href = QUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())))
                          .resolved(QUrl(links[0].toArray()[0].toString()));
    QCOMPARE(href.toLocalFile(),
             QString::fromStdString((folder() / "Odd #1?" / name.toStdString()).string()));
    // The notes link shows its text without "file:", as in the first test, with the quote and tag
    // kept as literal text.
    QCOMPARE(links[1].toArray()[2].toString(), QString("///R:/a\">b<script>.pdf"));
    const QString pageText = QString::fromUtf8(readFile(page));
    // The client name must appear entity-escaped: < and > as &lt; and &gt;, the apostrophe as
    // &#39;, & as &amp; and the quotes as &quot;.
    QVERIFY(pageText.contains("Client: &lt;b&gt;O&#39;Neil &amp; &quot;Sons&quot;&lt;/b&gt;"));
}

void HtmlPagesTest::links_resolveAfterTheDriveHasMoved() {
    // The drive: a page at its top, documents inside it and one outside.
    const fs::path drive = folder() / "USB DISK";
    const fs::path outside = folder() / "elsewhere" / "x y.pdf";
    writeFile(drive / "Case Files" / "Letter 1.pdf", "%PDF");
    writeFile(outside, "%PDF");
    // VANTORWICK_R points at the drive folder, and the record path "r:\case files\" is resolved
    // through it.
    qputenv("VANTORWICK_R", QByteArray::fromStdString(drive.string()));
    const app::PagePlace here{drive, drive, drive};
    app::writePage(
        drive / "page.html",
        app::clientPageLines(
            "C",
            {{"In", "Letter 1.pdf", "r:\\case files\\"},
             {"Out", "x y.pdf", QString::fromStdString(outside.parent_path().string() + "/")}},
            false, {}, here));
    const QJsonArray links = parsed(drive / "page.html")["links"].toArray();
    QCOMPARE(links[0].toArray()[0].toString(), QString("Case%20Files/Letter%201.pdf"));
    QVERIFY(links[1].toArray()[0].toString().startsWith("file:///"));

    // Mounted elsewhere: the relative link still finds the document.
    const fs::path moved = folder() / "media" / "jo" / "OTHER";
    // fs::rename needs the target's parent folder to exist, so it is created first.
    fs::create_directories(moved.parent_path());
    fs::rename(drive, moved);
    const QUrl pageUrl =
        QUrl::fromLocalFile(QString::fromStdString((moved / "page.html").string()));
    // The page now lives under the moved folder. Resolving the stored relative href against it
    // must reach the moved document. The outside document did not move, so its absolute link still
    // matches its path.
    const QString inside = pageUrl.resolved(QUrl(links[0].toArray()[0].toString())).toLocalFile();
    QVERIFY2(QFile::exists(inside), qPrintable(inside));
    QCOMPARE(QUrl(links[1].toArray()[0].toString()).toLocalFile(),
             QString::fromStdString(outside.string()));
}

// The folder holds names in mixed case, a .htm file, a .txt file and a folder named like a page.
// The listing keeps only the files ending .html in any case, sorted without regard to case (A
// before b). The batch file beside it holds the equivalent dir command.
void HtmlPagesTest::menuPage_listsTheFolderSortedAndSkipsItself() {
    for (const char* name : {"b.html", "A.html", "c.HTML", "main_menu.html", "notes.htm", "x.txt"})
        writeFile(folder() / name, "<p>");
    fs::create_directories(folder() / "folder.html");
    app::writeHtmlListing(folder());
    QCOMPARE(readFile(folder() / "createhtmllist.bat"),
             QByteArray("dir *.html /b /on > htmllist.lst\r\n"));
    QCOMPARE(readFile(folder() / "htmllist.lst"),
             QByteArray("A.html\r\nb.html\r\nc.HTML\r\nmain_menu.html\r\n"));
    // readHtmlListing returns nullopt when no listing can be read. The menu window test relies on
    // that refusal.
    const std::optional<QStringList> listing = app::readHtmlListing(folder());
    QVERIFY(listing);
    // The menu page uses the Black/red link colours and an empty client name. Each link is
    // preceded by an empty paragraph, one more follows the last link, and main_menu.html is left
    // out of its own menu.
    QStringList expected = head("Black", "red");
    expected << "<h2 style=\"color:blue;\">Client: </h2>"
             << "<p></p>"
             << "<a href=\"A.html\">A.html</a>"
             << "<p></p>"
             << "<a href=\"b.html\">b.html</a>"
             << "<p></p>"
             << "<a href=\"c.HTML\">c.HTML</a>"
             << "<p></p>"
             << "<p></p>"
             << "</body>"
             << "</html>";
    app::writePage(folder() / "main_menu.html", app::mainMenuLines(*listing));
    QCOMPARE(readFile(folder() / "main_menu.html"), crlf(expected));
}

// The file name holds an apostrophe, angle brackets, an ampersand and spaces. The page must parse
// cleanly, show the raw name as the link text, and have an href that resolves back to the existing
// file.
void HtmlPagesTest::menuPage_isValidAndLinksNamesWithBlanks() {
    writeFile(folder() / "Jo's <case> & co.html", "<p>");
    app::writeHtmlListing(folder());
    app::writePage(folder() / "main_menu.html",
                   app::mainMenuLines(app::readHtmlListing(folder()).value()));
    const QJsonObject html = parsed(folder() / "main_menu.html");
    QCOMPARE(html["errors"].toArray(), QJsonArray());
    const QJsonArray link = html["links"].toArray()[0].toArray();
    QCOMPARE(link[2].toString(), QString("Jo's <case> & co.html"));
    const QUrl page = QUrl::fromLocalFile(QDir(drive_->path()).filePath("main_menu.html"));
    QVERIFY(QFile::exists(page.resolved(QUrl(link[0].toString())).toLocalFile()));
}

void HtmlPagesTest::fileLinkText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("link");
    QTest::newRow("drive") << "R:\\Case Files\\Letter 1.pdf"
                           << "file:///R:/Case%20Files/Letter%201.pdf";
    QTest::newRow("local") << "/home/jo/a b.pdf"
                           << "file:///home/jo/a%20b.pdf";
    QTest::newRow("anchor typed") << "R:\\a.pdf#page=2"
                                  << "file:///R:/a.pdf#page=2";
}

void HtmlPagesTest::fileLinkText() {
    QFETCH(QString, path);
    QFETCH(QString, link);
    QCOMPARE(app::fileLinkText(path), link);
}

// Creates an empty vantorwick.dat and writes one encoded access-code record (the transformed
// "Key42" with "Smith Estate") into vantorwick.dll, both in the test folder. It then opens the
// windows with unrestricted access, a callback that does nothing and CapsLockOff.
std::unique_ptr<app::AppWindows> HtmlPagesTest::openWindows() {
    std::ofstream(folder() / "vantorwick.dat", std::ios::binary);
    std::ofstream(folder() / "vantorwick.dll", std::ios::binary) << store::encodeRecord(
        store::AccessCodeRecord{store::transformAccessCode("Key42"), "Smith Estate"});
    return std::make_unique<app::AppWindows>(
        app::AccessLevel::Unrestricted, folder(), [] {}, std::make_unique<CapsLockOff>());
}

// prompts.answer queues the reply to the next message box, so each expected refusal is answered
// before the action that raises it. The checks cover an empty record being refused with the
// creation window left hidden, Create on an empty list, adding three records, remove without a
// selection, removing the middle row, Close keeping the list and Clear emptying it.
void HtmlPagesTest::creationWindow_refusalsAndRemoval() {
    auto windows = openWindows();
    app::MainWindow& main = windows->mainWindow();
    app::CreateHtmlLinkFileWindow& creation = windows->htmlCreationForm();
    auto* shown = creation.findChild<QListWidget*>("Record_Name_Create_Html_ListBox1");

    drive_->prompts.answer(richtext::Answer::Ok);
    main.findChild<QAction*>("CreateAHTMLFile1")->trigger();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You must select a valid record to add be able to create a HTML List !!!!"));
    QVERIFY(!creation.isVisible());

    drive_->prompts.answer(richtext::Answer::Ok);
    QTest::mouseClick(creation.findChild<QPushButton*>("Create_Button1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text, QString("The Creation List Is Empty !!!!"));

    for (const char* title : {"One", "Two", "Three"}) {
        setBox(&main, "filetitleedit1", title);
        setBox(&main, "filenameedit1", QString(title) + ".doc");
        setBox(&main, "Filepathedit1", "R:\\");
        main.findChild<QAction*>("CreateAHTMLFile1")->trigger();
    }
    QVERIFY(creation.isVisible());
    QCOMPARE(shown->count(), 3);

    drive_->prompts.answer(richtext::Answer::Ok);
    creation.findChild<QAction*>("Remove_Record_From_Creation_List")->trigger();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You must first select an item to remove !!!!"));
    // Row 1 is "Two", so "One" and "Three" remain, and "Three" is now at index 1.
    shown->setCurrentRow(1);
    creation.findChild<QAction*>("Remove_Record_From_Creation_List")->trigger();
    const std::vector<app::PageRecord> left = creation.records();
    QCOMPARE(left.size(), std::size_t(2));
    QCOMPARE(left[1].title, QString("Three"));
    QCOMPARE(left[1].fileName, QString("Three.doc"));
    QTest::mouseClick(creation.findChild<QPushButton*>("Close_Create_List"), Qt::LeftButton);
    QCOMPARE(creation.records().size(), std::size_t(2));
    QTest::mouseClick(creation.findChild<QPushButton*>("Clear_Create_List"), Qt::LeftButton);
    QVERIFY(creation.records().empty());
}

// The notes file is named a.doc.txt, and the summary combo is set to "Yes", so the staged page
// must include the notes' Red line. Create hides the creation window, writes the staging page and
// opens the file-name window. Saving copies the staged bytes to the chosen name unchanged.
void HtmlPagesTest::creation_savesCountsDownOpensAndEmpties() {
    auto windows = openWindows();
    app::MainWindow& main = windows->mainWindow();
    app::CreateHtmlLinkFileWindow& creation = windows->htmlCreationForm();
    app::HtmlFileNameWindow& fileName = windows->htmlFileNameForm();
    writeFile(folder() / "Case" / "a.doc.txt", kNotes);
    setBox(&main, "Clients_Name_Edit1", "Jo");
    setBox(&main, "filetitleedit1", "A letter");
    setBox(&main, "filenameedit1", "a.doc");
    setBox(&main, "Filepathedit1", "R:\\Case\\");
    main.findChild<QAction*>("CreateAHTMLFile1")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&creation));
    creation.findChild<QComboBox*>("Include_Summary_ComboBox1")->setCurrentText("Yes");
    QTest::mouseClick(creation.findChild<QPushButton*>("Create_Button1"), Qt::LeftButton);
    QVERIFY(!creation.isVisible());
    const QByteArray staged = readFile(app::stagingPage());
    QVERIFY(staged.contains("<p style=\"color:Red;\">Red line</p>"));
    QVERIFY(staged.contains("Client: Jo</h2>"));

    QVERIFY(QTest::qWaitForWindowActive(&fileName));
    auto* name = fileName.findChild<QLineEdit*>("Create_Html_Filename_Edit1");
    QCOMPARE(name->text(), QString("Index.Html"));
    // 255 - 8 - 5 gives a maximum name length of 242.
    QCOMPARE(name->maxLength(), 255 - 8 - 5);
    name->setText("Jo's page");  // used unchanged, extension or not
    QTest::mouseClick(fileName.findChild<QPushButton*>("Create_html_Save_Button1"), Qt::LeftButton);
    QCOMPARE(readFile(folder() / "Jo's page"), staged);
    QCOMPARE(fileName.findChild<QLabel*>("Filename_label2")->text(), QString("Jo's page"));
    QVERIFY(drive_->launcher.calls.empty());

    // Closing the window does not stop the count-down: 5, 4, 3, 2, 1, 0.
    QTest::mouseClick(fileName.findChild<QPushButton*>("Create_html_close_Button1"),
                      Qt::LeftButton);
    // Five ticks leave the label at "1" with nothing launched and the records still held. The
    // sixth tick opens the saved page through explorer.exe and only then empties the creation
    // list.
    for (int tick = 0; tick < 5; ++tick)
        fileName.countDown();
    QCOMPARE(fileName.findChild<QLabel*>("Count_downLabel1")->text(), QString("1"));
    QVERIFY(drive_->launcher.calls.empty());
    QVERIFY(!creation.records().empty());
    fileName.countDown();
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    QCOMPARE(drive_->launcher.calls[0].kind, platform::LaunchCall::Kind::OpenWith);
    QCOMPARE(drive_->launcher.calls[0].program, std::string("explorer.exe"));
    QCOMPARE(drive_->launcher.calls[0].parameter, (folder() / "Jo's page").string());
    QVERIFY(creation.records().empty());
}

// Triggering the menu action writes htmllist.lst before the window shows. Deleting it makes Yes
// refuse, hide the window and write no menu. Triggering the action again rebuilds the listing, so
// the second Yes succeeds.
void HtmlPagesTest::mainMenuWindow_missingListingAndCountDown() {
    auto windows = openWindows();
    app::MainWindow& main = windows->mainWindow();
    app::MainMenuWindow& menu = windows->mainMenuForm();
    writeFile(folder() / "a.html", "<p>");
    main.findChild<QAction*>("CreateAMainMenu1")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QCOMPARE(readFile(folder() / "htmllist.lst"), QByteArray("a.html\r\n"));

    // Without a listing: refused, nothing written, nothing opened.
    fs::remove(folder() / "htmllist.lst");
    drive_->prompts.answer(richtext::Answer::Ok);
    QTest::mouseClick(menu.findChild<QPushButton*>("Create_A_Main_Menu_Yes_BitBtn1"),
                      Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text, QString("No HTML Listing Found !!!!"));
    QVERIFY(!menu.isVisible());
    QVERIFY(!fs::exists(folder() / "main_menu.html"));

    main.findChild<QAction*>("CreateAMainMenu1")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTest::mouseClick(menu.findChild<QPushButton*>("Create_A_Main_Menu_Yes_BitBtn1"),
                      Qt::LeftButton);
    QVERIFY(readFile(folder() / "main_menu.html").contains("<a href=\"a.html\">a.html</a>"));
    auto* label = menu.findChild<QLabel*>("Creating_Label1");
    // Ticks one to five show 5 down to 1 in the label. The sixth opens main_menu.html, clears the
    // label and hides the window.
    for (int shown = 5; shown >= 1; --shown) {
        menu.countDown();
        QCOMPARE(label->text(), QStringLiteral("Creating Main_Index.html in :  (%1)").arg(shown));
    }
    QVERIFY(drive_->launcher.calls.empty());
    menu.countDown();
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    QCOMPARE(drive_->launcher.calls[0].parameter, (folder() / "main_menu.html").string());
    QVERIFY(label->text().isEmpty());
    QVERIFY(!menu.isVisible());
}

// The copy window builds its link from the main window's path and file-name boxes. The typed
// "#page=2" is copied to the clipboard as it stands, and copying hides the window.
void HtmlPagesTest::linkWindows_insertAndCopy() {
    auto windows = openWindows();
    app::MainWindow& main = windows->mainWindow();
    main.show();
    setBox(&main, "Filepathedit1", "R:\\Case Files\\");
    setBox(&main, "filenameedit1", "Letter 1.pdf");
    main.findChild<QAction*>("Copy_In_Document_Link1")->trigger();
    app::InDocumentLinkWindow& copy = windows->inDocumentLinkForm();
    QVERIFY(QTest::qWaitForWindowActive(&copy));
    auto* memo = copy.findChild<QLineEdit*>("In_Document_Link_Form_Memo1");
    QCOMPARE(memo->text(), QString("file:///R:/Case%20Files/Letter%201.pdf"));
    memo->setText(memo->text() + "#page=2");
    QTest::mouseClick(copy.findChild<QPushButton*>("In_Document_Link_Form_Copy_Button"),
                      Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("file:///R:/Case%20Files/Letter%201.pdf#page=2"));
    QVERIFY(!copy.isVisible());

    // A file chosen inside the drive is linked in the drive's own form.
    app::InsertLinkWindow& insert = windows->insertLinkForm();
    insert.show();
    QVERIFY(QTest::qWaitForWindowActive(&insert));
    // chooseFile queues the path that the next open dialog returns. The file is under the drive,
    // so the link is written in R: form rather than as the local path.
    drive_->prompts.chooseFile(QDir(drive_->path()).filePath("Case Files/Letter 1.pdf"));
    QTest::mouseClick(insert.findChild<QPushButton*>("Browse_Link_File_BitBtn1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.openRequests().back().title, QString("Insert Link"));
    auto* linkMemo = insert.findChild<QLineEdit*>("Memo1");
    QCOMPARE(linkMemo->text(), QString("file:///R:/Case%20Files/Letter%201.pdf"));
    // Adding puts the link text into the main window's notes and hides the insert window.
    QTest::mouseClick(insert.findChild<QPushButton*>("Add_File_Link_BitBtn1"), Qt::LeftButton);
    QVERIFY(!insert.isVisible());
    QCOMPARE(main.notes()->toPlainText(), QString("file:///R:/Case%20Files/Letter%201.pdf"));

    // Outside the drive: the local path.
    QCOMPARE(app::fileLinkOfLocalFile("/srv/other/a b.pdf", folder()),
             QString("file:///srv/other/a%20b.pdf"));
}

// QTEST_MAIN supplies main() and runs every private slot as a test. Because the Q_OBJECT class is
// declared in this .cpp, the moc output is included at the end.
QTEST_MAIN(HtmlPagesTest)
#include "HtmlPagesTest.moc"

// The redirect page, line for line, and what a link click does in each host.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Errors.h"
#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/RedirectPage.h"
#include "richtext/SaveRedirectPageDialog.h"
#include "testsupport/ScriptedPrompts.h"
#include "richtext/Sound.h"
#include "testsupport/RecordingSound.h"

using namespace vantor::richtext;
using vantor::platform::LaunchCall;
using vantor::platform::RecordingLauncher;

namespace {

// Host kinds for hostClick rows; stored as int in the data table and cast back before choosing the
// settings factory.
enum Host { MainNotes, AmendmentLog, Editor, Viewer, ReadAloud };

// The call RecordingLauncher is expected to record when a program is started with one parameter.
LaunchCall openWith(const QString& program, const QString& parameter) {
    return {LaunchCall::Kind::OpenWith, program.toStdString(), parameter.toStdString()};
}

// Reads a written page back as lines. Returns an empty list if the file cannot be opened, and a
// single marker line if the last line lacks CR LF, so comparisons fail visibly. Otherwise it drops
// the final CR LF and splits on the rest, e.g. "a\r\nb\r\n" gives {"a","b"}.
QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.endsWith("\r\n")) {
        return {"(no CR LF at the end)"};
    }
    return QString::fromUtf8(bytes.chopped(2)).split(QStringLiteral("\r\n"));
}

}  // namespace

// Tests share one temporary product folder that stands for drive R. Prompts, launcher and sound
// recorders are renewed for every test so counts start at zero.
class LinkHookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splitLink_data();
    void splitLink();
    void fullPage_matchesLineForLine();
    void shortPage_leavesOutBannerAndClosingLine();
    void page_markupInLinkOrNameCannotEscape();
    void page_onlyWebFileAndMailTargets_data();
    void page_onlyWebFileAndMailTargets();
    void page_anchorIsAScriptString_data();
    void page_anchorIsAScriptString();
    void scriptLink_reportedAndNoPageWritten();
    void writePage_endsEveryLineWithCrLf();
    void writePage_unwritableFolder_throwsFileError();

    void hostClick_data();
    void hostClick();
    void dummyRecord_linksDoNothing();
    void pageCannotBeWritten_reportedAndNothingOpened();
    void releaseOverAnchoredLink_offersPageForSaving();
    void driveR_isTheProductFolderElseTheFolderTheProgramWorksOn_data();
    void driveR_isTheProductFolderElseTheFolderTheProgramWorksOn();

    void saveAsWindow_placedAndPreset();
    void saveAsWindow_okWithSameName_opensWithoutCopy();
    void saveAsWindow_okWithOtherName_copiesOverExistingFile();
    void saveAsWindow_cancel_opensNothing();
    void saveAsWindow_failedCopy_reportedAndNothingOpened();

private:
    QString productFile(const QString& name) const { return productFolder_.filePath(name); }

    // Lives for the whole test case; the two page files are deleted after each test instead.
    QTemporaryDir productFolder_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<RecordingLauncher> launcher_;
    std::unique_ptr<RecordingSound> sound_;
};

// The product folder is published through the environment variable so code under test resolves R:
// paths into it.
void LinkHookTest::initTestCase() {
    QVERIFY(productFolder_.isValid());
    qputenv("VANTORWICK_R", productFolder_.path().toLocal8Bit());
}

void LinkHookTest::init() {
    // Any prompt raised without a queued answer logs "unscripted prompt", which this makes a test
    // failure rather than a hang.
    QTest::failOnWarning(QRegularExpression("unscripted prompt"));
    prompts_ = std::make_unique<ScriptedPrompts>();
    launcher_ = std::make_unique<RecordingLauncher>();
    // Installed globally so opening a link is recorded in launcher_->calls instead of starting a
    // program.
    vantor::platform::setLauncher(launcher_.get());
    sound_ = std::make_unique<RecordingSound>();
}

void LinkHookTest::cleanup() {
    // Every queued answer must have been used; a leftover means an expected box never appeared.
    QCOMPARE(prompts_->unusedAnswers(), 0);
    // Cleared before the recorder is replaced by the next init, so the global never points at a
    // destroyed object.
    vantor::platform::setLauncher(nullptr);
    prompts_.reset();
    sound_.reset();
    // Removing both page names keeps one test's page from satisfying the next test's existence
    // checks.
    QFile::remove(productFile("Vantorwick.Html"));
    QFile::remove(productFile("Vantorwick_Temp.Html"));
}

// The first '#' splits the link: the target is everything before it, and the anchor is the rest
// including the '#'. Anchored is true whenever a '#' is present, even at the start or as the last
// character.
void LinkHookTest::splitLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<bool>("anchored");

    QTest::newRow("web address") << "https://example.org/a"
                                 << "https://example.org/a"
                                 << "" << false;
    QTest::newRow("pdf page") << "file:///R:/Case/a.pdf#page=2"
                              << "file:///R:/Case/a.pdf"
                              << "#page=2" << true;
    QTest::newRow("anchor only") << "#top"
                                 << ""
                                 << "#top" << true;
    QTest::newRow("trailing hash") << "file:///a.pdf#"
                                   << "file:///a.pdf"
                                   << "#" << true;
    // Several '#': the first begins the anchor, the rest belong to it.
    QTest::newRow("two hashes") << "a.pdf#page=2#x"
                                << "a.pdf"
                                << "#page=2#x" << true;
}

void LinkHookTest::splitLink() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, anchor);
    QFETCH(bool, anchored);
    QCOMPARE(vantor::richtext::splitLink(link), (LinkParts{target, anchor, anchored}));
}

void LinkHookTest::fullPage_matchesLineForLine() {
    // Backslashes in the file path become forward slashes in the refresh and script lines, while
    // the visible href keeps the text as written. The visible link text is the target without its
    // anchor.
    const LinkParts parts = vantor::richtext::splitLink("file:///R:\\Case Files\\a.pdf#page=2");
    const QStringList expected{
        R"(<html>)",
        R"(<head>)",
        R"(<meta charset="UTF-8">)",
        R"(<meta http-equiv="refresh" content="0; url=file:///R:/Case Files/a.pdf#page=2">)",
        R"(<script type="text/javascript">)",
        R"(window.location.href = "file:///R:/Case Files/a.pdf#page=2")",
        R"(</script>)",
        R"(<title>Vantorwick - Created !!!!</title>)",
        R"(</head>)",
        R"(<body style="background-color:white;">)",
        R"(<font size="5">)",
        R"(<h1 style="color:Red;">Legally Confidential</h1>)",
        R"(<p></p>)",
        R"(<font size="4">)",
        R"(<h2 style="color:blue;">Client: J. Smith</h3>)",
        R"(<hr>)",
        R"(<p></p>)",
        R"(<style>)",
        R"(a:link {color: Red; background-color: transparent; text-decoration: none;})",
        R"(a:visited {color: BlueViolet; background-color: transparent; text-decoration: none;})",
        R"(a:hover {color: green; background-color: transparent; text-decoration: underline;})",
        R"(</style>)",
        R"(<a href="file:///R:\Case Files\a.pdf#page=2" target="iframe_a">file:///R:\Case Files\a.pdf</a>)",
        R"(<p></p>)",
        R"(Click on the above link to goto "#page=2")",
        R"(</body>)",
        R"(</html>)",
    };
    // The full form gives 27 lines with the confidentiality banner and the client name from the
    // settings.
    const QStringList lines =
        redirectPageLines(parts, {PageForm::Full, "J. Smith", QStringLiteral("iframe_a")});
    QCOMPARE(lines.size(), 27);
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(lines.at(i), expected.at(i));
    }
}

void LinkHookTest::shortPage_leavesOutBannerAndClosingLine() {
    const LinkParts parts = vantor::richtext::splitLink("#intro");
    const QStringList full =
        redirectPageLines(parts, {PageForm::Full, "X", QStringLiteral("_blank")});
    const QStringList lines =
        redirectPageLines(parts, {PageForm::Short, "X", QStringLiteral("_blank")});

    QCOMPARE(lines.size(), 23);
    // Built from the full page: the client heading at index 14 is swapped, then four lines are
    // removed. Removing from the highest first keeps each index in the full page's numbering,
    // giving 27 − 4 = 23.
    QStringList expected = full;
    expected[14] = R"(<h2 style="color:blue;">Please Click The Link Below To Display #intro</h3>)";
    for (int line : {25, 13, 12, 11}) {  // lines 25, 13, 12, 11 counted from 1
        expected.removeAt(line - 1);
    }
    QCOMPARE(lines, expected);
    // An anchor alone: the page goes to the anchor, the visible link has no text.
    QCOMPARE(lines.at(3), R"(<meta http-equiv="refresh" content="0; url=#intro">)");
    // The full page's link line at index 22 lands at 19 after the three lines before it are
    // removed.
    QCOMPARE(lines.at(19), R"(<a href="#intro" target="_blank"></a>)");
}

void LinkHookTest::page_markupInLinkOrNameCannotEscape() {
    // The link carries a quote, a closing bracket and a script tag before the anchor, and the
    // anchor holds a quote.
    const LinkParts parts = vantor::richtext::splitLink(R"(x"><script>alert(1)</script>#a"b)");
    const QStringList lines =
        redirectPageLines(parts, {PageForm::Full, "<b>Bob & Co</b>", QStringLiteral("_blank")});

    // Four quotes in the refresh line and two in the script line mean every quote from the link
    // was encoded.
    QCOMPARE(lines.at(3).count(u'"'), 4);  // only the attributes' own quotes
    QCOMPARE(lines.at(5).count(u'"'), 2);
    QVERIFY(!lines.join('\n').contains("<script>alert"));
    // The client name is HTML-escaped, so its tags appear as text.
    QCOMPARE(lines.at(14),
             R"(<h2 style="color:blue;">Client: &lt;b&gt;Bob &amp; Co&lt;/b&gt;</h3>)");
    // The anchor's quote becomes &quot; in the closing text line.
    QCOMPARE(lines.at(24), R"(Click on the above link to goto "#a&quot;b")");
}

// Allowed are http and https in any case, file, mailto, scheme-less drive or absolute paths, and a
// bare anchor. Refused are javascript (even after leading blanks or a control character, in mixed
// case or split by a tab), vbscript and data.
void LinkHookTest::page_onlyWebFileAndMailTargets_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("http") << "http://example.org/a.pdf#page=2" << true;
    QTest::newRow("https, capitals") << "HTTPS://example.org/a.pdf#page=2" << true;
    QTest::newRow("file") << R"(file:///R:\Case\a.pdf#page=2)" << true;
    QTest::newRow("mailto") << "mailto:clerk@example.org#x" << true;
    QTest::newRow("drive path") << R"(R:\Case\a.pdf#page=2)" << true;
    QTest::newRow("linux path") << "/home/jo/a.pdf#page=2" << true;
    QTest::newRow("anchor alone") << "#intro" << true;
    QTest::newRow("javascript") << "javascript:alert(1)#a" << false;
    QTest::newRow("javascript, blanks and case") << " \x01JavaScript:alert(1)#a" << false;
    QTest::newRow("javascript, tab inside") << "java\tscript:alert(1)#a" << false;
    QTest::newRow("vbscript") << "vbscript:msgbox(1)#a" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>#a" << false;
}

// pageTargetAllowed and redirectPageLines must agree: the page is refused exactly when the target
// is disallowed, with std::invalid_argument whose message names the allowed schemes.
void LinkHookTest::page_onlyWebFileAndMailTargets() {
    QFETCH(QString, link);
    QFETCH(bool, allowed);
    const LinkParts parts = vantor::richtext::splitLink(link);
    QCOMPARE(pageTargetAllowed(parts), allowed);
    bool refused = false;
    try {
        redirectPageLines(parts, {PageForm::Full, "X", QStringLiteral("_blank")});
    } catch (const std::invalid_argument& error) {
        refused = true;
        QVERIFY(QString::fromStdString(error.what()).contains("only http, https, file and mailto"));
    }
    QCOMPARE(refused, !allowed);
}

// Each anchor could end or break out of a JavaScript string: a trailing backslash, quotes, a
// closing script tag, line breaks including U+2028, and a character reference.
void LinkHookTest::page_anchorIsAScriptString_data() {
    QTest::addColumn<QString>("anchor");
    QTest::newRow("trailing backslash") << R"(#page\)";
    QTest::newRow("quotes") << R"(#a'b"c)";
    QTest::newRow("end of script") << "#</script><script>alert(1)//";
    QTest::newRow("line breaks") << QStringLiteral("#a\nb\u2028c");
    QTest::newRow("character reference") << "#&#34;x";
}

// The script line must read back as one string literal holding the address.
void LinkHookTest::page_anchorIsAScriptString() {
    QFETCH(QString, anchor);
    const QStringList lines = redirectPageLines(
        vantor::richtext::splitLink("file:///R:/a.pdf" + anchor), {PageForm::Full, "X", "_blank"});
    const QString line = lines.at(5);
    const QString start = QStringLiteral("window.location.href = \"");
    QVERIFY(line.startsWith(start));
    QVERIFY(line.endsWith(u'"'));
    // The text between the opening quote and the final quote.
    const QString literal = line.mid(start.size(), line.size() - start.size() - 1);
    QString unescaped;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        // No character that could end or break the literal may appear raw: quotes, '<', control
        // characters below 0x20 and U+2028 must all arrive escaped.
        QVERIFY2(literal[i] != u'"' && literal[i] != u'\'' && literal[i] != u'<' &&
                     literal[i].unicode() >= 0x20 && literal[i] != QChar(0x2028),
                 qPrintable(literal));
        if (literal[i] != u'\\') {
            unescaped += literal[i];
            continue;
        }
        // A backslash as the last character would escape the closing quote and leave the string
        // open.
        QVERIFY2(i + 1 < literal.size(), "a backslash escapes the closing quote");
        const QChar next = literal[++i];
        if (next == u'x') {
            unescaped += QChar(literal.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else if (next == u'u') {
            unescaped += QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else {
            unescaped += next;
        }
    }
    // The decoded literal must equal the address with '"', '<' and '>' percent-encoded; e.g. the
    // anchor #a'b"c is expected as #a'b%22c.
    QString expected = "file:///R:/a.pdf" + anchor;
    expected.replace(u'"', QStringLiteral("%22"))
        .replace(u'<', QStringLiteral("%3C"))
        .replace(u'>', QStringLiteral("%3E"));
    QCOMPARE(unescaped, expected);
    QVERIFY(!lines.join('\n').contains("</script><script>"));
    // In attributes a character reference stays text.
    QVERIFY(!lines.at(3).contains("&#34;"));
}

// A script link in the amendment log gives one error box; no temporary page is written and nothing
// is launched.
void LinkHookTest::scriptLink_reportedAndNoPageWritten() {
    QWidget window;
    auto* notes = new NotesEdit(&window);
    RichEditLinkHook* hook =
        RichEditLinkHook::attach(&window, notes, LinkHostSettings::amendmentLog("firefox", {}));
    prompts_->answer(Answer::Ok);

    hook->linkClicked("javascript:alert(document.cookie)#a", QPoint(10, 10));

    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->messages().front().icon, Icon::Error);
    QVERIFY(!QFile::exists(productFile("Vantorwick_Temp.Html")));
    QVERIFY(launcher_->calls.empty());
}

void LinkHookTest::writePage_endsEveryLineWithCrLf() {
    const QString path = productFile("page.html");
    // The page file is written as UTF-8, and the empty last line still gets its own CR LF.
    writeRedirectPage(path.toStdString(), {"<html>", "Überschrift", ""});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("<html>\r\n\xC3\x9C"
                                        "berschrift\r\n\r\n"));
    file.remove();
}

// Writing into a folder that does not exist throws FileError carrying exactly the requested path.
void LinkHookTest::writePage_unwritableFolder_throwsFileError() {
    const std::string path = productFile("missing-folder/Vantorwick.Html").toStdString();
    try {
        writeRedirectPage(path, {"<html>"});
        QFAIL("no error");
    } catch (const vantor::FileError& error) {
        QCOMPARE(error.path().string(), path);
    }
}

// Each row is one link click in one host. It sets the queued answer (-1 when no box is expected),
// whether the question box and the find-closing callback were seen, and the browser parameter,
// empty when nothing was launched. It also sets the page file and its line count, the expected
// heading line, the link's target frame and whether the save-as window appeared.
void LinkHookTest::hostClick_data() {
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("answer");  // -1: no answer queued
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<bool>("findClosed");
    QTest::addColumn<QString>("opened");    // what the browser was started with
    QTest::addColumn<QString>("pageFile");  // file written in the product folder
    QTest::addColumn<int>("pageLines");
    QTest::addColumn<QString>("clientLine");
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<bool>("saveAsShown");

    const QString web = "https://example.org/x";
    const QString pdf = "file:///R:/Case/a.pdf#page=2";
    const int yes = int(Answer::Yes);
    const int no = int(Answer::No);
    const QString client = R"(<h2 style="color:blue;">Client: Jones</h3>)";
    const QString anonymous = R"(<h2 style="color:blue;">Client: Mr. ....</h3>)";
    const QString display =
        R"(<h2 style="color:blue;">Please Click The Link Below To Display #page=2</h3>)";

    // Main notes ask before a web link is opened directly; No leaves nothing launched or written.
    QTest::newRow("notes, web, Yes")
        << int(MainNotes) << web << yes << true << false << web << "" << 0 << ""
        << "" << false;
    QTest::newRow("notes, web, No") << int(MainNotes) << web << no << true << false << ""
                                    << "" << 0 << ""
                                    << "" << false;
    // An anchored link in main notes asks nothing. It writes the full page with the client name
    // and an iframe_a target, then shows the save-as window instead of launching.
    QTest::newRow("notes, anchored") << int(MainNotes) << pdf << -1 << false << false << ""
                                     << "Vantorwick.Html" << 27 << client << "iframe_a" << true;
    // The amendment log opens web links without asking. For anchored links it writes the temporary
    // page with a _blank target and launches the browser on its lower-case r: path.
    QTest::newRow("log, web") << int(AmendmentLog) << web << -1 << false << false << web << "" << 0
                              << ""
                              << "" << false;
    QTest::newRow("log, anchored")
        << int(AmendmentLog) << pdf << -1 << false << false << "r:\\Vantorwick_Temp.Html"
        << "Vantorwick_Temp.Html" << 27 << client << "_blank" << false;
    QTest::newRow("editor, web, Yes")
        << int(Editor) << web << yes << true << false << web << "" << 0 << ""
        << "" << false;
    // The editor writes the short 23-line page with the display heading in place of a client name.
    QTest::newRow("editor, anchored") << int(Editor) << pdf << -1 << false << false << ""
                                      << "Vantorwick.Html" << 23 << display << "iframe_a" << true;
    // The viewer asks even for anchored links and closes its find window on Yes. Its page shows
    // the anonymous client line, and No writes and closes nothing.
    QTest::newRow("viewer, web, Yes")
        << int(Viewer) << web << yes << true << true << web << "" << 0 << ""
        << "" << false;
    QTest::newRow("viewer, anchored, Yes")
        << int(Viewer) << pdf << yes << true << true << "R:\\Vantorwick.Html"
        << "Vantorwick.Html" << 27 << anonymous << "_blank" << false;
    QTest::newRow("viewer, anchored, No") << int(Viewer) << pdf << no << true << false << ""
                                          << "" << 0 << ""
                                          << "" << false;
    // Read-aloud behaves like the viewer on Yes, but writes the temporary page name.
    QTest::newRow("read-aloud, anchored, Yes")
        << int(ReadAloud) << pdf << yes << true << true << "r:\\Vantorwick_Temp.Html"
        << "Vantorwick_Temp.Html" << 27 << anonymous << "_blank" << false;
}

void LinkHookTest::hostClick() {
    QFETCH(int, host);
    QFETCH(QString, link);
    QFETCH(int, answer);
    QFETCH(bool, boxShown);
    QFETCH(bool, findClosed);
    QFETCH(QString, opened);
    QFETCH(QString, pageFile);
    QFETCH(int, pageLines);
    QFETCH(QString, clientLine);
    QFETCH(QString, linkTarget);
    QFETCH(bool, saveAsShown);

    const QString browser = "firefox";
    bool findWasClosed = false;
    const auto closeFind = [&] { findWasClosed = true; };
    const auto clientName = [] { return QStringLiteral("Jones"); };
    // Default-constructed, then replaced by the factory for the row's host.
    LinkHostSettings settings;
    switch (Host(host)) {
        case MainNotes:
            settings = LinkHostSettings::mainNotes(
                browser, [] { return false; }, clientName);
            break;
        case AmendmentLog:
            settings = LinkHostSettings::amendmentLog(browser, clientName);
            break;
        case Editor:
            settings = LinkHostSettings::editor(browser);
            break;
        case Viewer:
            settings = LinkHostSettings::viewer(browser, closeFind);
            break;
        case ReadAloud:
            settings = LinkHostSettings::readAloud(browser, closeFind);
            break;
    }
    // The notes control is a child of the window, which owns it; attach hooks link clicks on that
    // control.
    QWidget window;
    auto* notes = new NotesEdit(&window);
    RichEditLinkHook* hook = RichEditLinkHook::attach(&window, notes, settings);
    // Queued only for rows expecting a box; an unexpected box then fails through the warning set
    // in init.
    if (answer >= 0) {
        prompts_->answer(Answer(answer));
    }

    hook->linkClicked(link, QPoint(500, 400));

    QCOMPARE(prompts_->messages().size(), size_t(boxShown));
    if (boxShown) {
        const Message& box = prompts_->messages().front();
        QCOMPARE(box.text, "Do You Really Want To Open This Link !!!!");
        QCOMPARE(box.buttons, Buttons::YesNo);
        QCOMPARE(box.icon, Icon::None);
        // The box sits 80 pixels left of and 85 above the click at (500, 400).
        QCOMPARE(box.topLeft, std::optional<QPoint>(QPoint(420, 315)));
    }
    QCOMPARE(findWasClosed, findClosed);
    // At most one launch, and only of the browser with the row's parameter.
    const std::vector<LaunchCall> expectedCalls =
        opened.isEmpty() ? std::vector<LaunchCall>{}
                         : std::vector<LaunchCall>{openWith(browser, opened)};
    QCOMPARE(launcher_->calls, expectedCalls);

    // Exactly the expected page exists; the other name must be absent.
    for (const QString& page : QStringList{"Vantorwick.Html", "Vantorwick_Temp.Html"}) {
        QCOMPARE(QFile::exists(productFile(page)), page == pageFile);
    }
    if (!pageFile.isEmpty()) {
        const QStringList lines = fileLines(productFile(pageFile));
        QCOMPARE(lines.size(), pageLines);
        QVERIFY(lines.contains(clientLine));
        // The visible link keeps the row's forward slashes, since that is how the link was
        // written.
        const QString visibleLink = R"(<a href="file:///R:/Case/a.pdf#page=2" target=")" +
                                    linkTarget + R"(">file:///R:/Case/a.pdf</a>)";
        QVERIFY(lines.contains(visibleLink));
    }
    // saveAsWindow may be null when the hook never created the window.
    const bool saveAsVisible = hook->saveAsWindow() && hook->saveAsWindow()->isVisible();
    QCOMPARE(saveAsVisible, saveAsShown);
}

// With the first callback returning true, clicks on a web or an anchored link show no box, launch
// nothing and write no page.
void LinkHookTest::dummyRecord_linksDoNothing() {
    QWidget window;
    auto* notes = new NotesEdit(&window);
    RichEditLinkHook* hook = RichEditLinkHook::attach(
        &window, notes,
        LinkHostSettings::mainNotes(
            "explorer.exe", [] { return true; }, [] { return QString(); }));

    hook->linkClicked("https://example.org", QPoint(10, 10));
    hook->linkClicked("file:///a.pdf#page=2", QPoint(10, 10));

    QVERIFY(prompts_->messages().empty());
    QVERIFY(launcher_->calls.empty());
    QVERIFY(!QFile::exists(productFile("Vantorwick.Html")));
}

// Overriding pagePath with a missing folder makes the write fail. The error box names the page
// file, and nothing is launched.
void LinkHookTest::pageCannotBeWritten_reportedAndNothingOpened() {
    QWidget window;
    auto* notes = new NotesEdit(&window);
    LinkHostSettings settings = LinkHostSettings::amendmentLog("explorer.exe", {});
    settings.pagePath = "R:\\no such folder\\Vantorwick_Temp.Html";
    RichEditLinkHook* hook = RichEditLinkHook::attach(&window, notes, settings);
    prompts_->answer(Answer::Ok);

    hook->linkClicked("file:///a.pdf#page=2", QPoint(10, 10));

    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->messages().front().icon, Icon::Error);
    QVERIFY(prompts_->messages().front().text.contains("Vantorwick_Temp.Html"));
    QVERIFY(launcher_->calls.empty());
}

// Exercises the real mouse path on the viewport rather than calling linkClicked. Releasing over an
// anchored link writes the page and opens the save-as window with its preset name selected,
// without launching.
void LinkHookTest::releaseOverAnchoredLink_offersPageForSaving() {
    QWidget window;
    window.resize(400, 200);
    auto* notes = new NotesEdit(&window);
    notes->resize(400, 200);
    RichEditLinkHook* hook = RichEditLinkHook::attach(
        &window, notes,
        LinkHostSettings::mainNotes(
            "explorer.exe", [] { return false; }, [] { return QStringLiteral("Jones"); }));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    notes->insertLinkText("file:///R:/Case/a.pdf#page=2");

    QTextCursor onLink(notes->document());
    onLink.setPosition(5);
    // Position 5 lies inside the inserted link text; the two-pixel shift moves the point off the
    // cursor line onto the glyph.
    const QPoint point = notes->cursorRect(onLink).center() + QPoint(2, 0);
    QTest::mousePress(notes->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(notes->viewport(), Qt::LeftButton, {}, point);

    QVERIFY(QFile::exists(productFile("Vantorwick.Html")));
    SaveRedirectPageDialog* saveAs = hook->saveAsWindow();
    QVERIFY(saveAs && saveAs->isVisible());
    auto* name = saveAs->findChild<QLineEdit*>("Temp_Html_File_Name_Edit1");
    QCOMPARE(name->selectedText(), "R:\\Vantorwick.Html");
    QVERIFY(launcher_->calls.empty());
}

// Drive R resolves to the product folder when the variable is set. Otherwise it is the host's
// working folder if one is given, or else the folder that was current when the hook was attached.
void LinkHookTest::driveR_isTheProductFolderElseTheFolderTheProgramWorksOn_data() {
    QTest::addColumn<bool>("productFolderSet");
    QTest::addColumn<bool>("folderGiven");
    QTest::newRow("$VANTORWICK_R") << true << true;
    QTest::newRow("the host's working folder") << false << true;
    QTest::newRow("the folder current when attached") << false << false;
}

void LinkHookTest::driveR_isTheProductFolderElseTheFolderTheProgramWorksOn() {
    QFETCH(bool, productFolderSet);
    QFETCH(bool, folderGiven);
    // The program works on `working`; something later moved the current
    // folder elsewhere, which must not move drive R:.
    QTemporaryDir working;
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // Restored at the end, before the checks, so a failing check cannot leave later tests without
    // a product folder.
    if (!productFolderSet) {
        qunsetenv("VANTORWICK_R");
    }
    QDir::setCurrent(working.path());
    QWidget window;
    auto* notes = new NotesEdit(&window);
    LinkHostSettings settings = LinkHostSettings::amendmentLog("firefox", {});
    if (folderGiven) {
        settings.workingFolder = working.path().toStdString();
        // When a working folder is given, the current folder moves away before attaching, so only
        // the setting can point drive R at working.
        QDir::setCurrent(elsewhere.path());
    }
    RichEditLinkHook* hook = RichEditLinkHook::attach(&window, notes, settings);
    // For every row the current folder moves after attaching; drive R must not follow it.
    QDir::setCurrent(elsewhere.path());
    const QDir drive(productFolderSet ? productFolder_.path() : working.path());

    hook->linkClicked("file:///R:/Case/a.pdf#page=2", QPoint(10, 10));
    // Stands in for the page the save-as window copies from, placed where drive R resolves.
    writeRedirectPage(drive.filePath("Vantorwick.Html").toStdString(), {"page"});
    SaveRedirectPageDialog saveAs("firefox", working.path().toStdString());
    saveAs.popUp(QPoint(600, 500));
    saveAs.findChild<QLineEdit*>("Temp_Html_File_Name_Edit1")->setText("R:\\kept.html");
    QTest::mouseClick(saveAs.findChild<QPushButton*>("OK_BitBtn1"), Qt::LeftButton);

    // Current folder and variable are restored before asserting, because a failed check returns
    // early.
    QDir::setCurrent(before);
    qputenv("VANTORWICK_R", productFolder_.path().toLocal8Bit());
    QVERIFY(QFile::exists(drive.filePath("Vantorwick_Temp.Html")));
    QCOMPARE(fileLines(drive.filePath("kept.html")), QStringList{"page"});
    // Nothing may have been written into the folder that was merely current.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    QFile::remove(drive.filePath("kept.html"));
}

void LinkHookTest::saveAsWindow_placedAndPreset() {
    SaveRedirectPageDialog form("explorer.exe");
    // The window is placed 185 pixels left of and 120 above (600, 500), giving (415, 380). It is
    // non-modal, stays on top and plays the Information sound. Its preset name is fully selected
    // so typing replaces it.
    form.popUp(QPoint(600, 500));

    QCOMPARE(form.objectName(), "TTemp_Html_File_Form");
    QCOMPARE(form.windowTitle(), "Save Redirection Link As HTML File....");
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!form.isModal());
    QCOMPARE(form.pos(), QPoint(415, 380));
    auto* name = form.findChild<QLineEdit*>("Temp_Html_File_Name_Edit1");
    QCOMPARE(name->text(), "R:\\Vantorwick.Html");
    QCOMPARE(name->selectedText(), "R:\\Vantorwick.Html");
    QCOMPARE(sound_->played(), std::vector<SystemSound>{SystemSound::Information});
}

// OK with the unchanged name launches the browser on that path without copying, so the folder
// still holds one file, and the window hides.
void LinkHookTest::saveAsWindow_okWithSameName_opensWithoutCopy() {
    writeRedirectPage(productFile("Vantorwick.Html").toStdString(), {"page"});
    SaveRedirectPageDialog form("firefox");
    form.popUp(QPoint(600, 500));

    QTest::mouseClick(form.findChild<QPushButton*>("OK_BitBtn1"), Qt::LeftButton);

    QCOMPARE(launcher_->calls, std::vector<LaunchCall>{openWith("firefox", "R:\\Vantorwick.Html")});
    QCOMPARE(QDir(productFolder_.path()).entryList(QDir::Files), QStringList{"Vantorwick.Html"});
    QVERIFY(!form.isVisible());
}

// Another name copies the current page over an existing file, then launches the browser on the new
// name.
void LinkHookTest::saveAsWindow_okWithOtherName_copiesOverExistingFile() {
    writeRedirectPage(productFile("Vantorwick.Html").toStdString(), {"new page"});
    writeRedirectPage(productFile("kept.html").toStdString(), {"old page"});
    SaveRedirectPageDialog form("firefox");
    form.popUp(QPoint(600, 500));
    auto* name = form.findChild<QLineEdit*>("Temp_Html_File_Name_Edit1");
    QTest::keyClicks(name, "R:\\kept.html");  // replaces the selected preset

    QTest::mouseClick(form.findChild<QPushButton*>("OK_BitBtn1"), Qt::LeftButton);

    QCOMPARE(fileLines(productFile("kept.html")), QStringList{"new page"});
    QCOMPARE(launcher_->calls, std::vector<LaunchCall>{openWith("firefox", "R:\\kept.html")});
    QFile::remove(productFile("kept.html"));
}

// Cancel hides the window and launches nothing.
void LinkHookTest::saveAsWindow_cancel_opensNothing() {
    SaveRedirectPageDialog form("firefox");
    form.popUp(QPoint(600, 500));

    QTest::mouseClick(form.findChild<QPushButton*>("Cancel_BitBtn1"), Qt::LeftButton);

    QVERIFY(launcher_->calls.empty());
    QVERIFY(!form.isVisible());
}

// A copy into a missing folder shows one error box naming the path. Nothing is launched, and the
// window stays open so the name can be corrected.
void LinkHookTest::saveAsWindow_failedCopy_reportedAndNothingOpened() {
    writeRedirectPage(productFile("Vantorwick.Html").toStdString(), {"new page"});
    SaveRedirectPageDialog form("firefox");
    form.popUp(QPoint(600, 500));
    // No folder of that name: the copy cannot be made.
    form.findChild<QLineEdit*>("Temp_Html_File_Name_Edit1")->setText("R:\\no such folder\\kept.html");
    prompts_->answer(Answer::Ok);

    QTest::mouseClick(form.findChild<QPushButton*>("OK_BitBtn1"), Qt::LeftButton);

    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->messages().front().icon, Icon::Error);
    QVERIFY(prompts_->messages().front().text.contains("no such folder"));
    QVERIFY(launcher_->calls.empty());
    QVERIFY(form.isVisible());
}

QTEST_MAIN(LinkHookTest)
#include "LinkHookTest.moc"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <thread>

#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

using test::readFile;
using test::ScopedEnvironment;
using test::TempFolder;
using test::waitForFile;
using test::writeFile;
using test::writeScript;

using Parts = std::vector<std::string>;

// Backslashes are literal unless a quote follows: 2n of them and a quote give n backslashes and a
// quote that opens or closes, 2n+1 give n and a literal quote. Two quotes in a row inside quotes
// give one, an unclosed quote runs to the end, and blanks and tabs only separate.
TEST(SplitCommandLineTest, readsTheLineAsWindowsDoes) {
    struct Case {
        std::string line;
        Parts expected;
    } cases[] = {
        {"R:\\Restart_Vantorwick.dll", {"R:\\Restart_Vantorwick.dll"}},
        {"  VantorEdit.exe   Vantorwick  Smith  ", {"VantorEdit.exe", "Vantorwick", "Smith"}},
        {"\"C:\\Program Files\\x.exe\" a\tb", {"C:\\Program Files\\x.exe", "a", "b"}},
        {"prog \"two words\" three", {"prog", "two words", "three"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog a\\\\b r:\\", {"prog", "a\\\\b", "r:\\"}},
        {"prog \"c\\\"d\" \"e\"\"f\"", {"prog", "c\"d", "e\"f"}},
        {"prog a\\\\\\\\\"b c\"", {"prog", "a\\\\b c"}},
        {"prog x\"y z\"w", {"prog", "xy zw"}},
        {"prog \"unclosed arg", {"prog", "unclosed arg"}},
        {"\"unclosed program", {"unclosed program"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.expected) << c.line;
}

TEST(SplitCommandLineTest, aQuotedArgumentIsReadBackWhole) {
    // Each value is quoted and read back unchanged, including empty and blank values, trailing
    // backslashes that must not escape the closing quote, embedded quotes and tabs.
    for (const std::string argument : {"plain", "3bzmoeltrai -platform x", "", " ", "tail\\",
                                       "a \"b\" c\\", "\\\\\"x\\", "r:\\Case\\", "tab\there"}) {
        EXPECT_EQ(splitCommandLine("prog " + quoteArgument(argument)), (Parts{"prog", argument}))
            << argument;
    }
    // A word with nothing to protect is left unquoted.
    EXPECT_EQ(quoteArgument("admin"), "admin");
}

TEST(FileUrlTest, encodesEverythingThatCouldSplitAnArgument) {
    // Blank, comma, apostrophe, double quote and percent are encoded, and each byte of the UTF-8 é
    // separately, in upper-case hex.
    EXPECT_EQ(fileUrl("/tmp/Case/a b,c'd\"e%.doc"), "file:///tmp/Case/a%20b%2Cc%27d%22e%25.doc");
    EXPECT_EQ(fileUrl("/r/Caf\xc3\xa9"), "file:///r/Caf%C3%A9");
}

TEST(RecordingLauncherTest, standsInForTheSystemLauncherUntilReset) {
    RecordingLauncher recording;
    setLauncher(&recording);
    launcher().runCommandLine("R:\\Restart_Vantorwick.dll");
    launcher().openWith("explorer.exe", "R:\\a.doc");
    launcher().showInFolder("R:\\a.doc");
    recording.printFailures["R:\\c.pdf"] = {false, "no default destination"};
    // A path not in printFailures gets a default PrintResult; a listed one gets its canned answer.
    EXPECT_EQ(launcher().print("R:\\b.doc"), PrintResult{});
    EXPECT_EQ(launcher().print("R:\\c.pdf"), (PrintResult{false, "no default destination"}));
    setLauncher(nullptr);
    EXPECT_NE(dynamic_cast<SystemLauncher*>(&launcher()), nullptr);

    using Kind = LaunchCall::Kind;
    // Each call is recorded once, in order, as kind, program and argument; showInFolder and print
    // leave the program empty.
    std::vector<LaunchCall> expected{{Kind::CommandLine, "R:\\Restart_Vantorwick.dll", ""},
                                     {Kind::OpenWith, "explorer.exe", "R:\\a.doc"},
                                     {Kind::ShowInFolder, "", "R:\\a.doc"},
                                     {Kind::Print, "", "R:\\b.doc"},
                                     {Kind::Print, "", "R:\\c.pdf"}};
    EXPECT_EQ(recording.calls, expected);
}

// The desktop's helpers (xdg-open, dbus-send, lp, lowriter) are replaced by
// scripts that write their arguments, one a line, into a trace file.
class SystemLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each helper writes its arguments to a temporary file and renames it, so a trace file
        // appears only when complete; a fail-<name> file in the trace folder makes it refuse on
        // standard error with status 1. Recorder goes in the product folder, the others in the
        // PATH folder.
        for (const char* helper :
             {"xdg-open", "dbus-send", "lp", "lowriter", "soffice", "Recorder"}) {
            fs::path folder = std::string(helper) == "Recorder" ? product.path() : bin.path();
            writeScript(folder / helper,
                        "[ -e \"$TRACE/fail-$(basename \"$0\")\" ] && "
                        "{ echo \"$(basename \"$0\"): refused\" >&2; exit 1; }\n"
                        "out=\"$TRACE/$(basename \"$0\")\"\n"
                        "printf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                        "mv \"$out.tmp\" \"$out\"\n");
        }
        // lp answers as CUPS does when it takes a job; soffice leaves the PDF
        // where --outdir says, named after the document.
        writeScript(bin / "lp", "[ -e \"$TRACE/fail-lp\" ] && { echo 'lp: refused' >&2; exit 1; }\n"
                                "printf '%s\\n' \"$@\" > \"$TRACE/lp.tmp\"\n"
                                "mv \"$TRACE/lp.tmp\" \"$TRACE/lp\"\n"
                                "[ -e \"$TRACE/silent-lp\" ] || echo 'request id is Test-7 (1 file(s))'\n");
        // With fail-soffice the script complains but exits 0 and makes no PDF; otherwise the
        // argument after --outdir is the output folder and the last argument is the document.
        writeScript(bin / "soffice",
                    "printf '%s\\n' \"$@\" > \"$TRACE/soffice.tmp\"\n"
                    "mv \"$TRACE/soffice.tmp\" \"$TRACE/soffice\"\n"
                    "[ -e \"$TRACE/fail-soffice\" ] && { echo 'soffice: no filter' >&2; exit 0; }\n"
                    "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                    "mkdir -p \"$out\"; name=$(basename \"$1\"); cp \"$1\" \"$out/${name%.*}.pdf\"\n");
        writeFile(product / "Case/Letter.DOC", "");
        writeFile(product / "Case/Two, words.doc", "");
        ::chdir(product.path().c_str());
    }
    void TearDown() override { ::chdir(startFolder.c_str()); }

    // The arguments a helper was started with, or nothing when it was not.
    std::optional<Parts> argumentsOf(const std::string& helper) {
        // A trace file still missing when waitForFile gives up means the helper was not started.
        if (!waitForFile(trace / helper))
            return std::nullopt;
        Parts parts;
        std::istringstream lines(readFile(trace / helper));
        for (std::string line; std::getline(lines, line);)
            parts.push_back(line);
        return parts;
    }

    // The helpers and the few tools their scripts use, but no LibreOffice
    // even when the machine has one.
    std::string pathWithoutOffice() {
        // basename and mv are linked from /usr/bin into a folder of their own, so the scripts
        // still run while PATH holds nothing else from the system.
        for (const char* tool : {"basename", "mv"}) {
            if (!fs::exists(tools / tool))
                fs::create_symlink(fs::path("/usr/bin") / tool, tools / tool);
        }
        return bin.path().string() + ":" + tools.path().string();
    }

    // Taken when the fixture is built, before SetUp changes folder.
    fs::path startFolder = fs::current_path();
    TempFolder tools;
    TempFolder product;
    TempFolder bin;
    TempFolder trace;
    // These members restore their variables when the fixture is destroyed; bin comes first on PATH
    // so its helpers win over installed ones.
    ScopedEnvironment path{"PATH", bin.path().string() + ":/usr/bin:/bin"};
    ScopedEnvironment traceSetting{"TRACE", trace.path().string()};
    ScopedEnvironment productSetting{"VANTORWICK_R", product.path().string()};
    // Unset, so the word processor is looked up on PATH.
    ScopedEnvironment noWordProcessor{"VANTORWICK_WORDPROCESSOR", std::nullopt};
    // Declared after the settings, so it is built once they are in place.
    SystemLauncher launcher;
};

TEST_F(SystemLauncherTest, runsACommandLineWithoutAShellAndLeavesNoChild) {
    fs::path injected = trace / "injected";
    // Shell syntax in the line reaches the program as plain text, and the injected touch never
    // runs.
    launcher.runCommandLine("Recorder.exe \"a; touch " + injected.string() + "\" $(id) `id` |x");
    EXPECT_EQ(argumentsOf("Recorder"),
              (Parts{"a; touch " + injected.string(), "$(id)", "`id`", "|x"}));
    EXPECT_FALSE(fs::exists(injected));
    // errno is cleared so an ECHILD can only come from this waitpid, meaning this process has no
    // child at all, running or unreaped.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the started program is not our child";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(SystemLauncherTest, unquotedProgramPathMayContainBlanks) {
    fs::create_directories(product / "USB DISK");
    fs::copy_file(product / "Recorder", product / "USB DISK/Recorder");
    // The unquoted path holds a blank yet is found whole, with .dll dropped; only what follows it
    // is split.
    launcher.runCommandLine((product / "USB DISK/Recorder.dll").string() + " r:\\ restart");
    EXPECT_EQ(argumentsOf("Recorder"), (Parts{"r:\\", "restart"}));
}

TEST_F(SystemLauncherTest, startedProgramRunsInASessionOfItsOwn) {
    writeScript(product / "Reporter",
                "read -r stat < /proc/$$/stat\necho \"$stat\" > \"$TRACE/stat.tmp\"\n"
                "mv \"$TRACE/stat.tmp\" \"$TRACE/stat\"\n");
    launcher.openWith("Reporter.exe", "");
    ASSERT_TRUE(waitForFile(trace / "stat"));
    std::string stat = readFile(trace / "stat");
    // The command name in /proc/<pid>/stat may hold blanks or parentheses, so the fields are read
    // after the last ')' and one blank: state, parent, group, session.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    char state;
    pid_t parent, group, session;
    fields >> state >> parent >> group >> session;
    // A different parent and session show the program was detached into a session of its own.
    EXPECT_NE(parent, ::getpid());
    EXPECT_NE(session, ::getsid(0));
}

TEST_F(SystemLauncherTest, startsNothingForAProgramThatIsNotThere) {
    launcher.runCommandLine("");
    launcher.runCommandLine("Missing.exe r:\\");
    launcher.openWith("Missing.exe", "x");
    // A program started after them has run: had any of them started something,
    // it would have been started first.
    launcher.openWith("Recorder.exe", "done");
    ASSERT_EQ(argumentsOf("Recorder"), Parts{"done"});
    // The pause gives any stray helper time to leave a trace.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const char* helper : {"xdg-open", "dbus-send", "lp", "lowriter"})
        EXPECT_FALSE(fs::exists(trace / helper)) << helper << " was started";
}

TEST_F(SystemLauncherTest, anOpenerThatFailsIsNotAnError) {
    writeFile(trace / "fail-xdg-open", "");
    // A helper ending with status 1 must not turn into an exception.
    EXPECT_NO_THROW(launcher.openWith("explorer.exe", "R:\\nothing.doc"));
}

// A browser setting other than explorer.exe, or the loader's access level:
// the program gets the local path, or the word, whole.
TEST_F(SystemLauncherTest, openWithHandsAPathOverAsOneArgumentAndSplitsTheRest) {
    writeFile(product / "My Pages/Page One.html", "");
    struct Case {
        std::string parameter;
        Parts arguments;
    } cases[] = {
        {"R:\\my pages\\page one.html", {(product / "My Pages/Page One.html").string()}},
        {"\"r:\\My Pages\\Page One.html\"", {(product / "My Pages/Page One.html").string()}},
        {"file:///R:/My%20Pages/Page%20One.html", {(product / "My Pages/Page One.html").string()}},
        {"/media/jo/My Pages/a b.html", {"/media/jo/My Pages/a b.html"}},
        {"https://example.com/a b", {"https://example.com/a b"}},
        {"Vantorwick \"Jo Smith\"", {"Vantorwick", "Jo Smith"}},
        {"\"one two\"", {"one two"}},
        {"-platform x", {"-platform", "x"}},
    };
    for (const auto& c : cases) {
        // The old trace is removed so argumentsOf waits for this call's.
        fs::remove(trace / "Recorder");
        launcher.openWith("recorder.exe", c.parameter);
        EXPECT_EQ(argumentsOf("Recorder"), c.arguments) << c.parameter;
    }
}

TEST_F(SystemLauncherTest, explorerOpensPathsAndAddressesWithTheDesktopOpener) {
    struct Case {
        std::string parameter;
        std::string opened;
    } cases[] = {
        {"R:\\case\\letter.doc", (product / "Case/Letter.DOC").string()},
        {"\"R:\\Case\\Two, words.doc\"", (product / "Case/Two, words.doc").string()},
        {"http://example.com/a?b=1&c=$(id)", "http://example.com/a?b=1&c=$(id)"},
        {"file:///R:/case/letter.doc", (product / "Case/Letter.DOC").string()},
        {"file:///home/x/a%20b.doc", "file:///home/x/a%20b.doc"},
        {"-x.doc", (product / "-x.doc").string()},
    };
    for (const auto& c : cases) {
        fs::remove(trace / "xdg-open");
        launcher.openWith("EXPLORER.EXE", c.parameter);
        EXPECT_EQ(argumentsOf("xdg-open"), Parts{c.opened}) << c.parameter;
    }
}

TEST_F(SystemLauncherTest, explorerSelectAsksTheFileManagerOverDBus) {
    // The /select, form asks the file manager to show the item, passing its file URL as an
    // array:string argument, and xdg-open is not started while dbus-send succeeds.
    launcher.openWith("explorer.exe", "/select, \"R:\\Case\\Two, words.doc\"");
    auto arguments = argumentsOf("dbus-send");
    ASSERT_TRUE(arguments);
    EXPECT_NE(
        std::find(arguments->begin(), arguments->end(), "org.freedesktop.FileManager1.ShowItems"),
        arguments->end());
    EXPECT_NE(std::find(arguments->begin(), arguments->end(),
                        "array:string:" + fileUrl(product / "Case/Two, words.doc")),
              arguments->end());
    EXPECT_FALSE(fs::exists(trace / "xdg-open"));
}

TEST_F(SystemLauncherTest, showInFolderOpensTheFolderWhenNoFileManagerAnswers) {
    // With dbus-send failing, xdg-open gets the containing folder, spelt as it is on disk.
    writeFile(trace / "fail-dbus-send", "");
    launcher.showInFolder("r:\\CASE\\letter.doc");
    EXPECT_EQ(argumentsOf("xdg-open"), Parts{(product / "Case").string()});
}

TEST_F(SystemLauncherTest, wordPadAndWordOpenInTheWordProcessor) {
    // Without the setting lowriter gets the document; with it the set program does, and a path
    // with a comma and a blank stays one argument.
    launcher.openWith("wordpad.exe", "\"R:\\Case\\letter.doc\"");
    EXPECT_EQ(argumentsOf("lowriter"), Parts{(product / "Case/Letter.DOC").string()});

    ScopedEnvironment setting("VANTORWICK_WORDPROCESSOR", (product / "Recorder").string());
    launcher.openWith("WINWORD.EXE", "R:\\Case\\letter.doc");
    EXPECT_EQ(argumentsOf("Recorder"), Parts{(product / "Case/Letter.DOC").string()});
    fs::remove(trace / "Recorder");
    launcher.openWith("winword.exe", "R:\\Case\\Two, words.doc");
    EXPECT_EQ(argumentsOf("Recorder"), Parts{(product / "Case/Two, words.doc").string()});
}

TEST_F(SystemLauncherTest, wordPadGetsANotesPathWithBlanksAsOneDocument) {
    // A .doc.txt name with blanks is still one document.
    launcher.openWith("wordpad.exe", "R:\\Case\\Two, words.doc.txt");
    EXPECT_EQ(argumentsOf("lowriter"), Parts{(product / "Case/Two, words.doc.txt").string()});
}

TEST_F(SystemLauncherTest, wordPadFallsBackToTheDesktopDefault) {
    // With lowriter gone from the PATH folder, the desktop opener takes the document.
    fs::remove(bin / "lowriter");
    launcher.openWith("WordPad.exe", "R:\\Case\\letter.doc");
    EXPECT_EQ(argumentsOf("xdg-open"), Parts{(product / "Case/Letter.DOC").string()});
}

TEST_F(SystemLauncherTest, printSendsWhatCupsReadsAsItIsToLp) {
    // PDF, PostScript, image and text files go straight to lp with the file's name as title and
    // then its path; the request id comes from lp's answer, and soffice is not started.
    for (const char* name : {"Scan.PDF", "page.ps", "photo.jpeg", "notes.txt"}) {
        const fs::path document = product / "Case" / name;
        writeFile(document, "x");
        fs::remove(trace / "lp");
        const PrintResult result = launcher.print(std::string("R:\\Case\\") + name);
        EXPECT_EQ(result, (PrintResult{true, {}, "Test-7"})) << name;
        EXPECT_EQ(argumentsOf("lp"), (Parts{"-t", name, document.string()})) << name;
        EXPECT_FALSE(fs::exists(trace / "soffice")) << name;
    }
}

TEST_F(SystemLauncherTest, printTurnsWordFilesIntoPdfInAPrivateFolderFirst) {
    // Word-type files go through soffice first, with seven arguments: a private user profile,
    // headless conversion to PDF into an output folder, then the document.
    for (const char* name : {"Two, words.doc", "report.docx", "notes.rtf", "letter.odt"}) {
        const fs::path document = product / "Case" / name;
        writeFile(document, std::string("text of ") + name);
        fs::remove(trace / "lp");
        EXPECT_EQ(launcher.print(std::string("R:\\Case\\") + name),
                  (PrintResult{true, {}, "Test-7"}))
            << name;
        const Parts office = argumentsOf("soffice").value_or(Parts{});
        ASSERT_EQ(office.size(), 7u) << name;
        EXPECT_TRUE(office[0].starts_with("-env:UserInstallation=file:///")) << office[0];
        EXPECT_EQ((Parts{office[1], office[2], office[3], office[4]}),
                  (Parts{"--headless", "--convert-to", "pdf", "--outdir"}));
        EXPECT_EQ(office[6], document.string());
        const fs::path pdf =
            fs::path(office[5]) / fs::path(name).replace_extension(".pdf").filename();
        // lp got the PDF made from this document, named for the document.
        EXPECT_EQ(argumentsOf("lp"), (Parts{"-t", name, pdf.string()})) << name;
        // The folder was private, and is gone once the job was handed over.
        EXPECT_FALSE(fs::exists(fs::path(office[5]).parent_path())) << name;
        // The output folder's path holds vantorwick-print-, and its parent is gone once lp has the
        // job.
        EXPECT_TRUE(office[5].find("vantorwick-print-") != std::string::npos) << office[5];
    }
}

TEST_F(SystemLauncherTest, printFailuresSayWhy) {
    // A missing document is not handed over at all.
    PrintResult missing = launcher.print("R:\\Case\\gone.pdf");
    EXPECT_FALSE(missing.sent);
    EXPECT_EQ(missing.reason, "the file does not exist");
    EXPECT_FALSE(fs::exists(trace / "lp"));  // the hand-off is waited for

    // The printing system's own words when it refuses the job.
    writeFile(trace / "fail-lp", "");
    writeFile(product / "Case/a.pdf", "%PDF");
    EXPECT_EQ(launcher.print("R:\\Case\\a.pdf"), (PrintResult{false, "lp: refused"}));
    fs::remove(trace / "fail-lp");

    // lp ended well but named no job: nothing was queued.
    writeFile(trace / "silent-lp", "");
    const PrintResult noJob = launcher.print("R:\\Case\\a.pdf");
    EXPECT_FALSE(noJob.sent);
    EXPECT_EQ(noJob.reason, "the printing system took no job (lp gave no request id)");
    fs::remove(trace / "silent-lp");

    // LibreOffice ended well but made no PDF: nothing goes to lp.
    writeFile(trace / "fail-soffice", "");
    fs::remove(trace / "lp");
    const PrintResult unconverted = launcher.print("R:\\Case\\Letter.doc");
    EXPECT_FALSE(unconverted.sent);
    // The reason carries soffice's own complaint in parentheses.
    EXPECT_EQ(unconverted.reason, "LibreOffice could not turn it into PDF (soffice: no filter)");
    EXPECT_FALSE(fs::exists(trace / "lp"));

    // A word file without LibreOffice is not handed to lp, which cannot read it.
    fs::remove(bin / "soffice");
    // soffice is removed and PATH narrowed, so no installed copy is found either.
    ScopedEnvironment noOffice{"PATH", pathWithoutOffice()};
    const PrintResult word = launcher.print("R:\\Case\\Letter.doc");
    EXPECT_FALSE(word.sent);
    EXPECT_EQ(word.reason, "LibreOffice is not installed, so it cannot be turned into PDF to print");
    EXPECT_FALSE(fs::exists(trace / "lp"));

    // Nothing to print with.
    fs::remove(bin / "lp");
    ScopedEnvironment onlyHelpers{"PATH", pathWithoutOffice()};
    EXPECT_EQ(launcher.print("R:\\Case\\a.pdf"),
              (PrintResult{false, "no printing system (lp) is installed"}));
}

TEST(PrintRequestIdTest, readsTheJobFromLpsAnswer) {
    // The id is the word after "request id is "; an empty answer or an empty id gives nothing.
    EXPECT_EQ(printRequestId("request id is VantorwickPDF-12 (1 file(s))\n"), "VantorwickPDF-12");
    EXPECT_EQ(printRequestId("request id is Q-1\n"), "Q-1");
    EXPECT_EQ(printRequestId(""), std::nullopt);
    EXPECT_EQ(printRequestId("request id is \n"), std::nullopt);
}

TEST(PrintableDocumentTest, admitsByTheRealExtension) {
    // Matching goes by the real extension, without regard to case.
    for (const char* name : {"a.pdf", "A.PDF", "b.docx", "c.doc", "d.jpeg", "e.JPG", "f.png",
                             "g.tif", "h.tiff", "i.txt", "j.rtf", "k.odt", "l.ps", "m.gif"})
        EXPECT_TRUE(isPrintableDocument(name)) << name;
    // The old test read the third character from the end: these passed it.
    for (const char* name : {"x.dat", "movie.mp4", "pdf", "archive.zip", "v.avi", "noext",
                             "folder.pdf/file", "clip.mpg"})
        EXPECT_FALSE(isPrintableDocument(name)) << name;
}

}  // namespace
}  // namespace vantor::platform

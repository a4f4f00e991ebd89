#pragma once
// The four ways the system starts programs and opens documents. The first
// three neither wait for the started program nor report a failure: like the
// system, a program that cannot be started is ignored. Printing waits for the
// hand-off to the printing system and says whether it took the document.
// Tests replace the launcher with RecordingLauncher and read back what would
// have been started.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::platform {

namespace fs = std::filesystem;

// What became of a print: handed to the printing system, or why not.
struct PrintResult {
    bool sent = true;
    std::string reason;  // when not sent, in words: "no default destination"
    std::string requestId = {};  // when sent, the job CUPS took: "VantorwickPDF-12"
    bool operator==(const PrintResult&) const = default;
};

class Launcher {
public:
    virtual ~Launcher() = default;

    // A complete command line: the program (first word, or a quoted first
    // part) and its arguments, as the system writes it. An unquoted program
    // path with blanks is found as the longest run of words that names one.
    virtual void runCommandLine(const std::string& commandLine) = 0;

    // The shell's "open" on a program with one parameter string: a path, an
    // address or a word, which the program gets as ONE argument (a path
    // written with a drive mapped to the local path). "explorer.exe" with a
    // path or address opens it with the desktop's opener;
    // "wordpad.exe"/"winword.exe" open it in the word processor.
    virtual void openWith(const std::string& program, const std::string& parameter) = 0;

    // Shows the document selected in the desktop's file manager
    // (org.freedesktop.FileManager1.ShowItems), else opens its folder.
    virtual void showInFolder(const std::string& documentPath) = 0;

    // The shell's "print" on a document: lp for what CUPS prints as it is;
    // a word-processor file is first turned into PDF by LibreOffice, in a
    // private temporary folder, and that PDF goes to lp. Sent only when CUPS
    // gave the job a request id. Unlike the other three it waits for the
    // hand-off (seconds for a conversion): call it off the interface thread.
    virtual PrintResult print(const std::string& documentPath) = 0;
};

// Starts real processes, detached (a new session, reaped at once, so neither a
// zombie nor a wait is left behind), with the arguments handed over as they
// are: no shell ever reads a document name or a link. Programs are found with
// resolveProgram() in the product folder; documents with resolveSystemPath()
// from the working folder.
class SystemLauncher : public Launcher {
public:
    void runCommandLine(const std::string& commandLine) override;
    void openWith(const std::string& program, const std::string& parameter) override;
    void showInFolder(const std::string& documentPath) override;
    PrintResult print(const std::string& documentPath) override;

private:
    void runProgram(const std::string& program, const std::string& arguments);
};

// The launcher every window uses; SystemLauncher unless a test set another.
Launcher& launcher();
// Sets the launcher (not owned); nullptr restores the system launcher.
void setLauncher(Launcher* replacement);

// Whether a document of this name can be printed here, by its extension
// (any letter case): PDF, PostScript, images, text and word-processor files.
bool isPrintableDocument(std::string_view fileName);
// Whether it is a word-processor file (.doc, .docx, .rtf, .odt), which lp
// cannot print as it is.
bool isWordProcessorDocument(std::string_view fileName);

// LibreOffice's headless conversion of `document` into `workFolder`/pdf, with
// a profile in `workFolder` of its own.
std::vector<std::string> conversionCommand(const fs::path& office, const fs::path& document,
                                           const fs::path& workFolder);
// lp with the job named `title` and the document.
std::vector<std::string> lpCommand(const fs::path& lp, const fs::path& document,
                                   const std::string& title);
// The job id in lp's answer ("request id is Q-12 (1 file(s))"), if any.
std::optional<std::string> printRequestId(std::string_view lpOutput);

// Splits a command line into program and arguments the way the Windows
// command line is read: blanks separate, double quotes group, "" inside quotes
// and \" give a quote, backslashes elsewhere are plain characters. The
// program (first part) ends at the closing quote or the first blank.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// The argument written so that splitCommandLine() reads it back whole, as
// one argument: quoted when it holds a blank or a quote (or is empty), with
// quotes and the backslashes before them escaped.
std::string quoteArgument(std::string_view argument);

// The file:// address of a local path, every byte outside the unreserved set
// and '/' percent-encoded (so ',' and quotes cannot split a D-Bus argument).
std::string fileUrl(const fs::path& path);

}  // namespace vantor::platform

#pragma once
// The four ways the system starts programs and opens documents. None of them
// waits for the started program or reports a failure: like the system, a
// program that cannot be started is ignored. Tests replace the launcher with
// RecordingLauncher and read back what would have been started.

#include <filesystem>
#include <string>
#include <vector>

namespace vantor::platform {

class Launcher {
public:
    virtual ~Launcher() = default;

    // A complete command line: the program (first word, or a quoted first
    // part) and its arguments, as the system writes it.
    virtual void runCommandLine(const std::string& commandLine) = 0;

    // The shell's "open" on a program with one parameter string.
    // "explorer.exe" with a path or address opens it with the desktop's opener;
    // "wordpad.exe"/"winword.exe" open it in the word processor.
    virtual void openWith(const std::string& program, const std::string& parameter) = 0;

    // Shows the document selected in the desktop's file manager
    // (org.freedesktop.FileManager1.ShowItems), else opens its folder.
    virtual void showInFolder(const std::string& documentPath) = 0;

    // The shell's "print" on a document: handed to lp.
    virtual void print(const std::string& documentPath) = 0;
};

// Starts real processes, detached, relative to the product folder.
class SystemLauncher : public Launcher {
public:
    void runCommandLine(const std::string& commandLine) override;
    void openWith(const std::string& program, const std::string& parameter) override;
    void showInFolder(const std::string& documentPath) override;
    void print(const std::string& documentPath) override;
};

struct LaunchCall {
    enum class Kind { CommandLine, OpenWith, ShowInFolder, Print };
    Kind kind;
    std::string program;    // the command line, the program, or empty
    std::string parameter;  // the parameter or document, or empty
    bool operator==(const LaunchCall&) const = default;
};

class RecordingLauncher : public Launcher {
public:
    void runCommandLine(const std::string& commandLine) override;
    void openWith(const std::string& program, const std::string& parameter) override;
    void showInFolder(const std::string& documentPath) override;
    void print(const std::string& documentPath) override;

    std::vector<LaunchCall> calls;
};

// The launcher every window uses; SystemLauncher unless a test set another.
Launcher& launcher();
// Sets the launcher (not owned); nullptr restores the system launcher.
void setLauncher(Launcher* replacement);

// Splits a command line into program and arguments the way the Windows
// command line is read: blanks separate, double quotes group.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

}  // namespace vantor::platform

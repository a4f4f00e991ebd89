/*
 * Makes a new, empty case from the command line. The arguments are checked first, then the folder,
 * then the access code is asked twice through the given asker and handed to the case rules. Only
 * after all that is the folder made and the case written, so every refusal comes before anything
 * exists on disk. A folder made here is removed again if writing the case throws. On a terminal, a
 * scoped guard turns echo off while the code is typed.
 */
#include "tools/vantor/NewCase.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/admin/Installation.h"
#include "store/Windows1252.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

constexpr const char* kUsage = "usage: vantor new FOLDER --title TITLE\n";

// Echo off for the length of one answer, and back on whatever happens.
class EchoOff {
public:
    // If the terminal settings cannot be read, as when standard input is not a terminal, nothing
    // is changed and the destructor does nothing.
    EchoOff() {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // active_ is set only when the quiet settings took, so the destructor restores only what
        // it changed; TCSAFLUSH also drops input typed before the prompt.
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

std::optional<std::string> readLine() {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Strips the carriage return a CRLF line leaves, so piped text ending lines that way gives the
    // same answer.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace

std::optional<std::string> askOnTerminal(const std::string& prompt) {
    // Piped input gets no prompt and no change to echo.
    if (!::isatty(STDIN_FILENO))
        return readLine();
    std::cerr << prompt << std::flush;
    std::optional<std::string> answer;
    {
        // The block ends the guard's life, so echo is back on before the newline is written.
        EchoOff quiet;
        answer = readLine();
    }
    // The newline stands in for the Enter that echo-off swallowed.
    std::cerr << '\n';
    return answer;
}

int newCaseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CodeAsker& ask, const std::filesystem::path& dataFolder) {
    std::vector<std::string> positional;
    std::optional<std::string> title;
    // Index 0 is "new" itself. A trailing "--title" with no value fails the first test and ends in
    // the "--" branch, which reports it as needing a value.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--title" && i + 1 < args.size()) {
            title = args[++i];
        } else if (args[i] == "--code" || args[i].starts_with("--code=")) {
            err << "vantor: the access code is asked on the terminal, never given on the "
                   "command line\n";
            return 2;
        } else if (args[i].starts_with("--")) {
            err << "vantor: " << (args[i] == "--title" ? "--title needs a value" : "unknown option " + args[i])
                << '\n' << kUsage;
            return 2;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1 || !title) {
        err << "vantor: new needs a FOLDER and --title TITLE\n" << kUsage;
        return 2;
    }
    // The title is converted before any code is asked, so a title that cannot be stored is refused
    // before the code is typed.
    const auto storedTitle = store::utf8ToWindows1252(*title);
    if (!storedTitle) {
        err << "vantor: the title holds a character that cannot be stored (Windows-1252)\n";
        return 1;
    }

    const std::filesystem::path folder = folderArgument(positional[0]);
    std::error_code error;
    const bool existed = std::filesystem::exists(folder, error);
    if (existed && !std::filesystem::is_directory(folder, error)) {
        err << "vantor: " << folder.string() << " is not a folder\n";
        return 1;
    }
    if (existed && !app::holdsNoCase(folder)) {
        err << "vantor: " << folder.string()
            << " already holds a case (its data files); a new case needs a folder without one\n";
        return 1;
    }

    const auto code = ask("Access code for the new case: ");
    // The second question is asked only when the first got an answer; end of input on either
    // leaves nothing made.
    const auto codeAgain = code ? ask("The same access code again: ") : std::nullopt;
    if (!code || !codeAgain) {
        err << "vantor: no access code was typed; nothing was made\n";
        return 1;
    }
    const auto storedCode = store::utf8ToWindows1252(*code);
    const auto storedCodeAgain = store::utf8ToWindows1252(*codeAgain);
    if (!storedCode || !storedCodeAgain) {
        err << "vantor: the access code holds a character that cannot be stored (Windows-1252)\n";
        return 1;
    }
    if (auto refusal = app::newCaseRefusal(*storedTitle, *storedCode, *storedCodeAgain)) {
        err << "vantor: " << *refusal << '\n';
        return 1;
    }

    // An existing folder is used as it is; only a missing one is made, with access for its owner
    // alone.
    if (!existed && ::mkdir(folder.c_str(), 0700) != 0) {
        err << "vantor: cannot make the folder " << folder.string() << ": "
            << std::strerror(errno) << '\n';
        return 1;
    }
    try {
        app::createEmptyCase(folder, dataFolder, *storedTitle, *storedCode);
    } catch (...) {
        // A folder made for this case goes again with what was written.
        if (!existed)
            std::filesystem::remove_all(folder, error);
        throw;
    }
    out << "A new case \"" << *title << "\" is in " << folder.string()
        << "; open it with: vantorwick-drive " << folder.string() << '\n';
    return 0;
}

}  // namespace vantor::tools

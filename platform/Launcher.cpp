#include "platform/Launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/Paths.h"
#include "platform/Programs.h"

extern char** environ;

namespace vantor::platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program part of a command line and where its arguments begin.
std::pair<std::string, size_t> splitProgram(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    std::string program;
    if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        size_t end = close == std::string::npos ? line.size() : close;
        program = line.substr(i + 1, end - i - 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !isBlank(line[i]))
            program += line[i++];
    }
    return {program, i};
}

std::vector<std::string> splitArguments(std::string_view tail) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = tail.size();
    while (true) {
        while (i < n && isBlank(tail[i]))
            ++i;
        if (i >= n)
            break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(tail[i]))) {
            char c = tail[i];
            if (c == '\\') {
                size_t run = 0;
                while (i < n && tail[i] == '\\') {
                    ++run;
                    ++i;
                }
                if (i < n && tail[i] == '"') {
                    argument.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(run, '\\');
                }
            } else if (c == '"') {
                if (quoted && i + 1 < n && tail[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += c;
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string unquoted(std::string_view text) {
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// The file-name part without ".exe", upper-cased: how the stand-ins are known.
std::string programKey(std::string_view program) {
    size_t slash = program.find_last_of("/\\");
    if (slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    std::string key = upperCase(program);
    if (key.size() > 4 && key.ends_with(".EXE"))
        key.resize(key.size() - 4);
    return key;
}

// A scheme of two letters or more, so that "c:\x" stays a path.
std::optional<std::string> urlScheme(std::string_view text) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return std::nullopt;
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && (digit || c == '+' || c == '-' || c == '.'))))
            return std::nullopt;
    }
    return upperCase(text.substr(0, colon));
}

std::string percentDecoded(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            result += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

fs::path documentPath(std::string_view written) {
    return resolveSystemPath(unquoted(written), fs::current_path());
}

// What the desktop's opener gets for a path or address: addresses as they
// are, except file: addresses written with a Windows drive, which are mapped.
std::string openerArgument(const std::string& target) {
    auto scheme = urlScheme(target);
    if (!scheme)
        return documentPath(target).string();
    if (*scheme == "FILE") {
        std::string rest = percentDecoded(std::string_view(target).substr(5));
        size_t slashes = rest.find_first_not_of('/');
        if (slashes != std::string::npos && slashes <= 3 && rest.size() >= slashes + 2 &&
            rest[slashes + 1] == ':')
            return documentPath(rest.substr(slashes)).string();
    }
    return target;
}

// What a program started with `parameter` gets. A path (with a drive, from
// the root of R:, or a full local path) or an address is one argument, never
// split at blanks: a path written with a drive and a file: address are mapped
// to the local path. Anything else is a command line's arguments, split as
// Windows splits them, so the companions get "Vantorwick" and the stamp name.
std::vector<std::string> startedArguments(const std::string& parameter) {
    if (trimmed(parameter).empty())
        return {};
    const std::string plain = unquoted(parameter);
    const bool letter = !plain.empty() && ((plain[0] >= 'a' && plain[0] <= 'z') ||
                                           (plain[0] >= 'A' && plain[0] <= 'Z'));
    const bool systemPath =
        (letter && plain.size() >= 2 && plain[1] == ':') || plain.starts_with('\\');
    const auto scheme = urlScheme(plain);
    if (systemPath || scheme == "FILE")
        return {openerArgument(plain)};
    if (scheme || plain.starts_with('/'))
        return {plain};
    return splitArguments(parameter);
}

class ArgumentVector {
public:
    explicit ArgumentVector(std::vector<std::string> strings) : strings_(std::move(strings)) {
        for (auto& s : strings_)
            pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    bool empty() const { return strings_.empty(); }
    const char* program() const { return strings_.front().c_str(); }
    char* const* argv() const { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// Starts `command` (an absolute program and its arguments) in a session of its
// own. With a fallback, the command is run first and the fallback started when
// it fails. The intermediate child ends at once and is reaped here, so the
// started program belongs to init and never becomes our zombie. Only
// async-signal-safe calls between fork and exec: the caller may have threads.
void startDetached(std::vector<std::string> command, std::vector<std::string> fallback = {}) {
    if (command.empty())
        return;
    ArgumentVector first(std::move(command));
    ArgumentVector second(std::move(fallback));
    char** environment = environ;

    pid_t child = ::fork();
    if (child < 0)
        return;
    if (child == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &defaultAction, nullptr);
        ::sigaction(SIGCHLD, &defaultAction, nullptr);
        int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0)
            ::dup2(devNull, STDIN_FILENO);
        // The program inherits none of our files (the register, sockets).
        if (::close_range(3, ~0U, 0) != 0) {
            for (int fd = 3; fd < 1024; ++fd)
                ::close(fd);
        }
        if (!second.empty()) {
            pid_t probe = ::fork();
            if (probe == 0) {
                devNull = ::open("/dev/null", O_RDWR);
                if (devNull >= 0) {
                    ::dup2(devNull, STDOUT_FILENO);
                    ::dup2(devNull, STDERR_FILENO);
                }
                ::execve(first.program(), first.argv(), environment);
                ::_exit(127);
            }
            int status = 0;
            if (probe > 0) {
                while (::waitpid(probe, &status, 0) < 0 && errno == EINTR) {
                }
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    ::_exit(0);
            }
            ::execve(second.program(), second.argv(), environment);
            ::_exit(127);
        }
        ::execve(first.program(), first.argv(), environment);
        ::_exit(127);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::vector<std::string> withDesktopOpener(const std::string& target) {
    auto opener = findOnPath("xdg-open");
    if (!opener)
        return {};
    return {opener->string(), target};
}

void openWithWordProcessor(const std::string& parameter) {
    // The parameter is one document path, written unquoted by the system: a
    // folder with blanks in its name must not become several files.
    std::vector<std::string> files;
    if (!trimmed(parameter).empty())
        files.push_back(documentPath(parameter).string());
    std::optional<fs::path> program = wordProcessor();
    if (program && !program->has_parent_path())
        program = findOnPath(program->string());
    if (program) {
        std::vector<std::string> command{program->string()};
        command.insert(command.end(), files.begin(), files.end());
        startDetached(std::move(command));
    } else if (!files.empty()) {
        startDetached(withDesktopOpener(files.front()));
    }
}

void openWithExplorer(const std::string& parameter, Launcher& launcher) {
    std::string_view target = trimmed(parameter);
    constexpr std::string_view select = "/select,";
    if (target.size() >= select.size() &&
        equalsIgnoringCase(target.substr(0, select.size()), select)) {
        launcher.showInFolder(unquoted(target.substr(select.size())));
        return;
    }
    std::string plain = unquoted(target);
    if (plain.empty())
        startDetached(withDesktopOpener(fs::current_path().string()));
    else
        startDetached(withDesktopOpener(openerArgument(plain)));
}

std::string extensionOf(std::string_view fileName) {
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos ||
        fileName.find_first_of("/\\", dot) != std::string_view::npos)
        return {};
    return upperCase(fileName.substr(dot + 1));
}

bool extensionIn(std::string_view fileName, std::initializer_list<std::string_view> extensions) {
    const std::string extension = extensionOf(fileName);
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

struct CommandOutcome {
    int status = -1;        // the exit status; -1 when it did not run or end
    std::string output;     // what it wrote on its standard output (the first 4 KB)
    std::string errorText;  // the first line it wrote on its error output
};

// Runs `command` in a process group of its own and waits for it (at most
// `limit`, then the whole group is killed), keeping what it printed and the
// first line of its error output to tell the user why it failed.
CommandOutcome runAndWait(const std::vector<std::string>& command,
                          std::chrono::milliseconds limit) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return {-1, {}, "cannot start " + command.front()};
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return {-1, {}, "cannot start " + command.front()};
    }
    ArgumentVector arguments(command);
    char** environment = environ;
    const pid_t child = ::fork();
    if (child < 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        return {-1, {}, "cannot start " + command.front()};
    }
    if (child == 0) {
        ::setpgid(0, 0);
        int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0)
            ::dup2(devNull, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::execve(arguments.program(), arguments.argv(), environment);
        ::_exit(127);
    }
    ::setpgid(child, child);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    std::string output;
    std::string errors;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    pollfd watch[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&output, &errors};
    while (watch[0].fd >= 0 || watch[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        const int ready = ::poll(watch, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (watch[i].fd < 0 || watch[i].revents == 0)
                continue;
            char buffer[512];
            const ssize_t got = ::read(watch[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(watch[i].fd);
                watch[i].fd = -1;  // poll() skips negative descriptors
                continue;
            }
            if (into[i]->size() < 4096)
                into[i]->append(buffer, static_cast<size_t>(got));
        }
    }
    for (const pollfd& each : watch) {
        if (each.fd >= 0)
            ::close(each.fd);
    }
    if (timedOut)
        ::kill(-child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    CommandOutcome outcome;
    outcome.output = std::move(output);
    outcome.errorText = errors.substr(0, errors.find('\n'));
    if (timedOut)
        outcome.errorText = fs::path(command.front()).filename().string() + " did not finish";
    else if (WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    if (outcome.status == 127 && outcome.errorText.empty())
        outcome.errorText = "cannot start " + command.front();
    return outcome;
}

// A folder only this user can enter (mkdtemp makes it 0700), removed with
// everything in it when the print is over.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "vantorwick-print-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

std::optional<std::string> printRequestId(std::string_view lpOutput) {
    // lp answers "request id is QUEUE-12 (1 file(s))" when CUPS took the job.
    constexpr std::string_view marker = "request id is ";
    const size_t at = lpOutput.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = lpOutput.substr(at + marker.size());
    const size_t end = rest.find_first_of(" \t\r\n");
    rest = rest.substr(0, end);
    if (rest.empty())
        return std::nullopt;
    return std::string(rest);
}

bool isWordProcessorDocument(std::string_view fileName) {
    return extensionIn(fileName, {"DOC", "DOCX", "RTF", "ODT"});
}

bool isPrintableDocument(std::string_view fileName) {
    return isWordProcessorDocument(fileName) ||
           extensionIn(fileName,
                       {"PDF", "PS", "JPG", "JPEG", "PNG", "GIF", "BMP", "TIF", "TIFF", "TXT"});
}

std::vector<std::string> conversionCommand(const fs::path& office, const fs::path& document,
                                           const fs::path& workFolder) {
    // A profile of its own: a LibreOffice the user has open would otherwise
    // take the request and leave no PDF behind.
    return {office.string(),
            "-env:UserInstallation=" + fileUrl(workFolder / "profile"),
            "--headless",
            "--convert-to",
            "pdf",
            "--outdir",
            (workFolder / "pdf").string(),
            fs::absolute(document).string()};
}

std::vector<std::string> lpCommand(const fs::path& lp, const fs::path& document,
                                   const std::string& title) {
    // The document is an absolute path, so it cannot be read as an option.
    return {lp.string(), "-t", title, fs::absolute(document).string()};
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    if (trimmed(commandLine).empty())
        return {};
    auto [program, rest] = splitProgram(commandLine);
    std::vector<std::string> parts = splitArguments(std::string_view(commandLine).substr(rest));
    parts.insert(parts.begin(), program);
    return parts;
}

std::string quoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: double them there.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

std::string fileUrl(const fs::path& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += digits[c >> 4];
            url += digits[c & 15];
        }
    }
    return url;
}

void SystemLauncher::runCommandLine(const std::string& commandLine) {
    auto [program, rest] = splitProgram(commandLine);
    if (program.empty())
        return;
    // The system builds command lines from its folder without quotes; a drive
    // mounted at a path with blanks ("/media/jo/USB DISK/Restart_Vantorwick.dll")
    // must still work. Like Windows, an unquoted path is tried with the words
    // that follow it, but the longest existing program wins, so a stray shorter
    // file cannot take its place.
    bool quoted = commandLine[commandLine.find_first_not_of(" \t")] == '"';
    bool unquotedPath = !quoted && program.find_first_of("/\\") != std::string::npos;
    if (unquotedPath) {
        for (size_t end = commandLine.size(); end > rest; --end) {
            if (end < commandLine.size() && !isBlank(commandLine[end]))
                continue;
            std::string candidate(trimmed(std::string_view(commandLine).substr(0, end)));
            if (resolveProgram(candidate, productFolder())) {
                runProgram(candidate, commandLine.substr(end));
                return;
            }
        }
    }
    runProgram(program, commandLine.substr(rest));
}

// A command line's arguments are read as Windows reads them; the stand-ins
// for the desktop's programs take them as their one parameter string.
void SystemLauncher::runProgram(const std::string& program, const std::string& arguments) {
    const std::string key = programKey(program);
    if (key == "EXPLORER" || key == "WORDPAD" || key == "WINWORD") {
        openWith(program, arguments);
        return;
    }
    auto resolved = resolveProgram(program, productFolder());
    if (!resolved)
        return;
    std::vector<std::string> command{resolved->string()};
    for (auto& argument : splitArguments(arguments))
        command.push_back(std::move(argument));
    startDetached(std::move(command));
}

void SystemLauncher::openWith(const std::string& program, const std::string& parameter) {
    std::string key = programKey(program);
    if (key == "EXPLORER") {
        openWithExplorer(parameter, *this);
        return;
    }
    if (key == "WORDPAD" || key == "WINWORD") {
        openWithWordProcessor(parameter);
        return;
    }
    auto resolved = resolveProgram(program, productFolder());
    if (!resolved)
        return;
    std::vector<std::string> command{resolved->string()};
    for (auto& argument : startedArguments(parameter))
        command.push_back(std::move(argument));
    startDetached(std::move(command));
}

void SystemLauncher::showInFolder(const std::string& documentPathWritten) {
    fs::path document = documentPath(documentPathWritten);
    std::vector<std::string> openFolder = withDesktopOpener(document.parent_path().string());
    std::string url = fileUrl(document);
    if (auto dbusSend = findOnPath("dbus-send")) {
        startDetached({dbusSend->string(), "--session", "--print-reply", "--reply-timeout=5000",
                       "--dest=org.freedesktop.FileManager1", "--type=method_call",
                       "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                       "array:string:" + url, "string:"},
                      std::move(openFolder));
    } else if (auto gdbus = findOnPath("gdbus")) {
        startDetached(
            {gdbus->string(), "call", "--session", "--dest", "org.freedesktop.FileManager1",
             "--object-path", "/org/freedesktop/FileManager1", "--method",
             "org.freedesktop.FileManager1.ShowItems", "['" + url + "']", "''"},
            std::move(openFolder));
    } else {
        startDetached(std::move(openFolder));
    }
}

PrintResult SystemLauncher::print(const std::string& documentPathWritten) {
    const fs::path document = documentPath(documentPathWritten);
    const std::string name = document.filename().string();
    std::error_code error;
    if (!fs::is_regular_file(document, error))
        return {false, "the file does not exist"};
    const std::optional<fs::path> lp = findOnPath("lp");
    if (!lp)
        return {false, "no printing system (lp) is installed"};

    fs::path toSend = document;
    std::optional<PrivateFolder> work;
    if (isWordProcessorDocument(name)) {
        const std::optional<fs::path> office = findOnPath("soffice");
        if (!office)
            return {false, "LibreOffice is not installed, so it cannot be turned into PDF to print"};
        work.emplace();
        if (work->path().empty())
            return {false, "no private temporary folder can be made to turn it into PDF"};
        const CommandOutcome converted =
            runAndWait(conversionCommand(*office, document, work->path()), std::chrono::minutes(3));
        toSend = work->path() / "pdf" / document.filename().replace_extension(".pdf");
        if (converted.status != 0 || !fs::is_regular_file(toSend, error)) {
            std::string why = converted.errorText.empty() ? std::string("no PDF came out")
                                                           : converted.errorText;
            return {false, "LibreOffice could not turn it into PDF (" + why + ")"};
        }
    }

    const CommandOutcome outcome = runAndWait(lpCommand(*lp, toSend, name), std::chrono::minutes(2));
    if (outcome.status == 0) {
        if (std::optional<std::string> request = printRequestId(outcome.output))
            return {true, {}, *request};
        return {false, "the printing system took no job (lp gave no request id)"};
    }
    std::string reason = outcome.errorText;
    if (reason.empty())
        reason = "lp failed";
    // lp names itself by the path it was started with.
    if (reason.starts_with(lp->string() + ":"))
        reason = "lp" + reason.substr(lp->string().size());
    return {false, reason};
}

namespace {
Launcher* replacementLauncher = nullptr;
}

Launcher& launcher() {
    static SystemLauncher system;
    return replacementLauncher ? *replacementLauncher : system;
}

void setLauncher(Launcher* replacement) {
    replacementLauncher = replacement;
}

}  // namespace vantor::platform

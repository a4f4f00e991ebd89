/*
 * Walks the numeric entries of /proc to build a snapshot of each process's real user, program
 * file, current folder and arguments, then picks and signals processes by program name.
 * listProcesses feeds processesToEnd, which keeps only the given user's processes whose image
 * passes imageNameMatches, leaving out the caller's own pid. terminateProcessesByImageName runs
 * that chain for the current user and sends SIGTERM to each pick. No state is kept between calls;
 * each call reads /proc afresh.
 */
#include "platform/Processes.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/Paths.h"

namespace vantor::platform {

namespace {

// A file that cannot be opened, such as one of a process that has just ended, gives an empty
// string rather than an error.
std::string readWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string programFile(const std::string& procFolder) {
    char target[4096];
    // One byte is held back from the buffer, and the length readlink returns is used because
    // readlink writes no terminating NUL.
    ssize_t length = ::readlink((procFolder + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        std::string image(target, static_cast<size_t>(length));
        // A program replaced on disk while running is reported with this mark.
        constexpr std::string_view deleted = " (deleted)";
        if (image.ends_with(deleted))
            image.resize(image.size() - deleted.size());
        return image;
    }
    // cmdline holds NUL-separated arguments, so the text before the first NUL is argv[0]. An empty
    // cmdline, as a kernel thread has, falls through to comm.
    std::string commandLine = readWhole(procFolder + "/cmdline");
    std::string argv0 = commandLine.substr(0, commandLine.find('\0'));
    if (!argv0.empty())
        return argv0;
    std::string name = readWhole(procFolder + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// The Uid: line lists real, effective, saved and filesystem ids in that order, so the first number
// read is the real user. It returns false when the status file is gone or no Uid: line is found.
bool realUser(const std::string& procFolder, uid_t& user) {
    std::ifstream status(procFolder + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Uid:")) {
            std::istringstream fields(line.substr(4));
            unsigned long value = 0;
            if (fields >> value) {
                user = static_cast<uid_t>(value);
                return true;
            }
            return false;
        }
    }
    return false;
}

// Drops a single ".exe" suffix in any letter case: "Word.EXE" gives "Word", while "a.exe.exe"
// gives "a.exe".
std::string_view withoutExe(std::string_view name) {
    if (name.size() >= 4 && equalsIgnoringCase(name.substr(name.size() - 4), ".exe"))
        name.remove_suffix(4);
    return name;
}

}  // namespace

std::vector<ProcessInfo> listProcesses() {
    std::vector<ProcessInfo> processes;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return processes;
    while (dirent* entry = ::readdir(proc)) {
        std::string_view name = entry->d_name;
        // Only all-digit names are process folders; entries such as "self" or "sys" are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        std::string folder = "/proc/" + std::string(name);
        ProcessInfo info;
        info.pid = static_cast<pid_t>(std::stol(std::string(name)));
        if (!realUser(folder, info.uid))
            continue;  // ended meanwhile
        info.image = programFile(folder);
        char cwd[4096];
        const ssize_t length = ::readlink((folder + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (length > 0)
            info.workingFolder.assign(cwd, static_cast<size_t>(length));
        const std::string commandLine = readWhole(folder + "/cmdline");
        // For "a\0b\0", the parts are "a" and "b". After "b" the start is the size, so no empty
        // trailing argument is added. Text with no final NUL takes its last part through npos.
        for (size_t start = 0; start < commandLine.size();) {
            const size_t end = commandLine.find('\0', start);
            info.arguments.push_back(commandLine.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        processes.push_back(std::move(info));
    }
    ::closedir(proc);
    return processes;
}

std::vector<std::string> programNames(const ProcessInfo& process) {
    std::vector<std::string> names{process.image};
    if (!process.arguments.empty() && !process.arguments.front().empty())
        names.push_back(process.arguments.front());
    return names;
}

// For the image "/opt/x/Tool.EXE" and the name "tool.exe", the name becomes "tool" and the
// file-name part becomes "Tool", which match. The second test lets a full path given as the name
// match the whole image.
bool imageNameMatches(std::string_view image, std::string_view wantedName) {
    std::string_view wanted = withoutExe(wantedName);
    if (wanted.empty())
        return false;
    std::string_view fileName = image;
    size_t separator = image.find_last_of("/\\");
    if (separator != std::string_view::npos)
        fileName.remove_prefix(separator + 1);
    return equalsIgnoringCase(withoutExe(fileName), wanted) ||
           equalsIgnoringCase(withoutExe(image), wanted);
}

std::vector<pid_t> processesToEnd(const std::vector<ProcessInfo>& processes, std::string_view name,
                                  pid_t self, uid_t user) {
    std::vector<pid_t> chosen;
    for (const auto& process : processes) {
        if (process.pid != self && process.uid == user && imageNameMatches(process.image, name))
            chosen.push_back(process.pid);
    }
    return chosen;
}

bool terminateProcessesByImageName(std::string_view name) {
    bool lastSucceeded = false;
    // Each kill result overwrites the last one, so an earlier failure does not show in the result.
    for (pid_t pid : processesToEnd(listProcesses(), name, ::getpid(), ::getuid()))
        lastSucceeded = ::kill(pid, SIGTERM) == 0;
    return lastSucceeded;
}

}  // namespace vantor::platform

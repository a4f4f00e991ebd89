#pragma once
// The process table and ending processes by program name.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantor::platform {

struct ProcessInfo {
    pid_t pid = 0;
    uid_t uid = 0;      // the real user
    std::string image;  // the program file's full path (or argv[0], or the command name)
    std::string workingFolder = {};       // its current folder; empty when hidden from us
    std::vector<std::string> arguments = {};  // its command line, argv[0] first
};

// The names a process goes by: its image and the name it was started under
// (argv[0], which differs when it was started through a link).
std::vector<std::string> programNames(const ProcessInfo& process);

// Every process of the machine that /proc lets us see, in /proc's order. The
// image is the program file (/proc/<pid>/exe); where that cannot be read (a
// process of another user), argv[0]; for a process without one, its command
// name, which the kernel cuts to 15 characters.
std::vector<ProcessInfo> listProcesses();

// Whether a process's program file matches the wanted name: the file-name part
// (after the last '/' or '\') or the whole path equals the name without regard
// to letter case, with ".exe" dropped from both. An empty name matches nothing.
bool imageNameMatches(std::string_view image, std::string_view wantedName);

// The processes among `processes` that the routine below ends: those of
// `user` whose image matches `name`, except `self`.
std::vector<pid_t> processesToEnd(const std::vector<ProcessInfo>& processes, std::string_view name,
                                  pid_t self, uid_t user);

// Ends (SIGTERM) every process of the current user whose program matches
// `name`, never this process itself. True when the last attempt succeeded;
// false when no process matched.
bool terminateProcessesByImageName(std::string_view name);

}  // namespace vantor::platform

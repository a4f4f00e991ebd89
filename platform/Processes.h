#pragma once
// The process table and ending processes by program name.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantor::platform {

struct ProcessInfo {
    pid_t pid = 0;
    uid_t uid = 0;
    std::string image;  // the program file's full path (or the command name)
};

// Every process of the machine that /proc lets us see, in /proc's order.
std::vector<ProcessInfo> listProcesses();

// Whether a process's program file matches the wanted name: the file-name part
// (or the whole path) equals the name without regard to letter case, with
// ".exe" dropped from both.
bool imageNameMatches(std::string_view image, std::string_view wantedName);

// Ends (SIGTERM) every process of the current user whose program matches
// `name`, never this process itself. True when the last attempt succeeded;
// false when no process matched.
bool terminateProcessesByImageName(std::string_view name);

}  // namespace vantor::platform

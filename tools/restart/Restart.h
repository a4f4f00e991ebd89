#pragma once
// Restart_Vantorwick: started by the main program just before it ends itself
// (after a new access code or title, a reset or a purge). It waits until the
// program that started it has ended, so that the product comes back on the
// purged files, then starts the loader Vantorwick from the product folder.
// The main program starts it detached, so its parent is rarely that program:
// the wait is for the parent when it is one of the product's programs, else
// for those of this user whose program file sits in this product folder (a
// second case open from another folder is not waited for).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/Processes.h"

namespace vantor::tools {

// The programs the restart waits for.
inline constexpr std::string_view kAwaitedPrograms[] = {
    "VantorwickApp.exe", "Sweep_Deleted_Records.exe", "Sweep_Closed_Records.exe",
    "Reset_Deleted_Entries.exe"};

inline constexpr std::chrono::milliseconds kRestartPoll{100};
inline constexpr std::chrono::milliseconds kRestartTimeout{30000};

struct ProcessWatch {
    std::function<std::vector<platform::ProcessInfo>()> listProcesses;
    std::function<void(std::chrono::milliseconds)> pause;
    pid_t self;
    uid_t user;
    pid_t parent;
    std::filesystem::path productFolder;
};
ProcessWatch systemProcessWatch();

// Whether the program that started the restart still runs: a process of the
// user other than `self` running one of the awaited programs that is the
// parent or whose program file is in the product folder.
bool productStillRunning(const std::vector<platform::ProcessInfo>& processes,
                         const ProcessWatch& watch);

// Polls until nothing awaited runs, for at most `timeout` of pauses. False
// when the time ran out (the product is started again all the same).
bool waitForProductToEnd(const ProcessWatch& watch,
                         std::chrono::milliseconds timeout = kRestartTimeout);

// The whole program: wait, then start the loader. A missing loader is one
// line on `err` and exit status 1; success prints nothing and returns 0.
int runRestart(const ProcessWatch& watch, std::ostream& err);

}  // namespace vantor::tools

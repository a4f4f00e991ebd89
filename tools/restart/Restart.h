#pragma once
// Restart_Vantorwick: started by the main program just before it ends itself
// (after a new access code or title, a reset or a purge). It waits until the
// program that started it has ended, so that the product comes back on the
// purged files, then starts the loader Vantorwick, passing on the access
// level the main program was started with.
// The main program starts it detached, so its parent is rarely that program,
// and the programs may be links (/proc/PID/exe then names the file linked
// to): the wait is for this user's processes that go by one of the awaited
// names and are the parent, or work in this working folder, or run from the
// product folder (a second case open from another folder is not waited for).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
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
    std::filesystem::path workingFolder;  // the restart's own: the main program's
    std::filesystem::path programFolder;  // where the restart program itself is
};
ProcessWatch systemProcessWatch();

// Whether `process` is one of the product's own that the restart waits for.
bool isProductProcess(const platform::ProcessInfo& process, const ProcessWatch& watch);

// Whether the program that started the restart still runs.
bool productStillRunning(const std::vector<platform::ProcessInfo>& processes,
                         const ProcessWatch& watch);

// The access-level argument of the product's main program among `processes`
// (its first argument), if it runs and was given one.
std::optional<std::string> accessLevelOfMainProgram(
    const std::vector<platform::ProcessInfo>& processes, const ProcessWatch& watch);


// Polls until nothing awaited runs, for at most `timeout` of pauses. False
// when the time ran out (the product is started again all the same).
// `onLook` sees every process list taken.
bool waitForProductToEnd(
    const ProcessWatch& watch, std::chrono::milliseconds timeout = kRestartTimeout,
    const std::function<void(const std::vector<platform::ProcessInfo>&)>& onLook = {});

// The whole program: note the main program's access level, wait, then start
// the loader with that level. A missing loader is one line on `err` and exit
// status 1; success prints nothing and returns 0.
int runRestart(const ProcessWatch& watch, std::ostream& err);

}  // namespace vantor::tools

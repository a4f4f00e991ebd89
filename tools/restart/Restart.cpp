#include "tools/restart/Restart.h"

#include <unistd.h>

#include <thread>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Programs.h"

namespace vantor::tools {

ProcessWatch systemProcessWatch() {
    return {platform::listProcesses,
            [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }, ::getpid(),
            ::getuid()};
}

bool productStillRunning(const std::vector<platform::ProcessInfo>& processes, pid_t self,
                         uid_t user) {
    for (std::string_view program : kAwaitedPrograms) {
        if (!platform::processesToEnd(processes, program, self, user).empty())
            return true;
    }
    return false;
}

bool waitForProductToEnd(const ProcessWatch& watch, std::chrono::milliseconds timeout) {
    std::chrono::milliseconds waited{0};
    while (productStillRunning(watch.listProcesses(), watch.self, watch.user)) {
        if (waited >= timeout)
            return false;
        watch.pause(kRestartPoll);
        waited += kRestartPoll;
    }
    return true;
}

int runRestart(const ProcessWatch& watch, std::ostream& err) {
    const std::filesystem::path loader = platform::productFolder() / "Vantorwick.exe";
    waitForProductToEnd(watch);
    if (!platform::resolveProgram(loader.string(), platform::productFolder())) {
        err << "Restart_Vantorwick: " << loader.parent_path().string()
            << ": the loader Vantorwick is not in the product folder\n";
        return 1;
    }
    platform::launcher().runCommandLine(loader.string());
    return 0;
}

}  // namespace vantor::tools
